/*
 * Saves both variables, points them at the temporary folder, and writes the saved values back on
 * destruction.
 */
#include "TestHome.h"

TestHome::TestHome()
    : m_previousTillwise(qgetenv("TILLWISE_HOME"))
    , m_previousFwload(qgetenv("FWLOAD_HOME"))
{
    qputenv("TILLWISE_HOME", m_dir.path().toUtf8());
    qputenv("FWLOAD_HOME", m_dir.path().toUtf8());
}

TestHome::~TestHome()
{
    qputenv("TILLWISE_HOME", m_previousTillwise);
    qputenv("FWLOAD_HOME", m_previousFwload);
}

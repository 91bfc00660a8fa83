/*
 * Installs itself as the prompter of the innermost test program context and removes itself on
 * destruction; each shown request is recorded and answered from the front of the script, or with
 * the request's default answer once the script is empty.
 */
#include "ScriptedPrompter.h"

#include "TestApp.h"

using namespace tillwise::base;

ScriptedPrompter::ScriptedPrompter()
    : m_app(testApp())
{
    m_app.setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    m_app.setPrompter(nullptr);
}

void ScriptedPrompter::script(std::initializer_list<Answer> answers)
{
    for (Answer answer : answers)
        m_script.push_back(answer);
}

Prompter::Answer ScriptedPrompter::show(const Request& request)
{
    m_shown.push_back(request);
    if (m_script.isEmpty())
        return request.defaultAnswer;
    return m_script.takeFirst();
}

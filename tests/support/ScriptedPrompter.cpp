#include "ScriptedPrompter.h"

using namespace tillwise::base;

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::install(nullptr);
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

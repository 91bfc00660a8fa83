#pragma once

#include "base/AppContext.h"
#include "base/Prompter.h"

#include <QList>

/// A prompter for tests: records every request and answers from a script (first in,
/// first out); when the script is empty it gives the request's default answer.
class ScriptedPrompter final : public tillwise::base::Prompter {
public:
    /// Installs itself in the program context of the running test (`testApp()`); the
    /// destructor restores the default.
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void script(std::initializer_list<Answer> answers);
    void push(Answer answer) { m_script.push_back(answer); }
    Answer show(const Request& request) override;

    const QList<Request>& shown() const { return m_shown; }
    /// The text of the last request, or an empty text.
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    QString lastCaption() const { return m_shown.isEmpty() ? QString() : m_shown.last().caption; }
    void clear()
    {
        m_shown.clear();
        m_script.clear();
    }

private:
    tillwise::base::AppContext& m_app;
    QList<Request> m_shown;
    QList<Answer> m_script;
};

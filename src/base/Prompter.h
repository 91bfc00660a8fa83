#pragma once

#include <QString>

#include <deque>
#include <memory>

namespace tillwise::base {

/// Shows messages and asks questions on behalf of code that has no widgets.
///
/// Whoever needs one is handed it: the desktop programs make a message-box implementation,
/// the command-line front end one that answers as its options say, and tests a scripted
/// fake. Captions and texts are passed exactly as the system words them.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Request {
        QString caption;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Answer defaultAnswer = Answer::Ok;
    };

    virtual ~Prompter() = default;
    virtual Answer show(const Request& request) = 0;

    /// A message with an OK button.
    void message(const QString& caption, const QString& text, Icon icon = Icon::Information);
    /// A Yes/No question; true for Yes.
    bool askYesNo(const QString& caption, const QString& text, Answer defaultAnswer = Answer::Yes);
    /// A file error: the path as text under one of the file-error captions.
    void fileError(const QString& caption, const QString& path);
};

/// Answers every request with its default answer and shows nothing; optionally logs to stderr.
class DefaultAnswerPrompter final : public Prompter {
public:
    explicit DefaultAnswerPrompter(bool printToStderr = false)
        : m_print(printToStderr)
    {
    }
    /// Overrides the answer to Yes/No questions (command-line --yes / --no).
    void setForcedAnswer(Answer answer)
    {
        m_forced = answer;
        m_hasForced = true;
    }
    Answer show(const Request& request) override;

private:
    bool m_print = false;
    bool m_hasForced = false;
    Answer m_forced = Answer::Yes;
};

} // namespace tillwise::base

#pragma once

#include <QString>

#include <deque>
#include <memory>

namespace tillwise::base {

/// Shows messages and asks questions on behalf of code that has no widgets.
///
/// The core calls `Prompter::current()`; the desktop programs install a message-box
/// implementation, the command-line front end one that answers with defaults, and tests a
/// scripted fake. Captions and texts are passed exactly as the system words them.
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

    /// The prompter of the current application context (see `AppContext`); a silent
    /// default-answering one until a program installs its own. A program that creates no
    /// context has one program-wide slot instead.
    static Prompter& current();
    /// Installs a prompter in the current application context, or in the program-wide slot
    /// when there is none (ownership stays with the caller); nullptr restores the default.
    static void install(Prompter* prompter);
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

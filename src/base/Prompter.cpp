/*
 * Turns the convenience calls into Requests for the virtual show. It also implements show for the
 * non-interactive prompter, which logs when asked and answers from its forced answer or the
 * request's default.
 */
#include "base/Prompter.h"

#include <cstdio>

namespace tillwise::base {

void Prompter::message(const QString& caption, const QString& text, Icon icon)
{
    show({ caption, text, icon, Buttons::Ok, Answer::Ok });
}

bool Prompter::askYesNo(const QString& caption, const QString& text, Answer defaultAnswer)
{
    return show({ caption, text, Icon::Question, Buttons::YesNo, defaultAnswer }) == Answer::Yes;
}

void Prompter::fileError(const QString& caption, const QString& path)
{
    show({ caption, path, Icon::Error, Buttons::Ok, Answer::Ok });
}

Prompter::Answer DefaultAnswerPrompter::show(const Request& request)
{
    if (m_print)
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.caption), qPrintable(request.text));
    const bool question
        = request.buttons == Buttons::YesNo || request.buttons == Buttons::YesNoCancel;
    // The forced answer applies only to Yes/No and Yes/No/Cancel requests; an OK or OK/Cancel
    // request still gets its own default.
    if (question && m_hasForced)
        return m_forced;
    return request.defaultAnswer;
}

} // namespace tillwise::base

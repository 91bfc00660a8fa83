#include "base/Prompter.h"

#include "base/AppContext.h"

#include <cstdio>

namespace tillwise::base {

namespace {
/// Answers for code that runs outside any context (e.g. during a test program's set-up).
/// It has no state of its own.
DefaultAnswerPrompter g_silent;
/// The prompter of a program that has no application context (the firmware loader).
Prompter* g_withoutContext = nullptr;
} // namespace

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

Prompter& Prompter::current()
{
    if (AppContext::exists())
        return AppContext::current().prompter();
    return g_withoutContext ? *g_withoutContext : g_silent;
}

void Prompter::install(Prompter* prompter)
{
    if (AppContext::exists())
        AppContext::current().setPrompter(prompter);
    else
        g_withoutContext = prompter;
}

Prompter::Answer DefaultAnswerPrompter::show(const Request& request)
{
    if (m_print)
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.caption), qPrintable(request.text));
    const bool question
        = request.buttons == Buttons::YesNo || request.buttons == Buttons::YesNoCancel;
    if (question && m_hasForced)
        return m_forced;
    return request.defaultAnswer;
}

} // namespace tillwise::base

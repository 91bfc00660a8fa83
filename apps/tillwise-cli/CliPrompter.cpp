/*
 * Prints prompts to stderr as single lines and answers them without reading input. A mutex guards
 * each call because jobs call show from their worker thread. Questions get their default answer
 * unless --yes or --no forces one, and plain messages are remembered for lastMessage.
 */
#include "CliPrompter.h"

#include <QTextStream>

#include <cstdio>

using namespace tillwise::base;

Prompter::Answer CliPrompter::show(const Request& request)
{
    std::lock_guard lock(m_mutex);
    const bool question
        = request.buttons == Buttons::YesNo || request.buttons == Buttons::YesNoCancel;
    Answer answer = request.defaultAnswer;
    // Only Yes/No and Yes/No/Cancel prompts are forced; any other prompt keeps its default answer.
    if (question && m_answer != CliLinkOptions::Answer::Default)
        answer = m_answer == CliLinkOptions::Answer::Yes ? Answer::Yes : Answer::No;
    QString line = request.caption.isEmpty()
        ? request.text
        : request.caption + QStringLiteral(": ") + request.text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (question) {
        // Indexed by int(answer), so these names must follow the order of the Prompter::Answer
        // values.
        static const char* const names[] = { "OK", "Cancel", "Yes", "No" };
        line += QStringLiteral(" -> ") + QLatin1String(names[int(answer)]);
    } else {
        m_lastMessage = request.text;
    }
    if (!m_prefix.isEmpty())
        line.prepend(m_prefix + QStringLiteral(": "));
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    return answer;
}

QString CliPrompter::lastMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_lastMessage;
}

void CliPrompter::clear()
{
    std::lock_guard lock(m_mutex);
    m_lastMessage.clear();
}

tillwise::Result<std::uint32_t> CliPrompter::readPassword()
{
    QTextStream in(stdin);
    const QString line = in.readLine().trimmed();
    // Every character must be a digit, so signs and inner spaces are refused; toUInt still fails
    // on a number too large for 32 bits.
    bool ok = !line.isEmpty();
    for (const QChar c : line)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const std::uint32_t number = ok ? line.toUInt(&ok) : 0;
    if (!ok)
        return tillwise::Error { QStringLiteral(
            "--password-stdin: expected the dealer number (digits) on the first line of stdin") };
    return number;
}

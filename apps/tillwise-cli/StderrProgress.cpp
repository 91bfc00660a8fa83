/*
 * Turns job progress updates into single text lines on a FILE stream. linesChanged is guarded by
 * one mutex; it remembers the latest state and the registers seen. It prints when the item
 * changes, when the count first reaches its total, or when the interval has passed, and otherwise
 * marks the state pending. flush prints such a held-back state once.
 */
#include "StderrProgress.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

using namespace tillwise::base;
using namespace tillwise::comms;

StderrProgress::StderrProgress(JobKind kind, std::FILE* out, int intervalMs, QString prefix)
    : m_out(out)
    , m_prefix(std::move(prefix))
    , m_interval(intervalMs)
{
    const int labelId = JobKinds::countLabelId(kind);
    // A kind without a label id, or one whose caption is empty, falls back to "Count".
    m_countLabel = labelId ? uiCaption(labelId) : QString();
    if (m_countLabel.isEmpty())
        m_countLabel = QStringLiteral("Count");
}

QString StderrProgress::format(const JobProgressLines& lines) const
{
    QString text = m_prefix.isEmpty() ? QString() : m_prefix + QStringLiteral(": ");
    // Register numbers of 0 or less are left out of the line.
    if (lines.registerNumber > 0)
        text += uiCaption(TextId::RegisterNumber) + QLatin1Char(' ')
            + QString::number(lines.registerNumber) + QStringLiteral("  ");
    QString heading = lines.heading.trimmed();
    // A trailing colon on the heading is dropped so the fixed ": " separator does not double it.
    if (heading.endsWith(QLatin1Char(':')))
        heading.chop(1);
    text += heading.trimmed() + QStringLiteral(": ") + lines.name;
    text += QStringLiteral("  ") + uiCaption(TextId::Records) + QStringLiteral(": ")
        + QString::number(lines.total);
    text += QStringLiteral("  ") + m_countLabel + QStringLiteral(": ");
    // A count text, when given, replaces the plain number.
    text += lines.countText.isEmpty() ? QString::number(lines.count) : lines.countText;
    text += QStringLiteral("  ") + QString::number(lines.percent()) + QLatin1Char('%');
    if (!lines.extraLine.isEmpty())
        text += QStringLiteral("  ") + lines.extraLine;
    return text;
}

void StderrProgress::linesChanged(const JobProgressLines& lines)
{
    std::lock_guard lock(m_mutex);
    if (lines.registerNumber > 0 && !m_registers.contains(lines.registerNumber))
        m_registers.append(lines.registerNumber);
    m_latest = lines;
    // Nothing to show before a step names what it transfers.
    if (lines.heading.isEmpty() && lines.name.isEmpty())
        return;
    const Clock::time_point now = Clock::now();
    // A change of register, heading, name, count text or extra line prints at once, whatever the
    // interval.
    const bool newItem = lines.registerNumber != m_printed.registerNumber
        || lines.heading != m_printed.heading || lines.name != m_printed.name
        || lines.countText != m_printed.countText || lines.extraLine != m_printed.extraLine;
    // True only the first time the count reaches the total, judged against the last printed count.
    const bool finished
        = lines.total > 0 && lines.count >= lines.total && m_printed.count < lines.total;
    if (!newItem && !finished && now - m_lastPrint < m_interval) {
        m_pending = true;
        return;
    }
    // An update equal to the printed one is skipped unless a held-back state is pending.
    if (lines == m_printed && !m_pending)
        return;
    std::fprintf(m_out, "%s\n", qPrintable(format(lines)));
    std::fflush(m_out);
    m_printed = lines;
    m_lastPrint = now;
    m_pending = false;
}

void StderrProgress::flush()
{
    std::lock_guard lock(m_mutex);
    // Nothing is printed when no state was held back, when it matches the printed one, or when it
    // names nothing yet.
    if (!m_pending || m_latest == m_printed
        || (m_latest.heading.isEmpty() && m_latest.name.isEmpty()))
        return;
    std::fprintf(m_out, "%s\n", qPrintable(format(m_latest)));
    std::fflush(m_out);
    m_printed = m_latest;
    m_pending = false;
}

QList<int> StderrProgress::registersReached() const
{
    std::lock_guard lock(m_mutex);
    return m_registers;
}

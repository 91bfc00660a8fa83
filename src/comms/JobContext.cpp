/*
 * Holds what one job works on and routes its progress. The error word lives in the connection's
 * link, so every step sees the same first failure. During transact the context sets itself as the
 * link's observer and gets retries, SYN and accepted replies back through the observer methods.
 * The progress lines and the tally sit under one mutex. Each change is copied and sent to the
 * progress sink outside the lock. The tally counts a record only for accepted replies under a file
 * type, report or updates heading.
 */
#include "comms/JobContext.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterLink.h"

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

// The headings of the progress lines whose replies are records: "File Type :", "Report :"
// and the entries of the update file.
constexpr int kFileTypeHeading = 64;
constexpr int kReportHeading = 147;
constexpr int kUpdatesHeading = base::TextId::Updates;

} // namespace

JobContext::JobContext(JobKind kind, LinkConnection& connection, ApplicationConfig& config,
    QByteArray& textRecord, QString applicationPath, Prompter& prompter)
    : m_kind(kind)
    , m_connection(connection)
    , m_config(config)
    , m_text(textRecord)
    , m_path(std::move(applicationPath))
    , m_prompter(prompter)
{
}

RegisterLink& JobContext::link()
{
    // The connection must have a link here; unlike error(), nothing checks for null.
    return *m_connection.link();
}

int JobContext::error() const
{
    // Without a link the job reads as not failed.
    RegisterLink* link = m_connection.link();
    return link ? link->error() : 0;
}

void JobContext::fail(int code)
{
    link().setError(code);
}

void JobContext::clearError()
{
    link().clearError();
}

QByteArray JobContext::transact(const LinkRequest& request)
{
    if (failed())
        return {};
    RegisterLink& l = link();
    // The previous observer is put back after the transaction, so an outer observer resumes once
    // the job's own counting ends.
    LinkObserver* previous = l.observer();
    l.setObserver(this);
    QByteArray reply = l.transact(request);
    l.setObserver(previous);
    // A reply that arrived together with a failure is dropped, so callers only need to test for an
    // empty result.
    return failed() ? QByteArray() : reply;
}

JobProgressLines JobContext::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void JobContext::showItem(int headingId, const QString& name, std::int64_t total)
{
    std::unique_lock lock(m_mutex);
    // The heading id is kept to decide in replyAccepted whether accepted replies count as records.
    m_headingId = headingId;
    m_lines.heading = uiCaption(headingId) + QStringLiteral(" :");
    m_lines.name = name;
    m_lines.total = total;
    m_lines.count = 0;
    m_lines.countText.clear();
    publish(lock);
}

void JobContext::showCommand(int labelId)
{
    showItem(301, uiCaption(labelId), 1);
}

void JobContext::showOutcome(const QString& text)
{
    std::unique_lock lock(m_mutex);
    // Unlike showItem, this leaves the heading id, count and total unchanged, so the bar stays
    // where the job stopped.
    m_lines.heading = uiCaption(301) + QStringLiteral(" :");
    m_lines.name = text;
    m_lines.countText.clear();
    publish(lock);
}

void JobContext::setTotal(std::int64_t total)
{
    std::unique_lock lock(m_mutex);
    m_lines.total = total;
    publish(lock);
}

void JobContext::setCount(std::int64_t count)
{
    std::unique_lock lock(m_mutex);
    m_lines.count = count;
    m_lines.countText.clear();
    publish(lock);
}

void JobContext::showRegister(int registerNumber)
{
    std::unique_lock lock(m_mutex);
    m_lines.registerNumber = registerNumber;
    m_tally.startRegister(registerNumber);
    publish(lock);
}

void JobContext::showExtraLine(const QString& text)
{
    std::unique_lock lock(m_mutex);
    m_lines.extraLine = text;
    publish(lock);
}

void JobContext::restoreLines(const JobProgressLines& lines)
{
    std::unique_lock lock(m_mutex);
    m_lines = lines;
    publish(lock);
}

void JobContext::countText(const QString& text)
{
    std::unique_lock lock(m_mutex);
    m_lines.countText = text;
    // Only texts starting with "RETRY" count as resends; "SYNC" and other texts just show.
    if (text.startsWith(QLatin1String("RETRY")))
        m_tally.countRetry();
    publish(lock);
}

void JobContext::fileNameText(const QString& text)
{
    showExtraLine(text);
}

void JobContext::replyAccepted()
{
    std::unique_lock lock(m_mutex);
    // Every accepted reply advances the count shown; the tally below counts only those under the
    // three record headings.
    ++m_lines.count;
    m_lines.countText.clear();
    // Records are the replies of file and report items, not of the commands around them.
    if (m_headingId == kFileTypeHeading || m_headingId == kReportHeading
        || m_headingId == kUpdatesHeading)
        m_tally.countRecord();
    publish(lock);
}

std::map<int, RegisterTally> JobContext::tally() const
{
    std::lock_guard lock(m_mutex);
    return m_tally.perRegister();
}

// Without a progress sink the lock stays held until the caller's guard ends it.
void JobContext::publish(std::unique_lock<std::mutex>& lock)
{
    if (!m_progress)
        return;
    // The lines are copied and the lock released before the callback, so the sink can call lines()
    // or tally() without blocking on the same mutex.
    const JobProgressLines copy = m_lines;
    lock.unlock();
    m_progress->linesChanged(copy);
}

} // namespace tillwise::comms

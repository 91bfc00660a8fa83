#pragma once

#include "comms/JobKind.h"
#include "comms/JobProgress.h"
#include "comms/JobTally.h"
#include "comms/LinkObserver.h"
#include "comms/LinkRequest.h"
#include "comms/ReportOrder.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace tillwise::base {
class Prompter;
}
namespace tillwise::store {
class ApplicationConfig;
} // namespace tillwise::store

namespace tillwise::comms {

class RegisterInformation;
class LinkConnection;
class RegisterLink;

/// What one transfer job works on: its kind, the open link, the application (configuration,
/// text record and the path of its file set, or the backup file of a memory job), the
/// values of the register loop, the progress lines and the prompter of its messages.
///
/// The job's error word is the link's: the first failure (or Abort) sets it and the steps
/// that follow do nothing once it is set.
class JobContext final : public LinkObserver {
public:
    JobContext(JobKind kind, LinkConnection& connection, store::ApplicationConfig& config,
        QByteArray& textRecord, QString applicationPath, base::Prompter& prompter);

    JobKind kind() const { return m_kind; }
    /// False when the job reads from the register (kinds 0, 6, 18).
    bool sending() const { return !JobKinds::readsFromRegister(m_kind); }

    LinkConnection& connection() { return m_connection; }
    RegisterLink& link();
    store::ApplicationConfig& config() { return m_config; }
    QByteArray& textRecord() { return m_text; }
    /// The application's .VAP path; for backup and restore the .vbu file.
    const QString& applicationPath() const { return m_path; }
    /// Shows the job's messages and asks its questions; called on the job's thread.
    base::Prompter& prompter() { return m_prompter; }

    // --- the error word -------------------------------------------------------------------
    int error() const;
    bool failed() const { return error() != 0; }
    /// Sets the error code when none is set yet.
    void fail(int code);
    /// Clears the error code (the steps that are allowed to, e.g. after a logo).
    void clearError();

    /// One transaction on the link with the progress window attached; the accepted reply,
    /// or empty when the job has (or got) an error.
    QByteArray transact(const LinkRequest& request);

    // --- progress lines --------------------------------------------------------------------
    void setProgress(JobProgress* progress) { m_progress = progress; }
    JobProgressLines lines() const;
    /// Heading text `headingId` + " :" (64 "File Type", 301 "Command", 147 "Report") and
    /// the name of what is being transferred, both as plain text (no mnemonic markers);
    /// the count starts again at 0.
    void showItem(int headingId, const QString& name, std::int64_t total);
    /// The heading "Command :" with the UI text `labelId` as name, total 1, count 0.
    void showCommand(int labelId);
    /// The end of the job: the heading "Command :" with `text` ("Finished !!" or the error's
    /// message) as name; the bar and the count stay where the job left them.
    void showOutcome(const QString& text);
    void setTotal(std::int64_t total);
    void setCount(std::int64_t count);
    void showRegister(int registerNumber);
    void showExtraLine(const QString& text);
    /// Saves the lines before a step that shows its own, and puts them back after it.
    void restoreLines(const JobProgressLines& lines);
    /// The records, resends and time of the job so far, register by register.
    std::map<int, RegisterTally> tally() const;

    // LinkObserver: the link reports retries, SYN, modem lines and accepted replies.
    void countText(const QString& text) override;
    void fileNameText(const QString& text) override;
    void replyAccepted() override;

    // --- inputs and outputs of the job ------------------------------------------------------
    /// 64 bytes, non-zero = ticked (the settings' register selection).
    QByteArray registerSelection;
    /// The configuration dialog changed the store management settings since the last install.
    bool storeManagementChanged = false;
    /// Kind 4: the report to fetch and where its lines go.
    ReportOrder report;
    /// Kind 17: the register information to fill.
    RegisterInformation* info = nullptr;
    /// Kind 0: the keyboard kind the register reported ("C" "V"), -1 when not asked.
    int receivedKeyboardKind = -1;
    /// Backup jobs keep keys in ".vb0"/".vb1" beside the backup file.
    bool backupKeyFiles() const { return m_kind == JobKind::Backup || m_kind == JobKind::Restore; }

private:
    void publish(std::unique_lock<std::mutex>& lock);

    JobKind m_kind;
    LinkConnection& m_connection;
    store::ApplicationConfig& m_config;
    QByteArray& m_text;
    QString m_path;
    base::Prompter& m_prompter;
    JobProgress* m_progress = nullptr;
    mutable std::mutex m_mutex;
    JobProgressLines m_lines;
    int m_headingId = 0;
    JobTally m_tally;
};

} // namespace tillwise::comms

#pragma once

#include "common/Result.h"

#include "comms/JobKind.h"
#include "comms/JobTally.h"
#include "comms/ReportOrder.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::comms {

class RegisterInformation;
class JobHost;
class LinkConnection;

/// `runJob`: the one entry point of every transfer job. Prepares the configuration, opens
/// the link, runs the worker under the host, closes the link and does the steps after the
/// job (update-file question, PLU code index). Works on the open application of the
/// application store and the program settings, called on the thread that owns them: the
/// worker gets copies of the configuration and text records and the link its own copy of
/// the settings, and what the job changed in them is taken over here after it has ended.
class JobRunner final {
public:
    JobRunner(JobHost& host, LinkConnection& connection);

    /// Suppresses the "Finished !!" box (errors are still shown).
    void setSilent(bool on) { m_silent = on; }
    bool silent() const { return m_silent; }
    /// The file the job works on instead of the open application's .VAP (the .vbu of
    /// backup and restore); empty: the open application.
    void setApplicationPath(const QString& path) { m_applicationPath = path; }
    /// The main window's flag: the store management settings changed since the last install.
    void setStoreManagementChanged(bool on) { m_storeManagementChanged = on; }

    /// Kind 4: the report the next job fetches and the writer of its lines.
    void setReportOrder(ReportOrder order) { m_reportOrder = std::move(order); }

    /// 1 after a job without error, 0 after an error (or when the link did not open), 31
    /// for a register information request the register's firmware is too old for.
    int runJob(JobKind kind, RegisterInformation* infoTarget = nullptr);

    /// `lastError` when the link could not be opened (its message was shown then).
    static constexpr int LinkNotOpened = -1;
    /// The error code the last job ended with (0 after success).
    int lastError() const { return m_lastError; }
    /// The records, resends and time of the last job, register by register.
    const std::map<int, RegisterTally>& lastTally() const { return m_lastTally; }
    /// Whether the connection settings the link changed during the last job could be
    /// saved when they were handed back (a success when nothing changed).
    const Status& settingsSaved() const { return m_settingsSaved; }

    /// The PLU code index is kept by the register files. `rebuild` false: make sure the
    /// index of the application at `vapPath` with configuration `config` is current before a
    /// send; true: build it anew after a receive. Only called in PLU index mode. Without a
    /// keeper nothing is done. A send whose index cannot be made current is not started
    /// (it would leave out every PLU); the error is shown.
    using PluIndexKeeper = std::function<Status(
        const QString& vapPath, const store::ApplicationConfig& config, bool rebuild)>;
    static void setPluIndexKeeper(PluIndexKeeper keeper);

    /// Kind 0: the keyboard kind the register reported, -1 when none (for the caller that
    /// sets the received application's keyboard type).
    int receivedKeyboardKind() const { return m_receivedKeyboardKind; }
    /// The keyboard type a received application takes from the keyboard kind its register
    /// reported: on family-2 models kind 17 gives type 17 and kind 5 gives type 11; else
    /// `currentType` stays.
    static int receivedKeyboardType(int keyboardKind, char modelFamily, int currentType);

private:
    JobHost& m_host;
    LinkConnection& m_connection;
    bool m_silent = false;
    QString m_applicationPath;
    bool m_storeManagementChanged = false;
    ReportOrder m_reportOrder;
    int m_receivedKeyboardKind = -1;
    Status m_settingsSaved;
    int m_lastError = 0;
    std::map<int, RegisterTally> m_lastTally;
};

} // namespace tillwise::comms

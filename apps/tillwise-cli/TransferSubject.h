#pragma once

#include "comms/JobKind.h"

#include <QString>
#include <QTextStream>

namespace tillwise::store {
class ApplicationStore;
}

/// What FILE is to a transfer command.
enum class TransferSubjectKind {
    Application, ///< an existing .vcc or .VAP, sent to the register
    NewApplication, ///< a new container (or .VAP set) the register's application goes into
    BackupFile, ///< a .vbu memory backup, written or read
    OptionalApplication, ///< no argument; --app FILE supplies the dealer log-in
};

/// What one transfer job works on, opened in an application store before the job and
/// finished after it: the application sent, the new application received (staged beside
/// its target until it is complete), or the memory backup file. The store's program
/// context gives the connection settings the job starts from and the prompter.
class TransferSubject final {
public:
    TransferSubject(TransferSubjectKind kind, tillwise::comms::JobKind job)
        : m_kind(kind)
        , m_job(job)
    {
    }

    /// Opens `file` (empty: none, for an optional application) in `store`: 0, or the exit
    /// status of a refusal written to `err`. `overwrite` replaces an existing target.
    int open(tillwise::store::ApplicationStore& store, const QString& file, bool overwrite,
        QTextStream& err);
    /// After the job (`ok`: it ended without error): saves and closes an application, turns
    /// a received one into its target (or removes what a failed receive left); 0, or the
    /// exit status of a failure written to `err`. `receivedKeyboardKind` is what the
    /// register reported to a receive.
    int finish(tillwise::store::ApplicationStore& store, bool ok, int receivedKeyboardKind,
        QTextStream& err);

    /// The absolute path of FILE.
    const QString& file() const { return m_file; }
    /// The file the job works on instead of the open application (the .vbu file).
    QString jobPath() const;

private:
    TransferSubjectKind m_kind;
    tillwise::comms::JobKind m_job;
    QString m_file;
    bool m_containerTarget = false;
    bool m_applicationOpen = false;
};

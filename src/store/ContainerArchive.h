#pragma once

#include "base/Prompter.h"
#include "common/Result.h"
#include "store/ContainerLock.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace tillwise::store {

/// The configuration container of the open application: a ZIP archive (.vcc) unpacked
/// into a hidden working folder beside it while open, protected by a lock file, packed
/// back on close. A failed operation gives a container error with the text the user sees.
class ContainerArchive final {
public:
    /// The answer of the locked-container dialog.
    enum class LockedChoice { Open, Restore, Cancel };

    /// The container's own settings, kept in its "default.set".
    struct Settings {
        QString reportFolder;
        bool individualPort = false;
        int port = 2030;
        bool storeManagement = false;
        bool keyboardOption = false;
        QString customColours;
        quint32 colourValue = 0;
        bool keyboardFlag = false;
    };

    ContainerArchive();
    ~ContainerArchive();
    ContainerArchive(const ContainerArchive&) = delete;
    ContainerArchive& operator=(const ContainerArchive&) = delete;

    /// Asks the questions of closing a container whose lock changed (not owned); without
    /// one they get their default answers.
    void setPrompter(base::Prompter& prompter) { m_prompter = &prompter; }

    bool isOpen() const { return m_open; }
    const QString& workingApplicationPath() const { return m_workingApplicationPath; }
    const QString& containerPath() const { return m_containerPath; }
    const QString& workingFolder() const { return m_workingFolder; }
    const QString& timeStamp() const { return m_timeStamp; }
    bool folderKept() const { return m_folderKept; }
    const QString& keptFolder() const { return m_keptFolder; }
    const Settings& settings() const { return m_settings; }
    void setSettings(const Settings& settings) { m_settings = settings; }

    /// How an open meets a lock another program holds or left behind.
    struct LockPolicy {
        /// How long to wait for a running program to close the container (milliseconds).
        int waitMs = 0;
        /// A lock left by a program that is gone is cleared without asking
        /// (and without the locked dialog): an interrupted save is completed, other changes
        /// of that session are set aside in "X.vcc.recovered-<stamp>/".
        bool recoverStale = false;
    };
    void setLockPolicy(const LockPolicy& policy) { m_lockPolicy = policy; }
    const LockPolicy& lockPolicy() const { return m_lockPolicy; }

    /// Packs every file named like the application (any extension) into a new archive.
    Status pack(const QString& containerPath, const QString& applicationPath);
    /// Pack, then (with `deleteFiles`) delete the packed loose files.
    Status convert(const QString& containerPath, const QString& applicationPath, bool deleteFiles);
    /// Starts a new, empty open container: working folder, working application path, lock.
    Status create(const QString& containerPath);
    /// Takes the container's lock and unpacks the container into a new working folder. The
    /// lock is held until close or discard, so no other program changes the container
    /// meanwhile. A container a running program has open is refused once the policy's wait
    /// is over. A lock left behind goes to the locked dialog (the chooser), or is cleared by
    /// the policy; when the user leaves a locked container alone the error is a cancellation
    /// (kind Aborted) with the locked text. Either way `lockedRefused()` is true.
    Status open(const QString& containerPath);
    /// Writes "default.set", checks the lock, packs and removes the working folder. When
    /// the working folder cannot be removed it stays (`folderKept`) and the close succeeds.
    Status close();
    /// Closes without packing: the working folder and the lock file are deleted.
    void discard();
    /// Checks that a container can be opened: a readable ZIP whose entries are plain file
    /// names, one of them an application (.VAP). Nothing is written.
    static Status inspect(const QString& containerPath);
    /// Reads the application's file with the given extension (".VAP", ".V00") straight
    /// from a container, without unpacking or locking it; an entry larger than `limit` is
    /// refused.
    static Result<QByteArray> readApplicationEntry(const QString& containerPath,
        const QString& extension, qint64 limit = defaultUnpackLimit());
    /// The first line of the container's "createStamp", or "no timestamp".
    QString readTimeStamp(const QString& containerPath);
    /// True when the last open ended at the locked dialog's Cancel.
    bool lockedRefused() const { return m_lockedRefused; }

    /// Chooses between Open, Restore and Cancel for a locked container; the text is the
    /// dialog's message. Without a chooser the answer is Cancel.
    void setLockedChooser(std::function<LockedChoice(const QString& text)> chooser)
    {
        m_chooseLocked = std::move(chooser);
    }
    const std::function<LockedChoice(const QString&)>& lockedChooser() const
    {
        return m_chooseLocked;
    }
    /// Asks for a container to save to ("save with a other name"); empty for Cancel.
    void setSaveAsChooser(std::function<QString()> chooser) { m_chooseSaveAs = std::move(chooser); }
    /// The clock for stamps (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    /// Creates a working folder (container folder + ".tmp" + stamp) that did not exist yet,
    /// starting at `now` and moving on by one second while the name is taken; empty when
    /// none can be created.
    static QString claimWorkingFolder(
        const QString& containerPath, const QDateTime& now, QString* stamp);
    /// The lock file of `containerPath` exists but no program holds it: the one that wrote
    /// it was killed or crashed.
    static bool lockIsStale(const QString& containerPath);
    /// Removes the lock of a container whatever holds it, for a person who knows that no
    /// program has it open any more. The working folder it names is set aside like a stale
    /// lock's; the result is the folder the work was set aside in (empty when none).
    static Result<QString> unlock(const QString& containerPath);
    /// The lock file of a container (X.vcc -> X.vcc.lock).
    static QString lockPath(const QString& containerPath)
    {
        return containerPath + QStringLiteral(".lock");
    }
    /// "default.set" as written for the given settings.
    static QByteArray settingsText(const Settings& settings, const QString& containerFolder);
    /// Reads "default.set" text with its version rules; unknown lines keep their defaults.
    static Settings parseSettings(const QByteArray& text, const QString& containerFolder);
    /// The most a container may unpack to (all entries together): 256 MB, far above any
    /// real application, or the megabytes of the TILLWISE_UNPACK_LIMIT_MB environment
    /// setting. A container that unpacks to more is refused and what was unpacked removed.
    static qint64 defaultUnpackLimit();
    qint64 unpackLimit() const { return m_unpackLimit; }
    void setUnpackLimit(qint64 bytes) { m_unpackLimit = bytes; }
    /// The refusal's text.
    QString tooLargeText() const;
    /// True for entry names that are plain file names (no folder, no "..", not absolute).
    static bool isSafeEntryName(const QString& name);

    /// The dialog text of the locked-container question.
    static QString lockedDialogText();

private:
    Status packFiles(const QString& containerPath, const QString& applicationPath,
        const QString& defaultSetFolder);
    Status extractInto(
        const QString& containerPath, const QString& folder, QString* applicationPath);
    /// Packs the working folder a lock's stamp names into the container and removes it.
    Status restoreLocked(const QString& containerPath, const QString& stamp);
    Status lockContainer(const QString& containerPath);
    /// Takes the lock, then a new working folder whose stamp the lock names.
    Result<QString> lockAndClaimFolder(const QString& containerPath, QString* stamp);
    Status clearLeftLock(const QString& containerPath, const QByteArray& leftOver);
    Status recoverWork(const QString& containerPath, const QString& stamp);
    Status setAsideWork(const QString& containerPath, const QString& stamp);
    Status packWorkingFolder();
    void tell(const QString& containerPath, const QString& text) const;
    bool checkLockOnClose();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    QString containerFolder() const;
    void clearPaths();

    /// Answers the questions of an archive that was given no prompter with their defaults.
    base::DefaultAnswerPrompter m_defaultAnswers;
    base::Prompter* m_prompter;
    qint64 m_unpackLimit;
    QString m_workingApplicationPath;
    QString m_containerPath;
    QString m_workingFolder;
    QString m_timeStamp;
    bool m_open = false;
    bool m_folderKept = false;
    QString m_keptFolder;
    Settings m_settings;
    bool m_lockedRefused = false;
    ContainerLock m_lock; ///< held while a container is open
    LockPolicy m_lockPolicy;
    std::function<LockedChoice(const QString&)> m_chooseLocked;
    std::function<QString()> m_chooseSaveAs;
    std::function<QDateTime()> m_clock;
};

} // namespace tillwise::store

#pragma once

#include "base/Prompter.h"
#include "store/ApplicationConfig.h"
#include "store/RomImage.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

class ContainerArchive;

/// The open application of a program: its configuration record and text record in
/// memory, its file set on disk (normally inside an open configuration container), and
/// the load, save, new, copy, delete and close operations on them. It belongs to the
/// program context it was made for, whose connection settings it loads and saves beside
/// the application and whose prompter asks its questions.
class ApplicationStore final {
public:
    /// The build and check of one register file (create or extend it to the configured
    /// count); the register-file layer gives it.
    enum class CheckMode { Create, Check };
    using FileChecker = std::function<Status(
        const QString& vapPath, const ApplicationConfig& config, int file, CheckMode mode)>;

    /// Hooks other parts of the program attach to loading and to the file set. Each gets
    /// the application's .VAP path.
    struct Hooks {
        /// After an application was loaded (the keyboard-level import).
        std::function<void(const QString&)> afterLoad;
        /// Creates or extends one register file; without one nothing is built.
        FileChecker checkFile;
        /// Puts records into the register's byte order for a ROM image.
        RomImage::RecordConverter toRegisterOrder;
    };

    explicit ApplicationStore(base::AppContext& context);
    ~ApplicationStore();
    ApplicationStore(const ApplicationStore&) = delete;
    ApplicationStore& operator=(const ApplicationStore&) = delete;

    /// The program context the store belongs to.
    base::AppContext& context() { return m_context; }

    ApplicationConfig& config() { return m_config; }
    const ApplicationConfig& config() const { return m_config; }
    QByteArray& textRecord() { return m_text; }
    const QByteArray& textRecord() const { return m_text; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const Hooks& hooks() const { return m_hooks; }

    /// `currentApplicationPath`: the open application's .VAP, empty when none.
    const QString& path() const { return m_path; }
    /// Makes `path` the open application ("locked" and blanks count as none).
    void setPath(const QString& path);
    void clearPath() { m_path.clear(); }
    bool isOpen() const { return !m_path.isEmpty(); }
    /// The open application's file with another extension (".VST", ".V01"...); empty when
    /// no application is open.
    QString withExtension(const QString& extension) const;
    /// Saves the connection settings of the context beside the open application (the
    /// program's .SET when none is open).
    Status saveSettings() const;

    /// The container handler, created on first use.
    ContainerArchive& containers();
    bool hasContainerHandler() const { return m_vcc != nullptr; }
    /// True when a container is open.
    bool containerOpen() const;

    /// Opens an application (.VAP: converted into its container first; .vcc: unpacked)
    /// and reads its header files; the records in memory change only on success. A missing
    /// file is a read error with "Missing File:" and the path, a damaged container a
    /// container error, a locked container left alone a cancellation. A settings file that
    /// cannot be written is returned with the application open.
    Status load(const QString& path);
    /// Reads the two header files of a loose set into memory (used for templates and for
    /// "Load Configuration"); a read error with the path otherwise.
    Status loadHeaders(const QString& vapPath);
    /// Writes .VAP and .V00 of the open application; with `close` the application is closed.
    Status save(bool close);
    /// Writes the two header files at a .VAP path; `withSettings` also saves the
    /// connection settings beside them once the .VAP is written.
    Status writeHeaders(const QString& vapPath, bool withSettings);
    /// Close command: save and close, then pack and close the open container.
    Status closeApplication();
    /// Closes the open container (packing it); a success when none is open.
    Status closeContainer();
    /// Drops the open container without packing: working files and lock go.
    void discardContainer();

    /// Sets the records to a new application's: the program's own .VAP/.V00 template
    /// when both exist ("Save as Default"), else the built-in defaults.
    void loadTemplate();
    /// "Save as Default": writes the records beside the program.
    Status saveAsDefault();

    /// Deletes an application: the container file (closing it first when open) or the
    /// loose file set (closing it first when open). No question is asked.
    void deleteApplication(const QString& path);

    /// The register files' default records for the configuration: builds (create) or
    /// extends (check) every register file and the logo files of the open application.
    /// Stops at the first file that fails and returns its file error (not shown); an
    /// error of kind Other when no application is open.
    Status checkFileSet(CheckMode mode);
    /// Builds or extends one register file of the open application through the hook; a
    /// success when there is none.
    Status checkFile(int file, CheckMode mode);

    /// New with OK: builds the file set at `vapPath` from the records in memory, then packs
    /// it into its container and opens it. An error leaves no application open.
    Status createApplication(const QString& vapPath);
    /// Copy: the set of `sourcePath` (.vcc or .VAP) to the container `targetContainer`;
    /// with `clearPlu` the PLU file is built anew with default records. The copy is opened.
    Status copyApplication(
        const QString& sourcePath, const QString& targetContainer, bool clearPlu);

    /// The question Restore Backup asks before a container's backup comes back: "Restore
    /// the configuration?" with the backup's time stamp when it has one.
    QString containerBackupQuestion(const QString& containerPath);
    /// Restore Backup with a container: copies `containerPath`.backup over the container,
    /// drops its lock and opens it.
    Status restoreContainerBackup(const QString& containerPath);
    /// Restore Backup of a loose application: the copies in the folder's ~tmp/ come back.
    Status restoreLooseBackup(const QString& vapPath);
    /// Before Load from Register overwrites `target`: a container is copied to its
    /// .backup, a loose set's files B.* into the folder's ~tmp/.
    static bool backupBeforeOverwrite(const QString& target);

private:
    /// Asks the container's questions through whatever prompter the context has then.
    class ContextPrompter final : public base::Prompter {
    public:
        explicit ContextPrompter(base::AppContext& context)
            : m_context(context)
        {
        }
        Answer show(const Request& request) override;

    private:
        base::AppContext& m_context;
    };

    Status readHeaders(const QString& vapPath, ApplicationConfig* config, QByteArray* text);
    Result<QString> resolveContainer(const QString& path);
    base::AppContext& m_context;
    ContextPrompter m_contextPrompter;
    QString m_path;
    ApplicationConfig m_config;
    QByteArray m_text;
    Hooks m_hooks;
    std::unique_ptr<ContainerArchive> m_vcc;
};

} // namespace tillwise::store

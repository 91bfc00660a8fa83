#pragma once

#include "common/Result.h"

#include <QString>

#include <functional>

namespace tillwise::store {

class ApplicationStore;
class ContainerArchive;

/// The store's part of "Load from Register" around the target container: deciding whether
/// an existing container is kept (it then receives the register's data) or replaced (after
/// a backup), and the stock copy of a kept application's PLU file.
class RegisterLoadTarget final {
public:
    /// The answer of the overwrite question for a container that uses store management.
    enum class OverwriteChoice { Overwrite, Update, Cancel };
    using OverwriteChooser = std::function<OverwriteChoice()>;

    enum class Outcome {
        NewContainer, ///< a new container is received (staged) and then replaces the target
        KeptContainer, ///< the existing container is open and receives the data
        Cancelled, ///< the user ended the command; nothing changed
        Failed, ///< the open application could not be closed (the store has said why)
    };

    /// Closes an open container (saving its application first), then, when `target`
    /// exists, opens it: a container that uses store management asks `chooser` (Overwrite
    /// and Update keep it open, Cancel ends), any other asks "File Exists Overwrite?"; a
    /// target to be replaced is backed up and stays until the received application replaces
    /// it (see `stagingPath`). When the backup
    /// cannot be made the old target is untouched and the result is the backup's "File
    /// Create Error" (not shown).
    static Result<Outcome> prepare(
        ApplicationStore& store, const QString& target, const OverwriteChooser& chooser);

    /// Where a received application is built before it replaces `target`: a container of
    /// the same name in a hidden folder beside it (".X.vcc.receiving/X.vcc"), so that the
    /// target stays whole until the application is complete.
    static QString stagingPath(const QString& target);
    /// Removes what an earlier receive into `target` left in its staging folder. A staging
    /// container whose lock belongs to a running program is refused as locked.
    static Status clearStaging(const QString& target);
    /// Clears the staging folder and creates and opens the staging container of `target` in
    /// `containers`; its report folder is the target's folder, as the target's own would be.
    static Status createStaging(ContainerArchive& containers, const QString& target);
    /// Replaces `target` by the finished staged container (one rename), drops the target's
    /// old lock and removes the staging folder.
    static Status commitStaging(const QString& target);
    /// Removes the staging folder of `target` (a failed or cancelled receive).
    static void dropStaging(const QString& target);

    /// Copies the PLU file of the application at `vapPath` to its .VSM stock copy unless
    /// one exists. True when a copy exists afterwards or there is no PLU file to copy.
    static bool keepStockCopy(const QString& vapPath);
};

} // namespace tillwise::store

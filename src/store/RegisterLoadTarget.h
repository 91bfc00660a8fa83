#pragma once

#include "common/Result.h"

#include <QString>

#include <functional>

namespace tillwise::store {

class ApplicationStore;

/// The store's part of "Load from Register" around the target container: deciding whether
/// an existing container is kept (it then receives the register's data) or replaced (after
/// a backup), and the stock copy of a kept application's PLU file.
class RegisterLoadTarget final {
public:
    /// The answer of the overwrite question for a container that uses store management.
    enum class OverwriteChoice { Overwrite, Update, Cancel };
    using OverwriteChooser = std::function<OverwriteChoice()>;

    enum class Outcome {
        NewContainer, ///< nothing of that name is left: a new container is created there
        KeptContainer, ///< the existing container is open and receives the data
        Cancelled, ///< the user ended the command; nothing changed
        Failed, ///< the open application could not be closed (the store has said why)
    };

    /// Closes an open container (saving its application first), then, when `target`
    /// exists, opens it: a container that uses store management asks `chooser` (Overwrite
    /// and Update keep it open, Cancel ends), any other asks "File Exists Overwrite?"; a
    /// replaced target is backed up and removed together with its lock. When the backup
    /// cannot be made the old target is untouched and the result is the backup's "File
    /// Create Error" (not shown).
    static Result<Outcome> prepare(
        ApplicationStore& store, const QString& target, const OverwriteChooser& chooser);

    /// Copies the PLU file of the application at `vapPath` to its .VSM stock copy unless
    /// one exists. True when a copy exists afterwards or there is no PLU file to copy.
    static bool keepStockCopy(const QString& vapPath);
};

} // namespace tillwise::store

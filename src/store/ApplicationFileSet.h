#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tillwise::store {

/// The files of one application (base path B: B.VAP, B.V00, B.V01..B.V66, B.V57V2, B.VUP,
/// B.VST, B.VSM) and the chores on them: delete, copy, backup twins.
class ApplicationFileSet final {
public:
    /// Called once per copy step with the step number (the bar has 68 steps).
    using Progress = std::function<void(int step)>;
    static constexpr int CopySteps = 68;

    /// B.Vnn for a file number (two digits).
    static QString registerFile(const QString& basePath, int fileNumber);
    /// The extensions a copy takes, in order: .VAP, .VST, .V00 .. .V66.
    static QStringList copyOrder();

    /// Deletes B.VAP, B.VUP, B.VST and B.V00..B.V66 where present; other files stay.
    static void deleteSet(const QString& basePath);
    /// Copies the set of `sourceBase` over `targetBase` (never the change list; without
    /// the PLU file .V04 when `clearPlu`), then .V57V2 and the folder's default.set.
    /// A failed copy deletes the partial target set and is a create error about the
    /// target path.
    static Status copySet(const QString& targetBase, const QString& sourceBase, bool clearPlu,
        const Progress& progress = {});

    /// The backup twin of a register file: .Vnn -> .Bnn, .V57V2 -> .B57V2.
    static QString twinPath(const QString& registerFilePath);
    /// Copies the file to its twin, over an older twin; false when the file is missing.
    static bool makeTwin(const QString& registerFilePath);
    /// Discarding an editor: the register file is deleted and its twin renamed back.
    static bool restoreTwin(const QString& registerFilePath);
    /// After an editor closed: the twin goes.
    static void dropTwin(const QString& registerFilePath);
};

} // namespace tillwise::store

#pragma once

#include <QByteArray>
#include <QList>

namespace fwload {

/// The register firmware versions recognised before a font write. The signatures are
/// data of the register firmware that this program does not ship: every list is empty
/// by default, so no version matches until signatures are added here.
class FontSignatures final {
public:
    /// The 48-byte signature whose match on model 1 patches working memory.
    static QList<QByteArray> model1Patch();
    /// The six further 48-byte signatures of model 1 (a match blanks one text).
    static QList<QByteArray> model1Blank();
    /// The 64-byte signature of model 0 whose match sets the clock.
    static QList<QByteArray> model0Clock();
};

} // namespace fwload

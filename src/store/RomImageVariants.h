#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace tillwise::store {

class ApplicationStore;

/// The service command "Create Filez": writes a ROM configuration image of the open
/// application for every logo and text variant into a "config" folder.
class RomImageVariants final {
public:
    /// Output file name for variant i, sub-variant j: the application's file name with
    /// extension .vrc, its first "xx" replaced by the digits of i and j.
    static QString imageName(const QString& vapPath, int variant, int subVariant);
    /// Runs over the open application; the images go to `folder` + "/config/". The
    /// application is loaded again at the end. The images' warnings, or the first error
    /// met (the other images are still written).
    static Result<QStringList> run(ApplicationStore& store, const QString& folder);
};

} // namespace tillwise::store

/*
 * Produces a set of ROM configuration images for one application. For each combination it copies
 * variant source files into place, reloads the application, adjusts logo and parameter settings
 * and writes one image. run saves the application before it starts and reloads it at the end.
 */
#include "store/RomImageVariants.h"

#include "base/Errors.h"
#include "store/ApplicationStore.h"
#include "store/ConfigurationCalculator.h"
#include "store/FileOperations.h"
#include "store/RomImage.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace tillwise::base;

namespace tillwise::store {

QString RomImageVariants::imageName(const QString& vapPath, int variant, int subVariant)
{
    QString name
        = QFileInfo(FileOperations::withExtension(vapPath, QStringLiteral(".vrc"))).fileName();
    // For example, "shopxx.vap" with variant 4 and sub-variant 2 gives "shop42.vrc"; a name
    // without "xx" is used as is.
    const int at = name.indexOf(QLatin1String("xx"));
    if (at >= 0)
        name.replace(at, 2, QString::number(variant) + QString::number(subVariant));
    return name;
}

Result<QStringList> RomImageVariants::run(ApplicationStore& store, const QString& folder)
{
    const QString application = store.path();
    // With no open application the command is cancelled before anything is saved or created.
    if (application.isEmpty())
        return cancelled();
    if (const Status saved = store.save(true); !saved)
        return saved.error();
    const QString output = folder + QStringLiteral("/config/");
    if (!QDir().mkpath(output))
        return fileError(ErrorKind::FileCreate, output);
    const QString base = FileOperations::basePath(application);
    int a = 0;
    int b = 9;
    int c = 9;
    QStringList warnings;
    std::optional<Error> firstError;
    const auto keep = [&firstError](const Error& error) {
        if (!firstError)
            firstError = error;
    };
    // The settings carry over between rounds of i: (a, b, c) is (0, 9, 9) for 0, (0, 1, 0) for 1,
    // (3, 7, 7) for 2, (5, 2, 0) for 4 and 6, (4, 2, 0) for 8 and (4, 0, 0) for 9.
    for (const int i : { 0, 1, 2, 4, 6, 8, 9 }) {
        switch (i) {
        case 1:
            b = 1;
            c = 0;
            break;
        case 2:
            a = 3;
            b = 7;
            c = 7;
            break;
        case 4:
        case 6:
            a = 5;
            b = 2;
            c = 0;
            break;
        case 8:
            a = 4;
            break;
        case 9:
            b = 0;
            break;
        default:
            break;
        }
        for (const int j : { 0, 1, 2, 4, 6 }) {
            // From i = 2 on, the .V61 variant file replaces the application's .V61. Each j puts
            // its .V00 variant in place, and the load that follows reads these copies.
            if (i > 1)
                FileOperations::copyFile(
                    base + QStringLiteral(".V61_%1").arg(i), base + QStringLiteral(".V61"));
            FileOperations::copyFile(
                base + QStringLiteral(".V00_%1").arg(j), base + QStringLiteral(".V00"));
            const Status loaded = store.load(application);
            // A failed load skips this image and its save, but not the remaining images.
            if (!loaded.ok()) {
                keep(loaded.error());
                continue;
            }
            ApplicationConfig& config = store.config();
            config.setGraphicLogo(a);
            config.setGraphicLogo2(0);
            config.setParameter(9, std::uint8_t(b));
            config.setParameter(13, std::uint8_t(c));
            // Sub-variants 2, 4 and 6 enable the screen logo; 0 and 1 do not. The configuration is
            // recomputed after these changes and before the image is built.
            config.setScreenLogo(j >= 2 ? 1 : 0);
            ConfigurationCalculator(config).recompute();
            const Result<QStringList> created
                = RomImage::create(output + imageName(application, i, j), application, config,
                    store.textRecord(), 0, store.hooks().toRegisterOrder);
            if (created.ok())
                warnings += *created;
            else
                keep(created.error());
            if (const Status saved = store.save(true); !saved)
                keep(saved.error());
        }
    }
    const Status reloaded = store.load(application);
    if (!reloaded.ok())
        keep(reloaded.error());
    // Only the first error is returned, and the collected warnings are then dropped.
    if (firstError)
        return *firstError;
    return warnings;
}

} // namespace tillwise::store

#pragma once

#include <QSize>
#include <QString>

namespace tillwise::store {

/// The logo picture files of an application (.V61 logo 1, .V60 logo 2, .V59 screen logo):
/// monochrome bitmaps sized from the logo kinds of the configuration.
class LogoFiles final {
public:
    /// Picture size of a graphic logo kind 1..7, or of a screen logo kind 1..4; an empty
    /// size for 0 or an unknown kind.
    static QSize graphicLogoSize(int kind);
    static QSize screenLogoSize(int kind);

    /// Writes a monochrome BMP of the given size. With `keepPicture` an existing file is
    /// loaded first and its picture kept (cut or widened with white); otherwise the file
    /// is a new white picture. False when the file cannot be written.
    static bool prepare(const QString& path, const QSize& size, bool keepPicture);
};

} // namespace tillwise::store

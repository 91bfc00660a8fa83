#pragma once

#include <QString>

class QImage;
class QWidget;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::options {

/// Asks for a picture file and reads it (BMP or JPEG by extension); false when cancelled
/// or not readable. A picture too large to hold is reported. The file is chosen through the
/// context's file choosers (the desktop's open dialog when it has none).
bool openPicture(base::AppContext& app, QWidget* parent, QImage& picture);
/// Asks for a file name (".bmp" added when missing), asks before overwriting, and writes
/// the picture as a bitmap. False when cancelled, declined or not written.
bool savePicture(base::AppContext& app, QWidget* parent, const QImage& picture,
    const QString& defaultName, const QString& folder);

} // namespace tillwise::options

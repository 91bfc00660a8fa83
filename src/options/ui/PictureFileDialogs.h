#pragma once

#include <QString>

#include <functional>

class QImage;
class QWidget;

namespace tillwise::options {

/// The open and save dialogs of the picture operations, replaceable so that tests can
/// answer them. Each returns the chosen path, or an empty text for Cancel.
struct PictureFileDialogs {
    std::function<QString(QWidget* parent, const QString& filter)> open;
    std::function<QString(
        QWidget* parent, const QString& defaultName, const QString& folder, const QString& filter)>
        save;

    /// The dialogs in use: the desktop's file dialogs unless a test replaced them.
    static PictureFileDialogs& current();
};

/// Asks for a picture file and reads it (BMP or JPEG by extension); false when cancelled
/// or not readable. A picture too large to hold is reported.
bool openPicture(QWidget* parent, QImage& picture);
/// Asks for a file name (".bmp" added when missing), asks before overwriting, and writes
/// the picture as a bitmap. False when cancelled, declined or not written.
bool savePicture(QWidget* parent, const class QImage& picture, const QString& defaultName,
    const QString& folder);

} // namespace tillwise::options

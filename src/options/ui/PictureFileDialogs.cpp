#include "options/ui/PictureFileDialogs.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "options/PictureOperations.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>

using namespace tillwise::base;

namespace tillwise::options {

namespace {

const QString kOpenFilter
    = QStringLiteral("All Supported (*.BMP *.bmp *.JPG *.jpg *.JPEG *.jpeg *.JPE *.jpe *.JFIF "
                     "*.jfif);;Bitmap (*.bmp *.BMP);;"
                     "JPEG (*.jpg *.JPG *.jpeg *.JPEG *.jpe *.JPE *.jfif *.JFIF)");
const QString kSaveFilter = QStringLiteral("Bitmap (*.bmp *.BMP)");

} // namespace

PictureFileDialogs& PictureFileDialogs::current()
{
    static PictureFileDialogs dialogs {
        [](QWidget* parent, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
        },
        [](QWidget* parent, const QString& name, const QString& folder, const QString& filter) {
            const QString start = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
            return QFileDialog::getSaveFileName(
                parent, QString(), start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
        },
    };
    return dialogs;
}

bool openPicture(QWidget* parent, QImage& picture)
{
    const QString path = PictureFileDialogs::current().open(parent, kOpenFilter);
    if (path.isEmpty())
        return false;
    const Status status = PictureOperations::openPictureFile(path, picture);
    if (!status && !status.error().text.isEmpty())
        Prompter::current().message(
            uiCaption(TextId::FileReadError), status.error().text, Prompter::Icon::Error);
    return status.ok();
}

bool savePicture(
    QWidget* parent, const QImage& picture, const QString& defaultName, const QString& folder)
{
    const QString chosen
        = PictureFileDialogs::current().save(parent, defaultName, folder, kSaveFilter);
    if (chosen.isEmpty())
        return false;
    const QString path = PictureOperations::bitmapFileName(chosen);
    if (QFileInfo::exists(path)
        && !Prompter::current().askYesNo(uiCaption(TextId::FileError),
            uiText(TextId::FileExistsOverwrite), Prompter::Answer::No))
        return false;
    if (!PictureOperations::writeBitmap(picture, path)) {
        Prompter::current().fileError(uiCaption(TextId::FileWriteError), path);
        return false;
    }
    return true;
}

} // namespace tillwise::options

/*
 * Lets the user choose a picture file to read into a QImage, or a file name to write one to as a
 * bitmap. Each choice goes through the context's file choosers, with Qt's file dialogs as the
 * fallback. Read and write failures are reported through the context's prompter.
 */
#include "options/ui/PictureFileDialogs.h"

#include "base/AppContext.h"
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

// Each extension is listed in both cases so that case-sensitive file systems match either
// spelling.
const QString kOpenFilter
    = QStringLiteral("All Supported (*.BMP *.bmp *.JPG *.jpg *.JPEG *.jpeg *.JPE *.jpe *.JFIF "
                     "*.jfif);;Bitmap (*.bmp *.BMP);;"
                     "JPEG (*.jpg *.JPG *.jpeg *.JPEG *.jpe *.JPE *.jfif *.JFIF)");
const QString kSaveFilter = QStringLiteral("Bitmap (*.bmp *.BMP)");

QString chooseOpen(base::AppContext& app, QWidget* parent, const QString& filter)
{
    // A chooser set in the context takes precedence over the desktop dialog.
    if (const auto& open = app.fileChoosers().open)
        return open(parent, filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString chooseSave(
    base::AppContext& app, QWidget* parent, const QString& name, const QString& folder)
{
    if (const auto& save = app.fileChoosers().save)
        return save(parent, name, folder, kSaveFilter);
    // With folder "pics" and name "key" the dialog starts at "pics/key"; an empty folder leaves
    // just the name.
    const QString start = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    // The dialog's own overwrite prompt is turned off because savePicture asks itself, after the
    // extension has been added.
    return QFileDialog::getSaveFileName(
        parent, QString(), start, kSaveFilter, nullptr, QFileDialog::DontConfirmOverwrite);
}

} // namespace

bool openPicture(base::AppContext& app, QWidget* parent, QImage& picture)
{
    const QString path = chooseOpen(app, parent, kOpenFilter);
    if (path.isEmpty())
        return false;
    const Status status = PictureOperations::openPictureFile(path, picture);
    // A failure with an empty error text is not shown, but the call still returns false.
    if (!status && !status.error().text.isEmpty())
        app.prompter().message(
            uiCaption(TextId::FileReadError), status.error().text, Prompter::Icon::Error);
    return status.ok();
}

bool savePicture(base::AppContext& app, QWidget* parent, const QImage& picture,
    const QString& defaultName, const QString& folder)
{
    const QString chosen = chooseSave(app, parent, defaultName, folder);
    if (chosen.isEmpty())
        return false;
    // The existence check and the write both use this final name, so the overwrite question
    // concerns the file actually written.
    const QString path = PictureOperations::bitmapFileName(chosen);
    // Declining, or taking the default No, cancels the save.
    if (QFileInfo::exists(path)
        && !app.prompter().askYesNo(uiCaption(TextId::FileError),
            uiText(TextId::FileExistsOverwrite), Prompter::Answer::No))
        return false;
    if (!PictureOperations::writeBitmap(picture, path)) {
        app.prompter().fileError(uiCaption(TextId::FileWriteError), path);
        return false;
    }
    return true;
}

} // namespace tillwise::options

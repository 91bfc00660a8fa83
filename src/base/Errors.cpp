/*
 * Builds Error values for file, container and cancellation failures and shows them through a
 * Prompter. fileErrorCaptionId maps a kind to its caption's text id and is shared by fileError,
 * showFileError and showError, so a kind that maps to 0 is never shown as a file error.
 * errorCaption adds English fallbacks for the captions that may be needed before any language file
 * is loaded.
 */
#include "base/Errors.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"

namespace tillwise::base {

int fileErrorCaptionId(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::FileRead:
        return TextId::FileReadError;
    case ErrorKind::FileWrite:
        return TextId::FileWriteError;
    case ErrorKind::FileCreate:
        return TextId::FileCreateError;
    default:
        return 0;
    }
}

Error fileError(ErrorKind kind, const QString& path)
{
    const int captionId = fileErrorCaptionId(kind);
    // For a read error on "/tmp/a.vcc" the text is the read-error caption, a newline, then
    // "/tmp/a.vcc"; the path is also kept on its own so it can be shown separately.
    return Error { uiCaption(captionId) + QLatin1Char('\n') + path, captionId, kind, path };
}

Error containerError(const QString& text)
{
    return Error { text, TextId::VccError, ErrorKind::Container };
}

Error cancelled()
{
    // Code 0 and an empty text; showError returns before it reaches the prompter for this kind.
    return Error { QString(), 0, ErrorKind::Aborted };
}

void showFileError(Prompter& prompter, const Error& error)
{
    prompter.fileError(uiCaption(fileErrorCaptionId(error.kind)), error.path);
}

namespace {
/// The caption of an error's code, with the English words for the captions the programs
/// show even before a language file is read.
QString errorCaption(int code)
{
    // The four captions listed here fall back to English words when the table has no text for
    // them; any other code uses the plain table lookup.
    switch (code) {
    case TextId::FileReadError:
        return uiCaptionOr(code, "File Read Error");
    case TextId::FileWriteError:
        return uiCaptionOr(code, "File Write Error");
    case TextId::FileCreateError:
        return uiCaptionOr(code, "File Create Error");
    case TextId::VccError:
        return uiCaptionOr(code, "VCC Error");
    default:
        return uiCaption(code);
    }
}
} // namespace

void showError(Prompter& prompter, const Error& error)
{
    if (error.kind == ErrorKind::Aborted)
        return;
    // A file-error kind with an empty path falls through to the generic message, which shows
    // error.text under the caption of error.code.
    if (fileErrorCaptionId(error.kind) != 0 && !error.path.isEmpty())
        showFileError(prompter, error);
    else
        prompter.message(errorCaption(error.code), error.text, Prompter::Icon::Error);
}

bool showIfFailed(Prompter& prompter, const Status& status)
{
    if (!status.ok())
        showError(prompter, status.error());
    return status.ok();
}

} // namespace tillwise::base

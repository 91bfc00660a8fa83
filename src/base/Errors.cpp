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
    return Error { uiCaption(captionId) + QLatin1Char('\n') + path, captionId, kind, path };
}

void showFileError(Prompter& prompter, const Error& error)
{
    prompter.fileError(uiCaption(fileErrorCaptionId(error.kind)), error.path);
}

void showError(Prompter& prompter, const Error& error)
{
    if (fileErrorCaptionId(error.kind) != 0)
        showFileError(prompter, error);
    else
        prompter.message(uiCaption(error.code), error.text, Prompter::Icon::Error);
}

} // namespace tillwise::base

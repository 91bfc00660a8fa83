#pragma once

#include "common/Result.h"

#include <QString>

namespace tillwise::base {

class Prompter;

/// The text id of the caption a file error of `kind` is shown under ("File Read Error",
/// "File Write Error", "File Create Error"); 0 for kinds that are no file errors.
int fileErrorCaptionId(ErrorKind kind);

/// A file error of `kind` about `path`: the caption and, on the next line, the path as its
/// text, the caption's text id as its code.
Error fileError(ErrorKind kind, const QString& path);

/// An application container that cannot be read, opened or written; shown under "VCC Error".
Error containerError(const QString& text);

/// The user cancelled (a question answered No, a locked container left alone): nothing is
/// shown for it.
Error cancelled();

/// Shows a file error as the programs always have: the path under the caption of its kind,
/// with the error icon.
void showFileError(Prompter& prompter, const Error& error);

/// Shows an error with the error icon: a file error with a path as `showFileError` does,
/// any other as its text under the caption of its code (a text id); a cancellation not at
/// all.
void showError(Prompter& prompter, const Error& error);

/// Shows the error of a failed status in `prompter` (see `showError`); true when the status
/// is a success. For ui commands and the command-line front end.
bool showIfFailed(Prompter& prompter, const Status& status);

} // namespace tillwise::base

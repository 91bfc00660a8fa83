#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

/// One register of a fleet: its name, how it is reached, and what it is served with.
struct FleetRegister {
    int line = 0; ///< line of the fleet file, for messages
    QString name; ///< also the base name of the files a job writes for it
    QString link; ///< as written: lan:IP, wan:HOST:PORT or serial:DEVICE@BAUD#N
    QStringList linkArguments; ///< the same as link options of a transfer command
    QString password; ///< the dealer number the log-in carries; empty: the application's
    QString application; ///< absolute path; empty: the command's own
    /// Registers on the same wire (one serial device) are served one after another;
    /// empty for a link of its own.
    QString wire;
};

/// A fleet file: one register per line, `name;link[;password[;application]]`, with `#`
/// comments and blank lines. Every line is checked before anything is sent; a bad line is
/// an error naming its line number.
class FleetFile final {
public:
    /// Reads the file; a relative application path is taken from the file's folder. A file
    /// that cannot be read, is no regular file or is larger than 1 MB gives an error of kind
    /// FileRead, a bad line one of kind Format.
    static tillwise::Result<QList<FleetRegister>> read(const QString& path);
    /// The lines of `text`; relative application paths are taken from `folder`.
    static tillwise::Result<QList<FleetRegister>> parse(const QString& text, const QString& folder);
    /// The link options of one link text, or an error saying what is wrong with it.
    static tillwise::Result<QStringList> linkArguments(const QString& link);
};

#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::keyboard {

/// The default keyboard package of the small register series: a fixed header, the
/// keyboard fields of the configuration and the keyboard files of the application
/// (`.V23`, `.V35`, `.V57`, `.V58`, `.V65`, `.V66`) one after the other. Written only.
namespace DefaultKeyboardPackage {

constexpr int HeaderSize = 310;
constexpr int FileCount = 6;

/// The keyboard files in package order, as extensions.
const std::array<const char*, FileCount>& extensions();
/// The model text: "Tarn9xx" for model family '1', "Tarn4x" for '2', else "Standard".
QByteArray modelText(char family);
/// The 310 header bytes for files of the given sizes (-1 for a missing file).
QByteArray header(
    const store::ApplicationConfig& config, const std::array<qint32, FileCount>& sizes);
/// The package file beside a program: its path with the extension ".def".
QString packagePathFor(const QString& programPath);
/// Writes the package of the application at `applicationPath` (empty: none open, every
/// file missing) to `packagePath`, replacing it. False when the package cannot be written
/// whole or a file measured as present cannot be read; what was written stays.
bool write(const QString& applicationPath, const store::ApplicationConfig& config,
    const QString& packagePath);

} // namespace DefaultKeyboardPackage

} // namespace tillwise::keyboard

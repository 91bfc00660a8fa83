#pragma once

#include <QByteArray>
#include <QString>

// Whole-file helpers for tests: fixtures are written and results read back as raw bytes.

/// The bytes of the file at `path`, or an empty array when it cannot be read.
QByteArray readAll(const QString& path);

/// Replaces the file at `path` with `data`, creating its folder when missing; a file that
/// cannot be written fails the running test.
void writeAll(const QString& path, const QByteArray& data);

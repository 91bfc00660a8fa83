#pragma once

#include <QByteArray>
#include <QString>

#include <span>

namespace tillwise::keyboard {

/// The vocabulary of key codes and system codes: fixed functions, record keys and the
/// register file each code refers to, and how codes are shown.
namespace KeyCodes {

constexpr int PluBase = 10000;

/// One row of the fixed function table: a code (or the first of a numbered family, with
/// `lastCode` its end) and the text id of its name.
struct FixedFunction {
    int code;
    int lastCode;
    int textId;
};

/// A kind of record key offered to the user: its name text id and code base.
struct KeyKind {
    int textId;
    int base;
};

/// The fixed functions in search order.
std::span<const FixedFunction> fixedFunctions();
/// The record key kinds offered to the user.
std::span<const KeyKind> keyKinds();
/// The row of the fixed function table that holds `code`, or nullptr.
const FixedFunction* findFixedFunction(int code);

/// The register file (catalogue number) a code refers to, or 0 for a fixed function.
int keyKindOfCode(int code);
/// What is subtracted from a code to show its number part.
int codeOffset(int code);
/// The fixed text of a digit or editing key, or the name of a fixed function (with the
/// family number where it has one); empty for other codes.
QString defaultKeyText(int code);
/// The text shown for a system code byte.
QString systemCodeText(quint8 code);
/// Whether a key's system code always equals its key code on level 1.
bool systemCodeFollowsKeyCode(int code);
/// The default background of a key with this code, as a Windows colour value (RGB types),
/// or as a palette index for type 4 / type 5.
quint32 defaultBackground(int code, int keyboardType);

} // namespace KeyCodes

} // namespace tillwise::keyboard

#pragma once

#include <QByteArray>
#include <QString>

namespace fwload {

/// The register's eight-character machine number and the rules for taking it from the
/// register or from what the user typed.
class MachineNumber final {
public:
    static constexpr int Length = 8;
    /// The number shown when none is known.
    static QByteArray unknown() { return QByteArray(Length, '0'); }

    /// Eight letters or digits, with a letter among them or a value of at least 1000.
    static bool isValid(const QByteArray& number);
    /// The letters and digits of `typed`, right-aligned in eight "0" (the last eight kept).
    static QByteArray fromTyped(const QString& typed);
};

} // namespace fwload

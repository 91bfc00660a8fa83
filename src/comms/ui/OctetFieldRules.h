#pragma once

#include <QObject>

#include <array>

class QLineEdit;

namespace tillwise::base {
class Prompter;
}

namespace tillwise::comms {

class AddressFields;

/// The typing rules of the four octet fields of one address group: range checks when a
/// field is full, and moving between the fields with ".", the arrow keys and Backspace.
///
/// A host group (IP address, gateway, WAN address) takes 1..223 in its first field and
/// refuses 127 and 0; a mask group takes 0..255 everywhere. Messages go through
/// `prompter` with the caption "Errors" and a warning icon.
class OctetFieldRules final : public QObject {
    Q_OBJECT
public:
    enum class Kind { Host, Mask };

    OctetFieldRules(base::Prompter& prompter, AddressFields* group, Kind kind);

    /// Replaces a "0" in the first field of a host group by "1" after the warning; true
    /// when it did.
    bool correctZeroFirst();
    /// Stops watching the fields; the window calls it before its fields are destroyed
    /// (a field losing the focus while it dies must not be checked).
    void detach();

Q_SIGNALS:
    /// The focus came into one of the fields.
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warn(const QString& text);

    base::Prompter& m_prompter;
    QLineEdit* field(int index) const;
    int indexOf(QObject* watched) const;
    bool keyPressed(int index, int key, const QString& text);
    void edited(int index, const QString& text);
    void full(int index);
    void moveTo(int index, bool caretAtEnd);
    /// Focus on from a field (".", Right): a first host field holding "0" is corrected instead.
    void forward(int index);

    std::array<QLineEdit*, 4> m_fields {};
    Kind m_kind;
    /// The edit in progress came from Delete or from Backspace on a single character.
    bool m_deleting = false;
};

} // namespace tillwise::comms

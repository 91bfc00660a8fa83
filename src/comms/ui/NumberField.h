#pragma once

#include <QLineEdit>

namespace tillwise::comms {

/// An edit field for one number: digits only, at most `digits` of them; when it is left
/// holding a value above `maximum`, the value it had on entry is put back.
class NumberField final : public QLineEdit {
    Q_OBJECT
public:
    NumberField(int digits, int maximum, QWidget* parent = nullptr);

    /// The value; an empty or non-numeric field counts as 0.
    int value() const;
    void setValue(int value) { setText(QString::number(value)); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_maximum;
    QString m_onEntry;
};

} // namespace tillwise::comms

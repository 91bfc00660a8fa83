/*
 * A digits-only line edit that remembers its text on focus-in and puts it back on focus-out if the
 * value is above the maximum.
 */
#include "comms/ui/NumberField.h"

#include "base/ui/DigitField.h"

#include <QRegularExpressionValidator>

namespace tillwise::comms {

NumberField::NumberField(int digits, int maximum, QWidget* parent)
    : QLineEdit(parent)
    , m_maximum(maximum)
{
    setMaxLength(digits);
    base::fitDigits(this, digits);
    // The validator accepts from zero up to `digits` digits, so the field may stay empty while
    // typing.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), this));
}

int NumberField::value() const
{
    bool ok = false;
    const int v = text().toInt(&ok);
    return ok ? v : 0;
}

void NumberField::focusInEvent(QFocusEvent* event)
{
    m_onEntry = text();
    QLineEdit::focusInEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    // Example: maximum 255, text "12" on entry, then "300" typed: leaving the field restores "12".
    if (value() > m_maximum)
        setText(m_onEntry);
    QLineEdit::focusOutEvent(event);
}

} // namespace tillwise::comms

/*
 * Applies typing rules to the four octet fields of one address group by filtering their key and
 * focus events and watching user edits. ".", Right, Left and Backspace move between fields. A
 * field that reaches three characters is range-checked in full() and then advances. Leaving a host
 * group's first field while it holds "0" corrects it and pulls the focus back. m_deleting carries
 * what keyPressed saw to the textEdited handler that follows from the same key.
 */
#include "comms/ui/OctetFieldRules.h"

#include "base/Prompter.h"
#include "comms/IpAddressRules.h"
#include "comms/ui/AddressFields.h"
#include "comms/ui/NumberField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

using namespace tillwise::base;

namespace tillwise::comms {

// Parented to the group, so it is destroyed with it; the filters and connections installed here
// are per field and are removed again by detach().
OctetFieldRules::OctetFieldRules(Prompter& prompter, AddressFields* group, Kind kind)
    : QObject(group)
    , m_prompter(prompter)
    , m_kind(kind)
{
    for (int i = 0; i < 4; ++i) {
        QLineEdit* f = group->field(i);
        m_fields[std::size_t(i)] = f;
        f->installEventFilter(this);
        // textEdited: only what the user types, never the program filling a field.
        connect(
            f, &QLineEdit::textEdited, this, [this, i](const QString& text) { edited(i, text); });
    }
}

void OctetFieldRules::warn(const QString& text)
{
    m_prompter.message(IpAddressRules::caption(), text, Prompter::Icon::Warning);
}

QLineEdit* OctetFieldRules::field(int index) const
{
    return m_fields[std::size_t(index)];
}

void OctetFieldRules::detach()
{
    for (QLineEdit* f : m_fields) {
        f->removeEventFilter(this);
        // A null signal removes every connection from the field to this object, including the
        // textEdited lambda.
        disconnect(f, nullptr, this, nullptr);
    }
}

int OctetFieldRules::indexOf(QObject* watched) const
{
    for (int i = 0; i < 4; ++i) {
        if (field(i) == watched)
            return i;
    }
    return -1;
}

bool OctetFieldRules::correctZeroFirst()
{
    // Only the exact text "0" is changed, and only in a host group's first field; "00" or an empty
    // field is left as it is.
    if (m_kind != Kind::Host || field(0)->text() != QLatin1String("0"))
        return false;
    // The field is corrected before the message shows: the box takes the focus away.
    field(0)->setText(QStringLiteral("1"));
    warn(IpAddressRules::notValid(QStringLiteral("0"), IpAddressRules::HighestHostOctet));
    return true;
}

bool OctetFieldRules::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    // Events of objects other than the four fields pass through untouched.
    if (index < 0)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key, so "." never enters a field.
        return keyPressed(index, key->key(), key->text());
    }
    case QEvent::FocusIn:
        Q_EMIT entered();
        break;
    case QEvent::FocusOut: {
        // Another window (a message box) taking the focus is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // The refocus is queued with a zero timer so it runs after the focus change in progress
        // has finished.
        if (index == 0 && correctZeroFirst()) {
            QLineEdit* first = field(0);
            QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool OctetFieldRules::keyPressed(int index, int key, const QString& text)
{
    QLineEdit* f = field(index);
    // Delete, or Backspace on a lone character, marks the coming edit as a deletion, so edited()
    // does not treat the emptied field as a step back.
    m_deleting = key == Qt::Key_Delete || (key == Qt::Key_Backspace && f->text().size() == 1);
    const bool caretAtStart = f->cursorPosition() == 0 && !f->hasSelectedText();
    const bool caretAtEnd = f->cursorPosition() == f->text().size() && !f->hasSelectedText();

    if (key == Qt::Key_Period || text == QLatin1String(".")) {
        // In the last field "." is swallowed without moving.
        if (index < 3)
            forward(index);
        return true;
    }
    if (key == Qt::Key_Right && caretAtEnd && index < 3) {
        forward(index);
        return true;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Backspace) && caretAtStart && index > 0) {
        moveTo(index - 1, true);
        return true;
    }
    return false;
}

void OctetFieldRules::forward(int index)
{
    if (index == 0 && correctZeroFirst())
        return;
    moveTo(index + 1, false);
}

void OctetFieldRules::edited(int index, const QString& text)
{
    const bool deleting = m_deleting;
    m_deleting = false;
    // Example: selecting "12" and pressing Backspace empties the field without m_deleting set, so
    // the focus goes to the end of the previous field; Backspace on a lone "5" stays put.
    if (text.isEmpty() && index > 0 && !deleting) {
        moveTo(index - 1, true);
        return;
    }
    if (text.size() == 3)
        full(index);
}

void OctetFieldRules::full(int index)
{
    QLineEdit* f = field(index);
    const QString text = f->text();
    const int value = text.toInt();
    const bool hostFirst = m_kind == Kind::Host && index == 0;
    // The first field of a host group is limited to HighestHostOctet; every other field is limited
    // to 255. Example: "256" in a mask field becomes 255, with a warning.
    const int highest = hostFirst ? IpAddressRules::HighestHostOctet : 255;

    // Each field is corrected before its message shows (the box takes the focus away).
    if (hostFirst && value == IpAddressRules::LoopbackOctet) {
        f->setText(QStringLiteral("1"));
        warn(IpAddressRules::loopback());
    } else if (value > highest) {
        f->setText(QString::number(highest));
        f->setCursorPosition(0);
        warn(IpAddressRules::notValid(text, highest));
    } else if (index < 3) {
        moveTo(index + 1, false);
    }
}

void OctetFieldRules::moveTo(int index, bool caretAtEnd)
{
    QLineEdit* f = field(index);
    f->setFocus(Qt::OtherFocusReason);
    f->deselect();
    // Stepping back puts the caret at the end and stepping forward puts it at the start, so typing
    // continues where expected.
    f->setCursorPosition(caretAtEnd ? int(f->text().size()) : 0);
}

} // namespace tillwise::comms

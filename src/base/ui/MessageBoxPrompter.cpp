/*
 * Turns a prompt request into a QMessageBox. The three helpers map the request's icon, button set
 * and default answer onto Qt values; build assembles the box, and show runs it modally and maps
 * the clicked button back to an answer. Values not listed in a switch fall back to no icon, an
 * OK-only box or the OK button.
 */
#include "base/ui/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace tillwise::base {

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton boxButton(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompter::Answer::Yes:
        return QMessageBox::Yes;
    case Prompter::Answer::No:
        return QMessageBox::No;
    case Prompter::Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

QMessageBox* MessageBoxPrompter::build(const Request& request, QWidget* parent)
{
    auto* box = new QMessageBox(
        boxIcon(request.icon), request.caption, request.text, boxButtons(request.buttons), parent);
    // Plain text keeps markup-like characters in the message from being rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    const QMessageBox::StandardButton preferred = boxButton(request.defaultAnswer);
    // A default answer the box has no button for, such as Yes in an OK/Cancel box, is ignored and
    // the default is left to Qt.
    if (box->button(preferred))
        box->setDefaultButton(preferred);
    // Closing the box with Escape or its close button gives the most cautious answer.
    if (box->button(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (box->button(QMessageBox::No))
        box->setEscapeButton(QMessageBox::No);
    return box;
}

Prompter::Answer MessageBoxPrompter::show(const Request& request)
{
    // Without an explicit parent the box is parented to whichever window is active, and to none
    // when no window is active.
    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    // The QPointer becomes null if the box is deleted while exec runs, for example together with
    // its parent, so the delete below cannot free it twice.
    QPointer<QMessageBox> box = build(request, parent);
    const int result = box->exec();
    delete box;
    // Any other result comes from closing the box without one of these buttons.
    switch (result) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        break;
    }
    // Closed without a button: Cancel or No when offered, else OK.
    if (request.buttons == Buttons::YesNo)
        return Answer::No;
    if (request.buttons == Buttons::Ok)
        return Answer::Ok;
    // Reached for OK/Cancel and Yes/No/Cancel boxes, both of which offer Cancel.
    return Answer::Cancel;
}

} // namespace tillwise::base

/*
 * Turns a prompter request into a modal QMessageBox parented on the stored widget, maps the
 * request's icon and button set onto Qt's, then maps the pressed button back to an answer;
 * Icon::None leaves the box without an icon.
 */
#include "MessageBoxPrompter.h"

#include <QMessageBox>

using namespace tillwise::base;

Prompter::Answer MessageBoxPrompter::show(const Request& request)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    switch (request.buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    // Only Cancel, Yes and No have their own answers; Ok and any other result of exec come back as
    // Answer::Ok.
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Ok;
    }
}

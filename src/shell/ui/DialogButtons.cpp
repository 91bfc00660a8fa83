/*
 * Builds a right-aligned row of OK, Cancel and Help buttons whose captions come from the UI text
 * table. The buttons are parented to the dialog; the layout is returned unattached, for the caller
 * to add to the dialog's own layout.
 */
#include "shell/ui/DialogButtons.h"

#include "shell/UiTextTable.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* DialogButtons::okCancelHelp(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    const struct {
        const char* name;
        int textId;
    } buttons[] = {{"B_ok_52", 52}, {"B_cancel_53", 53}, {"B_help_54", 14}};
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(uiText(entry.textId), dialog);
        button->setObjectName(QString::fromLatin1(entry.name));
        row->addWidget(button);
        // Only the entries with text ids 52 and 53 are connected, to accept and reject. The third
        // button is left unconnected here.
        if (entry.textId == 52)
            QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
        else if (entry.textId == 53)
            QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    return row;
}

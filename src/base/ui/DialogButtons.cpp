/*
 * Builds the horizontal OK, Cancel and optional Help button row for a dialog. buildRow creates
 * right-aligned buttons captioned from the UI text table with mnemonics, wires OK to accept and
 * Cancel to reject, and hands back the layout for the caller to insert. The Help button is only
 * created and named; its click is connected only by the three-argument okCancelHelp or by code
 * that finds it by name.
 */
#include "base/ui/DialogButtons.h"

#include "base/MnemonicText.h"
#include "base/UiTextTable.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace tillwise::base {

namespace {

struct Row {
    QHBoxLayout* layout;
    QPushButton* ok;
    QPushButton* help;
};

Row buildRow(QDialog* dialog, int helpTextId, bool withHelp = true)
{
    auto* layout = new QHBoxLayout;
    layout->addStretch();
    // Buttons are parented to the dialog at once, so they outlive this function even before the
    // layout is installed.
    auto add = [&](const char* name, int textId) {
        auto* button = new QPushButton(withMnemonics(uiText(textId)), dialog);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        return button;
    };
    QPushButton* ok = add("B_ok_52", 52);
    QPushButton* cancel = add("B_cancel_53", 53);
    QPushButton* help = withHelp ? add("B_help_54", helpTextId) : nullptr;
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return { layout, ok, help };
}

} // namespace

QHBoxLayout* DialogButtons::okCancel(QDialog* dialog)
{
    // The text id is unused because no Help button is made.
    const Row row = buildRow(dialog, 0, false);
    row.ok->setDefault(true);
    return row.layout;
}

QHBoxLayout* DialogButtons::okCancelHelp(QDialog* dialog)
{
    // Help gets text 14 and no click handler, and no button is made the default here.
    return buildRow(dialog, 14).layout;
}

QHBoxLayout* DialogButtons::okCancelHelp(
    QDialog* dialog, int helpTextId, std::function<void()> help)
{
    const Row row = buildRow(dialog, helpTextId);
    row.ok->setDefault(true);
    // row.help is non-null here because buildRow was called with Help enabled.
    if (help)
        QObject::connect(row.help, &QPushButton::clicked, dialog, std::move(help));
    return row.layout;
}

} // namespace tillwise::base

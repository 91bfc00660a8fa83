/*
 * Asks, in a modal dialog, what to do with a locked container and turns the clicked button into a
 * VCCHandler::LockedChoice. Each button stores its choice, saves the window placement and closes
 * the dialog, rejecting only for Cancel. chooser wraps this in a function that builds and runs a
 * fresh dialog on every call.
 */
#include "extras/ui/TVCCDialogForm.h"

#include "shell/UiTextTable.h"
#include "shell/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWindowId = 26;

// Falls back to the given English text when the UI text table has nothing for the id, so no button
// or title is ever blank.
QString textOr(int id, const char* english)
{
    const QString text = uiText(id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}
}  // namespace

TVCCDialogForm::TVCCDialogForm(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVCCDialogForm"));
    // Every '&' is removed from the table text before it becomes the window title.
    setWindowTitle(textOr(1514, "VCC Locked Error").remove(QLatin1Char('&')));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("L_text"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    struct Button {
        const char* name;
        int text;
        const char* english;
        VCCHandler::LockedChoice choice;
    };
    const Button buttons[] = {{"B_open", 1506, "Open", VCCHandler::LockedChoice::Open},
                              {"B_restore", 1544, "Restore", VCCHandler::LockedChoice::Restore},
                              {"B_cancel_53", 53, "Cancel", VCCHandler::LockedChoice::Cancel}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(textOr(b.text, b.english));
        button->setObjectName(QLatin1String(b.name));
        // Keeps a focused button from becoming the default one, so Enter does not pick whichever
        // choice has focus.
        button->setAutoDefault(false);
        // Copied out of the array so the lambda captures the value, not the loop element.
        const VCCHandler::LockedChoice choice = b.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            WindowPlacement::store(this, kWindowId);
            choice == VCCHandler::LockedChoice::Cancel ? reject() : accept();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    // Restores the stored placement of window id 26, with 420x200 given as the default size.
    WindowPlacement::restore(this, kWindowId, QSize(420, 200));
}

std::function<VCCHandler::LockedChoice(const QString&)> TVCCDialogForm::chooser(QWidget* parent)
{
    // Held weakly, so a chooser that outlives its parent passes a null parent instead of a
    // dangling one.
    QPointer<QWidget> owner(parent);
    return [owner](const QString& text) {
        TVCCDialogForm dialog(text, owner.data());
        // The choice read after exec stays Cancel when the window is closed without a button.
        dialog.exec();
        return dialog.choice();
    };
}

/*
 * Asks whether a configuration that uses store management should overwrite or update the existing
 * one, or be cancelled, and keeps the answer for the caller. The constructor builds two labels and
 * three buttons and restores the saved window placement. done() saves the placement on every close
 * path, and chooser() wraps a modal run of the dialog into a callable that returns choice().
 */
#include "store/ui/ContainerOverwriteDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::store {

ContainerOverwriteDialog::ContainerOverwriteDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    using Choice = RegisterLoadTarget::OverwriteChoice;
    setObjectName(QStringLiteral("TVCCOpenWriteDialog"));
    setWindowTitle(uiTextOr(TextId::OverwriteConfiguration, "Overwrite Configuration")
                       .remove(QLatin1Char('&')));
    auto* layout = new QVBoxLayout(this);
    auto* first = new QLabel(
        uiCaptionOr(TextId::OverwritingConfigUses, "The Config which will overwrite use")
        + QStringLiteral(" Store Management."));
    first->setObjectName(QStringLiteral("L_first"));
    auto* second
        = new QLabel(uiCaptionOr(TextId::OverwriteOrUpdate, "Do you want overwrite or update?"));
    second->setObjectName(QStringLiteral("L_second"));
    layout->addWidget(first);
    layout->addWidget(second);
    auto* row = new QHBoxLayout;
    struct Button {
        const char* name;
        int text;
        const char* english;
        Choice choice;
    };
    // Each entry pairs a widget name, a UI text number and its English fallback with the choice it
    // reports; Cancel is also m_choice's default, so Escape or closing the window reports Cancel.
    const Button buttons[] = { { "B_overwrite_1578", 1578, "Overwrite", Choice::Overwrite },
        { "B_update_1579", 1579, "Update", Choice::Update },
        { "B_cancel_53", 53, "Cancel", Choice::Cancel } };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(uiTextOr(b.text, b.english));
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        const Choice choice = b.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            // Cancel rejects and the other two accept; either way done() runs and saves the
            // placement.
            choice == Choice::Cancel ? reject() : accept();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, sizeHint());
}

void ContainerOverwriteDialog::done(int result)
{
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

RegisterLoadTarget::OverwriteChooser ContainerOverwriteDialog::chooser(
    base::AppContext& app, QWidget* parent)
{
    // A QPointer gives a null parent instead of a dangling one if the parent is gone before the
    // chooser runs; app is captured by reference and must outlive the chooser.
    QPointer<QWidget> owner(parent);
    return [&app, owner] {
        ContainerOverwriteDialog dialog(app, owner.data());
        dialog.exec();
        return dialog.choice();
    };
}

} // namespace tillwise::store

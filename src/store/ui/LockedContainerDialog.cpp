/*
 * Builds the modal question shown for a locked container: a wrapping label with the caller's text
 * above a row of three buttons, each of which records its LockedChoice, saves the window placement
 * and closes the dialog. The static chooser wraps this in a function that ContainerArchive can
 * call with a message; each call builds, runs and reads a fresh dialog, so nothing carries over
 * between calls.
 */
#include "store/ui/LockedContainerDialog.h"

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

namespace {
constexpr int kWindowId = 26;
} // namespace

LockedContainerDialog::LockedContainerDialog(
    base::AppContext& app, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TVCCDialogForm"));
    setWindowTitle(uiTextOr(TextId::VccLockedError, "VCC Locked Error").remove(QLatin1Char('&')));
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
        ContainerArchive::LockedChoice choice;
    };
    const Button buttons[] = { { "B_open", 1506, "Open", ContainerArchive::LockedChoice::Open },
        { "B_restore", 1544, "Restore", ContainerArchive::LockedChoice::Restore },
        { "B_cancel_53", 53, "Cancel", ContainerArchive::LockedChoice::Cancel } };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(uiTextOr(b.text, b.english));
        button->setObjectName(QLatin1String(b.name));
        // Auto-default is off so that no button becomes the one Enter presses.
        button->setAutoDefault(false);
        const ContainerArchive::LockedChoice choice = b.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            WindowPlacement::store(m_app.windowPositions(), this, kWindowId);
            choice == ContainerArchive::LockedChoice::Cancel ? reject() : accept();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    WindowPlacement::restore(m_app.windowPositions(), this, kWindowId, QSize(420, 200));
}

std::function<ContainerArchive::LockedChoice(const QString&)> LockedContainerDialog::chooser(
    base::AppContext& app, QWidget* parent)
{
    // The QPointer lets the returned function outlive the parent widget: once the parent is
    // destroyed, owner.data() yields null and the dialog opens without a parent. The AppContext is
    // captured by reference and must outlive the function.
    QPointer<QWidget> owner(parent);
    return [&app, owner](const QString& text) {
        // m_choice starts as Cancel, so closing the window without pressing a button also returns
        // Cancel.
        LockedContainerDialog dialog(app, text, owner.data());
        dialog.exec();
        return dialog.choice();
    };
}

} // namespace tillwise::store

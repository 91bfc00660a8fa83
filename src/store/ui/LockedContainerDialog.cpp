#include "store/ui/LockedContainerDialog.h"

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

QString textOr(int id, const char* english)
{
    const QString text = uiText(id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}
}  // namespace

LockedContainerDialog::LockedContainerDialog(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVCCDialogForm"));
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
        ContainerArchive::LockedChoice choice;
    };
    const Button buttons[] = {{"B_open", 1506, "Open", ContainerArchive::LockedChoice::Open},
                              {"B_restore", 1544, "Restore", ContainerArchive::LockedChoice::Restore},
                              {"B_cancel_53", 53, "Cancel", ContainerArchive::LockedChoice::Cancel}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(textOr(b.text, b.english));
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        const ContainerArchive::LockedChoice choice = b.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            WindowPlacement::store(this, kWindowId);
            choice == ContainerArchive::LockedChoice::Cancel ? reject() : accept();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    WindowPlacement::restore(this, kWindowId, QSize(420, 200));
}

std::function<ContainerArchive::LockedChoice(const QString&)> LockedContainerDialog::chooser(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const QString& text) {
        LockedContainerDialog dialog(text, owner.data());
        dialog.exec();
        return dialog.choice();
    };
}

}  // namespace tillwise::store

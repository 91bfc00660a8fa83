#include "shell/ui/MainMenuActions.h"

#include "shell/MainCommands.h"
#include "shell/MainMenuLayout.h"
#include "shell/MainMenuModel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tillwise::shell {

MainMenuActions::MainMenuActions(QMenuBar* bar, QWidget* owner)
{
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MainMenuEntry& entry : mainMenuLayout()) {
        const QString name = QString::fromLatin1(entry.name);
        const QString caption = QString::fromUtf8(entry.designCaption);
        QMenu* parentMenu = m_menus.value(QString::fromLatin1(entry.parent));
        QAction* action = nullptr;
        switch (entry.kind) {
        case MainMenuEntry::Kind::Menu: {
            auto* menu = new QMenu(caption, owner);
            menu->setObjectName(name);
            action = parentMenu ? parentMenu->addMenu(menu) : bar->addMenu(menu);
            m_menus.insert(name, menu);
            break;
        }
        case MainMenuEntry::Kind::Separator:
            action = parentMenu->addSeparator();
            break;
        case MainMenuEntry::Kind::Item:
            action = parentMenu ? parentMenu->addAction(caption) : bar->addAction(caption);
            QObject::connect(
                action, &QAction::triggered, owner, [name] { MainCommands::instance().run(name); });
            break;
        }
        action->setObjectName(name);
        action->setCheckable(entry.checkable);
        m_actions.insert(name, action);
    }
}

void MainMenuActions::show(const MainMenuModel& model) const
{
    const MainCommands& commands = MainCommands::instance();
    for (const QString& name : model.names()) {
        QAction* action = m_actions.value(name);
        if (!action)
            continue;
        const MainMenuModel::ItemState& state = model.state(name);
        if (!action->isSeparator())
            action->setText(state.caption);
        action->setVisible(state.visible);
        const bool wired = m_menus.contains(name) || action->isSeparator() || commands.has(name);
        action->setEnabled(state.enabled && wired);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

} // namespace tillwise::shell

/*
 * Builds the menu bar from mainMenuLayout and keeps two name-indexed tables: one for the actions
 * and one for the sub-menus. Triggering an item runs the command of the same name through
 * MainCommands at that moment, so a command registered after construction is still reached. show
 * copies a MainMenuModel's caption, visibility, enabled and checked states onto the actions, and
 * keeps an item disabled while no command is registered for it.
 */
#include "shell/ui/MainMenuActions.h"

#include "base/MnemonicText.h"
#include "shell/MainCommands.h"
#include "shell/MainMenuLayout.h"
#include "shell/MainMenuModel.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tillwise::shell {

// Layout entries must come after their parent menu, because the parent is looked up among the
// menus built so far. An entry whose parent is not found goes on the menu bar itself.
MainMenuActions::MainMenuActions(QMenuBar* bar, QWidget* owner, MainCommands& commands)
    : m_commands(commands)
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
            // A separator is added to its parent menu with no null check, so every separator in
            // the layout needs a parent menu built before it.
            action = parentMenu->addSeparator();
            break;
        case MainMenuEntry::Kind::Item:
            action = parentMenu ? parentMenu->addAction(caption) : bar->addAction(caption);
            // The lambda captures the name by value and resolves the command when triggered. The
            // connection uses owner as context, so it is broken when owner is destroyed.
            QObject::connect(
                action, &QAction::triggered, owner, [this, name] { m_commands.run(name); });
            break;
        }
        action->setObjectName(name);
        action->setCheckable(entry.checkable);
        m_actions.insert(name, action);
    }
    // The platform's standard keys for the usual commands; where the platform has none,
    // the common one.
    const struct {
        const char* name;
        QKeySequence::StandardKey key;
        QKeyCombination common;
    } keys[] = {
        { "M_new_2", QKeySequence::New, Qt::CTRL | Qt::Key_N },
        { "M_loaddisk_5", QKeySequence::Open, Qt::CTRL | Qt::Key_O },
        { "M_exit_8", QKeySequence::Quit, Qt::CTRL | Qt::Key_Q },
        { "M_contents_15", QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1) },
    };
    // Entries missing from the layout are skipped, so the table may name commands the layout
    // lacks.
    for (const auto& key : keys) {
        QAction* action = m_actions.value(QLatin1String(key.name));
        if (!action)
            continue;
        const QList<QKeySequence> platform = QKeySequence::keyBindings(key.key);
        // QKeySequence::keyBindings gives the platform's list for the standard key. Only when that
        // list is empty is the common combination used; for example, the Quit entry falls back to
        // Ctrl+Q.
        action->setShortcuts(platform.isEmpty() ? QList { QKeySequence(key.common) } : platform);
    }
}

void MainMenuActions::show(const MainMenuModel& model) const
{
    const MainCommands& commands = m_commands;
    for (const QString& name : model.names()) {
        QAction* action = m_actions.value(name);
        if (!action)
            continue;
        const MainMenuModel::ItemState& state = model.state(name);
        // The captions are table texts: their markers make the mnemonics, any other '&'
        // ("P.O. & R.A.") shows.
        if (!action->isSeparator())
            action->setText(base::withMnemonics(state.caption));
        action->setVisible(state.visible);
        // Sub-menus and separators count as wired without a command. An item counts as wired only
        // while a command of its name is registered, so unwired items stay disabled even if the
        // model enables them.
        const bool wired = m_menus.contains(name) || action->isSeparator() || commands.has(name);
        action->setEnabled(state.enabled && wired);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

} // namespace tillwise::shell

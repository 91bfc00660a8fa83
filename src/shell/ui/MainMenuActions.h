#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tillwise::shell {

class MainCommands;

class MainMenuModel;

/// The main menu's widgets: builds every menu, item and separator of the menu layout
/// into a menu bar, runs an item's registered command when it is triggered, and shows
/// the captions, visibility, enabled and check states of a menu model.
class MainMenuActions final {
public:
    /// Menus are owned by `owner`; the items by their menus.
    /// Builds the menus; each item runs the command of its name in `commands`.
    MainMenuActions(QMenuBar* bar, QWidget* owner, MainCommands& commands);

    /// The entry with the given object name (the sub-menu's action for menus).
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }

    /// Applies the model; an item without a registered command stays disabled.
    void show(const MainMenuModel& model) const;

private:
    MainCommands& m_commands;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
};

} // namespace tillwise::shell

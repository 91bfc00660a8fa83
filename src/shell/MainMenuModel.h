#pragma once

#include "shell/MenuConfigView.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tillwise::shell {

class RecentApplications;

/// Caption, visibility, enabled and check state of every main-menu entry, and the
/// rules that recompute them: the texts applied from the text table and the refresh
/// from the open application's configuration, the link flags and the recent list.
class MainMenuModel final {
public:
    struct ItemState {
        QString caption;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
    };

    /// Looks up a UI text by ID.
    using TextLookup = std::function<QString(int)>;

    struct RefreshInput {
        bool applicationOpen = false;
        /// Container name when the application came from an open container, else the
        /// application path.
        QString shownName;
        MenuConfigView config;
        bool lan = false;
        bool wan = false;
        bool defaultLoading = false;
    };

    struct StatusTexts {
        QString programSize; ///< panel 0
        QString application; ///< panel 1
    };

    /// Every entry in its design-time state.
    MainMenuModel();

    /// Names of all entries in layout order.
    const QStringList& names() const { return m_names; }
    bool contains(const QString& name) const { return m_states.contains(name); }
    const ItemState& state(const QString& name) const;
    ItemState& state(const QString& name);

    /// Captions of the fixed items from the text table; an empty text hides its item.
    void applyTexts(const TextLookup& text);
    /// "Analyze Backup"/"Analyze Program" follow service mode; "Create Filez" shows in it.
    void applyServiceMode(bool serviceMode);
    /// Recomputes the application-dependent items, the recent items and the link
    /// items; notes the shown application in the recent list. Reads no files.
    StatusTexts refresh(
        const RefreshInput& input, const TextLookup& text, RecentApplications& recent);

    /// Status bar panel 0 for an open application: text 61 + ": " + size + " (" + KB + "K)".
    static QString programSizeText(const QString& label, const MenuConfigView& config);

    /// The Files and System items that depend on the configuration.
    struct ConditionalItem {
        const char* name;
        int textId;
        bool (*condition)(const MenuConfigView&);
    };
    static const QList<ConditionalItem>& conditionalItems();

private:
    QStringList m_names;
    QHash<QString, ItemState> m_states;
    QHash<QString, int> m_textIds;
    ItemState m_unknown;
};

} // namespace tillwise::shell

/*
 * Keeps caption, visibility, enabled and check state for each main-menu entry, keyed by object
 * name and seeded from the static layout. applyTexts sets captions from the text table,
 * applyServiceMode toggles the analysis items, and refresh recomputes what depends on the open
 * application, the recent list and the link flags, returning the two status bar texts. refresh
 * reads the captions applyTexts gave the store-management items, so applyTexts must run first.
 * Writes to a name missing from the layout land in a scratch state and change nothing.
 */
#include "shell/MainMenuModel.h"

#include "shell/MainMenuLayout.h"
#include "shell/RecentApplications.h"
#include "store/RegisterFileId.h"

using namespace tillwise::store;

namespace tillwise::shell {

namespace {
// Condition of items that show whenever their text is non-empty.
bool always(const MenuConfigView&)
{
    return true;
}

// File is a register file number; the item needs at least one record in it.
template <int File> bool hasRecords(const MenuConfigView& config)
{
    return config.records(File) > 0;
}

// Leaves the decision to MenuConfigView::balanceFileShown for the Tables, Rooms and Accounts
// files.
template <int File> bool balanceShown(const MenuConfigView& config)
{
    return config.balanceFileShown(File);
}

// Needs both a record in the Menu file and that file's flag bit 0.
bool menuShown(const MenuConfigView& config)
{
    return config.records(RegisterFileId::Menus) > 0 && config.menuFlagSet();
}

// Items whose state only the configuration refresh decides (besides their text).
const QStringList kApplicationMenus = {
    QStringLiteral("M_sendreg_7"),
    QStringLiteral("M_config_9"),
    QStringLiteral("M_files_10"),
    QStringLiteral("M_system_13"),
    QStringLiteral("M_close_18"),
    QStringLiteral("M_updates_24"),
};

// Fixed items whose text is applied elsewhere or that follow their own rule.
bool appliedSpecially(const QString& name)
{
    // Built once on first call; refresh or the tail of applyTexts handles these names, so the
    // generic caption loop skips them.
    static const QStringList special = {
        QStringLiteral("M_keyboard_11"),
        QStringLiteral("M_keyboard2_11"),
        QStringLiteral("UpdateCR_1618"),
        QStringLiteral("M_viewSR_1264"),
        QStringLiteral("M_stomng_1249"),
        QStringLiteral("M_ether_876"),
    };
    return special.contains(name);
}
} // namespace

// Built once and shared by every model; refresh gives each item the caption for textId and shows
// it only when that caption is non-empty and the condition holds for the open configuration.
const QList<MainMenuModel::ConditionalItem>& MainMenuModel::conditionalItems()
{
    static const QList<ConditionalItem> items = {
        { "M_total_100", 100, always },
        { "M_group_101", 101, hasRecords<2> },
        { "M_dept_102", 102, hasRecords<3> },
        { "M_plu_103", 103, hasRecords<4> },
        { "M_tax_104", 104, hasRecords<5> },
        { "M_clerk_105", 105, hasRecords<6> },
        { "M_salper_106", 106, hasRecords<7> },
        { "M_tend_107", 107, hasRecords<8> },
        { "M_draw_108", 108, hasRecords<9> },
        { "M_pora_109", 109, hasRecords<10> },
        { "M_disc_110", 110, hasRecords<11> },
        { "M_corr_111", 111, hasRecords<12> },
        { "M_curr_112", 112, hasRecords<13> },
        { "M_repo_113", 113, hasRecords<14> },
        { "M_balfunc_114", 114, hasRecords<15> },
        { "M_tables_115", 115, balanceShown<16> },
        { "M_rooms_116", 116, balanceShown<17> },
        { "M_accounts_117", 117, balanceShown<18> },
        { "M_modi_119", 119, hasRecords<20> },
        { "M_endorse_121", 121, hasRecords<22> },
        { "M_macro_123", 123, hasRecords<24> },
        { "M_menu_124", 124, menuShown },
        { "M_level_125", 125, hasRecords<26> },
        { "M_ttype_126", 126, hasRecords<27> },
        { "M_stlzr_127", 127, hasRecords<28> },
        { "M_wlu_128", 128, hasRecords<29> },
        { "M_condi_129", 129, hasRecords<30> },
        { "M_action_130", 130, hasRecords<31> },
        { "M_card_1359", 1359, hasRecords<41> },
        { "M_logo_365", 365,
            [](const MenuConfigView& c) { return c.config().graphicLogo() != 0; } },
        { "M_logo_419", 419,
            [](const MenuConfigView& c) { return c.config().graphicLogo2() != 0; } },
        { "M_logo_420", 420, [](const MenuConfigView& c) { return c.config().screenLogo() != 0; } },
        { "M_time_366", 366,
            [](const MenuConfigView& c) { return c.config().timeZoneCount() != 0; } },
        { "M_dow_367", 367,
            [](const MenuConfigView& c) { return c.config().dayOfWeekZoneCount() != 0; } },
        { "M_dom_368", 368,
            [](const MenuConfigView& c) { return c.config().dayOfMonthZoneCount() != 0; } },
        { "M_date_369", 369,
            [](const MenuConfigView& c) { return c.config().dateToDateZoneCount() != 0; } },
    };
    return items;
}

// One pass over the layout: m_names keeps display order and the two hashes are keyed by name. A
// repeated name would be listed twice in m_names but keep only the last entry's state and text ID.
MainMenuModel::MainMenuModel()
{
    for (const MainMenuEntry& entry : mainMenuLayout()) {
        const QString name = QString::fromLatin1(entry.name);
        m_names.append(name);
        ItemState state;
        state.caption = QString::fromUtf8(entry.designCaption);
        state.visible = !entry.hiddenAtStart;
        state.enabled = !entry.disabledAtStart;
        m_states.insert(name, state);
        m_textIds.insert(name, entry.textId);
    }
}

// Returns the shared m_unknown fallback for a name not in the layout instead of inserting one.
const MainMenuModel::ItemState& MainMenuModel::state(const QString& name) const
{
    const auto it = m_states.constFind(name);
    return it == m_states.constEnd() ? m_unknown : *it;
}

// An unknown name gets m_unknown, cleared first, so callers can write through the reference
// without a check and the hash never grows.
MainMenuModel::ItemState& MainMenuModel::state(const QString& name)
{
    const auto it = m_states.find(name);
    if (it == m_states.end()) {
        m_unknown = {};
        return m_unknown;
    }
    return *it;
}

// Entries with text ID -1 keep their design-time caption; any other entry takes its text and is
// hidden when that text is empty.
void MainMenuModel::applyTexts(const TextLookup& text)
{
    for (const QString& name : m_names) {
        const int id = m_textIds.value(name, -1);
        if (id < 0 || appliedSpecially(name))
            continue;
        ItemState& item = state(name);
        item.caption = text(id);
        item.visible = !item.caption.isEmpty();
    }

    const QString keyboard = text(11);
    // Both keyboard items share text 11; an empty text hides them, but a non-empty one leaves
    // visibility to refresh, which picks one of the two.
    for (const char* name : { "M_keyboard_11", "M_keyboard2_11" }) {
        state(QLatin1String(name)).caption = keyboard;
        if (keyboard.isEmpty())
            state(QLatin1String(name)).visible = false;
    }

    ItemState& paraopt = state(QStringLiteral("M_paraopt_27_28"));
    const QString parameters = text(27);
    const QString options = text(28);
    // E.g. texts "Parameters" and "Options" give "Parameters/Options"; if either is empty the item
    // is hidden.
    paraopt.caption = parameters + QLatin1Char('/') + options;
    paraopt.visible = !parameters.isEmpty() && !options.isEmpty();

    ItemState& update = state(QStringLiteral("UpdateCR_1618"));
    update.caption = text(1618);
    if (update.caption.isEmpty())
        update.caption = QStringLiteral("Disable");
    // The update item always starts hidden; "Disable" only stands in for a missing text.
    update.visible = false;

    // Only captions here; refresh decides visibility from store management and whether these
    // captions are empty.
    state(QStringLiteral("M_viewSR_1264")).caption = text(1264);
    state(QStringLiteral("M_stomng_1249")).caption = text(1249);
    state(QStringLiteral("M_ether_876")).caption = text(876);
    state(QStringLiteral("M_Protocol1")).visible = false;
}

// Both analysis items follow the flag in either direction, whereas Create Filez is only ever shown
// here, never hidden again.
void MainMenuModel::applyServiceMode(bool serviceMode)
{
    state(QStringLiteral("M_AnalyzeBackup")).visible = serviceMode;
    state(QStringLiteral("M_AnalyzeProgram")).visible = serviceMode;
    if (serviceMode)
        state(QStringLiteral("M_CreateFilez")).visible = true;
}

// Adds a fixed base of 112 KB (model family '1') or 128 KB to the used memory and rounds up to
// whole kilobytes. E.g. 5000 bytes used, another family: 5000 + 131072 = 136072, (136072 + 1023) /
// 1024 = 133, giving "label: 136072 (133K)".
QString MainMenuModel::programSizeText(const QString& label, const MenuConfigView& config)
{
    const qint64 base = config.config().modelFamily() == '1' ? 112 : 128;
    const qint64 size = qint64(config.config().memoryUsed()) + base * 1024;
    const qint64 kilobytes = (size + 1023) / 1024;
    return label + QStringLiteral(": ") + QString::number(size) + QStringLiteral(" (")
        + QString::number(kilobytes) + QStringLiteral("K)");
}

MainMenuModel::StatusTexts MainMenuModel::refresh(
    const RefreshInput& input, const TextLookup& text, RecentApplications& recent)
{
    StatusTexts status;
    const bool open = input.applicationOpen;
    const MenuConfigView& config = input.config;

    // With no application these menus and the keyboard items are disabled but keep their
    // visibility.
    for (const QString& name : kApplicationMenus)
        state(name).enabled = open;
    state(QStringLiteral("M_AnalyzeProgram")).enabled = open;
    state(QStringLiteral("M_keyboard_11")).enabled = open;
    state(QStringLiteral("M_keyboard2_11")).enabled = open;

    if (open) {
        for (const ConditionalItem& item : conditionalItems()) {
            ItemState& s = state(QLatin1String(item.name));
            s.caption = text(item.textId);
            // Hidden when the text is empty even if the configuration would allow the item.
            s.visible = !s.caption.isEmpty() && item.condition(config);
        }
        ItemState& slip = state(QStringLiteral("M_sliptrailer_33"));
        const QString dsfinvk = text(1654);
        // Germany with a non-empty text 1654 takes that text; every other case uses text 33.
        slip.caption
            = config.config().countryId() == ApplicationConfig::CountryGermany && !dsfinvk.isEmpty()
            ? dsfinvk
            : text(33);
        slip.visible = !slip.caption.isEmpty();

        // When text 11 is empty both keyboard items stay hidden from applyTexts; otherwise exactly
        // one shows, the second when the extra keyboard levels file has records.
        if (!text(11).isEmpty()) {
            const bool extra = config.records(RegisterFileId::LevelsExtraKeyboard) > 0;
            state(QStringLiteral("M_keyboard2_11")).visible = extra;
            state(QStringLiteral("M_keyboard_11")).visible = !extra;
        }
        status.programSize = programSizeText(text(61), config);
        status.application = input.shownName;
        // Runs before the hist items are filled below, so the shown name lands in hist01 on this
        // same refresh.
        recent.noteShown(input.shownName);
    } else {
        // With nothing open the recent list is left as it is and panel 0 stays empty.
        status.application = text(60);
    }

    // Both items need an open application and the PLU flag; the visible one also needs a caption.
    const bool storeManagement = open && config.storeManagement();
    for (const char* name : { "M_viewSR_1264", "M_stomng_1249" }) {
        ItemState& s = state(QLatin1String(name));
        s.visible = storeManagement && !s.caption.isEmpty();
        s.enabled = storeManagement;
    }

    // Names hist01..hist05 come from a two-digit zero-padded number. E.g. three entries show
    // hist01-hist03 and hide hist04-hist05 with empty captions; hist05 only shows when a loaded or
    // set list holds five or more entries, since noteShown trims to four.
    for (int i = 0; i < RecentApplications::MenuItems; ++i) {
        ItemState& item = state(QStringLiteral("hist%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        item.visible = i < recent.size();
        item.caption
            = item.visible ? RecentApplications::itemCaption(i, recent.entry(i)) : QString();
    }
    state(QStringLiteral("N_histBottom")).visible = !recent.isEmpty();

    // The link parent item stays hidden but its check mark reports either link.
    ItemState& ether = state(QStringLiteral("M_ether_876"));
    ether.visible = false;
    ether.checked = input.lan || input.wan;
    state(QStringLiteral("M_LAN")).checked = input.lan;
    state(QStringLiteral("M_WAN")).checked = input.wan;
    // Dialling and hanging up are only available while neither LAN nor WAN is active.
    state(QStringLiteral("M_dial_576")).enabled = !input.lan && !input.wan;
    state(QStringLiteral("M_hangup_577")).enabled = !input.lan && !input.wan;
    state(QStringLiteral("M_defaultloading")).checked = input.defaultLoading;
    return status;
}

} // namespace tillwise::shell

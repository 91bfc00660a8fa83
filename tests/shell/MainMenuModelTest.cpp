/*
 * Checks MainMenuModel, which works out the visibility, enabled state, check state and caption of
 * named menu items. It uses a text lookup, an application configuration record, the link flags,
 * service mode and the recent-applications list. applyTexts works from texts alone and hides items
 * whose text is empty. refresh then recomputes from the configuration, notes the shown name in the
 * recent list and returns the status bar texts. The helpers build a zero-filled record, write
 * little-endian fields at given byte offsets, and pass it through refreshOpen as an open
 * application named "/apps/shop.VAP".
 */
#include "shell/MainMenuModel.h"
#include "shell/RecentApplications.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <map>

using namespace tillwise::store;
using namespace tillwise::shell;

namespace {
// A text table for the rules: every ID has a text "T<id>" unless overridden.
struct Texts {
    std::map<int, QString> overrides;
    // Any ID without an override yields "T<id>", so an expected caption such as "T102" traces
    // straight back to its ID. An override with a null QString stands for a missing text.
    QString operator()(int id) const
    {
        const auto it = overrides.find(id);
        return it != overrides.end() ? it->second : QStringLiteral("T%1").arg(id);
    }
};

struct Record {
    // Zero filling means every count and flag reads as zero unless a case sets it.
    QByteArray bytes = QByteArray(ApplicationConfig::Size, '\0');
    // Each setter returns the record so that a case can chain several fields, e.g.
    // Record().u16(3475, 10).u16(3484, 0x01).
    Record& u8(int offset, quint8 v)
    {
        bytes[offset] = char(v);
        return *this;
    }
    Record& u16(int offset, quint16 v)
    {
        qToLittleEndian(v, bytes.data() + offset);
        return *this;
    }
    // Writing 70000 here spills into the next two bytes, because the value does not fit in 16
    // bits.
    Record& u32(int offset, quint32 v)
    {
        qToLittleEndian(v, bytes.data() + offset);
        return *this;
    }
    // The bytes are parsed anew on each call, so every field set before the call is seen.
    ApplicationConfig config() const { return ApplicationConfig::fromBytes(bytes).value(); }
};

// When the caller passes no recent list, a local list takes the note of the shown name, so cases
// that do not care need none.
MainMenuModel::StatusTexts refreshOpen(MainMenuModel& model, const Record& record,
    const Texts& texts = {}, RecentApplications* recent = nullptr)
{
    RecentApplications local;
    MainMenuModel::RefreshInput input;
    input.applicationOpen = true;
    input.shownName = "/apps/shop.VAP";
    // The configuration is kept in a local that outlives the refresh call, which reads it through
    // the view.
    const ApplicationConfig config = record.config();
    input.config = MenuConfigView(config);
    return model.refresh(input, texts, recent ? *recent : local);
}

bool visible(const MainMenuModel& model, const char* name)
{
    return model.state(QLatin1String(name)).visible;
}

// Each item is shown only when the bytes it depends on allow it. A case that changes one field
// against an otherwise zero record isolates that dependency.
TEST(MainMenuModel, ConfigurationDecidesFilesAndSystemItems)
{
    struct Case {
        const char* item;
        Record record;
        bool shown;
    };
    // Tables need a nonzero word at 3475, plus at least one qualifying setting. The flag word at
    // 3484 qualifies through bit 0x01 or 0x80, but not 0x40. Bit 0x100 qualifies only together
    // with a nonzero word at 2989. The bytes at 3482 and 3483 qualify only when both are set. A
    // nonzero byte at 3481 qualifies unless bit 0x08 is set.
    const Case cases[] = {
        { "M_total_100", Record(), true },
        { "M_group_101", Record(), false },
        { "M_group_101", Record().u16(2695, 1), true },
        { "M_plu_103", Record().u32(2828, 70000), true }, // 32-bit count
        { "M_plu_103", Record().u16(2830, 1), true }, // high word alone
        { "M_tend_107", Record().u16(2996, 8), true },
        { "M_curr_112", Record().u16(3331, 2), true },
        { "M_card_1359", Record().u16(4678, 3), true },
        { "M_tables_115", Record().u16(3475, 10), false }, // records alone do not show tables
        { "M_tables_115", Record().u16(3475, 10).u16(3484, 0x01), true }, // "Balance Limit"
        { "M_tables_115", Record().u16(3475, 10).u16(3484, 0x40),
            false }, // "Store Time" is not in the mask
        { "M_tables_115", Record().u16(3475, 10).u16(3484, 0x80), true },
        { "M_tables_115", Record().u16(3475, 10).u16(3484, 0x100),
            false }, // salesperson flag needs salespersons
        { "M_tables_115", Record().u16(3475, 10).u16(3484, 0x100).u16(2989, 1), true },
        { "M_tables_115", Record().u16(3475, 10).u8(3482, 20).u8(3483, 2),
            true }, // text size and lines
        { "M_tables_115", Record().u16(3475, 10).u8(3482, 20), false },
        { "M_tables_115", Record().u16(3475, 10).u8(3481, 4), true }, // code size
        { "M_tables_115", Record().u16(3475, 10).u8(3481, 4).u16(3484, 0x08),
            false }, // ... unless free numbers
        { "M_tables_115", Record().u16(3484, 0x01), false }, // no records
        { "M_rooms_116", Record().u16(3486, 5).u16(3495, 0x20), true },
        { "M_rooms_116", Record().u16(3486, 5).u16(3484, 0x20),
            false }, // table flags do not count for rooms
        { "M_accounts_117", Record().u16(3497, 5).u8(3503, 6), true },
        { "M_menu_124", Record().u16(3543, 4), false }, // records but flag bit 0 clear
        { "M_menu_124", Record().u16(3543, 4).u8(3609, 1), true },
        { "M_menu_124", Record().u8(3609, 1), false },
        { "M_logo_365", Record().u8(3902, 2), true },
        { "M_logo_419", Record().u8(3902, 2), false },
        { "M_logo_419", Record().u8(3903, 1), true },
        { "M_logo_420", Record().u8(3904, 4), true },
        { "M_time_366", Record().u8(2354, 3), true },
        { "M_dow_367", Record().u8(2499, 1), true },
        { "M_dom_368", Record().u8(2514, 1), true },
        { "M_date_369", Record().u8(2577, 1), true },
        { "M_date_369", Record(), false },
        { "M_action_130", Record().u16(3826, 1), true },
    };
    // A fresh model per case keeps state from an earlier case out of the next one.
    for (const Case& c : cases) {
        MainMenuModel model;
        refreshOpen(model, c.record);
        EXPECT_EQ(visible(model, c.item), c.shown) << c.item;
    }
}

// Texts alone already hide items, before any refresh. An item built from two IDs needs both texts.
TEST(MainMenuModel, EmptyTextHidesAnItemWhateverTheConfiguration)
{
    MainMenuModel model;
    // The nested braces fill the overrides map with empty texts for IDs 101, 5 and 28.
    const Texts texts { { { 101, QString() }, { 5, QString() }, { 28, QString() } } };
    model.applyTexts(texts);
    EXPECT_FALSE(visible(model, "M_loaddisk_5"));
    EXPECT_TRUE(visible(model, "M_new_2"));
    EXPECT_EQ(model.state("M_new_2").caption, "T2");
    EXPECT_FALSE(visible(model, "M_paraopt_27_28")); // needs both 27 and 28

    // Both counts are nonzero here, so only the empty text 101 keeps the group item hidden.
    refreshOpen(model, Record().u16(2695, 5).u16(2760, 5), texts);
    EXPECT_FALSE(visible(model, "M_group_101"));
    EXPECT_TRUE(visible(model, "M_dept_102"));
    EXPECT_EQ(model.state("M_dept_102").caption, "T102");
}

// Covers captions that are not a single text: "T27/T28" joins two IDs. UpdateCR_1618 with an empty
// text gets the fixed word "Disable" and stays hidden. M_Protocol1 starts hidden.
TEST(MainMenuModel, SpecialCaptions)
{
    MainMenuModel model;
    model.applyTexts(Texts { { { 1618, QString() } } });
    EXPECT_EQ(model.state("M_paraopt_27_28").caption, "T27/T28");
    EXPECT_EQ(model.state("UpdateCR_1618").caption, "Disable");
    EXPECT_FALSE(visible(model, "UpdateCR_1618"));
    EXPECT_FALSE(visible(model, "M_Protocol1"));

    // The slip trailer takes the DSFinV-K text for country 500 when that text exists.
    refreshOpen(model, Record().u16(4548, 500));
    EXPECT_EQ(model.state("M_sliptrailer_33").caption, "T1654");
    // With text 1654 empty, the caption falls back to text 33. Country 401 always uses text 33,
    // and once that text is empty the item disappears.
    refreshOpen(model, Record().u16(4548, 500), Texts { { { 1654, QString() } } });
    EXPECT_EQ(model.state("M_sliptrailer_33").caption, "T33");
    refreshOpen(model, Record().u16(4548, 401));
    EXPECT_EQ(model.state("M_sliptrailer_33").caption, "T33");
    refreshOpen(model, Record().u16(4548, 401), Texts { { { 33, QString() } } });
    EXPECT_FALSE(visible(model, "M_sliptrailer_33"));
}

// The value 2 at offset 4346 swaps the visible keyboard item from M_keyboard_11 to M_keyboard2_11.
// An empty text 11 hides both of them.
TEST(MainMenuModel, KeyboardEntryFollowsTheExtraKeyboardFile)
{
    MainMenuModel model;
    model.applyTexts(Texts {});
    refreshOpen(model, Record());
    EXPECT_TRUE(visible(model, "M_keyboard_11"));
    EXPECT_FALSE(visible(model, "M_keyboard2_11"));
    refreshOpen(model, Record().u16(4346, 2));
    EXPECT_FALSE(visible(model, "M_keyboard_11"));
    EXPECT_TRUE(visible(model, "M_keyboard2_11"));
    EXPECT_TRUE(model.state("M_keyboard2_11").enabled);

    const Texts noKeyboard { { { 11, QString() } } };
    model.applyTexts(noKeyboard);
    refreshOpen(model, Record().u16(4346, 2), noKeyboard);
    EXPECT_FALSE(visible(model, "M_keyboard_11"));
    EXPECT_FALSE(visible(model, "M_keyboard2_11"));
}

TEST(MainMenuModel, WithoutApplicationTheApplicationMenusAreDisabled)
{
    MainMenuModel model;
    model.applyTexts(Texts {});
    refreshOpen(model, Record());
    RecentApplications recent;
    // A default-built input means no application is open, even though the previous refresh opened
    // one.
    MainMenuModel::RefreshInput input; // nothing open
    // With nothing open, the application menus are disabled while loading stays enabled. The
    // status shows text 60 and no size, and nothing is added to the recent list.
    const auto status = model.refresh(input, Texts { { { 60, "No Program Loaded" } } }, recent);
    for (const char* name : { "M_sendreg_7", "M_config_9", "M_files_10", "M_keyboard_11",
             "M_keyboard2_11", "M_system_13", "M_close_18", "M_updates_24", "M_AnalyzeProgram" })
        EXPECT_FALSE(model.state(QLatin1String(name)).enabled) << name;
    EXPECT_TRUE(model.state("M_loaddisk_5").enabled);
    EXPECT_EQ(status.programSize, QString());
    EXPECT_EQ(status.application, "No Program Loaded");
    EXPECT_TRUE(recent.isEmpty());
}

// The size is shown in bytes and in K rounded up. For family 'A', memoryUsed 1 gives 131073 bytes,
// and 131073 / 1024 = 128.001 rounds up to 129K. 1024 gives 132096, exactly 129K. Family '1' with
// 2048 lands exactly on 114K, so nothing is rounded.
TEST(MainMenuModel, StatusBarShowsSizeRoundedUpAndNotesTheRecentList)
{
    struct Case {
        char family;
        qint32 memoryUsed;
        const char* text;
    };
    const Case cases[] = {
        { 'A', 0, "Size: 131072 (128K)" },
        { 'A', 1, "Size: 131073 (129K)" },
        { 'A', 1024, "Size: 132096 (129K)" },
        { '1', 2048, "Size: 116736 (114K)" },
        { '2', 10, "Size: 131082 (129K)" },
    };
    for (const Case& c : cases) {
        MainMenuModel model;
        RecentApplications recent;
        recent.setEntries({ "/old.VAP", "/apps/shop.VAP" });
        const auto status
            = refreshOpen(model, Record().u8(1, quint8(c.family)).u32(1906, quint32(c.memoryUsed)),
                Texts { { { 61, "Size" } } }, &recent);
        EXPECT_EQ(status.programSize, QLatin1String(c.text));
        EXPECT_EQ(status.application, "/apps/shop.VAP");
        // The shown name moves to the top of the recent list. hist01 takes "&1 " plus that path,
        // and with two entries hist02 is shown while hist03 is not.
        EXPECT_EQ(recent.entries(), QStringList({ "/apps/shop.VAP", "/old.VAP" }));
        EXPECT_EQ(model.state("hist01").caption, "&1 /apps/shop.VAP");
        EXPECT_TRUE(visible(model, "hist02"));
        EXPECT_FALSE(visible(model, "hist03"));
        EXPECT_TRUE(visible(model, "N_histBottom"));
    }
}

TEST(MainMenuModel, FifthRecentItemShowsOnlyBeforeAnApplicationIsOpened)
{
    MainMenuModel model;
    RecentApplications recent;
    recent.setEntries({ "/1.VAP", "/2.VAP", "/3.VAP", "/4.VAP", "/5.VAP" });
    // Before any application is open, all five loaded entries get items.
    model.refresh({}, Texts {}, recent);
    EXPECT_TRUE(visible(model, "hist05"));
    EXPECT_EQ(model.state("hist05").caption, "&5 /5.VAP");
    // Noting a shown application trims the list to four, so hist05 disappears.
    refreshOpen(model, Record(), Texts {}, &recent);
    EXPECT_FALSE(visible(model, "hist05"));
    EXPECT_EQ(recent.size(), 4);

    recent.setEntries({});
    // An empty list hides both the first entry and N_histBottom.
    model.refresh({}, Texts {}, recent);
    EXPECT_FALSE(visible(model, "hist01"));
    EXPECT_FALSE(visible(model, "N_histBottom"));
}

TEST(MainMenuModel, LinkFlagsAndStoreManagement)
{
    struct Case {
        bool lan, wan;
    };
    // M_ether_876 stays hidden but is checked when either link is on. Dialing and hanging up are
    // enabled only when neither link is on.
    for (const Case c : { Case { false, false }, Case { true, false }, Case { false, true } }) {
        MainMenuModel model;
        RecentApplications recent;
        MainMenuModel::RefreshInput input;
        input.lan = c.lan;
        input.wan = c.wan;
        model.refresh(input, Texts {}, recent);
        EXPECT_FALSE(visible(model, "M_ether_876"));
        EXPECT_EQ(model.state("M_ether_876").checked, c.lan || c.wan);
        EXPECT_EQ(model.state("M_LAN").checked, c.lan);
        EXPECT_EQ(model.state("M_WAN").checked, c.wan);
        EXPECT_EQ(model.state("M_dial_576").enabled, !c.lan && !c.wan);
        EXPECT_EQ(model.state("M_hangup_577").enabled, !c.lan && !c.wan);
    }

    MainMenuModel model;
    model.applyTexts(Texts {});
    refreshOpen(model, Record());
    EXPECT_FALSE(visible(model, "M_stomng_1249"));
    // Bit 0x400 of the word at 2906 shows both store-management items and enables M_stomng_1249.
    refreshOpen(model, Record().u16(2906, 0x400));
    EXPECT_TRUE(visible(model, "M_stomng_1249"));
    EXPECT_TRUE(visible(model, "M_viewSR_1264"));
    EXPECT_TRUE(model.state("M_stomng_1249").enabled);
}

// Analyze and create items start hidden. applyServiceMode(false) keeps them hidden, and true shows
// them.
TEST(MainMenuModel, ServiceModeShowsAnalyzeAndCreateItems)
{
    MainMenuModel model;
    EXPECT_FALSE(visible(model, "M_CreateFilez"));
    model.applyServiceMode(false);
    EXPECT_FALSE(visible(model, "M_AnalyzeBackup"));
    EXPECT_FALSE(visible(model, "M_CreateFilez"));
    model.applyServiceMode(true);
    EXPECT_TRUE(visible(model, "M_AnalyzeBackup"));
    EXPECT_TRUE(visible(model, "M_AnalyzeProgram"));
    EXPECT_TRUE(visible(model, "M_CreateFilez"));
}
} // namespace

/*
 * Registers the options commands in the shell's command registry: each table-editor item opens a
 * TableEditorDialog in its own mode, each Parameters/Options sub-menu item opens a
 * ParametersOptionsDialog on its section, and one entry opens the device manager. Every command
 * captures the window and store by reference and runs its dialog modally with the window as
 * parent.
 */
#include "shell/ui/OptionsCommands.h"

#include "options/ui/DeviceManagerDialog.h"
#include "options/ui/ParametersOptionsDialog.h"
#include "options/ui/TableEditorDialog.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"

#include <QWidget>

using namespace tillwise::options;
using namespace tillwise::store;

namespace tillwise::shell {

namespace {

// A command name with the mode handed to the table editor.
struct Item {
    const char* name;
    int mode;
};
constexpr Item kItems[] = {
    { "M_time_366", 1 },
    { "M_dow_367", 2 },
    { "M_dom_368", 3 },
    { "M_date_369", 4 },
    { "M_Tare_942", 5 },
    { "M_logo_365", 0 },
    { "M_logo_419", 10 },
    { "M_logo_420", 11 },
};

// The Parameters/Options sub-menu: item k opens the window on section k + 1.
constexpr const char* kSectionItems[] = {
    "M_all_982",
    "M_clerk_72",
    "M_display_983",
    "M_filter_1067",
    "M_interfaces_994",
    "M_journal_984",
    "M_okeyboard_985",
    "M_kitchenprinter_986",
    "M_network_987",
    "M_pos_1066",
    "M_receiptslip_988",
    "M_report_147",
    "M_round_989",
    "M_scan_990",
    "M_settroules_991",
    "M_table_992",
    "M_taxfisc_993",
    "M_Brandel_1652",
};

} // namespace

void OptionsCommands::install(MainWindow& window)
{
    MainCommands& commands = window.shell().commands();
    ApplicationStore& store = window.shell().store();
    for (const Item& item : kItems) {
        commands.set(
            QString::fromLatin1(item.name),
            [&window, &store, mode = item.mode] {
                // exec blocks until the dialog closes; the dialog is destroyed when the command
                // returns.
                TableEditorDialog form(store, mode, &window);
                form.exec();
            },
            &window);
    }
    // The capture pre-increments the counter, so sections are 1-based: "M_all_982" gets 1 and
    // "M_Brandel_1652" gets 18.
    int section = 0;
    for (const char* name : kSectionItems) {
        commands.set(
            QString::fromLatin1(name),
            [&window, &store, s = ++section] {
                ParametersOptionsDialog form(store, s, {}, &window);
                form.exec();
            },
            &window);
    }
    commands.set(
        QStringLiteral("M_DeviceManager"),
        [&window, &store] {
            DeviceManagerDialog form(store, &window);
            form.exec();
        },
        &window);
}

} // namespace tillwise::shell

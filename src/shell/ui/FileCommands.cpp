/*
 * Registers one main-menu command per register file in kItems; each opens that file in the modal
 * register file editor. edit runs the sequence: make the backup twin if the editor needs one,
 * build the editor with the services from services(), run it, and on OK store the copy-data choice
 * and a changed unit-size option. The twin is dropped afterwards whatever the editor's outcome.
 * services assembles per-file extras: label printing and stock handling only for the PLU file, and
 * report file names only for the user reports file.
 */
#include "shell/ui/FileCommands.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "common/AnsiText.h"
#include "files/RegisterFile.h"
#include "files/StockKeeping.h"
#include "files/ui/ExchangeDialog.h"
#include "files/ui/LabelPrinter.h"
#include "reports/ReportFileList.h"
#include "reports/ui/StockReportViewer.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationFileSet.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/TextRecord.h"

#include <QFileInfo>
#include <QWidget>

using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;

namespace tillwise::shell {

namespace {
namespace File = store::RegisterFileId;
// The configuration option that the stock panel's unit-size box edits; it is read into the
// editor's services and written back on OK.
constexpr int kUnitSizeOption = 192;

struct Item {
    const char* name;
    int file;
};
// Maps each menu object name to the register file its command edits; install registers the entries
// in this order.
constexpr Item kItems[] = {
    { "M_total_100", File::TotalSales },
    { "M_group_101", File::Groups },
    { "M_dept_102", File::Departments },
    { "M_plu_103", File::Plu },
    { "M_tax_104", File::Tax },
    { "M_clerk_105", File::Clerks },
    { "M_salper_106", File::SalesPersons },
    { "M_tend_107", File::Tenders },
    { "M_draw_108", File::DrawerTotals },
    { "M_pora_109", File::PaidOuts },
    { "M_disc_110", File::Discounts },
    { "M_corr_111", File::Corrections },
    { "M_curr_112", File::Currencies },
    { "M_repo_113", File::UserReports },
    { "M_balfunc_114", File::BalanceFunctions },
    { "M_tables_115", File::TableTotals },
    { "M_rooms_116", File::RoomTotals },
    { "M_accounts_117", File::AccountTotals },
    { "M_modi_119", File::Modifiers },
    { "M_macro_123", File::Macros },
    { "M_menu_124", File::Menus },
    { "M_level_125", File::PriceLevels },
    { "M_ttype_126", File::TransactionTypes },
    { "M_stlzr_127", File::SpecialItemizers },
    { "M_wlu_128", File::WindowLookUps },
    { "M_condi_129", File::CondimentTables },
    { "M_action_130", File::ActionTables },
    { "M_card_1359", File::CardTable },
};
} // namespace

// Every file gets export and import through the exchange dialog and the shared path, record
// context, cell settings and copy-data preference. The PLU file and the user reports file add
// their own extras below.
FileEditorWindow::Services FileCommands::services(ApplicationStore& store, int n)
{
    base::AppContext& app = store.context();
    FileEditorWindow::Services s;
    s.applicationPath = store.path();
    s.context = RecordContext::fromConfig(store.config());
    s.settings = CellRules::Settings::fromConfig(store.config());
    s.copyData = app.preferences().scanCodeOption;
    // Only the PLU editor gets label printing, the department list and the stock panel's settings
    // and report viewer.
    if (n == File::Plu) {
        s.printLabels = [](FileEditorWindow& window, bool changedOnly) {
            LabelPrinter::printFromEditor(window, changedOnly);
        };
        s.departments = StockKeeping::departmentList(s.applicationPath, s.context);
        s.stock.unitSizeOption = store.config().option(kUnitSizeOption);
        s.stock.showReport = [&app](const QString& path) {
            // The report kind is chosen by file name: a file whose name starts with "Order" opens
            // as an order list, any other as an inventory list.
            const bool order = QFileInfo(path).fileName().startsWith(QLatin1String("Order"));
            reports::StockReportViewer::open(app, path,
                order ? reports::StockReportText::OrderList
                      : reports::StockReportText::InventoryList,
                app.preferences().fontName);
        };
    }
    s.exportData = [](FileEditorWindow& window) {
        ExchangeDialog::run(window, ExchangeDialog::Direction::Export);
    };
    s.importData = [](FileEditorWindow& window) {
        ExchangeDialog::run(window, ExchangeDialog::Direction::Import);
    };
    if (n == File::UserReports) {
        // If the stored text record cannot be parsed, the built-in defaults are used, so report
        // names are still produced.
        const auto texts = TextRecord::fromBytes(store.textRecord());
        const TextRecord& record = texts ? texts.value() : TextRecord::defaults();
        for (int k = 0; k <= int(reports::ReportFileList::reportNumbers().size()); ++k)
            s.reportFiles << AnsiText::decode(reports::ReportFileList::name(k, record));
    }
    return s;
}

void FileCommands::edit(ApplicationStore& store, int n, QWidget* parent)
{
    base::AppContext& app = store.context();
    const QString vap = store.path();
    // Without an open application there is nothing to edit, and no twin is made.
    if (vap.isEmpty())
        return;
    const QString path = RegisterFile::pathFor(vap, n);
    // The twin is a copy of the file made before editing; it is made only for files whose editor
    // restores from it.
    if (FileEditorWindow::restoresTwin(n))
        ApplicationFileSet::makeTwin(path);
    {
        // The editor lives in its own scope so it is destroyed, and its files released, before the
        // twin is dropped below.
        FileEditorWindow window(app, n, services(store, n), parent);
        // The editor runs only when its open status reported no failure; a failed open is shown to
        // the user and skipped.
        if (showIfFailed(app.prompter(), window.openStatus())
            && window.exec() == QDialog::Accepted) {
            app.preferences().scanCodeOption = window.copyData();
            // The stock panel's unit size box changes an option of the configuration.
            if (window.stockPanel()
                && window.stockPanel()->unitSizeOption()
                    != store.config().option(kUnitSizeOption)) {
                // The option is changed and saved only when the edited value differs from the
                // stored one, so an unchanged panel causes no save.
                store.config().setOption(kUnitSizeOption, window.stockPanel()->unitSizeOption());
                showIfFailed(app.prompter(), store.save(false));
            }
        }
    }
    // Runs on every path after the editor scope, whether it was accepted, cancelled or failed to
    // open.
    ApplicationFileSet::dropTwin(path);
}

void FileCommands::install(MainWindow& window)
{
    ApplicationStore& store = window.shell().store();
    // Each lambda captures its file id by value, so every registered command keeps its own file
    // after the loop ends.
    for (const Item& item : kItems) {
        window.shell().commands().set(
            QString::fromLatin1(item.name),
            [&window, &store, file = item.file] { edit(store, file, &window); }, &window);
    }
}

} // namespace tillwise::shell

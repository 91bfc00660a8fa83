#pragma once

#include "reports/ui/ReportChoiceDialog.h"
#include "reports/ui/ReportViewer.h"
#include "reports/ui/StockReportViewer.h"

#include <QString>

#include <functional>

namespace tillwise::shell {

class MainWindow;

/// Wires the main window's Report menu into its command registry: "Get Report" fetches a
/// report into report files and shows it, "View Report" shows a report file, "Delete
/// Report" deletes one (with its binary twin when both forms are written), "Store
/// Management" updates the PLU stock from the register's store report and "View Store
/// Report" shows a stock report file.
class ReportCommands final {
public:
    /// What the commands ask the user besides the message boxes; tests replace them.
    struct Services {
        /// (title, proposed path, filter) -> path to write, empty on Cancel.
        std::function<QString(const QString& title, const QString& proposed, const QString& filter)>
            saveFile;
        /// (title, filter) -> path of an existing file, empty on Cancel.
        std::function<QString(const QString& title, const QString& filter)> openFile;
        reports::ReportChoiceDialog::Runner choice;
        reports::ReportViewer::Runner viewer;
        reports::StockReportViewer::Runner stockViewer;
        /// The closing dialog of store management: its result (default: shown modally).
        std::function<int()> storeManagementDone;
    };

    /// Registers the commands for `window`. The transfer commands must be installed too:
    /// "Get Report" runs through their preamble and link.
    static void install(MainWindow& window, Services services = {});

    /// The file filter of the report dialogs: text 147 "Report" with the extension of the
    /// report format (".vrb" for the binary form, else ".csv").
    static QString filter(int reportFormat);
    /// The filter of "View Store Report": both extensions when both forms are written.
    static QString stockFilter(int reportFormat);
};

} // namespace tillwise::shell

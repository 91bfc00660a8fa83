#pragma once

#include "base/HelpRequest.h"
#include "store/ApplicationConfig.h"
#include "store/FileConfigChoices.h"
#include "store/ReportLayout.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QTabBar;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

/// "File Configuration" of one register file: its record count, field sizes, options and
/// which report totalizers it keeps.
class FileConfigDialog final : public QDialog {
    Q_OBJECT
public:
    /// What the dialog takes from the program.
    struct Options {
        /// Service mode lifts some family-2 record limits.
        bool serviceMode = false;
        /// Store management may be switched on for the PLU file.
        bool storeManagementEnabled = true;
        /// Opens the help topic (Help button and F1); without one the program context's
        /// help viewer.
        std::function<void(int topic)> help;
    };

    /// Edits file `file` of `config` (written on OK only).
    FileConfigDialog(
        base::AppContext& app, ApplicationConfig& config, int file, QWidget* parent = nullptr);
    FileConfigDialog(base::AppContext& app, ApplicationConfig& config, int file, Options options,
        QWidget* parent = nullptr);

    /// The allowed record range of the file on the record's model.
    static QPair<int, int> recordRange(
        const ApplicationConfig& config, int file, bool serviceMode = false);
    /// The report pointers of the tabs, in tab order, for the record's model.
    static QList<int> tabPointers(const ApplicationConfig& config);
    /// The help topic of file n.
    static int helpTopic(int file) { return 409000 + 1000 * file; }

    /// True when the "Store Management" box was toggled while the dialog was open.
    bool storeManagementToggled() const { return m_smToggled; }

    /// Checks `E_records` (on Enter or leaving the field).
    void checkRecords();
    void B_ok_52Click();
    void B_cancel_53Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    struct SizeCombo {
        FileConfigChoices::SizeChoice choice;
        QComboBox* box;
    };
    struct FlagBox {
        FileConfigChoices::FlagChoice choice;
        QCheckBox* box;
    };

    void buildDataGroup(QFormLayout* form);
    void buildReportGroup();
    void wireTableTotals();
    void wireJournal();
    void updateTableTotals();
    void updateJournal();
    void storeTableTotals();
    void showPointer(int tab);
    void keepPointer();
    void updateReportBoxes();
    void storeManagementClicked(bool on);
    QComboBox* combo(SizingField field) const;
    QCheckBox* flagBox(int bit) const;
    void setRowShown(QWidget* field, bool shown);

    base::AppContext& m_app;

    ApplicationConfig& m_config;
    int m_file;
    Options m_options;
    ReportLayout m_layout;
    int m_shownPointer = -1;
    QFormLayout* m_form = nullptr;
    QLineEdit* m_records = nullptr;
    QGroupBox* m_report = nullptr;
    QTabBar* m_tabs = nullptr;
    QCheckBox* m_checks[8][4] = {};
    QList<SizeCombo> m_combos;
    QList<FlagBox> m_flagBoxes;
    QCheckBox* m_storeManagement = nullptr;
    bool m_smToggled = false;
    bool m_smAtOpen = false;
    int m_remembered[4] = {};
    int m_pluCodeSizeAtOpen = 0;
};

} // namespace tillwise::store

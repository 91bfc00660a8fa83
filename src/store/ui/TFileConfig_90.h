#pragma once

#include "store/ApplicationConfig.h"
#include "store/ReportLayout.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabBar;

/// "File Configuration" of one register file: its record count, field sizes, options and
/// which report totalizers it keeps.
class TFileConfig_90 final : public QDialog {
    Q_OBJECT
public:
    /// Edits file `file` of `config` (written on OK only).
    TFileConfig_90(ApplicationConfig& config, int file, QWidget* parent = nullptr);

    /// The allowed record range of the file on the record's model.
    static QPair<int, int> recordRange(const ApplicationConfig& config, int file);
    /// The report pointers of the tabs, in tab order, for the record's model.
    static QList<int> tabPointers(const ApplicationConfig& config);

    /// True when the "Store Management" box was toggled while the dialog was open.
    bool storeManagementToggled() const { return m_smToggled; }

    /// Checks `E_records` (on Enter or leaving the field).
    void checkRecords();
    void B_ok_52Click();
    void B_cancel_53Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SizeCombo {
        SizingField field;
        QComboBox* box;
        QList<int> values;
    };
    void addSizeCombo(SizingField field, const QString& name, const QString& caption, const QList<QPair<QString, int>>& items);
    void buildSizeCombos();
    void showPointer(int tab);
    void keepPointer();
    void storeManagementClicked(bool on);

    ApplicationConfig& m_config;
    int m_file;
    ReportLayout m_layout;
    int m_shownPointer = -1;
    QLineEdit* m_records = nullptr;
    QGroupBox* m_report = nullptr;
    QTabBar* m_tabs = nullptr;
    QCheckBox* m_checks[8][4] = {};
    QList<SizeCombo> m_combos;
    QList<QPair<QCheckBox*, int>> m_flagBoxes;
    QCheckBox* m_storeManagement = nullptr;
    bool m_smToggled = false;
    bool m_smAtOpen = false;
    int m_remembered[4] = {};
};

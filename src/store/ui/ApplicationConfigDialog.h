#pragma once

#include "base/HelpRequest.h"
#include "store/ApplicationConfig.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tillwise::store {

class ApplicationStore;

/// "Application Configuration": every register file with its records, record size and
/// memory, the model, the country and the login number of the application in memory.
class ApplicationConfigDialog final : public QDialog {
    Q_OBJECT
public:
    /// What the dialog needs from outside: file choices and the dialogs of other parts.
    struct Services {
        std::function<QString()> chooseApplicationFile; ///< "Load Configuration"
        std::function<QString()> chooseRomFile; ///< "Create ROM Config"
        std::function<void()> generalOptions; ///< B_general_364
        std::function<void()> standardKeyLayout; ///< B_Standard_Keylayout
        /// Opens the help viewer; without one the program context's viewer.
        std::function<void(int topic)> help;
        /// Opens the file dialog of file n; the default shows FileConfigDialog modally and
        /// tells whether "Store Management" was toggled.
        std::function<bool(ApplicationConfig&, int file)> fileDialog;
        bool serviceMode = false;
        std::uint8_t romVariantByte = 0;
    };

    ApplicationConfigDialog(ApplicationStore& store, Services services, QWidget* parent = nullptr);

    /// True when the PLU "Store Management" box was toggled in a file dialog.
    bool storeManagementToggled() const { return m_smToggled; }
    /// Index of the model entry for a record.
    static int modelIndex(const ApplicationConfig& config);

    /// Re-reads the table, the status line and the combos from the record.
    void refresh();
    void openFile(int row);
    void CB_modelChange(int index);
    void CB_countryChange(int index);
    void B_ok_52Click();
    void B_cancel_53Click();
    void B_load_433Click();
    void B_config_136Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    ApplicationStore& m_store;
    Services m_services;
    ApplicationConfig m_atOpen;
    QByteArray m_textAtOpen;
    bool m_smToggled = false;
    int m_shownModel = 0;
    int m_shownCountry = 0;
    QTableWidget* m_table = nullptr;
    QComboBox* m_model = nullptr;
    QComboBox* m_country = nullptr;
    QLineEdit* m_customer = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace tillwise::store

#pragma once

#include "options/DevicePorts.h"

#include <QDialog>

#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::options {

struct NamedValue;

/// "Device Manager": the peripherals of the open application by COM port, with each port's
/// speed and character format and the port the PC is connected through. It edits a copy of
/// the parameters; OK writes them back, saves the application and records the change.
class DeviceManagerDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 7;

    explicit DeviceManagerDialog(store::ApplicationStore& store, QWidget* parent = nullptr);

    const DevicePorts& ports() const { return m_ports; }
    /// The COM port whose tab is shown (1..6).
    int shownPort() const;
    void showPort(int port);

    void accept() override;
    void reject() override;

private:
    QWidget* buildComputerPort();
    QWidget* buildPortPage();
    QComboBox* addCombo(const char* name);
    void showSlot();
    void computerPortChosen();
    void activateToggled(bool on);
    void kindChosen(int index);
    void roleChosen(int index);
    void numberChosen(int index);
    void modelChosen(int index);
    void formatChosen();
    static void fill(QComboBox* box, std::span<const NamedValue> list);

    store::ApplicationStore& m_store;
    DevicePorts m_ports;
    bool m_showing = false;

    QRadioButton* m_comRadio = nullptr;
    QRadioButton* m_usbRadio = nullptr;
    QComboBox* m_comCombo = nullptr;
    QLabel* m_networkNote = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QCheckBox* m_activate = nullptr;
    QLabel* m_heading = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_wordSize = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_role = nullptr;
    QComboBox* m_number = nullptr;
    QComboBox* m_model = nullptr;
    QLabel* m_roleLabel = nullptr;
    QLabel* m_numberLabel = nullptr;
    QLabel* m_modelLabel = nullptr;
    QWidget* m_deviceFields = nullptr;
};

} // namespace tillwise::options

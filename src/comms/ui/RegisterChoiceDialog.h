#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::base {
class SettingsRecord;
}
namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::comms {

/// The register choice before a job on a register network: a check list of the registers
/// to send to (all changes, complete program, install, time and date) or a radio group
/// for the one register to talk to. OK stores the choice into the connection settings.
class RegisterChoiceDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 15;
    /// Menu text of "Load from &Register": always offers 24 registers.
    static constexpr int LoadFromRegisterId = 6;

    /// `application` is the open application's configuration, null when none is open.
    RegisterChoiceDialog(base::AppContext& app, int commandId, base::SettingsRecord& settings,
        const store::ApplicationConfig* application, QWidget* parent = nullptr);

    /// The commands that choose several registers: 20, 21, 22 and 45.
    static bool usesCheckList(int commandId);
    /// N: parameter 55 (network size) of the application, 24 without one or when it is 0
    /// or for "Load from Register"; at most 64.
    static int registerCount(int commandId, const store::ApplicationConfig* application);
    /// 1 column up to 8 registers, 2 up to 16, else 3.
    static int columns(int count);
    /// The radio group's preset register.
    static int presetRegister(int commandId, const base::SettingsRecord& settings,
        const store::ApplicationConfig* application);

    base::AppContext& m_app;

    int count() const { return m_count; }
    /// OK: writes the ticks (or the chosen register) into the settings. False when the check
    /// list has no tick.
    bool store();

    /// Without "several registers" in the program's settings: true at once. Otherwise shows
    /// the dialog for the open application; OK stores and saves the settings. False when
    /// cancelled or when no register is ticked.
    static bool run(store::ApplicationStore& store, int commandId,
        const store::ApplicationConfig* application, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    base::SettingsRecord& m_settings;
    bool m_checkList = false;
    int m_count = 0;
    QList<QAbstractButton*> m_buttons;
};

} // namespace tillwise::comms

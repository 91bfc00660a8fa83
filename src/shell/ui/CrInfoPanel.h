
class QFrame;
class QLabel;
class QString;

namespace tillwise::shell {

#pragma once

/// Fills and arranges the main window's register-information panel (`PanelCRInfo`):
/// firmware version, serial number and, when an update is offered, "Update available"
/// with the warning picture. Works on the panel's labels found by name.
class CrInfoPanel final {
public:
    explicit CrInfoPanel(QFrame* panel);

    /// Shows the panel with the values; without `serialCaption` the serial caption is
    /// hidden (a register too old to report).
    void showInfo(const QString& firmware, const QString& serial, bool serialCaption, bool update);
    /// Hides the panel and clears both values.
    void hideInfo();

private:
    QLabel* child(const char* name) const;

    QFrame* m_panel = nullptr;
};

} // namespace tillwise::shell

#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

/// "Set default load config file": the application opened at start-up and whether that
/// automatic load is on, kept in the program preferences.
class DefaultApplicationDialog final : public QDialog {
    Q_OBJECT
public:
    /// `chooseFile` asks for the container (a save dialog "Varenta Config Container");
    /// empty for Cancel.
    DefaultApplicationDialog(
        base::AppContext& app, std::function<QString()> chooseFile, QWidget* parent = nullptr);

    void B_setClick();
    void C_activeClick(bool on);
    void B_ok_52Click();

private:
    base::AppContext& m_app;
    std::function<QString()> m_chooseFile;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_active = nullptr;
};

} // namespace tillwise::store

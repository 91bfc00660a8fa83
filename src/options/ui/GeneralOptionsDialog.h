#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QVBoxLayout;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::options {

/// "General Options": the logo sizes, the number of zones of each kind, and the general
/// and VBC switches of a configuration. OK writes them into the configuration it was
/// given (the caller saves and recomputes); settings whose text is empty stay untouched.
class GeneralOptionsDialog final : public QDialog {
    Q_OBJECT
public:
    GeneralOptionsDialog(
        base::AppContext& app, store::ApplicationConfig& config, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* addCombo(
        const char* name, int textId, const QStringList& items, int current, QFormLayout* form);
    QCheckBox* addFlag(const char* name, int textId, bool on, QVBoxLayout* layout);
    void vbcToggled();
    base::AppContext& m_app;
    void markChanged() { m_changed = true; }

    store::ApplicationConfig& m_config;
    QMap<int, QComboBox*> m_combos; // by text id
    QMap<int, QCheckBox*> m_flags; // by text id
    bool m_changed = false;
    bool m_closing = false;
};

} // namespace tillwise::options

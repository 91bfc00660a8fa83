#pragma once

#include "reports/ReportList.h"
#include "reports/ReportRequest.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::base {
class SettingsRecord;
}

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::reports {

/// "Get Report": the report to fetch from the list of the open application, X or Z,
/// clerk and salesperson, and whether the open transaction is closed and the registers'
/// totals consolidated. Ticking "Close Open Transaction" stores the choice in the
/// connection settings at once.
class ReportChoiceDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 9;

    struct Context {
        QList<ReportList::Entry> reports;
        base::SettingsRecord* settings = nullptr;
        /// Saves the settings after "Close Open Transaction" changed.
        std::function<void()> saveSettings;
        /// "Consolidate" is offered (several registers in the settings).
        bool severalRegisters = false;
        bool consolidate = false; ///< its preset: the last choice
        /// The open application's list and the program's settings.
        /// The program's: the open application of `store`, its connection settings and
        /// preferences.
        static Context program(store::ApplicationStore& store);
    };
    /// Shows the dialog and gives its result; tests drive the dialog here.
    using Runner = std::function<int(ReportChoiceDialog&)>;

    ReportChoiceDialog(base::AppContext& app, Context context, QWidget* parent = nullptr);

    /// The choices as a request (clerk and salesperson as typed, 0 when not a number).
    ReportRequest request() const;

    /// Shows the dialog; the request when OK was pressed.
    static std::optional<ReportRequest> choose(base::AppContext& app, Context context,
        QWidget* parent = nullptr, const Runner& runner = {});

    /// OK: refused with a message when clerk or salesperson does not fit the request.
    void accept() override;

protected:
    void done(int result) override;

private:
    void build();

    base::AppContext& m_app;

    Context m_context;
    QComboBox* m_report = nullptr;
    QRadioButton* m_x = nullptr;
    QRadioButton* m_z = nullptr;
    QLineEdit* m_clerk = nullptr;
    QLineEdit* m_salesperson = nullptr;
    QCheckBox* m_close = nullptr;
    QCheckBox* m_consolidate = nullptr;
};

} // namespace tillwise::reports

#pragma once

#include <QDialog>

namespace tillwise::base {
class AppContext;
}

namespace tillwise::reports {

/// The end of a store management run: "The store management was updated", with "Open PLU
/// File" (the dialog's result is then `OpenPluFile`) and OK.
class StoreManagementDoneDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 23;
    static constexpr int OpenPluFile = 2;

    explicit StoreManagementDoneDialog(base::AppContext& app, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    base::AppContext& m_app;
};

} // namespace tillwise::reports

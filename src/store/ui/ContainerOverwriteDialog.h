#pragma once

#include "store/RegisterLoadTarget.h"

#include <QDialog>

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

/// The question before an application is loaded from the register into an existing
/// container that uses store management: overwrite it, update it, or leave it alone.
class ContainerOverwriteDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 27;

    ContainerOverwriteDialog(base::AppContext& app, QWidget* parent = nullptr);

    RegisterLoadTarget::OverwriteChoice choice() const { return m_choice; }
    /// A chooser for RegisterLoadTarget that shows this dialog modally.
    static RegisterLoadTarget::OverwriteChooser chooser(base::AppContext& app, QWidget* parent);

protected:
    void done(int result) override;

private:
    base::AppContext& m_app;
    RegisterLoadTarget::OverwriteChoice m_choice = RegisterLoadTarget::OverwriteChoice::Cancel;
};

} // namespace tillwise::store

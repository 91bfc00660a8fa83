#pragma once

#include "store/ContainerArchive.h"

#include <QDialog>

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {

/// The question shown when a container is locked: open it anyway, restore the copy a
/// crashed session left behind, or leave it alone.
class LockedContainerDialog final : public QDialog {
    Q_OBJECT
public:
    LockedContainerDialog(base::AppContext& app, const QString& text, QWidget* parent = nullptr);

    ContainerArchive::LockedChoice choice() const { return m_choice; }
    /// A chooser for ContainerArchive that shows this dialog modally.
    static std::function<ContainerArchive::LockedChoice(const QString&)> chooser(
        base::AppContext& app, QWidget* parent);

private:
    base::AppContext& m_app;
    ContainerArchive::LockedChoice m_choice = ContainerArchive::LockedChoice::Cancel;
};

} // namespace tillwise::store

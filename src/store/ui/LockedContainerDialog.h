#pragma once

#include "store/ContainerArchive.h"

#include <QDialog>

namespace tillwise::store {

/// The question shown when a container is locked: open it anyway, restore the copy a
/// crashed session left behind, or leave it alone.
class LockedContainerDialog final : public QDialog {
    Q_OBJECT
public:
    LockedContainerDialog(const QString& text, QWidget* parent = nullptr);

    ContainerArchive::LockedChoice choice() const { return m_choice; }
    /// A chooser for ContainerArchive that shows this dialog modally.
    static std::function<ContainerArchive::LockedChoice(const QString&)> chooser(QWidget* parent);

private:
    ContainerArchive::LockedChoice m_choice = ContainerArchive::LockedChoice::Cancel;
};

} // namespace tillwise::store

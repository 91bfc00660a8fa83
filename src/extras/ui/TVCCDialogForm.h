#pragma once

#include "extras/VCCHandler.h"

#include <QDialog>

/// The question shown when a container is locked: open it anyway, restore the copy a
/// crashed session left behind, or leave it alone.
class TVCCDialogForm final : public QDialog {
    Q_OBJECT
public:
    TVCCDialogForm(const QString& text, QWidget* parent = nullptr);

    VCCHandler::LockedChoice choice() const { return m_choice; }
    /// A chooser for VCCHandler that shows this dialog modally.
    static std::function<VCCHandler::LockedChoice(const QString&)> chooser(QWidget* parent);

private:
    VCCHandler::LockedChoice m_choice = VCCHandler::LockedChoice::Cancel;
};

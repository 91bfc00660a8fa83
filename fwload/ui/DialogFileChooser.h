#pragma once

#include "FileChooser.h"

#include <functional>

class QWidget;

namespace fwload {

/// Chooses firmware files with the open dialog, on the window's thread; tests replace
/// the dialog with a function.
class DialogFileChooser final : public FileChooser {
public:
    using Dialog = std::function<QString(const QString& filter, const QString& folder)>;

    explicit DialogFileChooser(QWidget* parent);
    /// Replaces the open dialog (for tests).
    void setDialog(Dialog dialog) { m_dialog = std::move(dialog); }
    QString choose(Kind kind, const QString& startFolder) override;

    /// The filter in the dialog's form ("A (*.X);;All Files (*.*)").
    static QString dialogFilter(const QString& filter);

private:
    QWidget* m_parent;
    Dialog m_dialog;
};

} // namespace fwload

#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tillwise::base {

class WindowPositions;

/// The one-field entry dialog: a caption, the label "Password:" and a password-style
/// edit field with OK and Cancel.
class PasswordDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WindowId = 16;

    PasswordDialog(WindowPositions& positions, const QString& caption, QWidget* parent = nullptr);
    QString enteredText() const;

    /// Shows the dialog modally; the typed text on OK, nothing on Cancel.
    static std::optional<QString> ask(
        WindowPositions& positions, const QString& caption, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    WindowPositions& m_positions;
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tillwise::base

/*
 * A small modal dialog that reads one line of text with hidden echo, with OK and Cancel captioned
 * from the UI text table and falling back to English. The constructor restores its stored place
 * under WindowId 16 and done stores it again, so both accept and reject record the geometry before
 * the dialog closes. ask wraps construction, exec and reading the text.
 */
#include "base/ui/PasswordDialog.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tillwise::base {

PasswordDialog::PasswordDialog(WindowPositions& positions, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_positions(positions)
{
    setObjectName(QStringLiteral("TEntryForm"));
    setWindowTitle(caption);
    m_label = new QLabel(uiTextOr(TextId::Password, "Password:"), this);
    m_label->setObjectName(QStringLiteral("L_password_575"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("E_entry"));
    m_edit->setEchoMode(QLineEdit::Password);
    // The buddy lets a mnemonic in the label's text move focus to the edit field.
    m_label->setBuddy(m_edit);
    m_ok = new QPushButton(uiTextOr(TextId::Ok, "OK"), this);
    m_ok->setObjectName(QStringLiteral("B_ok_52"));
    // As the default button, OK is triggered by Enter in the edit field.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(uiTextOr(TextId::Cancel, "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("B_cancel_53"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called after the layout is complete because restore sizes the window from what the layout
    // needs; 255x165 is the size used when nothing is stored.
    WindowPlacement::restore(m_positions, this, WindowId, QSize(255, 165));
}

QString PasswordDialog::enteredText() const
{
    return m_edit->text();
}

void PasswordDialog::done(int result)
{
    // Stored before QDialog::done hides the window, while its geometry and state are still those
    // on screen.
    WindowPlacement::store(m_positions, this, WindowId);
    QDialog::done(result);
}

std::optional<QString> PasswordDialog::ask(
    WindowPositions& positions, const QString& caption, QWidget* parent)
{
    PasswordDialog form(positions, caption, parent);
    // The dialog lives on the stack and is destroyed when ask returns, so the text is read out
    // before that.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.enteredText();
}

} // namespace tillwise::base

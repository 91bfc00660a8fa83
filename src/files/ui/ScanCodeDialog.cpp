/*
 * A small modal prompt with a message, a copy-data check box and OK/Cancel buttons. Its window
 * geometry is restored from and stored to the application's window-position store under WindowId.
 * Callers set the title with setCode and read or preset the check box with copyData and
 * setCopyData; the dialog itself does nothing with the answer.
 */
#include "files/ui/ScanCodeDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::files {

ScanCodeDialog::ScanCodeDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TScancodeDialog"));
    setWindowTitle(QStringLiteral("Scancode"));
    auto* layout = new QVBoxLayout(this);
    m_text
        = new QLabel(uiText(TextId::NotFound) + QLatin1Char(' ') + uiText(TextId::CreateArticle));
    m_text->setObjectName(QStringLiteral("LabelDialogText"));
    layout->addWidget(m_text);
    m_copy = new QCheckBox(
        uiTextOr(TextId::CopyDataFromSelectedPlu, "copy data from selected PLU"), this);
    m_copy->setObjectName(QStringLiteral("CheckBoxCopyData"));
    layout->addWidget(m_copy);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(uiTextOr(TextId::Ok, "OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(uiTextOr(TextId::Cancel, "Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Restores the geometry saved under WindowId, passing 505 by 155 as the default size.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(505, 155));
}

ScanCodeDialog::~ScanCodeDialog() = default;

void ScanCodeDialog::setCode(const QString& code)
{
    // Replaces the fixed "Scancode" title set in the constructor with the searched code.
    setWindowTitle(code);
}

bool ScanCodeDialog::copyData() const
{
    return m_copy->isChecked();
}

void ScanCodeDialog::setCopyData(bool copy)
{
    m_copy->setChecked(copy);
}

void ScanCodeDialog::done(int result)
{
    // Stores the geometry before QDialog::done, so it is saved on both OK and Cancel, since accept
    // and reject both end here.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::files

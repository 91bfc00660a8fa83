/*
 * Tells the user that the store management run finished and offers two ways out: "Open PLU File"
 * ends the dialog with the result OpenPluFile (2), OK with QDialog::Accepted (1), so the caller
 * tells them apart by the exec result. The window placement is restored in the constructor and
 * stored in done, which every ending passes through.
 */
#include "reports/ui/StoreManagementDoneDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
constexpr int kOpenPluFileId = 1461;
}

StoreManagementDoneDialog::StoreManagementDoneDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TFinishSMDialog"));
    setWindowTitle(uiCaptionOr(TextId::StoreManagement, "Store Management"));
    auto* root = new QVBoxLayout(this);
    auto* label = new QLabel(
        uiTextOr(TextId::StoreManagementUpdated, "The store management was updated"), this);
    label->setObjectName(QStringLiteral("L_updated_1251"));
    label->setAlignment(Qt::AlignCenter);
    root->addStretch();
    root->addWidget(label);
    root->addStretch();
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(uiTextOr(kOpenPluFileId, "Open PLU File"), this);
    open->setObjectName(QStringLiteral("B_openplu_1461"));
    auto* ok = new QPushButton(uiTextOr(TextId::Ok, "OK"), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(ok);
    buttons->addStretch();
    root->addLayout(buttons);
    // done with OpenPluFile instead of accept, so this button's result 2 differs from OK's 1.
    connect(open, &QPushButton::clicked, this, [this] { done(OpenPluFile); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(355, 155));
}

void StoreManagementDoneDialog::done(int result)
{
    // Stored for every result, including a close with Escape.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::reports

/*
 * Edits two program preferences: the path of the application loaded at start-up and whether that
 * automatic load is on. The constructor shows the stored path, or a placeholder text when none is
 * stored. B_setClick fills the read-only path field from the injected chooser, C_activeClick
 * refuses to tick the box unless the path names an existing file, and B_ok_52Click writes both
 * values back and saves them. Cancel leaves the preferences untouched, since only B_ok_52Click
 * changes them.
 */
#include "store/ui/DefaultApplicationDialog.h"

#include "base/AppContext.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
constexpr int kWindowId = 21;
// Shown when no file is stored; B_ok_52Click maps it back to ProgramPreferences::NoEntry, so this
// text is never saved as a path.
const QString kNoFile = QStringLiteral("No Config File select");
} // namespace

DefaultApplicationDialog::DefaultApplicationDialog(
    base::AppContext& app, std::function<QString()> chooseFile, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_chooseFile(std::move(chooseFile))
{
    setObjectName(QStringLiteral("TDefaultLoadDialog"));
    setWindowTitle(uiCaption(TextId::SetDefaultLoadConfigFile));
    const ProgramPreferences& settings = m_app.preferences();
    auto* layout = new QVBoxLayout(this);
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("E_path"));
    m_path->setReadOnly(true);
    // An empty value and NoEntry both count as no file and show kNoFile.
    const bool hasEntry = !settings.defaultApplication.isEmpty()
        && settings.defaultApplication != ProgramPreferences::NoEntry;
    m_path->setText(hasEntry ? settings.defaultApplication : kNoFile);
    layout->addWidget(m_path);
    auto* set = new QPushButton(uiText(TextId::SetConfigFile));
    set->setObjectName(QStringLiteral("B_set_1392"));
    layout->addWidget(set);
    m_active = new QCheckBox(uiText(TextId::ActivateAutomaticStartupLoad));
    m_active->setObjectName(QStringLiteral("C_active_1391"));
    m_active->setChecked(settings.defaultLoading);
    layout->addWidget(m_active);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(uiText(TextId::Ok));
    ok->setObjectName(QStringLiteral("B_ok_52"));
    auto* cancel = new QPushButton(uiText(TextId::Cancel));
    cancel->setObjectName(QStringLiteral("B_cancel_53"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(set, &QPushButton::clicked, this, &DefaultApplicationDialog::B_setClick);
    connect(m_active, &QCheckBox::clicked, this, &DefaultApplicationDialog::C_activeClick);
    connect(ok, &QPushButton::clicked, this, &DefaultApplicationDialog::B_ok_52Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    WindowPlacement::restore(m_app.windowPositions(), this, kWindowId, QSize(340, 200));
}

void DefaultApplicationDialog::B_setClick()
{
    // Without a chooser, or when the chooser returns empty, the field keeps its text.
    QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty())
        return;
    // Adds .vcc unless already present in any letter case: "shop" becomes "shop.vcc", "shop.VCC"
    // is kept, "shop.txt" becomes "shop.txt.vcc".
    if (QFileInfo(path).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".vcc");
    m_path->setText(path);
}

void DefaultApplicationDialog::C_activeClick(bool on)
{
    // Only ticking is checked, and unticking is always allowed; the placeholder text is not a
    // file, so it is refused as well.
    if (on && !QFileInfo(m_path->text()).isFile()) {
        m_app.prompter().message(uiCaption(TextId::FileError), uiText(TextId::ConfigFileIsInvalid),
            Prompter::Icon::Error);
        m_active->setChecked(false);
    }
}

void DefaultApplicationDialog::B_ok_52Click()
{
    ProgramPreferences& settings = m_app.preferences();
    settings.defaultApplication
        = m_path->text() == kNoFile ? ProgramPreferences::NoEntry : m_path->text();
    settings.defaultLoading = m_active->isChecked();
    settings.write();
    // Placement is saved only here; the Cancel button goes straight to reject.
    WindowPlacement::store(m_app.windowPositions(), this, kWindowId);
    accept();
}

} // namespace tillwise::store

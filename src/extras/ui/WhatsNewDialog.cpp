#include "extras/ui/WhatsNewDialog.h"

#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::extras {

QString WhatsNewDialog::notesPath()
{
    const QString name = QStringLiteral("release.html");
    const QString own = ProgramPaths::file(name);
    if (QFileInfo::exists(own))
        return own;
    const QString shipped
        = QDir(ProgramPaths::shippedFolder(QStringLiteral("help"))).filePath(name);
    return QFileInfo::exists(shipped) ? shipped : own;
}

WhatsNewDialog::WhatsNewDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TWhatsNew"));
    setWindowTitle(uiCaptionOr(1533, "Whats new"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_notes = new QTextBrowser(this);
    m_notes->setObjectName(QStringLiteral("HtmlView"));
    m_notes->setOpenExternalLinks(true);
    const QString path = notesPath();
    if (QFileInfo::exists(path))
        m_notes->setSource(QUrl::fromLocalFile(path));
    m_dontShow = new QCheckBox(uiCaptionOr(1534, "Don\u00b4t show on start up"), this);
    m_dontShow->setObjectName(QStringLiteral("CheckBox_dontShow"));
    m_dontShow->setChecked(ProgramPreferences::current().whatsNewSuppressed);
    auto* ok = new QPushButton(uiCaptionOr(TextId::Ok, "OK"), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* foot = new QHBoxLayout;
    foot->addWidget(m_dontShow);
    foot->addStretch();
    foot->addWidget(ok);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_notes, 1);
    root->addLayout(foot);
    WindowPlacement::restore(this, WindowId, QSize(630, 460));
}

void WhatsNewDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        ProgramPreferences& preferences = ProgramPreferences::current();
        preferences.whatsNewSuppressed = m_dontShow->isChecked();
        preferences.write();
    }
    WindowPlacement::store(this, WindowId);
    QDialog::done(result);
}

void WhatsNewDialog::showNotes(QWidget* parent)
{
    WhatsNewDialog dialog(parent);
    dialog.exec();
}

} // namespace tillwise::extras

/*
 * Shows the release notes in a modal dialog with a check box that stops them at start-up. The
 * constructor finds the notes through notesPath, seeds the check box from the preferences and
 * restores the window placement. done writes the check box back and saves the preferences only on
 * acceptance, but stores the placement on every close. showNotes builds and runs the dialog in one
 * call.
 */
#include "extras/ui/WhatsNewDialog.h"

#include "base/AppContext.h"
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

// Prefers the program's own copy, then the shipped help folder's copy, and returns the program
// path even when neither exists, so callers must test for the file.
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

WhatsNewDialog::WhatsNewDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TWhatsNew"));
    setWindowTitle(uiCaptionOr(1533, "Whats new"));
    // Removes the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_notes = new QTextBrowser(this);
    m_notes->setObjectName(QStringLiteral("HtmlView"));
    m_notes->setOpenExternalLinks(true);
    const QString path = notesPath();
    // A missing notes file leaves the browser empty.
    if (QFileInfo::exists(path))
        m_notes->setSource(QUrl::fromLocalFile(path));
    m_dontShow = new QCheckBox(uiCaptionOr(1534, "Don\u00b4t show on start up"), this);
    m_dontShow->setObjectName(QStringLiteral("CheckBox_dontShow"));
    // The check box starts from the stored setting, so OK without a change writes the same value
    // back.
    m_dontShow->setChecked(m_app.preferences().whatsNewSuppressed);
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
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(630, 460));
}

void WhatsNewDialog::done(int result)
{
    // Rejecting, by Escape or by closing the window, leaves the stored setting unchanged.
    if (result == QDialog::Accepted) {
        ProgramPreferences& preferences = m_app.preferences();
        preferences.whatsNewSuppressed = m_dontShow->isChecked();
        preferences.write();
    }
    // Stored before QDialog::done hides the dialog, while its geometry is still current.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

void WhatsNewDialog::showNotes(base::AppContext& app, QWidget* parent)
{
    WhatsNewDialog dialog(app, parent);
    dialog.exec();
}

} // namespace tillwise::extras

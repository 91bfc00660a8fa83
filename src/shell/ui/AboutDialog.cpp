/*
 * Builds the About box from UI texts with a program picture, restores its saved geometry when
 * built and saves it again on close.
 */
#include "shell/ui/AboutDialog.h"

#include "base/AppContext.h"
#include "base/ProgramPaths.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/VersionInfo.h"
#include "base/ui/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::shell {

AboutDialog::AboutDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("TAboutBox_62"));
    setWindowTitle(uiCaption(TextId::AboutTillwise));
    // The program's .ICO file when there is one, else the program's own icon, else the
    // style's information picture: the box always shows a picture.
    const QString iconFile = ProgramPaths::withExtension(QStringLiteral(".ICO"));
    QIcon icon = QFileInfo::exists(iconFile) ? QIcon(iconFile) : QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    setWindowIcon(icon);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("I_icon"));
    // The picture takes the style's message-box icon size, so it matches standard message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(icon.pixmap(side, side));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* name = new QLabel(uiCaption(TextId::ProgramTitle), this);
    name->setObjectName(QStringLiteral("L_name_0"));
    QFont bold = name->font();
    bold.setBold(true);
    // The title text is drawn bold at 1.3 times the label's point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    auto* rights = new QLabel(uiCaption(TextId::AboutDescription), this);
    rights->setObjectName(QStringLiteral("L_copyr_58"));
    rights->setWordWrap(true);
    auto* version = new QLabel(versionLine(), this);
    version->setObjectName(QStringLiteral("L_version"));
    // "OK" stands in when the text table has no caption for it.
    auto* ok = new QPushButton(uiCaptionOr(TextId::Ok, "OK"), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    // Default, so Enter accepts the box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(rights);
    texts->addWidget(version);
    texts->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // Geometry is kept under WindowId in the program's window positions; 315 by 200 is passed as
    // the fallback size.
    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(315, 200));
}

QString AboutDialog::versionLine()
{
    // Two lines: the version text, product version and build, then a fixed second line.
    return uiText(TextId::Version) + QLatin1Char(' ') + VersionInfo::productVersion()
        + QStringLiteral(" Build: ") + VersionInfo::build() + QLatin1Char('\n')
        + QStringLiteral("(Korva Version: 180209)");
}

// Accept, reject and the close button all end in done, so the geometry is stored on every way out
// before the dialog closes.
void AboutDialog::done(int result)
{
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::shell

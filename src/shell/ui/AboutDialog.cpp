#include "shell/ui/AboutDialog.h"

#include "base/ProgramPaths.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/VersionInfo.h"
#include "base/ui/WindowPlacement.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::shell {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox_62"));
    setWindowTitle(uiCaption(TextId::AboutTillwise));
    const QString icon = ProgramPaths::withExtension(QStringLiteral(".ICO"));
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));

    auto* name = new QLabel(uiCaption(TextId::ProgramTitle), this);
    name->setObjectName(QStringLiteral("L_name_0"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    auto* rights = new QLabel(uiText(TextId::AboutDescription), this);
    rights->setObjectName(QStringLiteral("L_copyr_58"));
    rights->setWordWrap(true);
    auto* version = new QLabel(versionLine(), this);
    version->setObjectName(QStringLiteral("L_version"));
    auto* ok = new QPushButton(uiCaptionOr(TextId::Ok, "OK"), this);
    ok->setObjectName(QStringLiteral("B_ok_52"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(rights);
    layout->addWidget(version);
    layout->addStretch();
    layout->addLayout(buttons);
    WindowPlacement::restore(this, WindowId, QSize(315, 200));
}

QString AboutDialog::versionLine()
{
    return uiText(TextId::Version) + QLatin1Char(' ') + VersionInfo::productVersion()
        + QStringLiteral(" Build: ") + VersionInfo::build() + QLatin1Char('\n')
        + QStringLiteral("(Korva Version: 180209)");
}

void AboutDialog::done(int result)
{
    WindowPlacement::store(this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::shell

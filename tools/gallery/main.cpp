// Opens windows of the programming utility with sample data and saves a picture of each,
// so that a person can look at them without a register or a display:
//   tillwise-gallery OUTPUT_FOLDER
#include "base/CurrentApplication.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "comms/ui/RegisterChoiceDialog.h"
#include "comms/ui/TransferProgressDialog.h"
#include "extras/ui/FirmwareUpdateDialog.h"
#include "options/ui/GeneralOptionsDialog.h"
#include "options/ui/LogoEditorPanel.h"
#include "options/ui/PictureFileDialogs.h"
#include "options/ui/PicturePreviewDialog.h"
#include "options/ui/TableEditorDialog.h"
#include "shell/ShellContext.h"
#include "shell/ui/CrInfoPanel.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::options;
using namespace tillwise::comms;
using namespace tillwise::extras;
using namespace tillwise::shell;

namespace {

void save(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    QApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

/// A colourful sample photograph: a gradient with a circle and a bar.
QImage samplePicture()
{
    QImage picture(640, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, QColor(250, 220, 120));
    gradient.setColorAt(1, QColor(40, 60, 160));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPoint(220, 180), 120, 120);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(380, 60, 60, 240);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans"), 40, QFont::Bold));
    painter.drawText(QRect(0, 280, 640, 80), Qt::AlignCenter, QStringLiteral("SHOP"));
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tillwise-gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir work;
    qputenv("TILLWISE_HOME", work.path().toUtf8());
    ShellContext context;

    DefaultAnswerPrompter quiet;
    Prompter::install(&quiet);
    ApplicationStore& store = ApplicationStore::instance();
    store.config() = ApplicationConfig::defaultRecord();
    store.config().setGraphicLogo(4);
    store.config().setTimeZoneCount(4);
    store.config().setRecords(26, 3);
    CurrentApplication::setPath(work.filePath(QStringLiteral("DEMO.VAP")));

    const QString photo = work.filePath(QStringLiteral("photo.jpg"));
    samplePicture().save(photo, "JPEG");
    PictureFileDialogs::current().open = [&](QWidget*, const QString&) { return photo; };

    TableEditorDialog mono(0);
    mono.show();
    mono.findChild<QPushButton*>(QStringLiteral("B_logo_372"))->click();
    save(mono, folder, QStringLiteral("logo-monochrome"));

    TableEditorDialog dithered(0);
    dithered.show();
    dithered.findChild<QPushButton*>(QStringLiteral("B_logo_372"))->click();
    dithered.findChild<QRadioButton*>(QStringLiteral("RadioButtonDithering"))->click();
    save(dithered, folder, QStringLiteral("logo-dithering"));

    TableEditorDialog zones(1);
    save(zones, folder, QStringLiteral("time-zones"));

    GeneralOptionsDialog general(store.config());
    save(general, folder, QStringLiteral("general-options"));

    PicturePreviewDialog preview;
    preview.setTargetSize({ 91, 53 });
    preview.setLoadedPicture(samplePicture());
    save(preview, folder, QStringLiteral("picture-preview"));

    // Transfers: the progress window in the middle of a send to a register network, the
    // register choice in both forms, and the main window with the register information.
    TransferProgressDialog progress(JobKind::CompleteProgram);
    JobProgressLines lines;
    lines.registerNumber = 2;
    lines.heading = QStringLiteral("File Type :");
    lines.name = QStringLiteral("PLU");
    lines.total = 500;
    lines.count = 137;
    progress.showLines(lines);
    save(progress, folder, QStringLiteral("transfer-progress"));
    lines.countText = QStringLiteral("RETRY 2");
    progress.showLines(lines);
    save(progress, folder, QStringLiteral("transfer-progress-retry"));
    progress.finish();

    SettingsRecord registers;
    for (int n : { 2, 5, 7 })
        registers.setRegisterSelected(n, true);
    RegisterChoiceDialog ticks(21, registers, nullptr);
    save(ticks, folder, QStringLiteral("register-choice-list"));
    ApplicationConfig network = store.config();
    network.setParameter(55, 6);
    network.setParameter(53, 3);
    RegisterChoiceDialog radio(738, registers, &network);
    save(radio, folder, QStringLiteral("register-choice-radio"));

    MainWindow window;
    window.resize(760, 520);
    window.show();
    CrInfoPanel(window.crInfoPanel())
        .showInfo(QStringLiteral("G4151202"), QStringLiteral("00012345"), true, true);
    window.layoutPanels();
    save(window, folder, QStringLiteral("main-window-register-information"));
    CrInfoPanel(window.crInfoPanel())
        .showInfo(QStringLiteral("before xx100820"), QStringLiteral("not active"), false, false);
    window.layoutPanels();
    save(window, folder, QStringLiteral("main-window-register-too-old"));

    FirmwareUpdateDialog flash;
    flash.setFirmwareVersion(QStringLiteral("G1151201"));
    save(flash, folder, QStringLiteral("firmware-update"));
    flash.applyLanguage(FirmwareUpdateDialog::Deutsch);
    save(flash, folder, QStringLiteral("firmware-update-deutsch"));
    return 0;
}

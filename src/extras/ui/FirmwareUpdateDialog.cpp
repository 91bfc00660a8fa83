/*
 * Shows the firmware-update instructions with a drawn keyboard figure and, on Continue, hands the
 * update to UpdateLauncher. The caller sets the runner, the firmware version and the destination
 * before exec(); offerUpdate does this in that order. Texts come from a table indexed by the
 * Language enum, and applyLanguage is the only place that sets the caption, label and button
 * texts, so the constructor calls it once before anything is shown. Continue checks the
 * destination, then picks an update file from the update folder, runs the updater through m_runner
 * and ends the dialog with Ok. A failed check shows an error in the current language and ends the
 * dialog with Cancelled.
 */
#include "extras/ui/FirmwareUpdateDialog.h"

#include "base/AppContext.h"
#include "base/Prompter.h"
#include "comms/RegisterInformation.h"
#include "extras/UpdateLauncher.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using namespace tillwise::base;
using namespace tillwise::comms;

namespace tillwise::extras {

namespace {

// The dialog's own texts, one column per language of the language box.
struct Texts {
    // Shown as the window title, followed by " - " and the firmware version once one is set.
    const char* caption;
    // The eight instruction lines, in the order of m_labels; only the first holds its own line
    // break.
    const char* labels[8];
    const char* continueButton;
    const char* abortButton;
    const char* skipButton;
    const char* errorCaption;
    const char* destinationError;
    const char* fileError;
};

// One entry per Language value, in enum order (English, Deutsch, Espanol), because applyLanguage
// and BitBtn_ContinueClick index this array with the language number directly; a further language
// needs an entry here, an enum value up to which applyLanguage checks, and a combo box item.
constexpr Texts LanguageTexts[] = {
    { "Important Software Update",
        { "There is an important software update for your cash register. We strongly recommend to "
          "perform the\n"
          "update now. To do this, please follow these steps:",
            "1. Power off the cash register.", "2. Wait for 30 seconds.",
            "3. Press and hold the 1. and 5. key of the bottom row (see figure above).",
            "4. Power on the cash register.",
            "5. Keep holding the keys depressed until the message BOOTBLOCK appears in the "
            "display.",
            "6. Release both keys.",
            "7. Press the \"Continue\" button to install the update automatically." },
        "Continue", "Abbort", "Skip", "Flash Error", "It couldn`t found destination parameter.",
        "It couldn`t found binary file for update." },
    { "Wichtiges Software-Update",
        { "Für Ihre Kasse gibt es ein wichtiges Software-Update. Wir empfehlen Ihnen dringend, das "
          "Update\n"
          "jetzt durchzuführen. Führen Sie dazu folgende Schritte durch:",
            "1. Schalten Sie die Kasse aus.", "2. Warten Sie 30 Sekunden.",
            "3. Drücken und HALTEN Sie die 1. und 5. Taste der untersten Tasten-Reihe (siehe "
            "Abbildung oben).",
            "4. Schalten Sie die Kasse ein.",
            "5. Halten Sie die Tasten weiter gedrückt bis in der Anzeige der Text BOOTBLOCK "
            "erscheint.",
            "6. Lassen Sie die beiden Tasten los.",
            "7. Drücken Sie die Schaltfläche \"Weiter\", um das Update automatisch zu "
            "installieren." },
        "Weiter", "Abbrechen", "Überspringen", "Fehler beim einspielen.",
        "Die Zielparameter konnten nicht gefunden werden.",
        "Es kann keine binäre Datei für das Update gefunden werden." },
    { "Actualizaciones importantes de Software",
        { "Le presentamos una importante actualización para su Caja Registradora. Le recomendamos "
          "realizar\n"
          "la actualización en este momento, por favor siga los pasos a continuación:",
            "1. Apague la Caja Registradora. ", "2. Espere durante 30 segundos.",
            "3. Mantenga presionadas las teclas 1. y 5. de la columna inferior del teclado "
            "(observe la figura arriba).",
            "4. Encienda la Caja Registradora.",
            "5. Mantenga presionadas las teclas hasta leer en el display del operador \"PORT ...\"",
            "6. Libere las dos teclas.",
            "7. Presione el botón \"Continuar\" para instalar la actualización automáticamente." },
        "Continuar", "Cancelar", "Omitir", "Error de Flash",
        "No se pudo encontrar el parámetro de destino.",
        "No se pudo encontrar el archivo binario para la actualización." },
};

// The table's strings are UTF-8 literals with umlauts and ñ, so they are decoded as UTF-8 and not
// as Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Two hands holding down the first and the fifth key of a register keyboard's bottom
// row, both keys red.
QPixmap keyboardFigure()
{
    // The pixmap size equals the fixed size of the image label in the constructor, so the figure
    // fills the label without scaling.
    constexpr int Width = 497;
    constexpr int Height = 337;
    constexpr int Columns = 8;
    constexpr int Rows = 5;
    QPixmap pixmap(Width, Height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The keyboard body leaves 18 px at each side and 60 px below it for the hands: 461 × 267 px.
    const QRectF body(18, 10, Width - 36, Height - 70);
    painter.setPen(QPen(QColor(70, 70, 70), 2));
    painter.setBrush(QColor(215, 215, 210));
    painter.drawRoundedRect(body, 14, 14);

    // With a 20 px inner margin on each side, each grid cell is (461 - 40) / 8 = 52.625 px wide
    // and (267 - 40) / 5 = 45.4 px high; keyRect then insets the key by 4 px on every side.
    const qreal keyWidth = (body.width() - 40) / Columns;
    const qreal keyHeight = (body.height() - 40) / Rows;
    auto keyRect = [&](int row, int column) {
        return QRectF(body.left() + 20 + column * keyWidth + 4,
            body.top() + 20 + row * keyHeight + 4, keyWidth - 8, keyHeight - 8);
    };
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            // Only the bottom row (row 4) at columns 0 and 4 is drawn red: the first and fifth
            // keys that the instructions tell the user to hold.
            const bool held = row == Rows - 1 && (column == 0 || column == 4);
            painter.setBrush(held ? QColor(220, 30, 30) : QColor(250, 250, 245));
            painter.drawRoundedRect(keyRect(row, column), 5, 5);
        }
    }

    // A hand from below: palm and a pointing finger ending on the key.
    auto hand = [&](const QRectF& key) {
        const QPointF tip(key.center().x(), key.center().y());
        QPainterPath finger;
        // The finger runs from 8 px above the key centre down to the pixmap's bottom edge, because
        // its height is Height - tip.y() + 8.
        finger.addRoundedRect(QRectF(tip.x() - 11, tip.y() - 8, 22, Height - tip.y() + 8), 11, 11);
        QPainterPath palm;
        // The palm starts 34 px below the tip and is Height tall, so it always reaches past the
        // bottom and the pixmap cuts it off.
        palm.addRoundedRect(QRectF(tip.x() - 34, tip.y() + 34, 68, Height), 26, 26);
        painter.setPen(QPen(QColor(120, 80, 50), 2));
        painter.setBrush(QColor(240, 200, 160));
        // Uniting palm and finger strokes a single outline, so no seam is drawn where they
        // overlap.
        painter.drawPath(palm.united(finger));
        painter.setBrush(QColor(250, 225, 200));
        // A lighter ellipse on the fingertip marks the nail resting on the key.
        painter.drawEllipse(QRectF(tip.x() - 7, tip.y() - 5, 14, 11));
    };
    hand(keyRect(Rows - 1, 0));
    hand(keyRect(Rows - 1, 4));
    return pixmap;
}

// Only the object name is set here; the visible text comes later from applyLanguage.
QPushButton* button(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// Qt::CustomizeWindowHint with only Qt::WindowTitleHint turns off the default title-bar buttons
// and leaves just the caption. The widgets are built top to bottom: figure, language box, eight
// labels, buttons.
FirmwareUpdateDialog::FirmwareUpdateDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("TFlashDialog"));
    // The form's size to start with; the layout keeps what the texts of a language need.
    resize(545, 591);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    // Fixed to the figure's 497 × 337, so the layout can neither stretch nor shrink it.
    image->setFixedSize(497, 337);
    image->setPixmap(keyboardFigure());
    layout->addWidget(image, 0, Qt::AlignHCenter);

    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("ComboBox_Language"));
    // The item order must match the Language enum, because the box's current index is passed to
    // applyLanguage as the language.
    m_language->addItems(
        { QStringLiteral("English"), QStringLiteral("Deutsch"), QString::fromUtf8("Español") });
    layout->addWidget(m_language, 0, Qt::AlignLeft);

    QFont small = font();
    // A font set in pixels reports pointSizeF() as -1, so in that case the pixel size is scaled
    // instead, never below 8 px; for example 13 px gives 13 * 85 / 100 = 11 px.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    else
        small.setPixelSize(std::max(8, small.pixelSize() * 85 / 100));
    for (int i = 0; i < 8; ++i) {
        m_labels[i] = new QLabel(this);
        // Gives the names Label_01 to Label_08, with the number padded to two digits with '0'.
        m_labels[i]->setObjectName(QStringLiteral("Label_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // The first text carries its own line break; the others wrap when a language needs it.
        m_labels[i]->setWordWrap(i > 0);
        m_labels[i]->setFont(small);
        layout->addWidget(m_labels[i]);
    }
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    m_continue = button("BitBtn_Continue", this);
    m_abort = button("BitBtn_Abbort", this);
    m_skip = button("BitBtn_Skip", this);
    buttons->addWidget(m_continue);
    buttons->addStretch();
    buttons->addWidget(m_abort);
    buttons->addWidget(m_skip);
    layout->addLayout(buttons);

    // Picking a language in the box re-applies every text. applyLanguage blocks the box's signals
    // while it sets the index itself, so this connection does not loop.
    connect(
        m_language, &QComboBox::currentIndexChanged, this, &FirmwareUpdateDialog::applyLanguage);
    connect(m_continue, &QPushButton::clicked, this, &FirmwareUpdateDialog::BitBtn_ContinueClick);
    connect(m_abort, &QPushButton::clicked, this, &FirmwareUpdateDialog::BitBtn_AbbortClick);
    connect(m_skip, &QPushButton::clicked, this, &FirmwareUpdateDialog::BitBtn_SkipClick);
    // Until this call the buttons and labels have no text at all.
    applyLanguage(English);
}

void FirmwareUpdateDialog::setFirmwareVersion(const QString& version)
{
    m_firmwareVersion = version;
    // Re-applies the current language so that the caption picks up the new version, for example
    // "Important Software Update - G1.05" in English.
    applyLanguage(m_current);
}

void FirmwareUpdateDialog::setDestination(const QString& serial, const QString& network)
{
    m_serial = serial;
    // The values are only stored here; they become updater arguments when Continue is pressed.
    m_network = network;
}

void FirmwareUpdateDialog::setDestination(const SettingsRecord& settings)
{
    // The destination is taken from the settings once, here; a later change of the settings does
    // not reach a dialog that is already open.
    setDestination(
        UpdateLauncher::serialDestination(settings), UpdateLauncher::networkAddress(settings));
}

void FirmwareUpdateDialog::applyLanguage(int language)
{
    // A number outside the enum, such as the -1 an emptied combo box reports, changes nothing and
    // keeps m_current as it was.
    if (language < English || language > Espanol)
        return;
    m_current = language;
    {
        // Blocks currentIndexChanged while the box is brought into line, so a call from the
        // constructor or from setFirmwareVersion does not re-enter applyLanguage.
        const QSignalBlocker quiet(m_language);
        m_language->setCurrentIndex(language);
    }
    const Texts& t = LanguageTexts[language];
    QString caption = text(t.caption);
    // Without a version the caption is the bare title.
    if (!m_firmwareVersion.isEmpty())
        caption += QStringLiteral(" - ") + m_firmwareVersion;
    setWindowTitle(caption);
    // The error texts are not applied here; BitBtn_ContinueClick reads them from the table for
    // m_current when it needs them.
    for (int i = 0; i < 8; ++i)
        m_labels[i]->setText(text(t.labels[i]));
    m_continue->setText(text(t.continueButton));
    m_abort->setText(text(t.abortButton));
    m_skip->setText(text(t.skipButton));
}

void FirmwareUpdateDialog::BitBtn_ContinueClick()
{
    const Texts& t = LanguageTexts[m_current];
    // The destination is checked before any file is looked for, so a register that cannot be
    // reached reports the destination error even when no update file exists either.
    const QStringList destination = UpdateLauncher::destination(m_serial, m_network);
    if (destination.isEmpty()) {
        m_app.prompter().message(
            text(t.errorCaption), text(t.destinationError), Prompter::Icon::Error);
        // Cancelled equals QDialog::Rejected, so offerUpdate returns false.
        done(Cancelled);
        return;
    }
    // The folder is listed when Continue is clicked, so update files copied in while the dialog is
    // open are found.
    const auto choice = UpdateLauncher::chooseFile(
        m_firmwareVersion, UpdateLauncher::updateFiles(UpdateLauncher::updateFolder()));
    if (!choice) {
        m_app.prompter().message(text(t.errorCaption), text(t.fileError), Prompter::Icon::Error);
        done(Cancelled);
        return;
    }
    // The updater path is looked up again here rather than taken from offerUpdate's check. The
    // runner returns only once the updater has ended (the default waits without a time limit), and
    // only then does the dialog close with Ok.
    m_runner(UpdateLauncher::updaterPath(), UpdateLauncher::arguments(*choice, destination));
    done(Ok);
}

bool FirmwareUpdateDialog::offerUpdate(base::AppContext& app, const RegisterInformation& info,
    const SettingsRecord& settings, QWidget* parent, UpdateLauncher::Runner runner)
{
    // Without the updater no dialog is built and the caller gets false, the same result as the
    // abort button or a failed check.
    if (!UpdateLauncher::updaterPresent())
        return false;
    FirmwareUpdateDialog dialog(app, parent);
    // The runner and the version are set before exec(), and setting the version also sets the
    // caption; the destination comes from the settings as they are now.
    dialog.setRunner(std::move(runner));
    dialog.setFirmwareVersion(info.firmwareVersion);
    dialog.setDestination(settings);
    // Ok is returned both after Skip and after the updater has run, so true does not tell the two
    // apart; Aborted (2) and Cancelled both give false.
    return dialog.exec() == Ok;
}

} // namespace tillwise::extras

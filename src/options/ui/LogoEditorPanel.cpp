/*
 * Shows a logo picture and lets the user load a replacement, choose its size by typed pixels or by
 * a printer's width, and choose a monochrome threshold or dithering. All image work is held by a
 * `LogoWork` built from the maximum size and the stored BMP; after each change, `refresh` redraws
 * the label from `LogoWork::shown` and updates the Recalc button. Slider moves are applied only
 * once the single-shot timer runs out, and the printer list is filled on the first show.
 * `writeLogo` replaces the logo file only when `LogoWork` reports a change.
 */
#include "options/ui/LogoEditorPanel.h"

#include "base/AppContext.h"
#include "base/BoundedFile.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "options/PictureOperations.h"
#include "options/ui/PictureFileDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::options {

namespace {

// Returns a null image when the file cannot be read within the picture limit or does not decode as
// BMP.
QImage readStoredLogo(const QString& path)
{
    // An unreadable file stays where it is; the blank logo shows.
    const Result<QByteArray> bytes = BoundedFile::readAll(path, ReadLimits::Picture);
    if (!bytes)
        return {};
    return QImage::fromData(*bytes, "BMP");
}

} // namespace

LogoEditorPanel::LogoEditorPanel(base::AppContext& app, const LogoKinds::Kind& kind, QSize maximum,
    const QString& logoPath, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_kind(kind)
    , m_logoPath(logoPath)
{
    // A null image here means no stored logo; `LogoWork` receives it as it is.
    const QImage stored = readStoredLogo(logoPath);
    m_work = std::make_unique<LogoWork>(maximum, stored);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("LogoImage"));
    // The preview has a fixed size; `refresh` scales larger pictures down to fit it, keeping their
    // aspect ratio.
    m_image->setFixedSize(582, 216);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFrameShape(QFrame::Box);

    auto* load = new QPushButton(uiText(TextId::LoadNewLogo), this);
    load->setObjectName(QStringLiteral("B_logo_372"));
    load->setVisible(!uiText(TextId::LoadNewLogo).isEmpty());
    connect(load, &QPushButton::clicked, this, &LogoEditorPanel::loadNewLogo);
    auto* save = new QPushButton(uiText(TextId::SaveLogo), this);
    save->setObjectName(QStringLiteral("B_Logo_Save"));
    save->setVisible(!uiText(TextId::SaveLogo).isEmpty());
    connect(save, &QPushButton::clicked, this, &LogoEditorPanel::saveLogo);

    // Logo size.
    auto* sizeBox = new QGroupBox(uiTextOr(TextId::LogoSize, "Logo Size"), this);
    sizeBox->setObjectName(QStringLiteral("GroupBoxLogoSize"));
    m_pixel = new QRadioButton(uiTextOr(TextId::Pixel, "Pixel"), sizeBox);
    m_pixel->setObjectName(QStringLiteral("RadioButtonPixel"));
    m_pixel->setChecked(true);
    m_printer = new QRadioButton(uiTextOr(TextId::PrinterType, "Printertype"), sizeBox);
    m_printer->setObjectName(QStringLiteral("RadioButtonPrinter"));
    m_printerList = new QComboBox(sizeBox);
    m_printerList->setObjectName(QStringLiteral("ComboBoxPrinterType"));
    m_printerList->setEnabled(false);
    // Accepts zero to five digits, including an empty box; `sizeTyped` turns empty into 0 and
    // clamps values above the maximum.
    auto* digits
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), this);
    m_width = new QLineEdit(sizeBox);
    m_width->setObjectName(QStringLiteral("EditLogoWidth"));
    m_width->setValidator(digits);
    m_height = new QLineEdit(sizeBox);
    m_height->setObjectName(QStringLiteral("EditLogoHeigth"));
    m_height->setValidator(digits);
    // The boxes start at the stored logo's size, or at the maximum when there is no stored logo.
    const QSize boxes = stored.isNull() ? maximum : stored.size();
    m_width->setText(QString::number(boxes.width()));
    m_height->setText(QString::number(boxes.height()));
    auto* widthLabel = new QLabel(uiCaptionOr(TextId::Width, "Width:"), sizeBox);
    widthLabel->setObjectName(QStringLiteral("LabelLogoWidth"));
    auto* heightLabel = new QLabel(uiCaptionOr(TextId::Height, "Height:"), sizeBox);
    heightLabel->setObjectName(QStringLiteral("LabelLogoHeigth"));
    auto* maxLabel = new QLabel(uiCaptionOr(TextId::MaxValues, "Max Values"), sizeBox);
    maxLabel->setObjectName(QStringLiteral("LabelMaxValues"));
    auto* maxWidth = new QLabel(QString::number(maximum.width()) + QStringLiteral(" px"), sizeBox);
    maxWidth->setObjectName(QStringLiteral("LabelMaxWidth"));
    auto* maxHeight
        = new QLabel(QString::number(maximum.height()) + QStringLiteral(" px"), sizeBox);
    maxHeight->setObjectName(QStringLiteral("LabelMaxHeight"));
    auto* sizeLayout = new QGridLayout(sizeBox);
    sizeLayout->addWidget(m_pixel, 0, 0, 1, 2);
    sizeLayout->addWidget(widthLabel, 1, 0);
    sizeLayout->addWidget(m_width, 1, 1);
    sizeLayout->addWidget(maxWidth, 1, 2);
    sizeLayout->addWidget(heightLabel, 2, 0);
    sizeLayout->addWidget(m_height, 2, 1);
    sizeLayout->addWidget(maxHeight, 2, 2);
    sizeLayout->addWidget(maxLabel, 0, 2);
    sizeLayout->addWidget(m_printer, 3, 0, 1, 3);
    sizeLayout->addWidget(m_printerList, 4, 0, 1, 3);
    connect(m_width, &QLineEdit::textEdited, this, &LogoEditorPanel::sizeTyped);
    connect(m_height, &QLineEdit::textEdited, this, &LogoEditorPanel::sizeTyped);
    connect(m_pixel, &QRadioButton::toggled, this, &LogoEditorPanel::sizeModeChanged);
    connect(m_printerList, &QComboBox::activated, this, &LogoEditorPanel::printerChosen);

    // Conversion.
    m_convert = new QGroupBox(uiTextOr(TextId::ConvertFunction, "Convertfunction"), this);
    m_convert->setObjectName(QStringLiteral("GroupBoxConvert"));
    // Conversion stays disabled until a picture has been loaded with `loadNewLogo`.
    m_convert->setEnabled(false);
    m_monochrome = new QRadioButton(uiTextOr(TextId::Monochrome, "Monochrome"), m_convert);
    m_monochrome->setObjectName(QStringLiteral("RadioButtonMonochrom"));
    m_monochrome->setChecked(true);
    m_dithering = new QRadioButton(uiTextOr(TextId::Dithering, "Dithering"), m_convert);
    m_dithering->setObjectName(QStringLiteral("RadioButtonDithering"));
    m_threshold = new QSlider(Qt::Horizontal, m_convert);
    m_threshold->setObjectName(QStringLiteral("TrackBarThreshold"));
    m_threshold->setRange(0, 255);
    // Starts at 125 to match the label text set just below.
    m_threshold->setValue(125);
    m_thresholdLabel = new QLabel(QStringLiteral("125"), m_convert);
    m_thresholdLabel->setObjectName(QStringLiteral("LabelThreshold"));
    m_recalc = new QPushButton(uiTextOr(TextId::Recalc, "Recalc"), m_convert);
    m_recalc->setObjectName(QStringLiteral("ButtonRecalc"));
    m_recalc->setEnabled(false);
    auto* convertLayout = new QGridLayout(m_convert);
    convertLayout->addWidget(m_monochrome, 0, 0);
    convertLayout->addWidget(m_threshold, 1, 0);
    convertLayout->addWidget(m_thresholdLabel, 1, 1);
    convertLayout->addWidget(m_dithering, 2, 0);
    convertLayout->addWidget(m_recalc, 2, 1);
    connect(m_monochrome, &QRadioButton::clicked, this, &LogoEditorPanel::conversionChanged);
    connect(m_dithering, &QRadioButton::clicked, this, &LogoEditorPanel::conversionChanged);
    connect(m_threshold, &QSlider::valueChanged, this, &LogoEditorPanel::thresholdMoved);
    // Recomputes with the current settings on demand; `refresh` then decides whether the button
    // stays enabled.
    connect(m_recalc, &QPushButton::clicked, this, [this] {
        m_work->recalc();
        refresh();
    });

    m_thresholdTimer.setObjectName(QStringLiteral("Timer1"));
    // Single-shot and restarted on every slider move, so the threshold is applied only after 500
    // ms without further movement.
    m_thresholdTimer.setSingleShot(true);
    m_thresholdTimer.setInterval(500);
    connect(&m_thresholdTimer, &QTimer::timeout, this, &LogoEditorPanel::flushThreshold);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(save);
    buttons->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(sizeBox);
    side->addWidget(m_convert);
    side->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(m_image);
    left->addLayout(buttons);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(side);
    refresh();
}

LogoEditorPanel::~LogoEditorPanel() = default;

void LogoEditorPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // `showEvent` runs each time the panel is shown; the first-show setup below must run only
    // once.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_work->windowShown();
    m_printerList->clear();
    for (const auto& printer : LogoKinds::printerWidths())
        m_printerList->addItem(LogoKinds::printerName(printer));
    // Index -1 leaves no printer selected until the user picks one.
    m_printerList->setCurrentIndex(-1);
    m_recalc->setEnabled(false);
}

void LogoEditorPanel::refresh()
{
    QImage shown = m_work->shown();
    // Only pictures larger than the label are scaled; smaller ones are shown at their own size,
    // centred.
    if (shown.width() > m_image->width() || shown.height() > m_image->height())
        shown = shown.scaled(m_image->size(), Qt::KeepAspectRatio);
    m_image->setPixmap(QPixmap::fromImage(shown));
    m_recalc->setEnabled(m_work->recalcEnabled());
}

void LogoEditorPanel::loadNewLogo()
{
    QImage picture;
    // Nothing changes when no picture is chosen or it cannot be opened.
    if (!openPicture(m_app, this, picture))
        return;
    m_work->loadPicture(picture);
    // The size boxes take the size `LogoWork` shows after loading, which may differ from the
    // file's own size.
    const QSize size = m_work->shown().size();
    m_width->setText(QString::number(size.width()));
    m_height->setText(QString::number(size.height()));
    m_convert->setEnabled(true);
    const bool mono = m_work->conversion() == LogoWork::Conversion::Monochrome;
    m_threshold->setEnabled(mono);
    m_thresholdLabel->setEnabled(mono);
    refresh();
}

void LogoEditorPanel::saveLogo()
{
    // Offers a file named after the logo kind's caption plus ".bmp", in the folder of the logo
    // file, and saves the one-bit version of the shown picture.
    savePicture(m_app, this, m_work->shownMono(),
        uiCaption(m_kind.captionTextId) + QStringLiteral(".bmp"),
        QFileInfo(m_logoPath).absolutePath());
}

void LogoEditorPanel::sizeTyped()
{
    // An empty box becomes "0"; a value above the maximum is replaced in the box by the maximum,
    // e.g. with a maximum width of 576, typing 600 leaves "576" and uses 576.
    auto readBox = [](QLineEdit* box, int maximum) {
        if (box->text().isEmpty()) {
            box->setText(QStringLiteral("0"));
            return 0;
        }
        const int value = box->text().toInt();
        if (value > maximum) {
            box->setText(QString::number(maximum));
            return maximum;
        }
        return value;
    };
    const int width = readBox(m_width, m_work->maximum().width());
    const int height = readBox(m_height, m_work->maximum().height());
    // Both boxes are read on every edit, so typing in either one applies the pair together.
    m_work->setWorkingSize({ width, height });
    refresh();
}

void LogoEditorPanel::sizeModeChanged()
{
    const bool byPixel = m_pixel->isChecked();
    // Printer mode locks only the width box; the height stays editable.
    m_width->setEnabled(byPixel);
    m_printerList->setEnabled(!byPixel);
    if (byPixel)
        m_printerList->setCurrentIndex(-1);
}

void LogoEditorPanel::printerChosen(int index)
{
    // Ignores choices made outside printer mode and indices outside the printer table.
    if (!m_printer->isChecked() || index < 0 || index >= int(LogoKinds::printerWidths().size()))
        return;
    const int width = LogoKinds::printerWidth(LogoKinds::printerWidths()[size_t(index)]);
    const int maximum = m_work->maximum().width();
    // A negative width or one wider than the maximum falls back to the maximum: a printer width of
    // 832 with a maximum of 576 gives 576. `sizeTyped` then applies it together with the height.
    m_width->setText(QString::number(width < 0 || width > maximum ? maximum : width));
    sizeTyped();
}

void LogoEditorPanel::conversionChanged()
{
    const bool mono = m_monochrome->isChecked();
    m_threshold->setEnabled(mono);
    m_thresholdLabel->setEnabled(mono);
    if (mono)
        m_work->chooseMonochrome();
    else
        m_work->chooseDithering();
    refresh();
}

void LogoEditorPanel::thresholdMoved(int value)
{
    // The label updates at once and `LogoWork` stores the value; the costly apply waits for the
    // timer.
    m_thresholdLabel->setText(QString::number(value));
    m_work->setThreshold(value);
    m_thresholdTimer.start();
}

void LogoEditorPanel::flushThreshold()
{
    // Stopped here so a direct call does not leave a pending timer to apply the same threshold
    // again.
    m_thresholdTimer.stop();
    m_work->applyThreshold();
    refresh();
}

bool LogoEditorPanel::writeLogo()
{
    // Nothing changed means the file is left alone and the call succeeds.
    if (!m_work->changed())
        return true;
    // The old file is removed before the new bitmap is written; on a write failure, the error is
    // shown and false is returned.
    QFile::remove(m_logoPath);
    if (!PictureOperations::writeBitmap(m_work->shownMono(), m_logoPath)) {
        m_app.prompter().fileError(uiCaption(TextId::FileWriteError), m_logoPath);
        return false;
    }
    return true;
}

} // namespace tillwise::options

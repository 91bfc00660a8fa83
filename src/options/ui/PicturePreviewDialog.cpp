/*
 * Builds the picture preview dialog: two colour rows, a preview with its size, a picker row shown
 * while picking, and Load, Save, OK and Cancel buttons. Every setter and colour change stores its
 * value and calls refresh. refresh recomputes m_result from the loaded picture, or from a plain
 * background fill, and redraws every swatch and label, so the controls always follow the members.
 * In pick mode every button except the pressed picker is disabled. The preview's mouse events
 * reach eventFilter, and the next press ends the mode. The window placement is restored in the
 * constructor and stored in done.
 */
#include "options/ui/PicturePreviewDialog.h"

#include "base/AppContext.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "base/ui/WindowPlacement.h"
#include "options/PictureOperations.h"
#include "options/ui/PictureFileDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tillwise::base;

namespace tillwise::options {

namespace {

// Key under which the window placement is both restored and stored.
constexpr int WindowId = 28;

// The background is auto-filled so that the Window colour showColour puts in the palette is
// actually painted in the 24×24 box.
QLabel* swatch(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(24, 24);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

/// The custom colours of the colour dialog as one comma-separated text, and back.
QString customColoursText()
{
    // Alpha is masked off, so opaque red 0xFFFF0000 is written as 16711680.
    QStringList parts;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        parts << QString::number(QColorDialog::customColor(i).rgb() & 0xFFFFFF);
    return parts.join(QLatin1Char(','));
}

// Parts beyond the dialog's custom slots are ignored, and slots without a part keep their colour.
// A part that is not a number reads as 0, which is black; the default text "0" therefore sets only
// slot 0, to black.
void applyCustomColours(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(parts.at(i).toUInt()));
}

} // namespace

PicturePreviewDialog::PicturePreviewDialog(base::AppContext& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setWindowTitle(uiCaption(TextId::PicturePreview));
    // The two colour rows: label, swatch, values, colour dialog, picker.
    m_backgroundSwatch = swatch(this, "Image_PreviewBackgroundColor");
    m_backgroundValues = new QLabel(this);
    auto* backgroundButton = button(this, "Button_BackgroundColor", QStringLiteral("..."));
    m_pickBackground = button(this, "Button_ColorPickBG", QStringLiteral("+"));
    // The picker buttons are checkable so the active one shows as pressed during pick mode.
    m_pickBackground->setCheckable(true);
    m_changeBox = new QCheckBox(uiText(TextId::ChangeColor), this);
    m_changeBox->setObjectName(QStringLiteral("CheckBox_EnableChangeColor"));
    m_changeRow = new QWidget(this);
    m_changeSwatch = swatch(m_changeRow, "Image_PreviewChangeColor");
    m_changeValues = new QLabel(m_changeRow);
    auto* changeButton = button(m_changeRow, "Button_ChangeColor", QStringLiteral("..."));
    m_pickChange = button(m_changeRow, "Button_ColorPickCC", QStringLiteral("+"));
    m_pickChange->setCheckable(true);
    auto* changeLayout = new QHBoxLayout(m_changeRow);
    changeLayout->setContentsMargins(0, 0, 0, 0);
    changeLayout->addWidget(m_changeSwatch);
    changeLayout->addWidget(m_changeValues, 1);
    changeLayout->addWidget(changeButton);
    changeLayout->addWidget(m_pickChange);
    // The change-colour controls stay disabled until the check box turns them on through
    // setChangeColourOn.
    m_changeRow->setEnabled(false);
    for (QPushButton* small : { backgroundButton, m_pickBackground, changeButton, m_pickChange })
        small->setFixedWidth(36);
    auto* colours = new QGridLayout;
    colours->addWidget(new QLabel(uiCaption(TextId::BackgroundColor), this), 0, 0);
    auto* backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(m_backgroundSwatch);
    backgroundRow->addWidget(m_backgroundValues, 1);
    backgroundRow->addWidget(backgroundButton);
    backgroundRow->addWidget(m_pickBackground);
    colours->addLayout(backgroundRow, 0, 1);
    colours->addWidget(m_changeBox, 1, 0);
    colours->addWidget(m_changeRow, 1, 1);
    colours->setColumnStretch(1, 1);

    // Preview and size.
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Image_PreviewButtonImage"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(120, 100);
    // Mouse tracking delivers moves without a button held, so the picker row can follow the cursor
    // over the preview.
    m_preview->setMouseTracking(true);
    m_preview->installEventFilter(this);
    m_widthValue = new QLabel(this);
    m_widthValue->setObjectName(QStringLiteral("Label_PicWidthValue"));
    m_heightValue = new QLabel(this);
    m_heightValue->setObjectName(QStringLiteral("Label_PicHeightValue"));
    auto* sizeGrid = new QGridLayout;
    sizeGrid->addWidget(new QLabel(uiCaption(TextId::Preview), this), 0, 0, 1, 2);
    sizeGrid->addWidget(m_preview, 1, 0, 1, 2);
    sizeGrid->addWidget(new QLabel(uiCaption(TextId::WidthPx), this), 2, 0);
    sizeGrid->addWidget(m_widthValue, 2, 1);
    sizeGrid->addWidget(new QLabel(uiCaption(TextId::HeightPx), this), 3, 0);
    sizeGrid->addWidget(m_heightValue, 3, 1);

    // Picker row, shown in pick mode only.
    m_pickerRow = new QWidget(this);
    m_pickerSwatch = swatch(m_pickerRow, "Image_PreviewColorPicker");
    m_pickerValues = new QLabel(m_pickerRow);
    auto* pickerLayout = new QHBoxLayout(m_pickerRow);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addWidget(new QLabel(uiCaption(TextId::ColorPicker), m_pickerRow));
    pickerLayout->addWidget(m_pickerSwatch);
    pickerLayout->addWidget(m_pickerValues);
    // Hidden until startPick shows it.
    m_pickerRow->hide();

    auto* load = button(this, "Button_LoadImage", uiText(TextId::LoadImage));
    auto* save = button(this, "Button_SaveImage", uiText(TextId::SaveImage));
    auto* ok = button(this, "B_ok_52", uiText(TextId::Ok));
    auto* cancel = button(this, "B_cancel_53", uiText(TextId::Cancel));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(colours);
    layout->addLayout(sizeGrid);
    layout->addStretch();
    layout->addWidget(m_pickerRow);
    layout->addLayout(buttons);

    connect(backgroundButton, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(changeButton, &QPushButton::clicked, this, [this] { chooseColour(false); });
    connect(m_changeBox, &QCheckBox::toggled, this, &PicturePreviewDialog::setChangeColourOn);
    // Pressing the picker of the active mode ends the pick; otherwise it starts one for that
    // colour.
    connect(m_pickBackground, &QPushButton::clicked, this,
        [this] { m_pick == PickMode::Background ? endPick() : startPick(PickMode::Background); });
    connect(m_pickChange, &QPushButton::clicked, this,
        [this] { m_pick == PickMode::Change ? endPick() : startPick(PickMode::Change); });
    // The loaded picture is replaced only when a file was chosen and read.
    connect(load, &QPushButton::clicked, this, [this] {
        QImage picture;
        if (openPicture(m_app, this, picture))
            setLoadedPicture(picture);
    });
    // Saves the picture as currently previewed, with no suggested name or folder; the outcome is
    // not used.
    connect(save, &QPushButton::clicked, this,
        [this] { savePicture(m_app, this, m_result, QString(), QString()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    WindowPlacement::restore(m_app.windowPositions(), this, WindowId, QSize(440, 360));
    // Fills the preview and labels from the default members before the caller's setters run.
    refresh();
}

void PicturePreviewDialog::setTargetSize(QSize size)
{
    m_target = size;
    refresh();
}

void PicturePreviewDialog::setChangeColour(QColor colour)
{
    m_changeColour = colour;
    refresh();
}

void PicturePreviewDialog::setChangeColourOn(bool on)
{
    m_changeOn = on;
    // This is both the check box's toggled slot and a public setter. The comparison stops
    // setChecked from being called when the call came from the box, so a setter call re-enters at
    // most once.
    if (m_changeBox->isChecked() != on)
        m_changeBox->setChecked(on);
    m_changeRow->setEnabled(on);
    refresh();
}

void PicturePreviewDialog::setBackgroundColour(QColor colour)
{
    m_background = colour;
    refresh();
}

void PicturePreviewDialog::setLoadedPicture(const QImage& picture)
{
    // Stored as RGB32, the same format refresh uses for the plain fill.
    m_loaded = picture.convertToFormat(QImage::Format_RGB32);
    refresh();
}

void PicturePreviewDialog::showColour(QLabel* swatchLabel, QLabel* values, QColor colour)
{
    QPalette palette = swatchLabel->palette();
    palette.setColor(QPalette::Window, colour);
    swatchLabel->setPalette(palette);
    values->setText(QStringLiteral("R %1  G %2  B %3")
                        .arg(colour.red())
                        .arg(colour.green())
                        .arg(colour.blue()));
}

void PicturePreviewDialog::refresh()
{
    // Without a loaded picture the result is a target-sized fill of the background colour. With
    // one, the colour replacement runs on the loaded pixels before the picture is fitted to the
    // target.
    if (m_loaded.isNull()) {
        m_result = QImage(m_target, QImage::Format_RGB32);
        m_result.fill(m_background);
    } else {
        m_result = m_loaded;
        if (m_changeOn)
            PictureOperations::replaceColor(m_result, m_changeColour, m_background);
        PictureOperations::fitPicture(m_result, m_target, m_background);
    }
    m_preview->setPixmap(QPixmap::fromImage(m_result));
    // The fixed size is at least one pixel each way, so a target of 0×50 gives a 1×50 preview.
    m_preview->setFixedSize(m_target.expandedTo(QSize(1, 1)));
    m_widthValue->setText(QString::number(m_target.width()));
    m_heightValue->setText(QString::number(m_target.height()));
    showColour(m_backgroundSwatch, m_backgroundValues, m_background);
    showColour(m_changeSwatch, m_changeValues, m_changeColour);
}

void PicturePreviewDialog::chooseColour(bool background)
{
    // The stored custom colours are loaded into the colour dialog's slots before it opens. They
    // are read back only when a colour is chosen; Cancel returns an invalid colour and changes
    // nothing.
    applyCustomColours(m_customColours);
    const QColor chosen = QColorDialog::getColor(background ? m_background : m_changeColour, this);
    if (!chosen.isValid())
        return;
    m_customColours = customColoursText();
    (background ? m_background : m_changeColour) = chosen;
    refresh();
}

QColor PicturePreviewDialog::colourAt(QPoint point) const
{
    // A point outside the result yields an invalid colour, which the callers treat as no colour.
    if (!m_result.valid(point))
        return {};
    return QColor(m_result.pixel(point));
}

void PicturePreviewDialog::startPick(PickMode mode)
{
    m_pick = mode;
    m_pickerRow->show();
    QPushButton* pressed = mode == PickMode::Background ? m_pickBackground : m_pickChange;
    // This also covers the check box and the dialog buttons, so the pick can only end through the
    // pressed picker, a press on the preview or a press on the dialog.
    for (QAbstractButton* control : findChildren<QAbstractButton*>())
        control->setEnabled(control == pressed);
    pressed->setChecked(true);
    m_preview->setCursor(Qt::CrossCursor);
}

void PicturePreviewDialog::endPick()
{
    m_pick = PickMode::None;
    for (QAbstractButton* control : findChildren<QAbstractButton*>())
        control->setEnabled(true);
    // All buttons are enabled again, and the change row takes back the enabled state m_changeOn
    // gives it.
    m_changeRow->setEnabled(m_changeOn);
    m_pickBackground->setChecked(false);
    m_pickChange->setChecked(false);
    m_pickerRow->hide();
    m_preview->unsetCursor();
}

void PicturePreviewDialog::pickAt(QPoint point, bool leftButton)
{
    if (m_pick == PickMode::None)
        return;
    const QColor colour = colourAt(point);
    // A right or middle press, or a point outside the picture, ends the pick without taking a
    // colour.
    if (leftButton && colour.isValid())
        (m_pick == PickMode::Background ? m_background : m_changeColour) = colour;
    endPick();
    refresh();
}

bool PicturePreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Events are handled only for the preview and only while picking. Moves update the picker row;
    // a press takes the colour, and returning true keeps it from also reaching the dialog's
    // mousePressEvent.
    if (watched == m_preview && m_pick != PickMode::None) {
        if (event->type() == QEvent::MouseMove) {
            const QColor colour = colourAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (colour.isValid())
                showColour(m_pickerSwatch, m_pickerValues, colour);
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pickAt(mouse->position().toPoint(), mouse->button() == Qt::LeftButton);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PicturePreviewDialog::mousePressEvent(QMouseEvent* event)
{
    // A press elsewhere on the dialog while picking cancels the pick without taking a colour.
    if (m_pick != PickMode::None) {
        endPick();
        refresh();
    }
    QDialog::mousePressEvent(event);
}

void PicturePreviewDialog::done(int result)
{
    // accept and reject both end here, so the placement is stored however the dialog closes.
    WindowPlacement::store(m_app.windowPositions(), this, WindowId);
    QDialog::done(result);
}

} // namespace tillwise::options

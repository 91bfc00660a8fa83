/*
 * Implements the keyboard-layout editor dialog. A scrollable grid of key cells sits on the left,
 * and a side panel on the right holds zoom, level and type choices and the fields for one key. The
 * KeyboardLayout in m_layout holds all key data. The panel only mirrors the current cell through
 * showKey, and each edit goes through an apply or choose method that writes to the layout and then
 * calls refresh. The context menu is rebuilt by prepareMenu on every request, and its actions work
 * on the selection, or on the current cell, through targets and forTargets. Colour, text, picture,
 * font and key-file dialogs can be injected through Options; any left empty fall back to desktop
 * versions that remember choices between uses. Closing always passes through accept or reject,
 * which m_closing guards, and both store the window placement.
 */
#include "keyboard/ui/KeyboardEditor.h"

#include "base/AppContext.h"
#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/HelpRequest.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"
#include "base/UiTextTable.h"
#include "base/ui/HelpKey.h"
#include "base/ui/WindowPlacement.h"
#include "common/AnsiText.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyColors.h"
#include "keyboard/KeyboardTypes.h"
#include "keyboard/ui/KeyGridView.h"
#include "keyboard/ui/KeyPainter.h"
#include "options/PictureOperations.h"
#include "options/ui/PictureFileDialogs.h"
#include "options/ui/PicturePreviewDialog.h"
#include "store/ApplicationConfig.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <climits>

using namespace tillwise::base;

namespace tillwise::keyboard {

namespace {

// Codes offered by the system-key combo. Combo index i stands for kSystemCodes[i], and showKey
// searches this array to map a stored code back to an index. Index 0 holds code 0.
constexpr int kSystemCodes[] = { 0, 13, 14, 8, 9, 19, 20, 23, 18, 24, 21, 22, 26, 27 };

// Removes every mnemonic ampersand, so "Back&ground Color" becomes "Background Color" for window
// titles and captions.
QString withoutAmpersand(const QString& text)
{
    QString plain = text;
    return plain.remove(QLatin1Char('&'));
}

// Uses the English fallback whenever the UI text table returns an empty string for id.
QString textOr(int id, const char* english)
{
    const QString text = uiText(id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

// The fixed-function list: digits, "00", "000", "x", ".", then the table rows with each
// member of a numbered family listed.
QList<QPair<QString, int>> fixedFunctionList()
{
    // Pairs of display text and key code, in combo order. showKey copies the codes into
    // m_functionCodes so that a combo index maps straight to a code. The digit keys get codes 48
    // through 57.
    QList<QPair<QString, int>> list;
    for (int digit = 0; digit <= 9; ++digit)
        list.append({ QString::number(digit), 48 + digit });
    list.append({ QStringLiteral("00"), 6 });
    list.append({ QStringLiteral("000"), 7 });
    list.append({ QStringLiteral("x"), 2 });
    list.append({ QStringLiteral("."), 29 });
    // Each row covers the inclusive range code..lastCode. A row whose lastCode equals its code
    // adds one entry, and a row whose lastCode is below its code adds none.
    for (const KeyCodes::FixedFunction& row : KeyCodes::fixedFunctions()) {
        for (int code = row.code; code <= row.lastCode; ++code)
            list.append({ KeyCodes::defaultKeyText(code), code });
    }
    return list;
}

// The key kind list entry of a code: 0 ("Fixed Function") or the kind with the code's base.
int kindIndexOf(int code)
{
    // Zero or negative codes, fixed-function codes and codes whose kind is 0 all land on entry 0.
    if (code <= 0 || KeyCodes::findFixedFunction(code) || KeyCodes::keyKindOfCode(code) == 0)
        return 0;
    // Otherwise the code's offset is compared with each kind's base, and the first match gives the
    // combo index. With no match the result falls back to 0.
    const int base = KeyCodes::codeOffset(code);
    const auto kinds = KeyCodes::keyKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].base == base)
            return int(i);
    }
    return 0;
}

/// What the desktop's dialogs keep from one use to the next.
struct DialogMemory {
    // Copied into QColorDialog's static custom slots before each use and read back afterwards.
    QList<QColor> customColours;
    // The preview dialog's own custom-colour state, kept in the dialog's string form.
    QString previewCustomColours;
    // Starts as white and the change option starts off until a preview is accepted.
    QColor changeColour = Qt::white;
    bool changeOn = false;
};

// Loads the remembered custom colours into the dialog's slots, then reads every slot back even on
// cancel, so custom colours edited in a cancelled dialog are kept. An invalid colour, meaning
// cancel, gives nullopt.
std::optional<QColor> askColour(QList<QColor>& custom, QWidget* parent, const QColor& current)
{
    for (int i = 0; i < custom.size(); ++i)
        QColorDialog::setCustomColor(i, custom.at(i));
    const QColor chosen = QColorDialog::getColor(current, parent);
    custom.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        custom << QColorDialog::customColor(i);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

// Shows the key's lines joined by newlines in one plain text editor and gives nullopt on cancel.
std::optional<QStringList> askUserText(QWidget* parent, const QStringList& lines)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(withoutAmpersand(textOr(785, "&User Defined Text")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("UserText"));
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    layout->addWidget(memo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Splits on newlines and keeps at most the first four lines. Empty text gives a list with one
    // empty line.
    return memo->toPlainText().split(QLatin1Char('\n')).mid(0, 4);
}

// Gives a null image when opening fails or is cancelled; callers test isNull.
QImage askPicture(base::AppContext& app, QWidget* parent)
{
    QImage picture;
    if (!options::openPicture(app, parent, picture))
        return {};
    return picture;
}

// The choices of the preview dialog are kept from one use to the next.
QImage askPreview(base::AppContext& app, DialogMemory& memory, QWidget* parent, QSize size,
    const QColor& background)
{
    // Returns a null image on cancel and leaves the memory untouched. The memory is written only
    // after the dialog is accepted.
    options::PicturePreviewDialog dialog(app, parent);
    dialog.setCustomColours(memory.previewCustomColours);
    dialog.setTargetSize(size);
    dialog.setChangeColour(memory.changeColour);
    dialog.setChangeColourOn(memory.changeOn);
    dialog.setBackgroundColour(background);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    memory.previewCustomColours = dialog.customColours();
    memory.changeColour = dialog.changeColour();
    memory.changeOn = dialog.changeColourOn();
    return dialog.result();
}

// Touch layouts offer only four point sizes, and only the size of the current font changes. Other
// layouts get the full font dialog. Cancel gives nullopt.
std::optional<QFont> askFont(QWidget* parent, const QFont& current, bool touch)
{
    if (touch) {
        const QStringList sizes = { QStringLiteral("12"), QStringLiteral("14"),
            QStringLiteral("16"), QStringLiteral("18") };
        bool ok = false;
        const QString chosen
            = QInputDialog::getItem(parent, withoutAmpersand(textOr(304, "Font &Type")),
                withoutAmpersand(textOr(304, "Font &Type")), sizes,
                int(sizes.indexOf(QString::number(current.pointSize()))), false, &ok);
        if (!ok)
            return std::nullopt;
        QFont font = current;
        font.setPointSize(chosen.toInt());
        return font;
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

// The save dialog always filters on the newer extension. The open dialog also accepts the older
// one, but only when no start folder is given. Cancel gives an empty path.
QString askKeyFile(QWidget* parent, bool save, const QString& suggested, const QString& folder)
{
    const QString title = QStringLiteral("Varenta Keyboard File");
    if (save)
        return QFileDialog::getSaveFileName(
            parent, title, suggested, QStringLiteral("Varenta Keyboard File (*.vkb2)"));
    return QFileDialog::getOpenFileName(parent, title, folder,
        folder.isEmpty() ? QStringLiteral("Varenta Keyboard File (*.vkb *.vkb2)")
                         : QStringLiteral("Varenta Keyboard File (*.vkb2)"));
}

// "DefaultKeyboards" beside the program.
QString defaultKeyboardsFolder()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("DefaultKeyboards"));
}

} // namespace

// The colour and preview lambdas share one DialogMemory through shared_ptr, so remembered choices
// live as long as any copy of these Dialogs. app is captured by reference and must outlive them.
KeyboardEditor::Dialogs KeyboardEditor::Dialogs::desktop(base::AppContext& app)
{
    const auto memory = std::make_shared<DialogMemory>();
    return Dialogs {
        [memory](QWidget* parent, const QColor& current) {
            return askColour(memory->customColours, parent, current);
        },
        askUserText,
        [&app](QWidget* parent) { return askPicture(app, parent); },
        [&app, memory](QWidget* parent, QSize size, const QColor& background) {
            return askPreview(app, *memory, parent, size, background);
        },
        askFont,
        askKeyFile,
    };
}

KeyboardEditor::KeyboardEditor(
    base::AppContext& app, store::ApplicationConfig& config, Options options, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_config(config)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("KeyForm"));
    // Every dialog slot the caller left empty is filled from the desktop set, so later code can
    // call any slot without testing it.
    const Dialogs desktop = Dialogs::desktop(app);
    Dialogs& dialogs = m_options.dialogs;
    if (!dialogs.colour)
        dialogs.colour = desktop.colour;
    if (!dialogs.userText)
        dialogs.userText = desktop.userText;
    if (!dialogs.picture)
        dialogs.picture = desktop.picture;
    if (!dialogs.preview)
        dialogs.preview = desktop.preview;
    if (!dialogs.font)
        dialogs.font = desktop.font;
    if (!dialogs.keyFile)
        dialogs.keyFile = desktop.keyFile;
    KeyboardLayout::Options layoutOptions;
    layoutOptions.applicationPath = m_options.applicationPath;
    layoutOptions.extra = m_options.extra;
    m_layout = std::make_unique<KeyboardLayout>(config, layoutOptions);
    // The layout is opened before any widget exists. A failure is reported only at the end, once
    // the window is fully built.
    const Status opened = m_layout->open();

    QString caption = withoutAmpersand(textOr(11, "&Keyboard"));
    if (m_options.extraLevelsExist)
        caption += QStringLiteral(": ")
            + withoutAmpersand(m_options.extra ? textOr(950, "&Extra Keyboard")
                                               : textOr(949, "&Standard Keyboard"));
    setWindowTitle(caption);

    // setWidget makes the scroll area own the grid. The grid keeps its own size (not
    // widget-resizable) so that zoom changes scroll rather than squeeze it.
    m_grid = new KeyGridView(*m_layout);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_grid);
    m_scroll->setWidgetResizable(false);
    // Each change of the current cell re-mirrors that cell into the panel.
    m_grid->currentChanged = [this](int, int) { showKey(); };
    // prepareMenu leaves the menu empty for cells that are neither keys nor screen areas, and then
    // nothing pops up.
    m_grid->menuRequested = [this](int row, int column, QPoint at) {
        prepareMenu(row, column);
        if (!m_menu->actions().isEmpty())
            m_menu->popup(at);
    };

    buildMenu();
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("RightPanel"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Creates m_zoom, m_print and the other panel widgets that the code below and fillTypes rely
    // on, so it must run before them.
    buildPanel();
    // buildPanel filled the panel layout held as the widget's layout below.
    auto* panel = findChild<QWidget*>(QStringLiteral("KeyPanel"));
    rightLayout->addWidget(panel);

    auto* top = new QHBoxLayout;
    top->addWidget(m_scroll, 1);
    top->addWidget(right);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_position = new QLabel(m_status);
    m_position->setObjectName(QStringLiteral("StatusPosition"));
    m_position->setMinimumWidth(50);
    m_message = new QLabel(m_status);
    m_status->addWidget(m_position);
    m_status->addWidget(m_message, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(m_status);

    // Each keyboard type has its own window id, so placement and zoom are remembered per type.
    const int windowId = WindowIdBase + m_layout->type();
    const int storedZoom = m_app.windowPositions().readExtra(windowId);
    // A stored zoom outside the slider's 40–200 range, including the negative value meaning
    // nothing stored, is replaced by the type's default.
    m_zoom->setValue(storedZoom >= 40 && storedZoom <= 200
            ? storedZoom
            : KeyboardGrid::defaultZoom(m_layout->type()));
    // Called directly because setValue emits valueChanged only when the value actually changes,
    // and the label and grid must be set either way.
    zoomChanged(m_zoom->value());
    WindowPlacement::restore(
        m_app.windowPositions(), this, windowId, KeyboardGrid::defaultWindowSize(m_layout->type()));
    // Keeps the minimum size at most 700 by 550 pixels.
    setMinimumSize(qMin(700, minimumWidth()), qMin(550, minimumHeight()));
    if (storedZoom < 0) {
        // Nothing stored: wide enough for the whole keyboard where the screen allows.
        const int frame
            = 2 * m_scroll->frameWidth() + 24 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Frame allowance: both scroll-area frames, a fixed 24 pixels and one scrollbar width,
        // added to both dimensions.
        const QSize whole(m_grid->sizeHint().width() + right->sizeHint().width() + frame,
            m_grid->sizeHint().height() + m_status->sizeHint().height() + frame);
        // Only ever grows the window, and never past 1250 by 780 pixels.
        resize(size().expandedTo(whole.boundedTo(QSize(1250, 780))));
    }

    // Start on the bottom-left cell.
    selectCell(m_layout->rows() - 1, 0);
    if (!opened.ok())
        showIfFailed(m_app.prompter(), opened);
}

KeyboardEditor::~KeyboardEditor() = default;

void KeyboardEditor::buildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("KeyPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* zoomRow = new QHBoxLayout;
    m_zoom = new QSlider(Qt::Vertical, panel);
    m_zoom->setObjectName(QStringLiteral("TB_scale"));
    // Same range that the constructor's check on the stored zoom uses. Inverted appearance puts
    // the minimum, 40, at the top of the vertical slider.
    m_zoom->setRange(40, 200);
    m_zoom->setTickInterval(10);
    m_zoom->setSingleStep(10);
    m_zoom->setPageStep(10);
    m_zoom->setTickPosition(QSlider::TicksRight);
    m_zoom->setInvertedAppearance(true);
    m_zoom->setMinimumHeight(80);
    m_zoomLabel = new QLabel(QStringLiteral("100%"), panel);
    m_zoomLabel->setObjectName(QStringLiteral("L_scale"));
    // Zoom follows the slider live while it is dragged.
    connect(m_zoom, &QSlider::valueChanged, this, [this](int value) { zoomChanged(value); });

    auto* buttons = new QVBoxLayout;
    auto makeButton = [&](const char* name, int id, const char* english) {
        auto* button = new QPushButton(textOr(id, english), panel);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
        return button;
    };
    QPushButton* ok = makeButton("B_ok_52", 52, "OK");
    QPushButton* cancel = makeButton("B_cancel_53", 53, "Cancel");
    QPushButton* help = makeButton("B_help_54", 54, "&Help");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &KeyboardEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &KeyboardEditor::reject);
    // A help callback in the options overrides the application's help. The button and F1 both use
    // it.
    const auto showTopic = [this] {
        if (m_options.help)
            m_options.help(HelpTopic);
        else
            m_app.showHelp(HelpTopic);
    };
    connect(help, &QPushButton::clicked, this, showTopic);
    HelpKey::onF1(this, showTopic);
    buttons->addStretch();
    zoomRow->addWidget(m_zoom);
    zoomRow->addWidget(m_zoomLabel);
    zoomRow->addLayout(buttons, 1);
    column->addLayout(zoomRow);

    // Same wording as the window caption, but with the mnemonic kept so the buddy combo gets a
    // shortcut.
    m_levelLabel = new QLabel(m_options.extraLevelsExist
            ? (m_options.extra ? textOr(950, "&Extra Keyboard") : textOr(949, "&Standard Keyboard"))
            : textOr(11, "&Keyboard"),
        panel);
    m_levelLabel->setObjectName(QStringLiteral("L_keyboard_11"));
    m_levels = new QComboBox(panel);
    m_levels->setObjectName(QStringLiteral("CB_keyboard"));
    m_levelLabel->setBuddy(m_levels);
    m_name = new QLineEdit(panel);
    m_name->setObjectName(QStringLiteral("E_name"));
    auto* choices = new QFormLayout;
    choices->setRowWrapPolicy(QFormLayout::WrapLongRows);
    choices->addRow(m_levelLabel, m_levels);
    choices->addRow(m_name);
    // activated fires only on user choice, so the setCurrentIndex in fillLevels never calls back
    // into levelChosen.
    connect(m_levels, &QComboBox::activated, this, [this](int index) { levelChosen(index); });
    // textEdited ignores programmatic setText, so fillLevels does not write the name back into the
    // layout.
    connect(m_name, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_layout->setLevelName(text); });

    auto* typeLabel = new QLabel(textOr(311, "Keyboard Type"), panel);
    typeLabel->setObjectName(QStringLiteral("L_boardtype_311"));
    m_types = new QComboBox(panel);
    m_types->setObjectName(QStringLiteral("CB_boardtype"));
    m_types->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_types->setMinimumContentsLength(12);
    typeLabel->setBuddy(m_types);
    choices->addRow(typeLabel);
    choices->addRow(m_types);
    column->addLayout(choices);
    connect(m_types, &QComboBox::activated, this, [this](int index) { typeChosen(index); });

    auto* edit = new QPushButton(textOr(783, "&Edit Properties"), panel);
    edit->setObjectName(QStringLiteral("B_edit_783"));
    // Opens the same menu as a right-click, for the current cell, at the mouse pointer.
    connect(edit, &QPushButton::clicked, this, [this] {
        prepareMenu(m_grid->currentRow(), m_grid->currentColumn());
        if (!m_menu->actions().isEmpty())
            m_menu->popup(QCursor::pos());
    });
    m_print = new QPushButton(textOr(317, "&Print Keyboard"), panel);
    m_print->setObjectName(QStringLiteral("B_print_317"));
    connect(m_print, &QPushButton::clicked, this, [this] { printClicked(); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(edit);
    actions->addWidget(m_print);
    column->addLayout(actions);

    auto* info = new QGroupBox(textOr(305, "Key Info"), panel);
    info->setObjectName(QStringLiteral("G_info_305"));
    auto* form = new QFormLayout(info);
    auto addLabelled = [&](const char* labelName, int id, const char* english, QWidget* field) {
        auto* label = new QLabel(textOr(id, english), info);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(field);
        form->addRow(label, field);
        return label;
    };
    m_keyNumber = new QComboBox(info);
    m_keyNumber->setObjectName(QStringLiteral("CB_keyno"));
    addLabelled("L_keyno_306", 306, "Key#", m_keyNumber);
    m_keyCode = new QLineEdit(info);
    m_keyCode->setObjectName(QStringLiteral("E_keycode"));
    m_keyCode->setMaxLength(5);
    addLabelled("L_keycode_315", 315, "Key Code", m_keyCode);
    m_kind = new QComboBox(info);
    m_kind->setObjectName(QStringLiteral("CB_type"));
    // Items are added in keyKinds order, so the combo index is the kind index used by kindIndexOf
    // and applyTypeChoice.
    for (const KeyCodes::KeyKind& kind : KeyCodes::keyKinds())
        m_kind->addItem(withoutAmpersand(uiText(kind.textId)));
    addLabelled("L_type_307", 307, "Type", m_kind);
    m_pluCode = new QLineEdit(info);
    m_pluCode->setObjectName(QStringLiteral("E_code"));
    m_pluLabel = addLabelled("L_code_173", 173, "Code#", m_pluCode);
    m_functionNumber = new QComboBox(info);
    m_functionNumber->setObjectName(QStringLiteral("CB_funcno"));
    m_functionNumber->setEditable(true);
    addLabelled("L_func_308", 308, "Function", m_functionNumber);
    m_function = new QComboBox(info);
    m_function->setObjectName(QStringLiteral("CB_func"));
    m_function->setMaxVisibleItems(20);
    m_function->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_function->setMinimumContentsLength(10);
    form->addRow(m_function);
    m_system = new QComboBox(info);
    m_system->setObjectName(QStringLiteral("CB_sys"));
    // Items follow kSystemCodes order, so the combo index maps to the code at the same position.
    for (int code : kSystemCodes)
        m_system->addItem(KeyCodes::systemCodeText(quint8(code)));
    m_systemLabel = addLabelled("L_sys_309", 309, "System Key", m_system);
    m_ascii = new QLineEdit(info);
    m_ascii->setObjectName(QStringLiteral("E_ascii"));
    // Two characters are allowed, but applyAscii uses only the last one.
    m_ascii->setMaxLength(2);
    m_asciiLabel = addLabelled("L_ascii_310", 310, "Ascii Key", m_ascii);
    column->addWidget(info);
    column->addStretch();
    panel->setMinimumWidth(182);

    // Key numbers that have no place on the current type are ignored.
    connect(m_keyNumber, &QComboBox::activated, this, [this](int index) {
        int row = 0;
        int col = 0;
        if (KeyboardGrid::placeOfKey(m_layout->type(), index, &row, &col))
            selectCell(row, col);
    });
    // Enter fires returnPressed and then editingFinished. applyCode ends in showKey, which clears
    // the modified flag, so the second handler does not apply the code again.
    connect(m_keyCode, &QLineEdit::returnPressed, this,
        [this] { applyCode(m_keyCode->text().toInt()); });
    connect(m_keyCode, &QLineEdit::editingFinished, this, [this] {
        // m_filling stops focus changes during showKey from applying a half-filled code.
        if (!m_filling && m_keyCode->isModified())
            applyCode(m_keyCode->text().toInt());
    });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { applyTypeChoice(index); });
    connect(
        m_function, &QComboBox::activated, this, [this](int index) { applyFunctionChoice(index); });
    connect(m_functionNumber->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { applyFunctionNumber(); });
    connect(m_pluCode, &QLineEdit::returnPressed, this, [this] { applyPluCode(); });
    connect(m_system, &QComboBox::activated, this, [this](int index) { applySystemChoice(index); });
    connect(
        m_ascii, &QLineEdit::textEdited, this, [this](const QString& text) { applyAscii(text); });

    // Both need the combos, the name field and m_print, all created above.
    fillLevels();
    fillTypes();
}

void KeyboardEditor::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PO_KeyInfo"));
}

// Items are numbered from 1, while the layout's level is zero-based and is used as the combo
// index.
void KeyboardEditor::fillLevels()
{
    m_levels->clear();
    for (int level = 1; level <= m_layout->levelCount(); ++level)
        m_levels->addItem(QString::number(level));
    m_levels->setCurrentIndex(m_layout->level());
    // Level controls appear only for extra layouts or when there are at least two levels. The name
    // field also needs a positive name length.
    const bool levels = m_layout->extra() || m_layout->levelCount() >= 2;
    m_levelLabel->setVisible(levels);
    m_levels->setVisible(levels);
    m_name->setVisible(levels && m_layout->levelNameLength() > 0);
    // Clamped to at least 1 even when the layout has no name length; the field is hidden in that
    // case.
    m_name->setMaxLength(qMax(1, m_layout->levelNameLength()));
    m_name->setText(m_layout->levelName());
}

void KeyboardEditor::fillTypes()
{
    m_types->clear();
    // For model family '2' outside service mode and outside extra layouts, only types 11, 17, 21
    // and 22 are listed. Everywhere else, types 11 and 17 appear only in service mode.
    const bool smallSeries
        = m_config.modelFamily() == '2' && !m_options.serviceMode && !m_options.extra;
    for (int type = 0; type < KeyboardTypes::TypeCount; ++type) {
        const bool listed = smallSeries ? (type == 11 || type == 17 || type == 21 || type == 22)
                                        : (m_options.serviceMode || (type != 11 && type != 17));
        if (listed)
            m_types->addItem(uiText(KeyboardTypes::keyboardTypeInfo(type).nameTextId), type);
    }
    // If the layout's type is not listed, the layout is switched to the first listed type. If
    // nothing is listed, the index stays -1.
    int index = m_types->findData(m_layout->type());
    if (index < 0 && m_types->count() > 0) {
        index = 0;
        m_layout->changeType(m_types->itemData(0).toInt());
    }
    m_types->setCurrentIndex(index);
    // Extra layouts cannot change type. Printing is disabled for touch layouts, matching print
    // returning false for them.
    m_types->setEnabled(!m_options.extra);
    m_print->setEnabled(!m_layout->touch());
    m_keyNumber->clear();
    // The key-number list is rebuilt to the current type's length, so its indices match keyIndex
    // values.
    for (int number = 1; number <= KeyboardTypes::keyNumberListLength(m_layout->type()); ++number)
        m_keyNumber->addItem(QString::number(number));
}

// Drops any multi-selection, then scrolls until the cell's centre is visible.
void KeyboardEditor::selectCell(int row, int column)
{
    m_grid->clearSelection();
    m_grid->setCurrent(row, column);
    m_scroll->ensureVisible(
        m_grid->cellRect(row, column).center().x(), m_grid->cellRect(row, column).center().y());
}

void KeyboardEditor::showKey()
{
    // Held true for the whole fill so that editingFinished handlers ignore the programmatic
    // changes.
    m_filling = true;
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // keyIndex is negative for cells that are not keys, which disables the code and function
    // fields below.
    const int index = m_layout->keyIndex(row, column);
    const int code = m_layout->keyCode(row, column);
    const auto position = KeyboardTypes::positionOfKey(m_layout->type(), index);
    // Prints rowFromBottom after "X:" and column after "Y:". Cells without a key position show
    // nothing.
    m_position->setText(position
            ? QStringLiteral("X: %1 Y: %2").arg(position->rowFromBottom).arg(position->column)
            : QString());
    m_keyNumber->setCurrentIndex(index);
    // Code 0 shows an empty field, and clearing the modified flag marks the text as mirrored
    // rather than typed.
    m_keyCode->setText(code == 0 ? QString() : QString::number(code));
    m_keyCode->setModified(false);
    // A code above PluBase, when the names keep PLU codes, shows the PLU field in place of the
    // function number and disables both code entry and the function list.
    const bool plu = code > KeyCodes::PluBase && m_layout->names().pluCodesKept();
    m_pluCode->setText(plu ? m_layout->names().pluCode(code) : QString());
    m_pluCode->setVisible(plu);
    m_pluLabel->setVisible(plu);
    m_functionNumber->setVisible(!plu);
    m_keyCode->setEnabled(!plu && index >= 0);
    m_function->setEnabled(!plu && index >= 0);
    const int kind = kindIndexOf(code);
    m_kind->setCurrentIndex(kind);
    // Shows the code minus its kind offset. With an offset of 1000, code 1005 shows 5. Fixed
    // functions and code 0 show nothing.
    m_functionNumber->setEditText(
        code == 0 || kind == 0 ? QString() : QString::number(code - KeyCodes::codeOffset(code)));
    // The function list is rebuilt only when the kind changes; m_functionKind caches the kind the
    // list was built for. m_functionCodes stays parallel to the combo items.
    if (m_functionKind != kind) {
        m_functionKind = kind;
        m_function->clear();
        m_functionCodes.clear();
        if (kind == 0) {
            for (const auto& [name, value] : fixedFunctionList()) {
                m_function->addItem(name);
                m_functionCodes << value;
            }
        } else {
            const int base = KeyCodes::keyKinds()[size_t(kind)].base;
            // The name file of a kind is found from the kind of its first code, base + 1.
            const int file = KeyCodes::keyKindOfCode(base + 1);
            // At most 3000 entries are listed, however many records the file has.
            const qint64 count = qMin<qint64>(m_layout->names().recordCount(file), 3000);
            for (int number = 1; number <= count; ++number) {
                m_function->addItem(m_layout->names().cellText(base + number));
                m_functionCodes << base + number;
            }
        }
    }
    // indexOf gives -1 when the code is not in the list, for example past entry 3000, and that
    // leaves the combo with no selection.
    m_function->setCurrentIndex(int(m_functionCodes.indexOf(code)));
    // Keys whose system code follows the key code hide the system and ascii fields. On level 0
    // such a key's stored system code is brought in line with the key code.
    const bool followsCode = KeyCodes::systemCodeFollowsKeyCode(code);
    const quint8 system = m_layout->systemCode(row, column);
    m_systemLabel->setVisible(!followsCode);
    m_system->setVisible(!followsCode);
    m_asciiLabel->setVisible(!followsCode);
    m_ascii->setVisible(!followsCode);
    if (followsCode && m_layout->level() == 0 && index >= 0 && system != code)
        m_layout->setSystemCode(row, column, quint8(code));
    // System codes 1 to 31 select the matching combo entry; a code missing from the table leaves
    // entry 0. Only 18 also shows "BS" in the ascii field.
    if (system > 0 && system < 32) {
        int at = 0;
        for (int i = 0; i < int(std::size(kSystemCodes)); ++i)
            at = kSystemCodes[i] == system ? i : at;
        m_system->setCurrentIndex(at);
        m_ascii->setText(system == 18 ? QStringLiteral("BS") : QString());
    } else {
        // Code 0 and codes of 32 or more select entry 0, and the ascii field shows the code's
        // text, or nothing for 0.
        m_system->setCurrentIndex(0);
        m_ascii->setText(system == 0 ? QString() : KeyCodes::systemCodeText(system));
    }
    m_filling = false;
}

void KeyboardEditor::refresh()
{
    // Repaints the grid and re-mirrors the current cell, so the panel always shows what the layout
    // actually holds after an edit.
    m_grid->update();
    showKey();
}

void KeyboardEditor::applyCode(int code)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // Cells that are not keys cannot take a code.
    if (m_layout->keyIndex(row, column) < 0)
        return;
    // A rejected code is reported, but refresh still runs so the fields return to the stored
    // value.
    const Status applied = m_layout->setKeyCode(row, column, code);
    if (!applied.ok())
        m_app.prompter().message(QString(), applied.error().text, Prompter::Icon::Error);
    refresh();
}

void KeyboardEditor::applyTypeChoice(int index)
{
    if (index < 0 || size_t(index) >= KeyCodes::keyKinds().size())
        return;
    // Choosing a kind assigns that kind's first code, base + 1.
    applyCode(KeyCodes::keyKinds()[size_t(index)].base + 1);
}

void KeyboardEditor::applyFunctionChoice(int index)
{
    // Relies on m_functionCodes running parallel to the function combo.
    if (index >= 0 && index < m_functionCodes.size())
        applyCode(m_functionCodes.at(index));
}

void KeyboardEditor::applyFunctionNumber()
{
    // Text that is not a number gives 0 and is rejected. With kind 0 the base is 0, so the number
    // is taken as the raw code.
    const int number = m_functionNumber->currentText().toInt();
    const int kind = m_kind->currentIndex();
    const int base = kind > 0 ? KeyCodes::keyKinds()[size_t(kind)].base : 0;
    if (number <= 0) {
        m_app.prompter().message(QString(), textOr(216, "Invalid Keycode"), Prompter::Icon::Error);
        return;
    }
    applyCode(base + number);
}

void KeyboardEditor::applyPluCode()
{
    const QString digits = m_pluCode->text().trimmed();
    const std::optional<int> code = m_layout->names().pluKeyOf(digits.toLatin1());
    // An empty entry and an unknown PLU each give their own message, then showKey puts back the
    // stored value.
    if (digits.isEmpty()) {
        m_app.prompter().message(QString(), textOr(423, "Invalid Entry"), Prompter::Icon::Error);
        showKey();
        return;
    }
    if (!code) {
        m_app.prompter().message(
            textOr(206, "Entry Error"), textOr(217, "Not Found !!"), Prompter::Icon::Error);
        showKey();
        return;
    }
    applyCode(*code);
}

void KeyboardEditor::applySystemChoice(int index)
{
    if (index < 0 || index >= int(std::size(kSystemCodes)))
        return;
    // Writes only the current cell, not the selection, then refreshes.
    m_layout->setSystemCode(
        m_grid->currentRow(), m_grid->currentColumn(), quint8(kSystemCodes[index]));
    refresh();
}

void KeyboardEditor::applyAscii(const QString& text)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // Only the last typed character is encoded, and its first byte is stored; empty text stores 0.
    // Only the grid repaints, so the field is not rewritten while the user types.
    const QByteArray bytes = AnsiText::encode(text.right(1));
    m_layout->setSystemCode(row, column, bytes.isEmpty() ? 0 : quint8(bytes.at(0)));
    m_grid->update();
}

QList<QPair<int, int>> KeyboardEditor::targets() const
{
    QList<QPair<int, int>> cells;
    auto add = [&](int row, int column) {
        // Each cell is moved to the cell that carries its span. Cells that are not keys are
        // dropped, and so are duplicates, so a span selected through several of its cells is
        // edited once.
        m_layout->spanCarrier(&row, &column);
        if (m_layout->keyIndex(row, column) >= 0 && !cells.contains({ row, column }))
            cells.append({ row, column });
    };
    // Without a selection the current cell is the only target. Otherwise the targets follow
    // selection order.
    if (m_grid->selection().empty()) {
        add(m_grid->currentRow(), m_grid->currentColumn());
    } else {
        for (const auto& [row, column] : m_grid->selection())
            add(row, column);
    }
    return cells;
}

void KeyboardEditor::forTargets(const std::function<void(int, int)>& action)
{
    for (const auto& [row, column] : targets())
        action(row, column);
    // One refresh after all targets, not one per cell.
    refresh();
}

void KeyboardEditor::chooseColour(bool background)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    const int area = KeyboardGrid::screenArea(m_layout->type(), row, column);
    // Screen-area cells colour their whole area, ignore the selection, and only repaint.
    if (area >= 0) {
        const QColor current
            = background ? m_layout->areaBackground(area) : m_layout->areaText(area);
        if (const auto chosen = m_options.dialogs.colour(this, current))
            m_layout->setAreaColour(area, background, *chosen);
        m_grid->update();
        return;
    }
    const KeyRecord record = m_layout->record(row, column);
    // The colour model decides storage. Palette332 stores the nearest 332 index, VgaPalette the
    // nearest of 256 entries, and any other model a COLORREF value. The current colour is
    // converted back to a display colour before the dialog opens.
    const auto model = KeyboardTypes::keyboardTypeInfo(m_layout->type()).colourModel;
    const QColor current = KeyColors::displayColour(
        background ? record.background() : record.textColour(), model, background);
    const auto chosen = m_options.dialogs.colour(this, current);
    if (!chosen)
        return;
    quint32 stored = KeyColors::toColorRef(*chosen);
    if (model == KeyboardTypes::ColourModel::Palette332)
        stored = quint32(KeyColors::nearest332(*chosen));
    else if (model == KeyboardTypes::ColourModel::VgaPalette) {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < 256; ++i) {
            const QColor entry = KeyColors::vgaPalette(i);
            // Distance is the sum of absolute channel differences. Because the comparison is
            // strict, a tie keeps the lower index.
            const int distance = qAbs(entry.red() - chosen->red())
                + qAbs(entry.green() - chosen->green()) + qAbs(entry.blue() - chosen->blue());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        stored = quint32(best);
    }
    forTargets([&](int r, int c) {
        if (background)
            m_layout->setBackground(r, c, stored);
        else
            m_layout->setTextColour(r, c, stored);
    });
}

void KeyboardEditor::chooseFont()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    const KeyRecord record = m_layout->record(row, column);
    QFont current(QString::fromLatin1(record.fontName()));
    // Touch layouts take the point size from the size code. Others use sizeFlags as the size, with
    // a minimum of 1.
    current.setPointSize(m_layout->touch() ? KeyRecord::pointsOfSizeCode(record.sizeCode())
                                           : qMax(1, int(record.sizeFlags())));
    current.setBold(record.fontStyle() & KeyRecord::Bold);
    current.setItalic(record.fontStyle() & KeyRecord::Italic);
    const auto chosen = m_options.dialogs.font(this, current, m_layout->touch());
    if (!chosen)
        return;
    // Underline and strike-out come from the chosen font, though the initial font sets only bold
    // and italic.
    quint8 style = 0;
    style |= chosen->bold() ? KeyRecord::Bold : 0;
    style |= chosen->italic() ? KeyRecord::Italic : 0;
    style |= chosen->underline() ? KeyRecord::Underline : 0;
    style |= chosen->strikeOut() ? KeyRecord::StrikeOut : 0;
    forTargets([&](int r, int c) {
        // The family is encoded and cut to 40 bytes. Each target keeps its own character set and
        // text colour.
        const KeyRecord own = m_layout->record(r, c);
        m_layout->setFont(r, c, AnsiText::encode(chosen->family()).left(40), chosen->pointSize(),
            style, own.characterSet(), own.textColour());
    });
}

void KeyboardEditor::chooseUserText()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    QStringList lines;
    for (const QByteArray& line : m_layout->record(row, column).lines())
        lines << AnsiText::decode(line);
    // Trailing empty lines are dropped before editing, so the editor ends at the last line that
    // has text.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const auto chosen = m_options.dialogs.userText(this, lines);
    if (!chosen)
        return;
    forTargets([&](int r, int c) { m_layout->setUserText(r, c, *chosen); });
}

void KeyboardEditor::choosePicture()
{
    QImage picture = m_options.dialogs.picture(this);
    if (picture.isNull())
        return;
    // The picture is fitted once per target, because pictureSize depends on the column. Empty
    // space is filled with white after conversion to RGB32.
    forTargets([&](int r, int c) {
        const auto size = KeyboardTypes::pictureSize(m_layout->type(), c);
        QImage fitted = picture.convertToFormat(QImage::Format_RGB32);
        options::PictureOperations::fitPicture(fitted, QSize(size.width, size.height), Qt::white);
        m_layout->setPicture(r, c, fitted);
    });
}

void KeyboardEditor::previewPicture()
{
    int row = m_grid->currentRow();
    int column = m_grid->currentColumn();
    // Works only on the current cell's span carrier, never on the selection.
    m_layout->spanCarrier(&row, &column);
    const KeyRecord record = m_layout->record(row, column);
    const auto size = KeyboardTypes::pictureSize(m_layout->type(), column);
    // Spans are considered only on touch layouts; elsewhere the target is one cell's picture size.
    const int span = m_layout->touch() ? record.spanKind() : 0;
    // A span's picture covers its cells: doubled in the spanned directions.
    const QSize target(
        size.width * (span == KeyboardLayout::Horizontal || span == KeyboardLayout::Block ? 2 : 1),
        size.height * (span == KeyboardLayout::Vertical || span == KeyboardLayout::Block ? 2 : 1));
    // Cells without a record preview on white.
    const QColor background = m_layout->hasRecord(row, column)
        ? KeyColors::displayColour(record.background(),
            KeyboardTypes::keyboardTypeInfo(m_layout->type()).colourModel, true)
        : QColor(Qt::white);
    const QImage picture = m_options.dialogs.preview(this, target, background);
    if (picture.isNull())
        return;
    m_layout->setPicture(row, column, picture);
    refresh();
}

void KeyboardEditor::prepareMenu(int row, int column)
{
    // The menu is cleared on every call, so its items always match the cell that was asked for.
    m_menu->clear();
    const KeyboardGrid::CellKind kind = m_layout->cellKind(row, column);
    // The key text-colour entry appears only on touch layouts of types other than 4 and 5.
    const bool touchColours = m_layout->touch() && m_layout->type() != 4 && m_layout->type() != 5;
    auto add = [&](const char* name, int id, const char* english, auto slot) {
        QString text = uiText(id);
        if (text.isEmpty())
            text = QString::fromLatin1(english);
        QAction* action = m_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    if (kind == KeyboardGrid::CellKind::ScreenArea) {
        // Screen areas get a background entry, and a text entry too for every area except 0.
        add("PI_Color_788", 788, "Back&ground Color", [this] { chooseColour(true); });
        if (KeyboardGrid::screenArea(m_layout->type(), row, column) != 0)
            add("PI_TextColor", 0, "Text Color", [this] { chooseColour(false); });
        return;
    }
    if (kind != KeyboardGrid::CellKind::Key)
        return;
    KeyRecord record = m_layout->record(row, column);
    // Display kinds beyond Picture are checked as default text. Exactly one of the three display
    // items is checked.
    const int shown = record.displayKind() > KeyRecord::Picture ? 0 : record.displayKind();
    QAction* defaultText = add("PI_Default_784", 784, "&Default Text",
        [this] { forTargets([this](int r, int c) { m_layout->setDefaultText(r, c); }); });
    QAction* userText = add("PI_User_785", 785, "&User Defined Text", [this] { chooseUserText(); });
    QAction* bitmap = add("PI_Bitmap_786", 786, "&Bitmap", [this] { choosePicture(); });
    // Type 4 hides both bitmap entries.
    bitmap->setVisible(m_layout->type() != 4);
    add("PI_Bitmap_Dialog", 1595, "Bitmap Dialog", [this] {
        previewPicture();
    })->setVisible(m_layout->type() != 4);
    for (QAction* action : { defaultText, userText, bitmap })
        action->setCheckable(true);
    (shown == 0 ? defaultText : shown == 1 ? userText : bitmap)->setChecked(true);
    add("PI_Clear_787", 787, "&Clear",
        [this] { forTargets([this](int r, int c) { m_layout->clearKey(r, c); }); });
    m_menu->addSeparator();
    add("PI_Color_788", 788, "Back&ground Color", [this] { chooseColour(true); });
    if (touchColours)
        add("PI_TextColor", 0, "Text Color", [this] { chooseColour(false); });
    add("PI_Font_304", 304, "Font &Type", [this] { chooseFont(); });
    QAction* bold = add("PI_Bold_897", 897, "Alpha &Key Bold",
        [this] { forTargets([this](int r, int c) { m_layout->toggleAlphaBold(r, c); }); });
    bold->setCheckable(true);
    bold->setChecked(record.alphaBold());
    if (m_layout->touch()) {
        m_menu->addSeparator();
        const int span = record.spanKind();
        struct SpanItem {
            const char* name;
            int id;
            const char* english;
            int kind;
        };
        const SpanItem items[] = {
            { "PI_Keyspan_Hor", 1582, "Keyspan Horizontal", KeyboardLayout::Horizontal },
            { "PI_Keyspan_Ver", 1583, "Keyspan Vertical", KeyboardLayout::Vertical },
            { "PI_Keyspan_Block", 1584, "Keyspan Block", KeyboardLayout::Block },
        };
        for (const SpanItem& item : items) {
            // A span entry appears if the key already has that span or the layout allows it. The
            // entries are enabled only while the key has no span, so an existing span shows
            // checked but cannot be changed except by deleting it.
            if (span == item.kind || m_layout->canSpan(row, column, item.kind)) {
                QAction* action = add(item.name, item.id, item.english, [this, k = item.kind] {
                    // The current cell is read when the action is triggered, not when the menu was
                    // built.
                    m_layout->setSpan(m_grid->currentRow(), m_grid->currentColumn(), k);
                    refresh();
                });
                action->setCheckable(true);
                action->setChecked(span == item.kind);
                action->setEnabled(span == 0);
            }
        }
        if (span != 0) {
            add("PI_Keyspan_Delete", 1585, "Keyspan Delete", [this] {
                m_layout->deleteSpan(m_grid->currentRow(), m_grid->currentColumn());
                refresh();
            });
        }
    }
    m_menu->addSeparator();
    if (!uiText(792).isEmpty() || true) {
        QAction* copy = add("PI_Copy_1096", 1096, "Copy",
            [this] { m_layout->copy(m_grid->currentRow(), m_grid->currentColumn()); });
        copy->setShortcut(QKeySequence::Copy);
        // Copy works on one cell, so it is disabled while a multi-selection exists. Paste depends
        // on canPaste for the cell the menu was built for.
        copy->setEnabled(m_grid->selection().empty());
        QAction* paste = add("PI_Paste_1097", 1097, "Paste", [this] {
            m_layout->paste(m_grid->currentRow(), m_grid->currentColumn());
            refresh();
        });
        paste->setShortcut(QKeySequence::Paste);
        paste->setEnabled(m_layout->canPaste(row, column));
    }
    add("PI_All_789", 789, "Select &All", [this] { m_grid->selectAll(); });
    add("PI_Fill_790", 790, "&Fill Range", [this] {
        // Unlike targets, these cells are not moved to span carriers or deduplicated, and the code
        // comes from the key-code field's text.
        QList<QPair<int, int>> cells;
        if (m_grid->selection().empty())
            cells.append({ m_grid->currentRow(), m_grid->currentColumn() });
        for (const auto& [r, c] : m_grid->selection()) // rows top to bottom, then columns
            cells.append({ r, c });
        const Status filled = m_layout->fillRange(cells, m_keyCode->text().toInt());
        if (!filled.ok())
            m_app.prompter().message(QString(), filled.error().text, Prompter::Icon::Error);
        refresh();
    });
    add("PI_Reset_791", 791, "&Reset to Default",
        [this] { forTargets([this](int r, int c) { m_layout->resetToDefault(r, c); }); });
    m_menu->addSeparator();
    add("PI_Load_792", 792, "&Load from KeyFile", [this] { loadKeyFile(QString()); });
    // Shown only when the default folder exists beside the program.
    add("PI_Load_Default", 1610, "Load Default Keyfile", [this] {
        loadKeyFile(defaultKeyboardsFolder());
    })->setVisible(QFileInfo(defaultKeyboardsFolder()).isDir());
    add("PI_Save_793", 793, "&Save to KeyFile", [this] { saveKeyFile(); });
}

void KeyboardEditor::saveKeyFile()
{
    // The suggested name is the application file's base name with the newer extension.
    QString path = m_options.dialogs.keyFile(this, true,
        QFileInfo(m_options.applicationPath).completeBaseName() + QStringLiteral(".vkb2"),
        QString());
    if (path.isEmpty())
        return;
    // Adds the extension only when the chosen name has none.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vkb2");
    QFile file(path);
    const QByteArray bytes = m_layout->toKeyFile().toBytes();
    if (!file.open(QIODevice::WriteOnly)) {
        m_app.prompter().fileError(textOr(201, "File Create Error"), path);
        return;
    }
    // A short write closes and removes the partial file before the error is reported.
    if (file.write(bytes) != bytes.size()) {
        file.close();
        file.remove();
        m_app.prompter().fileError(textOr(202, "File Write Error"), path);
    }
}

void KeyboardEditor::loadKeyFile(const QString& folder)
{
    const QString path = m_options.dialogs.keyFile(this, false, QString(), folder);
    if (path.isEmpty())
        return;
    // The read is size-limited. Plain read failures show a file error naming the path, and any
    // other error is shown as given.
    const Result<QByteArray> bytes = BoundedFile::readAll(path, ReadLimits::KeyboardFile);
    if (!bytes) {
        if (bytes.error().kind == ErrorKind::FileRead)
            m_app.prompter().fileError(textOr(203, "File Read Error"), path);
        else
            showError(m_app.prompter(), bytes.error());
        return;
    }
    // The older format is chosen by a case-insensitive "vkb" extension. Picture depth 2 is passed
    // for 16-bit pictures and 1 otherwise.
    const bool old
        = QFileInfo(path).suffix().compare(QStringLiteral("vkb"), Qt::CaseInsensitive) == 0;
    const Result<KeyFile> read = KeyFile::fromBytes(*bytes, m_layout->type(),
        m_layout->picturesSixteenBit() ? 2 : 1, old, QFileInfo(path).fileName());
    if (!read.ok()) {
        showError(m_app.prompter(), read.error());
        return;
    }
    m_layout->applyKeyFile(*read);
    refresh();
}

void KeyboardEditor::levelChosen(int index)
{
    // Choosing the level already shown does nothing.
    if (index == m_layout->level())
        return;
    // A failure is reported, but the controls are still refilled from the layout's actual level,
    // and the bottom-left cell becomes current.
    showIfFailed(m_app.prompter(), m_layout->selectLevel(index));
    fillLevels();
    m_grid->update();
    selectCell(m_layout->rows() - 1, 0);
}

void KeyboardEditor::typeChosen(int index)
{
    const int type = m_types->itemData(index).toInt();
    if (type == m_layout->type())
        return;
    // An empty question means no confirmation is needed. Answering no puts the combo back on the
    // layout's type.
    const QString question = m_layout->typeChangeQuestion(type);
    if (!question.isEmpty()
        && !m_app.prompter().askYesNo(textOr(908, "Keyboard Bitmaps"), question)) {
        m_types->setCurrentIndex(m_types->findData(m_layout->type()));
        return;
    }
    m_layout->changeType(type);
    // Refilling rebuilds the key-number list and the print state for the new type, before the grid
    // lays itself out again.
    fillTypes();
    m_grid->relayout();
    selectCell(m_layout->rows() - 1, 0);
}

void KeyboardEditor::zoomChanged(int value)
{
    m_zoomLabel->setText(QString::number(value) + QLatin1Char('%'));
    m_grid->setZoom(value);
}

// Also the value that storePlacement saves as the window's extra value.
int KeyboardEditor::zoom() const
{
    return m_zoom->value();
}

void KeyboardEditor::printClicked()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The result of print is ignored.
    if (dialog.exec() == QDialog::Accepted)
        print(printer);
}

bool KeyboardEditor::print(QPrinter& printer)
{
    // Touch layouts and a painter that cannot start both give false; otherwise the result is that
    // of painter.end.
    if (m_layout->touch())
        return false;
    const int type = m_layout->type();
    const bool landscape
        = type == 3 || type == 12 || type == 13 || type == 17 || type == 21 || type == 22;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(windowTitle());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Pixels per millimetre; at 600 dpi that is about 23.6.
    const double mm = printer.resolution() / 25.4;
    QSizeF outline;
    // Only types 2, 13 and 22 and landscape types get an outline; other portrait types draw none.
    if (type == 2)
        outline = { 162, 280 };
    else if (type == 13)
        outline = { 266, 147 };
    else if (type == 22)
        outline = { 250, 106 };
    else if (landscape)
        outline = { 267, 201 };
    // All sizes are in millimetres. Keys default to 13 by 13.
    const double top = landscape ? 4.5 : 11.5;
    const double left = landscape ? (type == 13 ? 6.5 : 7.5) : 4.5;
    QSizeF key(13, 13);
    if (type == 2)
        key = { 19.2, 16.05 };
    else if (type == 3)
        key = { 18.62, 15.5 };
    else if (type == 13)
        key = { 19, 14.5 };
    else if (type == 22)
        key = { 16.8, 16.5 };
    painter.setPen(QPen(Qt::black, 0));
    if (!outline.isEmpty())
        painter.drawRect(QRectF(
            (left - 1.5) * mm, (top - 1.5) * mm, outline.width() * mm, outline.height() * mm));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    painter.setFont(font);
    // Point sizes already follow the printer's resolution.
    const double pointScale = 1.0;
    for (int row = 0; row < m_layout->rows(); ++row) {
        for (int column = 0; column < m_layout->columns(); ++column) {
            // Keys are placed on a fixed grid. For type 2 (portrait, left 4.5, width 19.2) column
            // 2 starts at 4.5 + 2 × 19.2 = 42.9 mm.
            const QRect rect(int((left + column * key.width()) * mm),
                int((top + row * key.height()) * mm), int(key.width() * mm),
                int(key.height() * mm));
            KeyPainter::drawCell(painter, rect, *m_layout, row, column, pointScale, true);
        }
    }
    return painter.end();
}

void KeyboardEditor::storePlacement()
{
    // The zoom is saved with the placement, and the constructor reads it back for the same type.
    WindowPlacement::store(
        m_app.windowPositions(), this, WindowIdBase + m_layout->type(), m_zoom->value());
}

bool KeyboardEditor::confirmDiscard()
{
    // Extra layouts ask only when their levels changed; others ask on any change. No is the
    // default answer.
    if (m_layout->extra() ? !m_layout->levelsChanged() : !m_layout->hasChanges())
        return true;
    return m_app.prompter().askYesNo(
        textOr(53, "Cancel"), textOr(200, "Discard Changes Are you sure ?"), Prompter::Answer::No);
}

void KeyboardEditor::accept()
{
    // m_closing stops a second accept or reject once closing has begun.
    if (m_closing)
        return;
    m_closing = true;
    // Clearing the flag keeps a pending key-code edit from being applied as focus leaves during
    // close.
    m_keyCode->setModified(false);
    // The name is taken only when its field is shown.
    if (!m_name->isHidden())
        m_layout->setLevelName(m_name->text());
    storePlacement();
    // A failed save is reported, but the dialog still closes.
    showIfFailed(m_app.prompter(), m_layout->save());
    QDialog::accept();
}

void KeyboardEditor::reject()
{
    if (m_closing)
        return;
    // Placement is stored even if the user then chooses to keep editing. m_closing is set only
    // after the discard is confirmed.
    storePlacement();
    if (!confirmDiscard())
        return;
    m_closing = true;
    m_keyCode->setModified(false);
    // Backups are restored only when the layout had changes.
    if (m_layout->hasChanges()) {
        m_layout->discard();
        KeyboardBackups::restore(m_options.applicationPath, m_options.extra, m_config.u8(3534) & 1);
    }
    QDialog::reject();
}

void KeyboardEditor::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // Enter is swallowed unless a push button has focus. Fields react to returnPressed instead,
    // and this stops Enter from also triggering the default OK button.
    if (enter && focus && !qobject_cast<QPushButton*>(focus)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KeyboardEditor::closeEvent(QCloseEvent* event)
{
    // A window close not started by accept or reject is routed through reject, so it asks before
    // discarding.
    if (!m_closing) {
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tillwise::keyboard

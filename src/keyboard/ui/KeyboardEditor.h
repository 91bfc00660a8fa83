#pragma once

#include "keyboard/KeyboardLayout.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSlider;
class QStatusBar;

namespace tillwise::base {
class AppContext;
}

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::keyboard {

class KeyGridView;

/// The keyboard editor: the register keyboard of the open application drawn key by key,
/// with the key information panel, the key menu, levels, keyboard type, zoom and printing.
/// OK saves through `KeyboardLayout::save`; Cancel after changes asks and discards.
class KeyboardEditor final : public QDialog {
public:
    static constexpr int WindowIdBase = 3000; ///< positions and zoom per type: base + type
    static constexpr int HelpTopic = 700000;

    /// The questions the key menu asks, replaceable so that tests can answer them.
    struct Dialogs {
        std::function<std::optional<QColor>(QWidget* parent, const QColor& current)> colour;
        std::function<std::optional<QStringList>(QWidget* parent, const QStringList& lines)>
            userText;
        /// A picture chosen by the user, already read; null when cancelled.
        std::function<QImage(QWidget* parent)> picture;
        /// The picture preview dialog for a key: target size and background; the result
        /// picture, null when cancelled.
        std::function<QImage(QWidget* parent, QSize size, const QColor& background)> preview;
        /// Points (touch types: 12/14/16/18) or a font for other types; none when cancelled.
        std::function<std::optional<QFont>(QWidget* parent, const QFont& current, bool touch)> font;
        /// A key file to save to (`save`) or load from, empty when cancelled; `folder` is
        /// where the open dialog starts (empty: anywhere).
        std::function<QString(
            QWidget* parent, bool save, const QString& suggested, const QString& folder)>
            keyFile;
        /// The desktop's dialogs. The set keeps the colour dialog's custom colours and the
        /// preview dialog's choices from one use to the next.
        static Dialogs desktop(base::AppContext& app);
    };

    struct Options {
        QString applicationPath;
        bool extra = false;
        bool extraLevelsExist = false;
        bool serviceMode = false;
        std::function<void(int topic)> help;
        /// The key menu's dialogs; those left empty are the desktop's.
        Dialogs dialogs;
    };

    KeyboardEditor(base::AppContext& app, store::ApplicationConfig& config, Options options,
        QWidget* parent = nullptr);
    ~KeyboardEditor() override;

    base::AppContext& m_app;

    KeyboardLayout& layout() { return *m_layout; }
    KeyGridView* grid() const { return m_grid; }
    QMenu* keyMenu() const { return m_menu; }
    /// Makes a cell current as a click does.
    void selectCell(int row, int column);
    /// Prints the keyboard (non-touch types) on a set-up printer; false for touch types.
    bool print(QPrinter& printer);
    int zoom() const;

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Enter in the key fields applies the field; it does not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPanel();
    void buildMenu();
    void fillLevels();
    void fillTypes();
    void showKey();
    void refresh();
    void prepareMenu(int row, int column);
    /// Every selected cell, or the current one; each span once by its carrier.
    QList<QPair<int, int>> targets() const;
    void forTargets(const std::function<void(int, int)>& action);
    void applyCode(int code);
    void applyTypeChoice(int index);
    void applyFunctionChoice(int index);
    void applyFunctionNumber();
    void applyPluCode();
    void applySystemChoice(int index);
    void applyAscii(const QString& text);
    void chooseColour(bool background);
    void chooseFont();
    void chooseUserText();
    void choosePicture();
    void previewPicture();
    void saveKeyFile();
    void loadKeyFile(const QString& folder);
    void levelChosen(int index);
    void typeChosen(int index);
    void zoomChanged(int value);
    void printClicked();
    void storePlacement();
    bool confirmDiscard();

    store::ApplicationConfig& m_config;
    Options m_options;
    std::unique_ptr<KeyboardLayout> m_layout;
    KeyGridView* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    QMenu* m_menu = nullptr;
    QSlider* m_zoom = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_levelLabel = nullptr;
    QComboBox* m_levels = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_types = nullptr;
    QPushButton* m_print = nullptr;
    QComboBox* m_keyNumber = nullptr;
    QLineEdit* m_keyCode = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_pluCode = nullptr;
    QLabel* m_pluLabel = nullptr;
    QComboBox* m_functionNumber = nullptr;
    QComboBox* m_function = nullptr;
    QComboBox* m_system = nullptr;
    QLineEdit* m_ascii = nullptr;
    QLabel* m_systemLabel = nullptr;
    QLabel* m_asciiLabel = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_message = nullptr;
    QList<int> m_functionCodes; ///< code of each entry of the function list
    int m_functionKind = -1;
    bool m_filling = false;
    bool m_closing = false;
};

} // namespace tillwise::keyboard

#pragma once

#include "shell/MainMenuModel.h"
#include "shell/PasswordCheck.h"
#include "shell/RecentApplications.h"

#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace tillwise::shell {

class MainMenuActions;
class ShellContext;

/// The main window: owns the main menu, the status bar, the register-information panel
/// and the language selector; runs the start-up sequence, keeps the menus in step with
/// the open application and starts every command through the command registry.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int WindowId = 0;
    static constexpr int MinimumWidth = 650;
    static constexpr int MinimumHeight = 460;

    /// Chooses a file to open: (title, initial folder, filter) -> path, empty on Cancel.
    using OpenFileChooser = std::function<QString(const QString&, const QString&, const QString&)>;

    /// The main window of the program whose state `shell` holds (it outlives the window).
    explicit MainWindow(ShellContext& shell, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The program's state: settings, store, commands, session; the commands reach it here.
    ShellContext& shell() { return m_shell; }

    /// The start-up steps after construction, with the parameters after the program
    /// name. False when no language could be loaded: the program then ends.
    bool startUp(const QStringList& parameters);

    /// Applies the text table to the title and the fixed menu items.
    void applyMenuTexts();
    /// Recomputes captions, visibility and enabled state of the menus, the status bar
    /// and the recent items from in-memory state.
    void mainMenuRefresh();
    /// Closes the current application, opens the given one and runs the post-load checks.
    void openApplication(const QString& path);
    /// Opens entry `index` (0-based) of the recent list.
    void openRecent(int index);
    /// Mode 1 after loading, mode 0 before register jobs.
    bool passwordCheck(int mode);
    /// The shared save dialog of report, keyboard and export commands. `filter` is in the
    /// program's "description|pattern|..." form; the dialog starts in the folder of the
    /// most recent application (the program's folder with `programFolder`), the chosen
    /// entry's extension is appended, and an existing file is only returned after "Yes" to
    /// "File Exists Overwrite?". Empty when cancelled.
    QString saveDialog(const QString& title, const QString& filter, int filterIndex = 1,
        bool programFolder = false);

    /// The menu entry with the given object name (the sub-menu's action for menus).
    QAction* menuItem(const QString& name) const;
    QMenu* subMenu(const QString& name) const;
    /// Lets other commands change an entry's rule state ("Restore Backup", "Save as VCC",
    /// "Update CR"); the refresh keeps what it does not decide itself.
    void setMenuItemVisible(const QString& name, bool visible);
    void setMenuItemEnabled(const QString& name, bool enabled);

    RecentApplications& recentApplications() { return m_recent; }
    /// Where the file dialogs of the application commands start: the folder of the most
    /// recent application, empty when the list is empty.
    QString recentFolder() const;
    /// The start of a file dialog: `proposed` as it is when it names a folder, else in
    /// `recentFolder()`.
    QString dialogStart(const QString& proposed = QString()) const;
    QLabel* statusPanel(int index) const { return m_panels[index]; }
    QFrame* crInfoPanel() const { return m_crPanel; }
    QWidget* languagePanel() const { return m_languagePanel; }
    QComboBox* languageSelector() const { return m_languageCombo; }
    QLabel* protocolLabel() const { return m_protocolLabel; }
    /// The open application's overview in the window's empty area (hidden without one).
    QLabel* overview() const { return m_overview; }

    /// Test seams: the entry dialog of the password check and the open dialog.
    void setEntryDialog(PasswordCheck::Ask ask) { m_ask = std::move(ask); }
    void setOpenFileChooser(OpenFileChooser chooser) { m_chooseFile = std::move(chooser); }
    /// (title, initial folder, filter, in: 1-based filter index, out: the chosen one) -> path.
    using SaveFileChooser
        = std::function<QString(const QString&, const QString&, const QString&, int*)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    /// Path of the temporary support-mail attachment, deleted when the window closes.
    void setSupportAttachment(const QString& path) { m_supportAttachment = path; }

    /// Places the information and language panels (the resize rule).
    void layoutPanels();

    /// Opens a dropped file list: only the first name counts; `.vap`/`.vcc` only.
    void dropFiles(const QStringList& paths);

Q_SIGNALS:
    /// The open application changed (opened, closed, failed to open).
    void applicationChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MainCanvas;
    void buildPanels();
    void buildStatusBar();
    void registerCommands();
    void syncMenus();
    void showOverview();
    void fitMenus();
    void fitPanels();
    void runCommandLine(const QStringList& parameters);
    void loadDefaultApplication();
    void loadFromDisk();
    void closeApplication();
    void toggleLink(bool lan);
    void canvasPainted(QPainter& painter, const QRect& area);
    void selectLanguage(const QString& name);
    void fillLanguages();
    void languagesFound();
    bool startUpLanguage();
    std::optional<QString> askEntry(const QString& caption);

    ShellContext& m_shell;
    MainMenuModel m_menu;
    std::unique_ptr<MainMenuActions> m_menuActions;
    RecentApplications m_recent;
    QLabel* m_panels[3] = { nullptr, nullptr, nullptr };
    QFrame* m_crPanel = nullptr;
    QWidget* m_languagePanel = nullptr;
    QComboBox* m_languageCombo = nullptr;
    QPushButton* m_translateButton = nullptr;
    QLabel* m_protocolLabel = nullptr;
    QLabel* m_overview = nullptr;
    QWidget* m_canvas = nullptr;
    QPixmap m_background;
    QString m_supportAttachment;
    PasswordCheck::Ask m_ask;
    OpenFileChooser m_chooseFile;
    SaveFileChooser m_chooseSaveFile;
    bool m_firstPaintPending = true;
    bool m_refreshing = false;
    bool m_closed = false;
    bool m_translationMode = false;
};

} // namespace tillwise::shell

#pragma once

#include <QPointer>

#include <memory>

namespace tillwise::extras {
class HelpViewer;
class SupportMailDialog;
} // namespace tillwise::extras

namespace tillwise::shell {

class MainWindow;

/// The Help menu of the main window: Contents, Send Mail and What's new, and the help
/// viewer behind every window's Help button and F1.
class HelpCommands final {
public:
    /// Registers the Help menu items and installs the help viewer as the handler of the
    /// help requests of the window's program; the handler is taken away again, and the
    /// viewer closed, when `window` goes. Gives the slot of the open viewer.
    static std::shared_ptr<QPointer<extras::HelpViewer>> install(MainWindow& window);

    /// "Send Mail": the support dialog with the open application's container chosen, then
    /// the mail handed to the desktop's mail program.
    static void sendMail(MainWindow& window);
    /// OK with "Load From Cash Register": reads the register, packs what came and makes it
    /// the attachment; the open application is closed meanwhile and opened again.
    static bool readRegister(MainWindow& window, extras::SupportMailDialog& dialog);
};

} // namespace tillwise::shell

#pragma once

namespace tillwise::extras {
class SupportMailDialog;
}

namespace tillwise::shell {

class MainWindow;

/// The Help menu of the main window: Contents, Send Mail and What's new, and the help
/// viewer behind every window's Help button and F1.
class HelpCommands final {
public:
    /// Registers the Help menu items and installs the help viewer as the handler of help
    /// requests; the handler is taken away again when `window` goes.
    static void install(MainWindow& window);

    /// "Send Mail": the support dialog with the open application's container chosen, then
    /// the mail handed to the desktop's mail program.
    static void sendMail(MainWindow& window);
    /// OK with "Load From Cash Register": reads the register, packs what came and makes it
    /// the attachment; the open application is closed meanwhile and opened again.
    static bool readRegister(MainWindow& window, extras::SupportMailDialog& dialog);
};

} // namespace tillwise::shell

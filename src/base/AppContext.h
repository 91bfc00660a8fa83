#pragma once

#include "base/HelpRequest.h"
#include "base/LanguageFiles.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/WindowPositions.h"

#include <functional>

class QWidget;

namespace tillwise::base {

/// What one program (or one test) works with besides the open application: connection
/// settings, preferences, the working WAN port, window positions, language files, the
/// prompter and the help handler. `main` creates one and hands it down to whatever needs
/// a part of it; nothing reaches it any other way.
///
/// It belongs to the thread that created it (the GUI thread of a desktop program). A
/// transfer job never reads it: the job gets copies of the values it needs.
class AppContext {
public:
    /// Chooses a file to open or to save in the windows that ask through the context (the
    /// picture files of logos and keys). Each gives the chosen path, or an empty text for
    /// Cancel. Empty: the desktop's file dialogs; tests answer with their own.
    struct FileChoosers {
        std::function<QString(QWidget* parent, const QString& filter)> open;
        std::function<QString(QWidget* parent, const QString& defaultName, const QString& folder,
            const QString& filter)>
            save;
    };

    AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    SettingsRecord& settings() { return m_settings; }
    ProgramPreferences& preferences() { return m_preferences; }
    WorkingWanPort& wanPort() { return m_wanPort; }
    WindowPositions& windowPositions() { return m_windowPositions; }
    LanguageFiles& languages() { return m_languages; }

    /// The installed prompter, else a silent one that gives the default answers.
    Prompter& prompter() { return m_prompter ? *m_prompter : m_silent; }
    /// Installs a prompter (not owned); nullptr goes back to the silent one.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    bool hasOwnPrompter() const { return m_prompter != nullptr; }

    FileChoosers& fileChoosers() { return m_fileChoosers; }

    /// Opens the help viewer on a topic through the installed handler; nothing without one.
    void showHelp(int topic) const;
    void showHelp(const HelpRequest& request) const;
    /// Installs the help handler and gives back the one it replaces.
    HelpHandler setHelpHandler(HelpHandler handler);

private:
    SettingsRecord m_settings;
    ProgramPreferences m_preferences;
    WorkingWanPort m_wanPort;
    WindowPositions m_windowPositions;
    LanguageFiles m_languages;
    DefaultAnswerPrompter m_silent;
    Prompter* m_prompter = nullptr;
    HelpHandler m_help;
    FileChoosers m_fileChoosers;
};

} // namespace tillwise::base

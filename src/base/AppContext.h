#pragma once

#include "base/CurrentSlot.h"
#include "base/LanguageFiles.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/UiTextTable.h"
#include "base/WindowPositions.h"

#include <QString>

namespace tillwise::base {

/// The program-wide state of one run of a program: connection settings, preferences, the
/// UI text table, window positions, language files, the open application's path and the
/// prompter. `main` creates one before anything else and keeps it until it returns; each
/// test gets a fresh one.
///
/// A context makes itself the current one when it is constructed and gives the place
/// back to the one before when it is destroyed, so contexts nest (innermost wins). The
/// shorthand accessors (`SettingsRecord::current()`, `uiText()`...) read the current
/// context; calling them while none exists is a programming error and aborts.
///
/// Construct and destroy a context on the GUI (main) thread, and not while a job's worker
/// thread runs: the workers only read the context.
class AppContext final {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    /// The innermost living context; aborts when there is none.
    static AppContext& current();
    /// A context exists.
    static bool exists();

    SettingsRecord& settings() { return m_settings; }
    ProgramPreferences& preferences() { return m_preferences; }
    WorkingWanPort& wanPort() { return m_wanPort; }
    UiTextTable& texts() { return m_texts; }
    WindowPositions& windowPositions() { return m_windowPositions; }
    LanguageFiles& languages() { return m_languages; }

    /// The `.VAP` path of the open application; empty when none is open.
    const QString& applicationPath() const { return m_applicationPath; }
    void setApplicationPath(const QString& path) { m_applicationPath = path; }

    /// The installed prompter, else a silent one that gives the default answers.
    Prompter& prompter() { return m_prompter ? *m_prompter : m_silent; }
    /// Installs a prompter (not owned); nullptr goes back to the silent one.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    bool hasOwnPrompter() const { return m_prompter != nullptr; }

private:
    CurrentSlot<AppContext> m_slot;
    SettingsRecord m_settings;
    ProgramPreferences m_preferences;
    WorkingWanPort m_wanPort;
    UiTextTable m_texts;
    WindowPositions m_windowPositions;
    LanguageFiles m_languages;
    QString m_applicationPath;
    DefaultAnswerPrompter m_silent;
    Prompter* m_prompter = nullptr;
};

} // namespace tillwise::base

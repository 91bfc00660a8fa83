#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "base/ProgramPreferences.h"

#include <cstdint>
#include <optional>

namespace tillwise::base {

/// The language files (".WVP") of the UI text table: loads and saves them, finds the
/// languages in the program's "lang" (or, for translators, "mtrans") folder, selects one
/// and loads the start-up language. Tells the main window when texts or the list change.
class LanguageFiles final : public QObject {
    Q_OBJECT

public:
    static const QByteArray Header200; ///< "WVP 2.00" + NUL: the whole table
    static const QByteArray Header100; ///< "WVP 1.00" + NUL: the first 1000 texts
    static constexpr int HeaderSize = 9;
    static constexpr int FileSize200 = 82013;
    static constexpr std::uint32_t DefaultScrambleKey = 0x6B2E95D3u;

    /// The language files of a program whose chosen language is kept in `preferences`.
    explicit LanguageFiles(ProgramPreferences& preferences);

    /// The key the table words are XORed with: the value set with `setScrambleKey`, else
    /// `defaultScrambleKey`.
    std::uint32_t scrambleKey() const;
    void setScrambleKey(std::uint32_t key) { m_key = key; }
    void resetScrambleKey() { m_key.reset(); }
    /// The environment variable TILLWISE_WVP_KEY (decimal or 0x-hex), else the built-in key.
    static std::uint32_t defaultScrambleKey();

    /// The program's own language file, next to the program.
    static QString ownLanguageFile();

    /// A "WVP 2.00" file image of a plain 82000-byte table.
    static QByteArray encode(const QByteArray& table, std::uint32_t key);
    /// The plain table part of a file image (41000 or 82000 bytes); an error for an unknown
    /// header, a short file or a check value that does not match.
    static Result<QByteArray> decode(const QByteArray& file, std::uint32_t key);
    /// The 32-bit wrapping sum of the little-endian words of `data`.
    static std::uint32_t checkValue(const QByteArray& data);

    /// Loads a language file into the text table (the own file when `path` is empty). An
    /// unreadable, foreign or damaged file is a read error about the path (shown under
    /// "File Read Error") and leaves the table as it was.
    Status load(const QString& path = {});
    /// Writes the text table as a "WVP 2.00" file (the own file when `path` is empty); a
    /// failure is returned as a create or write file error with the path (not shown).
    Status save(const QString& path = {});

    /// The folder languages come from: the program folder's "lang", else its "mtrans"
    /// (then `translationMode` is set), else the one installed with the program; empty
    /// when there is none.
    static QString languageFolder(bool* translationMode);
    /// Looks for languages in the language folder.
    void findLanguages();
    /// Entries name + "=" + full path, one per language file found.
    QStringList languageList() const;
    /// The names of the list, as the language selector shows them.
    const QStringList& names() const { return m_names; }
    /// A language folder held at least one file.
    bool hasList() const { return !m_names.isEmpty(); }
    /// The languages come from "mtrans": the translate button and protocol label show.
    bool translationMode() const { return m_translationMode; }
    /// The translate button (and protocol label) are shown.
    bool translateButtonVisible() const { return m_translationMode && hasList(); }

    /// Loads the language of that name (case-insensitive); on success its name becomes the
    /// stored language setting and `textsChanged` is emitted. An unknown name is an error
    /// of kind Other without a text.
    Status selectLanguage(const QString& name);
    /// The language of the preferences, falling back to "english", the first language
    /// found and the own language file. False when no language could be loaded; the files
    /// that failed on the way are added to `failures`, in the order they were tried.
    bool loadStartupLanguage(QList<Error>* failures);
    /// The selector item that equals the stored language setting, -1 when none.
    int selectedIndex() const;

Q_SIGNALS:
    /// The list or translation mode changed: refill and show or hide the selector.
    void languagesFound();
    /// A language was selected: re-apply the menu texts.
    void textsChanged();
    /// The selector should show item `index` (-1: none).
    void selectionChanged(int index);

private:
    ProgramPreferences& m_preferences;
    QStringList m_names;
    QStringList m_paths;
    bool m_translationMode = false;
    std::optional<std::uint32_t> m_key;
};

} // namespace tillwise::base

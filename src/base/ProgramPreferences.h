#pragma once

#include <QString>

namespace tillwise::base {

/// The program-wide preferences kept in `tillwise.str`: default application, language,
/// report folder, WAN port and a few switches.
struct ProgramPreferences {
    static inline const QString NoEntry = QStringLiteral("No entry");
    static constexpr int DefaultWanPort = 2030;

    QString defaultApplication = NoEntry;
    bool defaultLoading = false;
    bool scanCodeOption = false;
    bool automaticScan = true;
    QString fontName = QStringLiteral("Arial");
    bool whatsNewSuppressed = false;
    bool informationBeforeTransfers = true;
    bool consolidate = false;
    QString reportFolder; ///< the program's folder unless set
    bool individualWanPort = false;
    int wanPort = DefaultWanPort;
    int languageIndex = 0;
    QString language = NoEntry;
    QString programVersion = NoEntry;

    bool operator==(const ProgramPreferences&) const = default;

    /// The defaults, with the report folder set to the program's folder.
    static ProgramPreferences defaults();

    /// `tillwise.str` in the program's folder.
    static QString filePath();
    /// Reads the file in any of its three forms (a bare path on line 1; "Version 0.n" with
    /// n optional lines; "Version 1.0" with all lines). A missing or malformed file leaves
    /// the defaults for whatever could not be read; no message is shown. The program
    /// version becomes `runningVersion`.
    static ProgramPreferences read(const QString& path = filePath(),
        const QString& runningVersion = QStringLiteral(TILLWISE_VERSION));
    /// Writes the 15 lines; errors are ignored (false tells the caller).
    bool write(const QString& path = filePath()) const;
};

/// The WAN port the link uses: copied from the preferences at start-up, overridden while
/// a configuration container that carries its own is open, and copied back into the
/// preferences when no container is open.
struct WorkingWanPort {
    bool individual = false;
    int port = ProgramPreferences::DefaultWanPort;

    /// The UDP port for WAN links: `port` when `individual` is set, else 2030.
    int effectivePort() const { return individual ? port : ProgramPreferences::DefaultWanPort; }

    /// Start-up: preferences -> working values.
    void takeFrom(const ProgramPreferences& settings);
    /// Application closed or loaded from the register with no container open:
    /// working values -> preferences.
    void giveBackTo(ProgramPreferences& settings) const;
};

} // namespace tillwise::base

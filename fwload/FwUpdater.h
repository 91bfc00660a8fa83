#pragma once

#include "FileChooser.h"
#include "FlashLink.h"
#include "FlashMemory.h"
#include "FlashMemoryMap.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tillwise::base {
class Prompter;
}

namespace fwload {

class FlashProgress;

/// Runs fwload32's update actions against one register: identification, machine number,
/// file checks and the writes with their sector-sharing rules. Each action opens the
/// link, runs and closes it; failures are shown through the prompter and end the action.
class FwUpdater final {
public:
    /// Where the register is reached.
    struct Connection {
        bool network = false;
        int comPort = 1;
        int baudIndex = 6;
        std::array<int, 4> ip { 0, 0, 0, 0 };
        quint16 udpPort = 2030;
    };
    /// The network address given to the register with YN.
    struct NetworkAddress {
        std::array<int, 4> ip { 0, 0, 0, 0 };
        std::array<int, 4> subnet { 0, 0, 0, 0 };
        std::array<int, 4> gateway { 0, 0, 0, 0 };
    };

    static constexpr int TouchKeyMenu = 496;
    static constexpr int TouchScreenMain = 256;

    /// `prompter` shows the actions' messages and file errors.
    FwUpdater(FlashProgress& progress, tillwise::base::Prompter& prompter, FileChooser* chooser);

    void setConnection(const Connection& connection) { m_connection = connection; }
    const Connection& connection() const { return m_connection; }
    /// The model code; identification may change it.
    void setModel(int code) { m_model = code; }
    int model() const { return m_model; }
    /// Unattended runs take this file instead of asking and show no final message.
    void setUnattendedFile(const QString& path) { m_unattendedFile = path; }
    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    /// The file chosen by the last action (for the history).
    QString lastFile() const { return m_lastFile; }

    /// What the user typed into the machine-number field.
    void setTypedMachineNumber(const QString& typed) { m_typedNumber = typed; }
    /// The machine number field after an action: its text and whether it is editable.
    QString machineNumberText() const { return m_numberText; }
    bool machineNumberEditable() const { return m_numberEditable; }
    /// Resets the field to "00000000", not editable.
    void resetMachineNumber();

    /// The identity read by the last identification.
    const QByteArray& identity() const { return m_identity; }
    std::optional<FlashMemoryMap> memoryMap() const { return m_map; }

    /// Milliseconds waited after starting a touch terminal's update (10000; 3300 on
    /// model 6) and the longest wait for its end (50000).
    void setLumoWaits(int settleMs, int settleModel6Ms, int pollMs);
    /// Milliseconds waited for a printer module to restart into its loader (2000).
    void setRebootWait(int ms) { m_rebootWaitMs = ms; }
    /// Replaces the transports made from the connection (for tests that talk to a
    /// simulated register in the same process).
    using TransportFactory
        = std::function<std::unique_ptr<tillwise::comms::Transport>(const Connection&)>;
    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }

    bool writeProgram();
    bool writeFont();
    bool writeLogo();
    bool writeConfig();
    bool writeIfModule();
    bool writePrinterModule();
    bool updateLumo();
    /// Sends the address with YN; on success the connection becomes the network.
    bool setIpAddress(const NetworkAddress& address);
    /// Starts the register's program (RB 2).
    bool startProgram();

private:
    bool openLink();
    void closeLink();
    bool identify(bool needLoader);
    bool readMachineNumber(bool needNumber);
    bool needsLoader();
    QString modelName() const;
    QString chooseFile(FileChooser::Kind kind);
    bool loadFile(const QString& path, QByteArray& content);
    bool writeArea(int area, uint32_t address, const QByteArray& data, FlashMemory& memory);
    bool writeAreaImage(const QString& fileKind, FileChooser::Kind kind);
    bool checkFontFirmware(FlashMemory& memory);
    bool identifyPrinterModule(FlashMemory& memory, int& type);
    bool finish(bool ok);
    void error(const QString& caption, const QString& text);
    void wait(int ms);

    FlashProgress& m_progress;
    FileChooser* m_chooser = nullptr;
    FlashLink m_link;
    Connection m_connection;
    int m_model = 0;
    QString m_unattendedFile;
    QString m_startFolder;
    QString m_lastFile;
    QString m_typedNumber;
    QString m_numberText = QStringLiteral("00000000");
    bool m_numberEditable = false;
    QByteArray m_machineNumber;
    QByteArray m_identity;
    std::optional<FlashMemoryMap> m_map;
    int m_lumoSettleMs = 10000;
    int m_lumoSettleModel6Ms = 3300;
    int m_lumoPollMs = 50000;
    int m_rebootWaitMs = 2000;
    TransportFactory m_factory;
};

} // namespace fwload

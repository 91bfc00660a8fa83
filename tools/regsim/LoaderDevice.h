#pragma once

#include "LoaderFlash.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <map>
#include <memory>

/// A simulated register loader (or a module behind it) answering the flash commands:
/// identity, memory read/write/check, forwarding to modules, restart, clock, network
/// address, touch-terminal keys and screens, and the touch terminal's file system.
class LoaderDevice final {
public:
    struct Options {
        /// Identity byte 1 while the loader runs; the program answers with type + 1.
        int typeCode = 25;
        int flashType = 0;
        bool networkModule = false;
        /// False: XV is answered with EOT.
        bool verify = true;
        QByteArray machineNumber = "10004711";
        /// The register's program runs instead of its loader.
        bool startsInProgram = false;
    };

    explicit LoaderDevice(const Options& options);

    /// Answers one request payload. Requests with the "MD" prefix get "MX" replies, the
    /// others a status byte and data. An empty reply means no answer.
    QByteArray handle(const QByteArray& request);

    /// The inner form used for forwarded requests: status byte, then data.
    QByteArray handleRaw(const QByteArray& command);

    /// Attaches a module reached by forwarding (device 40 with XD, device 2 with XC).
    void attach(int device, std::unique_ptr<LoaderDevice> module);
    LoaderDevice* module(int device);

    /// The memory selected by an area byte, or nullptr.
    LoaderFlash* area(int areaByte);
    int typeCode() const { return m_programRunning ? m_options.typeCode + 1 : m_options.typeCode; }
    bool programRunning() const { return m_programRunning; }
    void setVerify(bool verify) { m_options.verify = verify; }

    int screenState() const { return m_screen; }
    QList<int> keysPressed() const { return m_keys; }
    const QMap<QByteArray, QByteArray>& files() const { return m_files; }
    QByteArray networkAddress() const { return m_network; }
    QByteArray clock() const { return m_clock; }
    bool clockStarted() const { return m_clockStarted; }

private:
    struct Reply {
        int status = 6;
        QByteArray data;
        bool silent = false;
    };
    Reply command(char c, char s, const QByteArray& data);
    Reply memoryCommand(char s, const QByteArray& data);
    Reply fileCommand(char s, const QByteArray& data);
    Reply touchCommand(char s, const QByteArray& data);
    QByteArray identity() const;

    Options m_options;
    bool m_programRunning = false;
    std::map<int, std::unique_ptr<LoaderFlash>> m_areas;
    std::map<int, std::unique_ptr<LoaderDevice>> m_modules;
    int m_screen = 300;
    int m_updatePolls = 0;
    QList<int> m_keys;
    QMap<QByteArray, QByteArray> m_files;
    QMap<int, QByteArray> m_handles;
    int m_nextHandle = 1;
    QByteArray m_network;
    QByteArray m_clock;
    bool m_clockStarted = false;
};

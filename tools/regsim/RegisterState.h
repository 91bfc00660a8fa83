#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

/// Everything one simulated register keeps: the records it was sent, its memory image,
/// configuration and text records, identity, PLU index, clock, password and sales.
///
/// Records are kept per register file, record number and block index exactly as they
/// arrived. The state can be written to a folder and read back.
class RegisterState final {
public:
    static constexpr int ConfigSize = 5111;
    static constexpr int TextSize = 10388;
    static constexpr int IdentityBlockSize = 256;
    /// Where the identity block (file 245) starts inside the configuration record.
    static constexpr int IdentityBlockOffset = 1906;
    static constexpr int DefaultMemorySize = 1 << 20;

    using Blocks = QMap<quint8, QByteArray>;
    using Records = QMap<quint16, Blocks>;

    /// Sales of one article since the last Z report.
    struct Sale {
        qint64 quantity = 0;
        qint64 amount = 0;
        bool operator==(const Sale&) const = default;
    };

    RegisterState();

    /// The byte the memory image holds at `address` before anything was written there:
    /// 16-byte rows reading "@" + eight hex digits of the row's address + " REGSIM".
    static char patternByte(quint32 address);

    // Records, block by block, exactly as received.
    QMap<quint16, Records> files;
    // Positions of the PLU code index (1-based) -> PLU record number (1-based).
    QMap<quint16, quint16> pluIndex;
    QByteArray config;
    QByteArray text;
    QByteArray identityBlock;
    QByteArray memory;
    QByteArray identityText = "S1200101 Simulated register";
    QByteArray serialNumber = "SIM0000001";
    int keyboardKind = 5;
    int keyboardVariant = 0;
    /// Seconds the register clock runs ahead of the host clock.
    qint64 clockOffset = 0;
    /// The dealer password as a salted hash; empty: no password, every log-in passes.
    QByteArray passwordSalt;
    QByteArray passwordHash;
    /// The last initialise request ("CI0", "CF0", "CL0", "CL1"), empty when none came.
    QByteArray lastInitialise;
    QList<QByteArray> reportDefinitions;
    QMap<quint32, Sale> sales;
    int zCounter = 0;
    /// The next store report asks the PC to reload the PLU file before it takes the sales
    /// (the register's articles changed); kept in memory only.
    bool storeReload = false;
    /// PLUs the PLU area holds (0: no limit), and the places taken in it: a deleted PLU
    /// keeps its place until the area is reorganised ("C" "P" "M" or "C" "P" "B").
    int pluCapacity = 0;
    int pluPlacesTaken = 0;

    void setMemorySize(int bytes);
    void setPassword(const QByteArray& digits);
    bool checkPassword(const QByteArray& digits) const;
    /// Back to a cleared register: no records, empty records, zero memory; identity,
    /// password, keyboard and clock stay.
    void clearMemory();

    bool operator==(const RegisterState&) const = default;

    /// Writes the state into `folder` (created when missing).
    tillwise::Status save(const QString& folder) const;
    /// Reads a state written by save().
    static tillwise::Result<RegisterState> load(const QString& folder);
};

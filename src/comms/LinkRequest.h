#pragma once

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

namespace tillwise::comms {

/// One request of the register link: its bytes and its time-out as the base time-out T
/// times a factor plus an extra. The builders give the wire layout of every request.
struct LinkRequest {
    QByteArray bytes;
    int extraMs = 0;
    int baseFactor = 1;

    /// The time-out for a base time-out T.
    int timeoutMs(int baseTimeoutMs) const { return baseTimeoutMs * baseFactor + extraMs; }

    enum class Initialise { Logo1, Logo2, Configuration, Other };
    enum class PluIndexStep : char {
        Reset = 'C',
        Build = 'I',
        Count = 'R',
        Written = 'M',
        Deleted = 'B'
    };

    /// "PW" file, record (both BE), block index, data; T, or T + 4000 for PLU records
    /// sent from the update file in index mode.
    static LinkRequest writeBlock(
        int file, int record, int block, const QByteArray& data, bool pluIndexFromUpdate = false);
    /// "PD", laid out as the write (the record's current data goes along).
    static LinkRequest deleteRecord(
        int file, int record, int block, const QByteArray& data, bool pluIndexFromUpdate = false);
    static LinkRequest readBlock(int file, int record, int block);
    /// File 244: `position` in the PLU code index, then the PLU record number (BE) after
    /// the block index.
    static LinkRequest writePluByIndex(
        int position, int block, int pluRecord, const QByteArray& data, bool fromUpdate = false);
    static LinkRequest readPluByIndex(int position, int block, int pluRecord);
    static LinkRequest memoryWrite(std::uint32_t address, const QByteArray& data);
    static LinkRequest memoryRead(std::uint32_t address, int length);
    static LinkRequest memorySize();
    static LinkRequest identity();
    static LinkRequest clearMemory();
    static LinkRequest initialise(Initialise kind);
    static LinkRequest pluIndex(PluIndexStep step);
    static LinkRequest setClock(const QDateTime& time);
    static LinkRequest logIn(std::uint32_t dealerId);
    static LinkRequest logOut();
    static LinkRequest registerInformation();
    /// "R", 'U' or 'u', the report kind letter, then report number,
    /// clerk and salesperson as three ASCII digits each.
    static LinkRequest report(char mode, char kind, int number, int clerk, int salesperson);
    /// "RSZ0000104" or, with `lowerCase`, "RsZ0000104".
    static LinkRequest storeReport(bool lowerCase);
    static LinkRequest reportDefinition(const QByteArray& definition);
    /// ACK asking for the next part; it keeps the time-out of the request it continues.
    static LinkRequest nextPart(const LinkRequest& continued);
    static LinkRequest abort();
    /// "PW", file, record 0, block 0 after a keyboard or key picture transfer; 3 x T.
    static LinkRequest endMarker(int file);
};

} // namespace tillwise::comms

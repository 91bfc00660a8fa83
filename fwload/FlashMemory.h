#pragma once

#include "ProgramImage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace fwload {

class FlashLink;
class FlashProgress;

/// Memory operations on a register or, forwarded through it, on one of its modules:
/// reading, writing with blank checks, verifying by CRC or by reading back, uploading a
/// file to a touch terminal's file system and setting the clock.
class FlashMemory final {
public:
    /// How requests reach the memory: directly, or forwarded with XD or XC to a device.
    struct Route {
        enum class Kind { Direct, ViaXD, ViaXC };
        Kind kind = Kind::Direct;
        int device = 0;
    };
    enum class Outcome { Ok, Failed, NotSupported };

    static constexpr int ChunkSize = 512;
    static constexpr int PrinterChunkSize = 256;
    static constexpr int ForwardedChunkSize = 64;
    static constexpr int InterfaceArea = 16;
    static constexpr qsizetype UploadPiece = 0x8000;

    FlashMemory(FlashLink& link, FlashProgress& progress);

    void setRoute(Route route) { m_route = route; }
    /// Identity byte 14: selects the block size of area 16's blank check.
    void setFlashType(int flashType) { m_flashType = flashType; }
    /// The loader answered XV with EOT: no blank checks and no CRC verification.
    bool lacksVerify() const { return m_lacksVerify; }

    /// One request along the route. Returns the (inner) reply's status, or -1 when the
    /// link failed; `reply` gets the data after the status.
    int call(char command, char sub, const QByteArray& data, QByteArray& reply);

    bool readRange(
        int area, uint32_t start, uint32_t length, QByteArray& out, int chunk = ChunkSize);
    bool writeRange(int area, uint32_t start, const QByteArray& data, int chunk = ChunkSize);
    Outcome checkBlank(int area, uint32_t address);
    Outcome verifyByCrc(int area, uint32_t start, const QList<ProgramImage::BlockCheck>& blocks);
    bool verifyByReadBack(int area, uint32_t start, const QByteArray& image);
    /// Uploads `content` to `path` on the register's drive in 32 KB pieces.
    bool uploadFile(const QString& path, const QByteArray& content, const QDateTime& now);
    /// YT with the given time, then YC.
    bool setClock(const QDateTime& now);

    /// XV over a range: the CRC or nothing; `status` gets the reply's status.
    std::optional<uint16_t> rangeCrc(int area, uint32_t start, uint32_t length, int& status);

private:
    static QByteArray address(int area, uint32_t start);
    void report(const QString& status, const QString& caption, const QString& message);
    bool writeChunk(int area, uint32_t at, const QByteArray& chunk);
    bool openFile(const QByteArray& path, char mode, int& handle);
    bool closeFile(int handle, const QDateTime& now);

    FlashLink& m_link;
    FlashProgress& m_progress;
    Route m_route;
    int m_flashType = 0;
    bool m_lacksVerify = false;
};

} // namespace fwload

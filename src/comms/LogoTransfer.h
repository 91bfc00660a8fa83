#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tillwise::comms {

class JobContext;

/// The three logos on the wire: a 1-bit picture of the size the configuration selects,
/// width / 8 bytes per row from the top, a set bit a dark pixel, cut into 512-byte chunks
/// sent as records 1, 2, ... of register file 248, 247 or 246.
class LogoTransfer final {
public:
    enum class Kind { Graphic, Graphic2, Screen };

    explicit LogoTransfer(JobContext& job)
        : m_job(job)
    {
    }

    /// Sends the logo file or receives into it. Errors raised on the way are cleared at
    /// the end (a register without that logo does not end the job); an Abort stays.
    void transfer(Kind kind);

    /// The wire bytes of a picture at `size`: for graphic logos the leftmost of eight
    /// pixels is bit 0, for the screen logo bit 7. Pixels outside the picture are light.
    static QByteArray pack(const QImage& picture, QSize size, bool screen);
    /// The 1-bit picture (black and white) the wire bytes describe.
    static QImage unpack(const QByteArray& bytes, QSize size, bool screen);
    static int registerFile(Kind kind);

private:
    JobContext& m_job;
};

} // namespace tillwise::comms

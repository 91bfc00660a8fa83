#pragma once

#include "files/RecordContext.h"

#include <QByteArray>
#include <QFile>

#include <optional>

namespace tillwise::comms {

class JobContext;

/// The register files of an application on the wire: which file types travel, where each
/// record sits in its PC file and how much of it goes over the link, the family-1 byte
/// order, and the loop that sends or receives every file in type order.
class RegisterFileTransfer final {
public:
    /// Where one wire record of a file type sits in the PC file.
    struct Place {
        qint64 offset = 0;
        int pcSize = 0; ///< bytes the PC file holds for it
        int wireSize = 0; ///< bytes that travel (type 22: lines x 41 + 2)
        bool head = false; ///< the 256-byte head of the extra keyboard (type 35)
    };

    static constexpr int ExtraKeyboardHeadSize = 256;

    explicit RegisterFileTransfer(JobContext& job);
    ~RegisterFileTransfer();

    /// Every register file with records in type order 1..64, the PLU file excepted.
    void transferAll();

    /// The place of wire record `wireRecord` (1-based) of `type`; none outside the file.
    static std::optional<Place> place(
        int type, int wireRecord, const files::RecordContext& context);
    /// Wire records of a type: the record count (type 35: one more for its head).
    static int wireRecordCount(int type, const files::RecordContext& context);
    /// The name the progress window shows for a type.
    static QString displayName(int type);

    /// The bytes that travel for a PC record (byte order converted for family 1, cut to
    /// the wire size, the PLU inventory rule applied).
    QByteArray toWire(int type, const Place& place, QByteArray pcRecord) const;
    /// The PC record for received bytes (filled up with zeros, byte order converted back).
    QByteArray fromWire(int type, const Place& place, QByteArray wire) const;

    // Sending single records (the update file): one file open at a time.
    /// Opens the file of `type` for reading; false when it has none or cannot be opened.
    bool openForSending(int type);
    int openType() const { return m_openType; }
    void closeFile();
    /// Sends wire record `wireRecord` of the open file ("P" "D" with `remove`). False when
    /// the job has an error; a record outside the file is skipped.
    bool sendRecord(int wireRecord, bool remove);

private:
    bool sendFile(int type);
    bool receiveFile(int type);
    /// The progress lines of one file: its name and record count (endorsement messages
    /// count their blocks).
    void showFileItem(int type, int count);
    QByteArray readPlace(QFile& file, const Place& place);

    JobContext& m_job;
    files::RecordContext m_context;
    QFile m_file;
    int m_openType = 0;
};

} // namespace tillwise::comms

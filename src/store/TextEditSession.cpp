/*
 * Opens a text editor session on a mode's texts and writes the edited sheet back to where they
 * came from. open reads the layout's place: receipt blocks and owner data come from the
 * configuration, the fixed texts from a block of the in-memory text record, and endorsements from
 * the register file. An existing endorsement file gets a twin first and a missing one is made, and
 * then one record at a time is read into the sheet. selectRecord writes the shown record back
 * before reading another. save writes into the source and adds a change-list entry, discard puts
 * the file back, and finish keeps the changes.
 */
#include "store/TextEditSession.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "store/ApplicationFileSet.h"
#include "store/ApplicationStore.h"
#include "store/FileOperations.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
// Change-list entry numbers given to UpdateFile::addEntry: 254 after a configuration block is
// saved, 255 after a text-record block, and 253 with the record number for each changed
// endorsement record.
constexpr int ConfigurationEntry = 254;
constexpr int TextRecordEntry = 255;
constexpr int EndorsementEntry = 253;
// The first byte of the fourth line of a receipt text block.
constexpr int FourthLineStart = 3 * ApplicationConfig::TextLineSize;

// Entries are numbered from 1 to entryCount and come from the built-in default text record, which
// the sheet shows beside the edited texts.
QList<QByteArray> defaultTexts(TextRecord::Block block)
{
    QList<QByteArray> texts;
    for (int n = 1; n <= TextRecord::entryCount(block); ++n)
        texts.append(TextRecord::defaults().entry(block, n));
    return texts;
}

QString endorsementPath(const QString& applicationPath)
{
    return ApplicationFileSet::registerFile(
        FileOperations::basePath(applicationPath), RegisterFileId::Endorsement);
}

// Bytes 0 and 1 of a record as a little-endian word: bytes 0x34, 0x12 give 0x1234.
std::uint16_t printWordOf(const QByteArray& record)
{
    return std::uint16_t(quint8(record.at(0)) | (quint8(record.at(1)) << 8));
}
} // namespace

TextEditSession::TextEditSession(TextMode mode, ApplicationStore& store, const TextSheet& sheet)
    : m_mode(mode)
    , m_store(store)
    , m_sheet(sheet)
    , m_applicationPath(store.path())
{
}

TextEditSession::~TextEditSession()
{
    finish();
}

Result<std::unique_ptr<TextEditSession>> TextEditSession::open(
    TextMode mode, ApplicationStore& store, int languageMode)
{
    ApplicationConfig& config = store.config();
    const TextSheet::Layout layout = TextSheet::layoutFor(mode, config, languageMode);
    const QString path = store.path();
    switch (layout.place) {
    case TextPlace::ReceiptBlock:
    case TextPlace::OwnerData: {
        const ApplicationConfig::TextBlock block = TextModes::receiptBlock(mode);
        // A layout with fewer than TextLines entries clears the first byte of the fourth line in
        // the configuration itself, before the sheet reads the block.
        if (layout.place == TextPlace::ReceiptBlock
            && layout.entries < ApplicationConfig::TextLines)
            config.setU8(ApplicationConfig::textBlockOffset(block) + FourthLineStart, 0);
        return std::unique_ptr<TextEditSession>(
            new TextEditSession(mode, store, TextSheet::read(layout, config.textBlock(block))));
    }
    case TextPlace::TextRecordBlock: {
        const QByteArray& text = store.textRecord();
        // A text record of any other size is reported as a read error on the .V00 file beside the
        // application.
        if (text.size() != TextRecord::Size)
            return fileError(
                ErrorKind::FileRead, FileOperations::withExtension(path, QStringLiteral(".V00")));
        const TextRecord::Block block = TextModes::recordBlock(mode);
        // The block is entryWidth times entryCount bytes, starting at its offset in the text
        // record.
        const QByteArray bytes = text.mid(TextRecord::offset(block),
            TextRecord::entryWidth(block) * TextRecord::entryCount(block));
        return std::unique_ptr<TextEditSession>(
            new TextEditSession(mode, store, TextSheet::read(layout, bytes, defaultTexts(block))));
    }
    case TextPlace::EndorsementFile:
        break;
    }
    const QString file = endorsementPath(path);
    // An existing file is twinned before editing so that discard can restore it. A missing file is
    // made by the store's check and has no twin.
    if (QFileInfo::exists(file))
        ApplicationFileSet::makeTwin(file);
    else if (const Status made
             = store.checkFile(RegisterFileId::Endorsement, ApplicationStore::CheckMode::Check);
             !made.ok())
        return made.error();
    // The sheet starts with no bytes and only gets texts when the first record is read.
    std::unique_ptr<TextEditSession> session(
        new TextEditSession(mode, store, TextSheet::read(layout, {})));
    const Status opened = session->m_file.open(file);
    if (!opened.ok()) {
        // finish sets m_finished, so the destructor's later call to it does nothing.
        session->finish();
        return opened.error();
    }
    // The records offered are capped by the configured count, the 16 the change flags cover, and
    // the records in the file. For example, 20 configured and 12 in the file give 12.
    session->m_recordCount = std::min({ config.records(RegisterFileId::Endorsement),
        MaxEndorsementRecords, session->m_file.recordCount() });
    if (session->m_recordCount > 0) {
        if (const Status read = session->readRecord(1); !read.ok()) {
            session->finish();
            return read.error();
        }
    }
    return session;
}

Status TextEditSession::readRecord(int r)
{
    const Result<QByteArray> record = m_file.read(r);
    // The record becomes the shown one even when its read fails, and the sheet is then read from
    // no bytes.
    m_record = r;
    const bool carried = m_sheet.modified();
    m_sheet = TextSheet::read(
        m_sheet.layout(), record.ok() ? record->mid(EndorsementFile::LinesOffset) : QByteArray());
    if (record.ok())
        m_sheet.loadPrintWord(printWordOf(*record));
    // The previous sheet's modified flag is carried over to the freshly read sheet.
    if (carried)
        m_sheet.setModified();
    return record.ok() ? Status::success() : Status(record.error());
}

Status TextEditSession::writeRecordBack()
{
    // Nothing is written before a record is shown or while the sheet has no changes.
    if (m_record < 1 || !m_sheet.hasChanges())
        return Status::success();
    m_recordChanged[m_record - 1] = true;
    Result<QByteArray> read = m_file.read(m_record);
    if (!read.ok())
        return read.error();
    QByteArray record = *read;
    // The print word goes back little-endian, in the order printWordOf reads it.
    record[0] = char(m_sheet.printWord() & 0xFF);
    record[1] = char(m_sheet.printWord() >> 8);
    const int linesSize = EndorsementFile::RecordSize - EndorsementFile::LinesOffset;
    // Only the bytes from LinesOffset to RecordSize are replaced. The sheet writes over the old
    // lines and is cut to that length, so the record keeps its size.
    record.replace(EndorsementFile::LinesOffset, linesSize,
        m_sheet.write(record.mid(EndorsementFile::LinesOffset, linesSize)).left(linesSize));
    return m_file.write(m_record, record);
}

Status TextEditSession::selectRecord(int r)
{
    // Only endorsement mode switches records. A record out of range, or the one already shown,
    // changes nothing.
    if (m_mode != TextMode::Endorsements || r < 1 || r > m_recordCount || r == m_record)
        return Status::success();
    const Status written = writeRecordBack();
    const Status read = readRecord(r);
    // The new record is read even when the write-back failed, and that write error takes
    // precedence in the result.
    return written.ok() ? read : written;
}

bool TextEditSession::recordChanged(int r) const
{
    return r >= 1 && r <= MaxEndorsementRecords && m_recordChanged[r - 1];
}

bool TextEditSession::hasChanges() const
{
    return m_sheet.hasChanges()
        || std::any_of(m_recordChanged.cbegin(), m_recordChanged.cend(), [](bool b) { return b; });
}

Status TextEditSession::save()
{
    if (m_mode == TextMode::Endorsements) {
        const Status written = writeRecordBack();
        // Entry 253 is added with each flagged record's number, including records written back by
        // earlier record switches.
        for (int r = 1; r <= MaxEndorsementRecords; ++r)
            if (m_recordChanged[r - 1])
                UpdateFile::addEntry(m_applicationPath, EndorsementEntry, r);
        // The session is finished even when the last write-back failed.
        finish();
        return written;
    }
    if (!m_sheet.hasChanges())
        return Status::success();
    int entry = ConfigurationEntry;
    // The sheet writes over the block's old bytes, and the result replaces the block in the text
    // record or the configuration.
    if (m_sheet.layout().place == TextPlace::TextRecordBlock) {
        const TextRecord::Block block = TextModes::recordBlock(m_mode);
        const int at = TextRecord::offset(block);
        const int size = TextRecord::entryWidth(block) * TextRecord::entryCount(block);
        QByteArray& text = m_store.textRecord();
        text.replace(at, size, m_sheet.write(text.mid(at, size)));
        entry = TextRecordEntry;
    } else {
        const ApplicationConfig::TextBlock block = TextModes::receiptBlock(m_mode);
        ApplicationConfig& config = m_store.config();
        config.setTextBlock(block, m_sheet.write(config.textBlock(block)));
    }
    const Status saved = m_store.save(false);
    UpdateFile::addEntry(m_applicationPath, entry);
    return saved;
}

Status TextEditSession::discard()
{
    // Only endorsement sessions have a file to put back, and only until the session is finished.
    if (m_mode != TextMode::Endorsements || m_finished)
        return Status::success();
    const QString path = m_file.path();
    m_file.close();
    m_finished = true;
    // A file the session had to make has no twin: it goes.
    const bool restored = QFileInfo::exists(ApplicationFileSet::twinPath(path))
        ? ApplicationFileSet::restoreTwin(path)
        : QFile::remove(path);
    return restored ? Status::success() : Status(fileError(ErrorKind::FileWrite, path));
}

void TextEditSession::finish()
{
    // Keeps the endorsement edits: the file is closed and dropTwin is called on its path, unless
    // the path is empty.
    if (m_mode != TextMode::Endorsements || m_finished)
        return;
    m_finished = true;
    const QString path = m_file.path();
    m_file.close();
    if (!path.isEmpty())
        ApplicationFileSet::dropTwin(path);
}

} // namespace tillwise::store

#pragma once

#include "common/Result.h"
#include "store/EndorsementFile.h"
#include "store/TextModes.h"
#include "store/TextSheet.h"

#include <array>
#include <memory>

namespace tillwise::store {

class ApplicationStore;

/// One text editor at work on the open application. Modes 1..10 read their texts from the
/// records in memory into a sheet and, on OK, write what changed back, save the application
/// and add the change-list entry (254 or 255). The endorsement messages are edited in their
/// register file in place, record by record; the file's backup twin, made when the session
/// opens, puts every record back when the changes are discarded.
class TextEditSession final {
public:
    /// The most endorsement records the change flags and the record choice cover.
    static constexpr int MaxEndorsementRecords = 16;

    /// Opens `mode` on the open application of `store`. In language mode 1 the header and
    /// trailer are cut to 3 lines in memory at once. The endorsement file is made when
    /// missing; an error when it cannot be opened, or when the text record has not its size.
    static Result<std::unique_ptr<TextEditSession>> open(
        TextMode mode, ApplicationStore& store, int languageMode);
    ~TextEditSession();
    TextEditSession(const TextEditSession&) = delete;
    TextEditSession& operator=(const TextEditSession&) = delete;

    TextMode mode() const { return m_mode; }
    /// The store whose open application the session edits.
    ApplicationStore& store() { return m_store; }
    TextSheet& sheet() { return m_sheet; }
    const TextSheet& sheet() const { return m_sheet; }

    /// Endorsement records offered (1..count), the one shown, and another chosen: the shown
    /// record is first written back when something changed.
    int recordCount() const { return m_recordCount; }
    int record() const { return m_record; }
    Status selectRecord(int r);
    bool recordChanged(int r) const;

    /// Something would be lost by closing without OK.
    bool hasChanges() const;
    /// OK: writes what changed and records it in the change list. A failed save of the
    /// application files is returned, with the change-list entry added all the same.
    Status save();
    /// A discarding close: the endorsement file returns to its state when the session opened.
    Status discard();

private:
    TextEditSession(TextMode mode, ApplicationStore& store, const TextSheet& sheet);
    Status readRecord(int r);
    Status writeRecordBack();
    void finish();

    TextMode m_mode;
    ApplicationStore& m_store;
    TextSheet m_sheet;
    QString m_applicationPath;
    EndorsementFile m_file;
    int m_recordCount = 0;
    int m_record = 0;
    std::array<bool, MaxEndorsementRecords> m_recordChanged {};
    bool m_finished = false;
};

} // namespace tillwise::store

#pragma once

#include "files/RecordContext.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace tillwise::files {
class RegisterFile;
class PluCodeIndex;
} // namespace tillwise::files

namespace tillwise::keyboard {

/// The texts keys show: the fixed text of a key code, or the name of the register file
/// record a record key refers to (PLU keys through the PLU code index). Files are opened
/// once per kind and kept while the object lives.
class KeyNames final {
public:
    KeyNames(QString applicationPath, files::RecordContext context);
    ~KeyNames();
    KeyNames(const KeyNames&) = delete;
    KeyNames& operator=(const KeyNames&) = delete;

    /// The text of a code, or none when it names a record that does not exist. Fixed
    /// function codes without a name give an empty text.
    std::optional<QString> textOf(int code);
    /// What a grid cell shows: `textOf`, the bare number of an unnamed fixed code, and an
    /// empty text for a record that does not exist.
    QString cellText(int code);
    /// Whether `code` may be put on a key (it has a text).
    bool isValid(int code) { return code == 0 || !textOf(code).value_or(QString()).isEmpty(); }
    /// The PLU code of a PLU key (from the code index), or empty.
    QString pluCode(int code);
    /// The PLU key code (10000 + index position) of a PLU code, or none.
    std::optional<int> pluKeyOf(const QByteArray& digits);
    /// Whether PLU keys go through the code index.
    bool pluCodesKept() const { return m_context.pluCodeSize != 0; }
    /// Records of the file a record kind refers to.
    qint64 recordCount(int file) const { return m_context.recordsOf(file); }

private:
    std::optional<QByteArray> recordName(int file, qint64 index);
    const files::PluCodeIndex* codeIndex();

    QString m_path;
    files::RecordContext m_context;
    std::map<int, std::unique_ptr<files::RegisterFile>> m_files;
    std::unique_ptr<files::PluCodeIndex> m_index;
    bool m_indexRead = false;
};

} // namespace tillwise::keyboard

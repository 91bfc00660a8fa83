/*
 * Turns key codes into the texts keys show. textOf first tries the fixed text of a code. Failing
 * that, it looks up the name of the register file record the code refers to, reaching PLU records
 * through the code index when PLU codes are kept. Register files are opened on first need and kept
 * per file kind, and a failed open is remembered as an empty slot; the PLU code index is likewise
 * loaded at most once.
 */
#include "keyboard/KeyNames.h"

#include "common/AnsiText.h"
#include "files/PluCodeIndex.h"
#include "files/RecordEncoding.h"
#include "files/RegisterFile.h"
#include "keyboard/KeyCodes.h"
#include "store/RegisterFileId.h"

using namespace tillwise::files;

namespace tillwise::keyboard {

KeyNames::KeyNames(QString applicationPath, RecordContext context)
    : m_path(std::move(applicationPath))
    , m_context(context)
{
}

KeyNames::~KeyNames() = default;

std::optional<QByteArray> KeyNames::recordName(int file, qint64 index)
{
    // No application path, or an index outside the file's record count, gives no name.
    if (m_path.isEmpty() || index < 0 || index >= m_context.recordsOf(file))
        return std::nullopt;
    auto found = m_files.find(file);
    if (found == m_files.end()) {
        auto opened = std::make_unique<RegisterFile>();
        if (!opened->open(m_path, file, RegisterFile::Mode::Open, m_context).ok())
            opened.reset();
        found = m_files.emplace(file, std::move(opened)).first;
    }
    if (!found->second)
        return std::nullopt;
    const Result<QByteArray> record = found->second->read(index);
    if (!record.ok())
        return std::nullopt;
    // The name is the first 25 bytes of the record, cut at the first NUL and trimmed.
    return AnsiText::untilNul(record->left(25)).trimmed();
}

const PluCodeIndex* KeyNames::codeIndex()
{
    if (!m_indexRead) {
        // Set before loading, so a missing or mismatched index is not tried again.
        m_indexRead = true;
        const QString path = RegisterFile::pathFor(m_path, store::RegisterFileId::PluCodeIndex);
        // The index is used only when it matches the current PLU record count.
        if (!m_path.isEmpty()
            && PluCodeIndex::matches(path, m_context.recordsOf(store::RegisterFileId::Plu))) {
            Result<PluCodeIndex> index = PluCodeIndex::load(path);
            if (index.ok())
                m_index = std::make_unique<PluCodeIndex>(std::move(*index));
        }
    }
    return m_index.get();
}

std::optional<QString> KeyNames::textOf(int code)
{
    const QString fixed = KeyCodes::defaultKeyText(code);
    if (!fixed.isEmpty())
        return fixed;
    const int file = KeyCodes::keyKindOfCode(code);
    // A code with no fixed text and no record kind has an empty text, which isValid treats as
    // invalid.
    if (code <= 0 || file == 0)
        return QString();
    const int number = code - KeyCodes::codeOffset(code);
    qint64 index = number - 1;
    // With PLU codes kept, the key number is a position in the code index, and that entry names
    // the real record.
    if (file == store::RegisterFileId::Plu && pluCodesKept()) {
        const PluCodeIndex* plu = codeIndex();
        if (!plu || index < 0 || index >= qint64(plu->entries().size()))
            return std::nullopt;
        index = plu->entries()[size_t(index)].recordIndex;
    }
    const std::optional<QByteArray> name = recordName(file, index);
    if (!name)
        return std::nullopt;
    if (!name->isEmpty())
        return AnsiText::decode(*name);
    // An unnamed record falls back to its base function's text plus the number, or else to the
    // bare code.
    const int base = code - number;
    if (KeyCodes::findFixedFunction(base))
        return KeyCodes::defaultKeyText(base) + QString::number(number);
    return QString::number(code);
}

QString KeyNames::cellText(int code)
{
    const std::optional<QString> text = textOf(code);
    if (!text)
        return {};
    if (text->isEmpty() && code != 0)
        return QString::number(code);
    return *text;
}

QString KeyNames::pluCode(int code)
{
    if (code <= KeyCodes::PluBase || !pluCodesKept())
        return {};
    const PluCodeIndex* plu = codeIndex();
    // Code PluBase + 5 reads index position 4; codes at or below PluBase were turned away above.
    const qint64 index = code - KeyCodes::PluBase - 1;
    if (!plu || index >= qint64(plu->entries().size()))
        return {};
    return QString::fromLatin1(RecordEncoding::decodeBcd(plu->entries()[size_t(index)].code, 0, 8));
}

std::optional<int> KeyNames::pluKeyOf(const QByteArray& digits)
{
    const auto packed = RecordEncoding::encodeBcd(digits.trimmed(), 8);
    const PluCodeIndex* plu = codeIndex();
    // Digits that are blank, or that do not pack into the BCD form, find no key.
    if (!packed || digits.trimmed().isEmpty() || !plu)
        return std::nullopt;
    for (size_t i = 0; i < plu->entries().size(); ++i) {
        const PluCodeIndex::Entry& entry = plu->entries()[i];
        // Only entries in use count, and the first match wins; position 4 gives PluBase + 5.
        if (entry.status == PluCodeIndex::InUse && entry.code == *packed)
            return KeyCodes::PluBase + int(i) + 1;
    }
    return std::nullopt;
}

} // namespace tillwise::keyboard

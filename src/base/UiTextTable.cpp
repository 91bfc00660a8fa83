/*
 * Keeps every UI text in one flat 82000-byte array, entry n at byte 41 * n, filled from the
 * built-in English list. Reads decode one entry for display, and the free functions fall back to a
 * given English text when an entry is empty.
 */
#include "base/UiTextTable.h"

#include "base/EnglishTexts.h"
#include "base/MnemonicText.h"
#include "base/TextId.h"
#include "common/AnsiText.h"

namespace tillwise::base {

UiTextTable& UiTextTable::instance()
{
    // A function-local static is built on first use, and C++ guarantees that construction happens
    // only once even with several threads.
    static UiTextTable table;
    return table;
}

UiTextTable::UiTextTable()
{
    resetToEnglish();
}

void UiTextTable::resetToEnglish()
{
    // Zeroing first leaves every id without a built-in English text empty.
    m_table = QByteArray(TableSize, '\0');
    for (const EnglishText& entry : englishTexts())
        setText(entry.id, QByteArray(entry.text));
}

QByteArray UiTextTable::text(int id) const
{
    if (id < 0 || id >= Count)
        return {};
    return AnsiText::untilNul(m_table.mid(id * EntrySize, EntrySize));
}

QString UiTextTable::string(int id) const
{
    return AnsiText::decode(text(id));
}

QString UiTextTable::caption(int id) const
{
    return withoutMnemonics(string(id));
}

void UiTextTable::setText(int id, const QByteArray& text)
{
    if (id < 0 || id >= Count)
        return;
    // Cut to 40 bytes so every entry ends in at least one NUL.
    QByteArray entry = text.left(EntrySize - 1);
    entry.resize(EntrySize, '\0');
    m_table.replace(id * EntrySize, EntrySize, entry);
}

int UiTextTable::languageMode() const
{
    const QByteArray number = text(TextId::LanguageNumber);
    // Example: "3" gives 3, while "12a", an empty entry or ten digits give 0; the nine-digit cap
    // keeps toInt within int.
    bool plain = !number.isEmpty() && number.size() <= 9;
    for (const char c : number)
        plain = plain && c >= '0' && c <= '9';
    return plain ? number.toInt() : 0;
}

void UiTextTable::replaceEntries(const QByteArray& data)
{
    // Example: 4100 bytes replace 100 entries, and so do 4120 bytes, whose 20 trailing bytes are
    // ignored; data beyond 2000 entries is ignored.
    const qsizetype whole = qMin<qsizetype>(data.size() / EntrySize, Count) * EntrySize;
    m_table.replace(0, whole, data.left(whole));
}

QString uiText(int id)
{
    return UiTextTable::instance().string(id);
}
QString uiCaption(int id)
{
    return UiTextTable::instance().caption(id);
}

QString uiTextOr(int id, const char* english)
{
    const QString text = uiText(id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

QString uiCaptionOr(int id, const char* english)
{
    const QString text = uiCaption(id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

} // namespace tillwise::base

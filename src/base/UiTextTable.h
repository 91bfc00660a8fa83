#pragma once

#include <QByteArray>
#include <QString>

namespace tillwise::base {

/// The table of 2000 numbered UI texts (41 bytes each: up to 40 bytes of 8-bit text and a
/// NUL) from which every caption, menu text and message is taken. It starts as the
/// built-in English table and is replaced by language files.
///
/// There is one table per process, read by every thread. It is written only while a program
/// starts (its language file) and by the desktop program's language and translation commands
/// on the GUI thread, which run while no transfer job does; everything else only reads it.
class UiTextTable final {
public:
    static constexpr int Count = 2000;
    static constexpr int EntrySize = 41;
    static constexpr int TableSize = Count * EntrySize;

    /// The table of the process.
    static UiTextTable& instance();

    /// Entry `id` up to its first NUL; empty for an id outside 0..1999.
    QByteArray text(int id) const;
    /// The entry decoded for display.
    QString string(int id) const;
    /// The entry decoded without its mnemonic markers (see withoutMnemonics), for window and
    /// message-box captions, plain labels and table cells.
    QString caption(int id) const;
    /// Sets entry `id`, cut to 40 bytes; the rest of the entry is zeroed.
    void setText(int id, const QByteArray& text);

    /// The whole table, 82000 bytes, entry n at byte 41 * n.
    const QByteArray& bytes() const { return m_table; }
    /// Replaces the first `data.size() / 41` entries (whole entries only).
    void replaceEntries(const QByteArray& data);
    /// Restores the built-in English texts.
    void resetToEnglish();

    /// The language mode of the table: the decimal value of text 46 when it is a plain
    /// number of up to nine digits, else 0.
    int languageMode() const;

private:
    UiTextTable();
    QByteArray m_table;
};

/// Shorthand for UiTextTable::instance().string(id).
QString uiText(int id);
/// Shorthand for UiTextTable::instance().caption(id).
QString uiCaption(int id);
/// The text `id`, or `english` when the table has none (a language file may leave an entry
/// empty).
QString uiTextOr(int id, const char* english);
/// The caption `id` (without mnemonic markers), or `english` when the table has none.
QString uiCaptionOr(int id, const char* english);

} // namespace tillwise::base

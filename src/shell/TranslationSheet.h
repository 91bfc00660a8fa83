#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tillwise::shell {

/// The translation editor's table: for every UI text id the standard text (the table as it
/// was when the editor opened) beside the new text being edited, with the CSV exchange,
/// the search and the way back into the UI text table.
class TranslationSheet final {
public:
    static constexpr int Rows = 2000;
    static constexpr int MaxTextLength = 40;

    /// Both columns from the current UI text table.
    TranslationSheet();

    const QByteArray& standardText(int id) const { return m_standard.at(id); }
    const QByteArray& newText(int id) const { return m_new.at(id); }
    void setNewText(int id, const QByteArray& text) { m_new[id] = text; }
    /// "Duplicate Left": the standard text becomes the new text.
    void duplicateLeft(int id) { m_new[id] = m_standard.at(id); }

    /// The new texts from the current UI text table.
    void refreshNewTexts();
    /// Writes the new texts into the UI text table, each cut to 40 characters.
    void applyToTable() const;
    /// Puts the standard texts back into the UI text table.
    void restoreTable() const;

    /// The export lines: the title row, then one row per id; every cell in double quotes,
    /// cells separated by ";".
    QList<QByteArray> exportLines() const;
    /// Takes the new texts from export lines (the title row first). Every row must hold an
    /// id of the table and three cells; otherwise nothing changes and the error names the
    /// first bad line.
    Status importLines(const QList<QByteArray>& lines);

    /// The first row from `from` on (upwards when not `forward`) whose standard or new text
    /// contains `text`; -1 when none.
    int find(const QString& text, int from, bool forward, bool matchCase) const;

private:
    QList<QByteArray> m_standard;
    QList<QByteArray> m_new;
};

} // namespace tillwise::shell

/*
 * Holds two columns of UI text bytes per id: a snapshot taken when built and the edited texts. It
 * writes either column back into the UI text table and exchanges the edited column as quoted CSV
 * rows.
 */
#include "shell/TranslationSheet.h"

#include "base/LineFile.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"

using namespace tillwise::base;

namespace tillwise::shell {

namespace {

QByteArray quoted(const QByteArray& cell)
{
    return '"' + cell + '"';
}

QByteArray row(const QByteArray& id, const QByteArray& standard, const QByteArray& edited)
{
    return quoted(id) + ';' + quoted(standard) + ';' + quoted(edited);
}

Error badLine(int index, const QString& why)
{
    return Error { QStringLiteral("line %1: %2").arg(index + 1).arg(why), 0, ErrorKind::Format };
}

} // namespace

// Both columns start equal; m_new is a copy of the snapshot.
TranslationSheet::TranslationSheet()
{
    const UiTextTable& table = UiTextTable::instance();
    m_standard.reserve(Rows);
    for (int id = 0; id < Rows; ++id)
        m_standard.append(table.text(id));
    m_new = m_standard;
}

void TranslationSheet::refreshNewTexts()
{
    const UiTextTable& table = UiTextTable::instance();
    for (int id = 0; id < Rows; ++id)
        m_new[id] = table.text(id);
}

void TranslationSheet::applyToTable() const
{
    UiTextTable& table = UiTextTable::instance();
    // Cuts each text to its first MaxTextLength bytes before writing it.
    for (int id = 0; id < Rows; ++id)
        table.setText(id, m_new.at(id).left(MaxTextLength));
}

void TranslationSheet::restoreTable() const
{
    UiTextTable& table = UiTextTable::instance();
    for (int id = 0; id < Rows; ++id)
        table.setText(id, m_standard.at(id));
}

QList<QByteArray> TranslationSheet::exportLines() const
{
    QList<QByteArray> lines;
    lines.reserve(Rows + 1);
    lines.append(row("#", "Standard Text", "New Text"));
    for (int id = 0; id < Rows; ++id)
        lines.append(row(QByteArray::number(id), m_standard.at(id), m_new.at(id)));
    return lines;
}

Status TranslationSheet::importLines(const QList<QByteArray>& lines)
{
    // Edits go into a copy that only replaces m_new when every row parsed, so a bad line changes
    // nothing.
    QList<QByteArray> imported = m_new;
    // Index 0 is taken as the title row and not checked.
    for (int index = 1; index < lines.size(); ++index) {
        const QByteArray& line = lines.at(index);
        // A final line break leaves one empty line behind.
        if (line.isEmpty() && index == lines.size() - 1)
            break;
        const QList<QByteArray> cells = LineFile::splitFields(line);
        // Only the first and third cells are used; the standard-text cell and any extra cells are
        // ignored.
        if (cells.size() < 3)
            return badLine(index, QStringLiteral("three fields expected"));
        bool number = false;
        const int id = cells.at(0).trimmed().toInt(&number);
        if (!number || id < 0 || id >= Rows)
            return badLine(
                index, QStringLiteral("unknown text id \"%1\"").arg(AnsiText::decode(cells.at(0))));
        // When an id repeats, the later row wins.
        imported[id] = cells.at(2);
    }
    // Checked after the loop: an empty list or a title row alone is an error.
    if (lines.size() < 2)
        return Error { QStringLiteral("no texts in the file"), 0, ErrorKind::Format };
    m_new = imported;
    return {};
}

// The search starts at `from` itself; a `from` outside 0..Rows-1 or empty text returns -1. Both
// columns are decoded on each comparison.
int TranslationSheet::find(const QString& text, int from, bool forward, bool matchCase) const
{
    if (text.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int step = forward ? 1 : -1;
    for (int id = from; id >= 0 && id < Rows; id += step) {
        if (AnsiText::decode(m_standard.at(id)).contains(text, sensitivity)
            || AnsiText::decode(m_new.at(id)).contains(text, sensitivity))
            return id;
    }
    return -1;
}

} // namespace tillwise::shell

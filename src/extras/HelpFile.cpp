/*
 * Indexes a help text by its "#$K:<key>#" markers and serves titles, entry texts and a three-level
 * table of contents from it. HelpIndexer scans bytes in blocks of any size into HelpRow offsets;
 * HelpDocument owns the device and those rows and reads each entry from its marker up to the next
 * one. locateTopic() and HelpNavigator turn a topic number or a chosen list line into subject,
 * section and item rows, and HelpNavigator keeps the last HelpView so choose() and the links know
 * which level comes next.
 */
#include "extras/HelpFile.h"

#include "base/BoundedFile.h"
#include "base/ProgramPaths.h"
#include "base/ReadLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::extras {

namespace {

const QByteArray MarkerPrefix = QByteArrayLiteral("#$K:");
// "#$K:" and five key characters: the tenth character other than '#' ends a marker.
constexpr qsizetype LongestMarker = 9;
constexpr qint64 LastEntryBytes = 4096;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

void HelpIndexer::feed(const char* data, qsizetype size)
{
    // m_offset and the collecting state persist across calls, so offsets are file-wide and a
    // marker split between blocks is still completed.
    for (qsizetype k = 0; k < size; ++k, ++m_offset) {
        const char byte = data[k];
        if (!m_collecting) {
            if (byte == '#') {
                m_collecting = true;
                m_collected = QByteArrayLiteral("#");
                m_markerAt = m_offset;
            }
            continue;
        }
        if (byte == '#') {
            // A closing '#' after the prefix yields a row: for "#$K:P4#" with its first '#' at
            // offset 100, the closing '#' is at 106, giving key "P4", start 99 and text 107.
            if (m_collected.size() >= MarkerPrefix.size() && m_collected.startsWith(MarkerPrefix)) {
                m_rows.append(
                    { m_collected.mid(MarkerPrefix.size()), m_markerAt - 1, m_offset + 1 });
                m_collecting = false;
            } else {
                // Any other '#' restarts collection at itself, so "#x#$K:S3#" still finds the
                // marker beginning at the second '#'.
                m_collected = QByteArrayLiteral("#");
                m_markerAt = m_offset;
            }
            continue;
        }
        m_collected.append(byte);
        // Too long for a marker: bytes are skipped until the next '#' opens a new attempt.
        if (m_collected.size() > LongestMarker)
            m_collecting = false;
    }
}

QList<HelpRow> HelpIndexer::finish()
{
    QList<HelpRow> rows = std::move(m_rows);
    // The sentinel row has offsets 0, which read() refuses; the reset lets the same indexer be fed
    // again.
    rows.append(HelpRow {});
    *this = HelpIndexer {};
    return rows;
}

QList<HelpRow> HelpIndexer::index(QIODevice& device)
{
    HelpIndexer indexer;
    // Indexing starts at byte 0 whatever the device's position; a read of 0 or -1 bytes ends it.
    device.seek(0);
    char block[1024];
    for (;;) {
        const qint64 got = device.read(block, sizeof block);
        if (got <= 0)
            break;
        indexer.feed(block, qsizetype(got));
    }
    return indexer.finish();
}

HelpDocument::HelpDocument() = default;
HelpDocument::~HelpDocument() = default;
HelpDocument::HelpDocument(HelpDocument&&) noexcept = default;
HelpDocument& HelpDocument::operator=(HelpDocument&&) noexcept = default;

Result<HelpDocument> HelpDocument::open(const QString& path)
{
    Result<std::unique_ptr<QFile>> file = BoundedFile::open(path, ReadLimits::HelpFile);
    if (!file) {
        // A read failure is rebuilt as a FileRead error carrying the help file's path; other
        // errors pass through unchanged.
        if (file.error().kind == ErrorKind::FileRead)
            return Error { path, 0, ErrorKind::FileRead, path };
        return file.error();
    }
    HelpDocument document;
    // The index is read through the same device that the document then keeps for its later reads.
    document.m_rows = HelpIndexer::index(*file.value());
    document.m_device = std::move(file).value();
    return document;
}

HelpDocument HelpDocument::fromBytes(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    HelpDocument document;
    document.m_rows = HelpIndexer::index(*buffer);
    document.m_device = std::move(buffer);
    return document;
}

QByteArray HelpDocument::key(int row) const
{
    return row >= 1 && row <= rowCount() ? m_rows[row - 1].key : QByteArray();
}

QByteArray HelpDocument::read(qint64 offset, qint64 length) const
{
    // Offset 0 is refused, so the sentinel row reads as nothing and its title and text are empty
    // optionals.
    if (!m_device || offset <= 0 || length <= 0 || !m_device->seek(offset))
        return {};
    return m_device->read(length);
}

std::optional<QString> HelpDocument::title(int row, int limit) const
{
    if (row < 1 || row > rowCount())
        return std::nullopt;
    // The title is the first line after the marker, cut at the first CR and then at the first LF
    // within limit bytes.
    QByteArray bytes = read(m_rows[row - 1].text, limit);
    if (bytes.isEmpty())
        return std::nullopt;
    const qsizetype end = bytes.indexOf('\r');
    if (end >= 0)
        bytes.truncate(end);
    const qsizetype feed = bytes.indexOf('\n');
    if (feed >= 0)
        bytes.truncate(feed);
    return QString::fromLatin1(bytes).trimmed();
}

std::optional<QString> HelpDocument::text(int row) const
{
    if (row < 1 || row > rowCount())
        return std::nullopt;
    const HelpRow& entry = m_rows[row - 1];
    // The entry runs up to the next row's start; after the last real entry comes the sentinel with
    // start 0, so that entry reads LastEntryBytes. For text at 107 and a next marker starting at
    // 499, 392 bytes are read.
    const qint64 next = row < rowCount() ? m_rows[row].start : 0;
    const qint64 length = next > 0 ? next - entry.text : LastEntryBytes;
    const QByteArray bytes = read(entry.text, length);
    if (bytes.isEmpty())
        return std::nullopt;
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    // The first line is the title, the rest of the marker's line, so it is dropped before the
    // blank lines after it.
    lines.removeFirst();
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

int HelpDocument::find(const QByteArray& wanted, int from, int end) const
{
    // from is raised to 1 and end is exclusive; rows past rowCount() are never read.
    for (int row = qMax(from, 1); row < end && row <= rowCount(); ++row) {
        if (m_rows[row - 1].key == wanted)
            return row;
    }
    return 0;
}

HelpTopicRows locateTopic(const HelpDocument& document, int topic)
{
    HelpTopicRows rows;
    rows.endRow = document.rowCount();
    if (topic <= 0)
        return rows;
    const int beyond = document.rowCount() + 1;
    // For topic 1203045 the keys are "P12", then "S3" from 3045 / 1000, then "I45" from the last
    // three digits.
    rows.subject = document.find("P" + QByteArray::number(topic / 100000), 1, beyond);
    if (rows.subject == 0)
        return rows;
    const QByteArray section = "S" + QByteArray::number(topic % 100000 / 1000);
    rows.section = document.find(section, rows.subject, beyond);
    if (rows.section == 0)
        return rows;
    // Section S1 ends at the next S2, so its item lookup stays out of S2's items; other sections
    // search up to the final row, which is excluded.
    if (section == "S1") {
        const int next = document.find("S2", rows.section + 1, beyond);
        if (next != 0)
            rows.endRow = next;
    }
    rows.item = document.find("I" + QByteArray::number(topic % 1000), rows.section, rows.endRow);
    return rows;
}

HelpNavigator::HelpNavigator(const HelpDocument& document, HelpFilter filter)
    : m_document(document)
    , m_filter(std::move(filter))
    , m_endRow(document.rowCount())
{
}

QList<HelpListEntry> HelpNavigator::list(char level, int parent) const
{
    QList<HelpListEntry> entries;
    // The filter applies only while show() has switched it on and the window's tab is 2 or more;
    // tab 1 lists every entry.
    const bool filtered = m_filterOn && m_filter.section >= 2;
    const QList<int>& wanted = m_filterKind == FilterKind::Parameters ? m_filter.parameterOffsets
                                                                      : m_filter.optionOffsets;
    qsizetype next = 0;
    int count = 0;
    for (int row = level == 'P' ? 1 : parent + 1; row <= m_document.rowCount(); ++row) {
        const QByteArray key = m_document.key(row);
        if (!key.isEmpty()) {
            const char first = key.front();
            // A section list ends at the next subject or "E" row, an item list at the next section
            // or "E"; a subject list runs to the end.
            if ((level == 'S' && (first == 'P' || first == 'E'))
                || (level == 'I' && (first == 'S' || first == 'E')))
                break;
            if (first != level)
                continue;
        } else {
            continue;
        }
        const std::optional<QString> title = m_document.title(row, 72);
        if (!title)
            continue;
        // count is the 1-based position among readable entries of this level, and wanted is walked
        // with one cursor: offsets {2, 5} list the second and fifth entries, and only ascending
        // offsets can match.
        ++count;
        if (filtered) {
            if (next < wanted.size() && wanted[next] == count) {
                entries.append({ row, *title });
                ++next;
            }
        } else {
            entries.append({ row, *title });
        }
    }
    return entries;
}

HelpView HelpNavigator::openTopic(int topic)
{
    const HelpTopicRows rows = locateTopic(m_document, topic);
    m_endRow = rows.endRow;
    return show(rows.subject, rows.section, rows.item);
}

HelpView HelpNavigator::show(int subject, int section, int item)
{
    HelpView view;
    // Every return stores the view in m_view, which choose() and the links read.
    auto finish = [&] {
        m_view = view;
        return view;
    };
    if (subject == 0) {
        view.list = list('P', 0);
        view.listLevel = view.list.isEmpty() ? 0 : 'P';
        return finish();
    }
    view.subject = subject;
    if (const std::optional<QString> title = m_document.title(subject, 80)) {
        view.subjectTitle = *title;
        view.subjectKey = QString::fromLatin1(m_document.key(subject));
    }
    if (section == 0) {
        // With no section chosen the subject's sections are listed; a subject without sections
        // shows its own text instead.
        view.list = list('S', subject);
        if (!view.list.isEmpty()) {
            view.listLevel = 'S';
            return finish();
        }
    }
    view.section = section;
    if (section != 0) {
        const QByteArray key = m_document.key(section);
        if (const std::optional<QString> title = m_document.title(section, 80)) {
            view.sectionTitle = *title;
            view.sectionKey = QString::fromLatin1(key);
            view.headingHeight = 45;
        }
        // Opening S1 or S2 switches the filter on before the item list is built, S1 for parameters
        // and S2 for options; any other section switches it off.
        m_filterOn = key == "S1" || key == "S2";
        if (m_filterOn)
            m_filterKind = key == "S1" ? FilterKind::Parameters : FilterKind::Options;
        if (item == 0) {
            view.list = list('I', section);
            if (!view.list.isEmpty()) {
                view.listLevel = 'I';
                return finish();
            }
        }
    }
    view.item = item;
    const std::optional<QString> itemTitle
        = item != 0 ? m_document.title(item, 80) : std::optional<QString>();
    if (itemTitle) {
        view.itemTitle = *itemTitle;
        view.itemKey = QString::fromLatin1(m_document.key(item));
        view.headingHeight = 65;
        view.text = m_document.text(item);
    } else {
        // Without a readable item, the text of the deepest chosen level is shown.
        view.text = m_document.text(section != 0 ? section : subject);
    }
    return finish();
}

HelpView HelpNavigator::choose(int row)
{
    // The chosen row fills the first level still 0 in the last view.
    if (m_view.subject == 0)
        return show(row, 0, 0);
    if (m_view.section == 0)
        return show(m_view.subject, row, 0);
    return show(m_view.subject, m_view.section, row);
}

HelpView HelpNavigator::subjectLink()
{
    m_filterOn = false;
    return show(m_view.subject, 0, 0);
}

HelpView HelpNavigator::sectionLink()
{
    return show(m_view.subject, m_view.section, 0);
}

HelpView HelpNavigator::index()
{
    m_filterOn = false;
    return show(0, 0, 0);
}

qsizetype findInHelpText(
    const QString& text, const QString& needle, qsizetype from, bool matchCase, bool wholeWord)
{
    if (needle.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A rejected whole-word hit resumes one position later, so overlapping hits are tried: "cat"
    // in "concat cat" is rejected at 3 and found at 7.
    for (qsizetype at = text.indexOf(needle, qMax<qsizetype>(from, 0), sensitivity); at >= 0;
         at = text.indexOf(needle, at + 1, sensitivity)) {
        if (!wholeWord)
            return at;
        const qsizetype end = at + needle.size();
        // Word characters are letters, digits and '_'; the text's start and end count as
        // boundaries.
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const bool endsWord = end >= text.size() || !isWordCharacter(text[end]);
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

QString helpFilePath(const QString& helpFolder, const QString& programFolder,
    const QString& baseName, const QString& languageName)
{
    if (!QFileInfo(helpFolder).isDir())
        return QDir(programFolder).filePath(baseName + QStringLiteral(".DOC"));
    // The language match is case-sensitive on the name as given.
    const bool german = languageName.contains(QStringLiteral("german"))
        || languageName.contains(QStringLiteral("deutsch"));
    const QString english = QDir(helpFolder).filePath(baseName + QStringLiteral(".DOC"));
    if (!german)
        return english;
    // The German language ships before a German help text: it gets the English one.
    const QString translated = QDir(helpFolder).filePath(baseName + QStringLiteral("_ger.doc"));
    // The German file is also chosen when neither file exists, so the returned path then names the
    // German text.
    return QFileInfo::exists(translated) || !QFileInfo::exists(english) ? translated : english;
}

QString helpFilePath(const QString& languageName)
{
    return helpFilePath(ProgramPaths::shippedFolder(QStringLiteral("help")), ProgramPaths::folder(),
        ProgramPaths::baseName(), languageName);
}

} // namespace tillwise::extras

/*
 * Reads and writes ".WVP" language files for the UI text table and picks the language at start-up.
 * A file is a 9-byte header, a 4-byte check value of the plain table, then the table with each
 * 32-bit word XORed with a key; encode and decode are exact inverses for the same key. load and
 * save move images between disk and UiTextTable. findLanguages fills the parallel name and path
 * lists that selectLanguage and loadStartupLanguage search, and the chosen name is written back
 * into the shared ProgramPreferences.
 */
#include "base/LanguageFiles.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <memory>
#include <optional>

namespace tillwise::base {

const QByteArray LanguageFiles::Header200("WVP 2.00\0", 9);
const QByteArray LanguageFiles::Header100("WVP 1.00\0", 9);

namespace {

// Size of the table in a "WVP 1.00" file, which holds only the first 1000 entries.
constexpr int kOldTableSize = 1000 * UiTextTable::EntrySize;

/// XORs every little-endian 32-bit word with the key; the same call scrambles and
/// descrambles.
QByteArray scramble(QByteArray data, std::uint32_t key)
{
    char* bytes = data.data();
    // Trailing bytes that do not fill a whole 32-bit word are left as they are.
    for (qsizetype offset = 0; offset + 4 <= data.size(); offset += 4)
        qToLittleEndian(qFromLittleEndian<std::uint32_t>(bytes + offset) ^ key, bytes + offset);
    return data;
}

} // namespace

LanguageFiles::LanguageFiles(ProgramPreferences& preferences)
    : m_preferences(preferences)
{
}

std::uint32_t LanguageFiles::scrambleKey() const
{
    return m_key ? *m_key : defaultScrambleKey();
}

std::uint32_t LanguageFiles::defaultScrambleKey()
{
    bool ok = false;
    // Base 0 lets the variable be written in decimal or with a 0x prefix; a value that does not
    // parse falls back to the built-in key.
    const std::uint32_t fromEnvironment = qgetenv("TILLWISE_WVP_KEY").trimmed().toUInt(&ok, 0);
    return ok ? fromEnvironment : DefaultScrambleKey;
}

QString LanguageFiles::ownLanguageFile()
{
    return ProgramPaths::withExtension(QStringLiteral(".WVP"));
}

std::uint32_t LanguageFiles::checkValue(const QByteArray& data)
{
    std::uint32_t sum = 0;
    // Unsigned addition wraps modulo 2^32; bytes past the last whole word are not counted.
    for (qsizetype offset = 0; offset + 4 <= data.size(); offset += 4)
        sum += qFromLittleEndian<std::uint32_t>(data.constData() + offset);
    return sum;
}

QByteArray LanguageFiles::encode(const QByteArray& table, std::uint32_t key)
{
    // The check value is taken from the plain table, so decode can tell a wrong key or damaged
    // bytes from a good file.
    QByteArray file = Header200;
    char check[4];
    qToLittleEndian(checkValue(table), check);
    file.append(check, 4);
    file.append(scramble(table, key));
    return file;
}

Result<QByteArray> LanguageFiles::decode(const QByteArray& file, std::uint32_t key)
{
    // The header is cut at its NUL and compared against the first 8 characters of each known
    // header, so the terminating NUL is not compared.
    const QByteArray header = AnsiText::untilNul(file.left(HeaderSize));
    qsizetype tableSize = 0;
    if (header == Header200.left(8))
        tableSize = UiTextTable::TableSize;
    else if (header == Header100.left(8))
        tableSize = kOldTableSize;
    else
        return Error { QStringLiteral("not a language file"), 0, ErrorKind::Format };
    // Only a file that is too short is refused; bytes after the table are ignored.
    if (file.size() < HeaderSize + 4 + tableSize)
        return Error { QStringLiteral("language file cut short"), 0, ErrorKind::Format };
    const std::uint32_t stored = qFromLittleEndian<std::uint32_t>(file.constData() + HeaderSize);
    // The same XOR undoes the scrambling; with the wrong key the check value will almost never
    // match.
    QByteArray table = scramble(file.mid(HeaderSize + 4, tableSize), key);
    if (checkValue(table) != stored)
        return Error { QStringLiteral("check value does not match"), 0, ErrorKind::Format };
    return table;
}

Status LanguageFiles::load(const QString& path)
{
    const QString fileName = path.isEmpty() ? ownLanguageFile() : path;
    Result<std::unique_ptr<QFile>> file = BoundedFile::open(fileName, ReadLimits::LanguageFile);
    if (!file)
        return file.error();
    // Read no more than a whole table: a larger foreign file is refused just the same.
    const Result<QByteArray> table = decode((*file)->read(FileSize200), scrambleKey());
    if (!table)
        return fileError(ErrorKind::FileRead, fileName);
    UiTextTable::instance().replaceEntries(*table);
    return Status::success();
}

Status LanguageFiles::save(const QString& path)
{
    const QString fileName = path.isEmpty() ? ownLanguageFile() : path;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fileError(ErrorKind::FileCreate, fileName);
    const QByteArray image = encode(UiTextTable::instance().bytes(), scrambleKey());
    if (file.write(image) != image.size() || !file.commit()) {
        // Discards the temporary file, so an existing language file stays as it was.
        file.cancelWriting();
        return fileError(ErrorKind::FileWrite, fileName);
    }
    return Status::success();
}

QString LanguageFiles::languageFolder(bool* translationMode)
{
    *translationMode = false;
    // The program folder's "lang", else its "mtrans" (translators), else the languages
    // installed with the program.
    const QString own = ProgramPaths::file(QStringLiteral("lang"));
    if (QFileInfo(own).isDir())
        return own;
    const QString translations = ProgramPaths::file(QStringLiteral("mtrans"));
    if (QFileInfo(translations).isDir()) {
        *translationMode = true;
        return translations;
    }
    const QString shipped = ProgramPaths::shippedFolder(QStringLiteral("lang"));
    return QFileInfo(shipped).isDir() ? shipped : QString();
}

void LanguageFiles::findLanguages()
{
    // Also updates m_translationMode, which translationMode and translateButtonVisible read.
    const QString folder = languageFolder(&m_translationMode);
    if (folder.isEmpty()) {
        m_names.clear();
        m_paths.clear();
        Q_EMIT languagesFound();
        return;
    }
    QStringList names;
    QStringList paths;
    const QFileInfoList files
        = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        if (info.suffix().compare(QLatin1String("WVP"), Qt::CaseInsensitive) != 0)
            continue;
        names.append(info.completeBaseName());
        paths.append(info.absoluteFilePath());
    }
    // A folder that exists but holds no .WVP file keeps the previous list, while a missing folder
    // clears it; languagesFound is emitted in both cases.
    if (!names.isEmpty()) {
        m_names = names;
        m_paths = paths;
    }
    Q_EMIT languagesFound();
}

QStringList LanguageFiles::languageList() const
{
    QStringList list;
    for (qsizetype i = 0; i < m_names.size(); ++i)
        list.append(m_names.at(i) + QLatin1Char('=') + m_paths.at(i));
    return list;
}

int LanguageFiles::selectedIndex() const
{
    // indexOf is case-sensitive, which is why selectLanguage stores the list's own spelling.
    return int(m_names.indexOf(m_preferences.language));
}

Status LanguageFiles::selectLanguage(const QString& name)
{
    qsizetype index = -1;
    // The first case-insensitive match wins if two names differ only in case.
    for (qsizetype i = 0; i < m_names.size() && index < 0; ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0)
        return Error {};
    const Status loaded = load(m_paths.at(index));
    if (loaded.ok()) {
        // The list's own spelling is stored, so that the selector finds it again.
        m_preferences.language = m_names.at(index);
        Q_EMIT textsChanged();
    }
    Q_EMIT selectionChanged(selectedIndex());
    return loaded;
}

bool LanguageFiles::loadStartupLanguage(QList<Error>* failures)
{
    // Errors of kind Other, such as an unknown language name, are not added to failures; every
    // other failure is collected in the order it was tried.
    const auto tried = [failures](const Status& status) {
        if (!status.ok() && status.error().kind != ErrorKind::Other)
            failures->append(status.error());
        return status.ok();
    };
    // With no language folder, or no files in it, only the program's own language file is tried.
    if (!hasList())
        return tried(load());
    QString name = m_preferences.language;
    if (name.isEmpty() || name == ProgramPreferences::NoEntry)
        name = QStringLiteral("english");
    // Tries the stored language first, then the first language in the list, and finally the own
    // file.
    if (!tried(selectLanguage(name)) && !tried(selectLanguage(m_names.first())))
        return tried(load());
    const int index = selectedIndex();
    if (index < 0)
        return tried(load());
    // Emitted again so that the selector shows the chosen item even when selectLanguage already
    // reported it.
    Q_EMIT selectionChanged(index);
    return true;
}

} // namespace tillwise::base

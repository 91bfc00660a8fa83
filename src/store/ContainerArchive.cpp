/*
 * Packs an application's file set into a zip container and opens a container by unpacking it into
 * a working folder of its own beside the container. A lock file beside the container holds the
 * working folder's time stamp, which names the folder to any later program. `open()` and
 * `create()` take the lock and claim a folder. `close()` writes the settings, checks that the lock
 * is still this session's, repacks under a saving mark, then removes the folder and drops the
 * lock. A lock left by an ended session is restored, set aside or refused. `inspect()`,
 * `readApplicationEntry()` and `readTimeStamp()` read a container without opening it.
 */
#include "store/ContainerArchive.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ContainerLeftovers.h"
#include "store/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <zip.h>

#include <cctype>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
const QString kCreateStamp = QStringLiteral("createStamp");
const QString kDefaultSet = QStringLiteral("default.set");
// A file placed in the working folder while it is packed. A leftover folder that still has it is
// taken as complete by `recoverWork()`.
const QString kSavingMark = ContainerLeftovers::savingMark();
const QString kPartSuffix = ContainerLeftovers::partSuffix();

QString lockedText()
{
    return uiTextOr(TextId::ContainerLocked, "Container is locked.");
}

// Text up to the first newline, or all of it when there is none, read as Latin-1 and trimmed. This
// is how the lock's stamp and the createStamp entry are compared.
QString firstLine(const QByteArray& data)
{
    const int end = data.indexOf('\n');
    return QString::fromLatin1(end < 0 ? data : data.left(end)).trimmed();
}

// Reading is bounded by the settings limit. `*ok` reports success, and a failed read returns an
// empty array.
QByteArray readFile(const QString& path, bool* ok)
{
    const Result<QByteArray> read = BoundedFile::readAll(path, ReadLimits::ContainerSettings);
    *ok = read.ok();
    return *ok ? *read : QByteArray();
}

// `QSaveFile` replaces the file only on `commit()`, so a failed or short write leaves any earlier
// file in place.
bool writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

int zipErrorOf(zip_t* archive)
{
    return zip_error_code_zip(zip_get_error(archive));
}

// Absolute path with a trailing slash, so entry names can be appended directly and folders compare
// with `m_workingFolder`.
QString folderWithSlash(const QString& path)
{
    return QDir(path).absolutePath() + QLatin1Char('/');
}

/// A failed container operation, with the text the user sees.
Error failure(const QString& text)
{
    return containerError(text);
}

} // namespace

// Questions go to the built-in default answers until another prompter is set. The unpack limit is
// read from the environment once, here.
ContainerArchive::ContainerArchive()
    : m_prompter(&m_defaultAnswers)
    , m_unpackLimit(defaultUnpackLimit())
{
}

QString ContainerArchive::containerFolder() const
{
    return QFileInfo(m_containerPath).absolutePath();
}

ContainerArchive::~ContainerArchive() = default;

bool ContainerArchive::lockIsStale(const QString& containerPath)
{
    return ContainerLock::state(lockPath(containerPath)) == ContainerLock::State::Stale;
}

// `take` has three outcomes. Failed means the lock file could not be written. Held means another
// program holds it, which sets `m_lockedRefused`. Otherwise the lock is taken, and non-blank
// leftover content means an earlier session's lock remained; it must be resolved, or the lock is
// released again. Partial archives from interrupted saves are removed only once the lock is this
// session's.
Status ContainerArchive::lockContainer(const QString& path)
{
    const ContainerLock::Take taken = m_lock.take(lockPath(path), m_lockPolicy.waitMs);
    if (taken == ContainerLock::Take::Failed)
        return failure(QStringLiteral("Lockfile couldn\u00b4t write: %1")
                           .arg(QDir::toNativeSeparators(lockPath(path))));
    if (taken == ContainerLock::Take::Held) {
        m_lockedRefused = true;
        return failure(lockedText() + QLatin1Char(' ')
            + QStringLiteral("It is open in another program: %1")
                  .arg(QDir::toNativeSeparators(path)));
    }
    if (!m_lock.leftOver().trimmed().isEmpty()) {
        if (const Status cleared = clearLeftLock(path, m_lock.leftOver()); !cleared) {
            m_lock.release();
            return cleared;
        }
    }
    ContainerLeftovers::removePartialArchives(path);
    return Status::success();
}

// With a chooser, Restore packs the leftover folder into the container and Open keeps it aside.
// Any other choice is refused. Without a chooser, the `recoverStale` policy decides automatically,
// and when it is off the result is an Aborted error.
Status ContainerArchive::clearLeftLock(const QString& path, const QByteArray& leftOver)
{
    const QString stamp = ContainerLock::stampOf(leftOver);
    if (m_chooseLocked) {
        const LockedChoice choice = m_chooseLocked(lockedDialogText());
        if (choice == LockedChoice::Restore)
            return restoreLocked(path, stamp);
        if (choice == LockedChoice::Open)
            return setAsideWork(path, stamp);
    } else if (m_lockPolicy.recoverStale) {
        return recoverWork(path, stamp);
    }
    m_lockedRefused = true;
    return Error { lockedText(), TextId::VccError, ErrorKind::Aborted };
}

// With no leftover folder there is nothing to keep. A folder identical to the container is simply
// removed. Otherwise the folder is moved aside and the user is told where it went.
Status ContainerArchive::setAsideWork(const QString& path, const QString& stamp)
{
    const QString folder = ContainerLeftovers::workingFolderOf(path, stamp);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Status::success();
    if (ContainerLeftovers::sameAsContainer(path, folder)) {
        FileOperations::removeFolder(folder);
        return Status::success();
    }
    const Result<QString> aside = ContainerLeftovers::setAside(path, folder, stamp);
    if (!aside.ok())
        return aside.error();
    tell(path,
        QStringLiteral("Changes of a session that ended without saving are kept in %1")
            .arg(QDir::toNativeSeparators(*aside)));
    return Status::success();
}

// An interrupted save is finished by repacking the folder. If that repacking fails, the folder is
// set aside instead.
Status ContainerArchive::recoverWork(const QString& path, const QString& stamp)
{
    const QString folder = ContainerLeftovers::workingFolderOf(path, stamp);
    // A save was writing the archive when its program ended: the folder is complete.
    if (!folder.isEmpty() && QFileInfo::exists(folder + kSavingMark)
        && restoreLocked(path, stamp).ok()) {
        tell(path,
            QStringLiteral("A save that was interrupted is completed: %1")
                .arg(QDir::toNativeSeparators(path)));
        return Status::success();
    }
    return setAsideWork(path, stamp);
}

// An unreadable or missing lock gives an empty path, so nothing is done. Otherwise any working
// folder the lock names is moved aside first, and its new location is returned. An empty result
// means none existed.
Result<QString> ContainerArchive::unlock(const QString& containerPath)
{
    const QString path = QFileInfo(containerPath).absoluteFilePath();
    bool ok = false;
    const QByteArray content = readFile(lockPath(path), &ok);
    if (!ok)
        return QString();
    const QString folder
        = ContainerLeftovers::workingFolderOf(path, ContainerLock::stampOf(content));
    QString aside;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        const Result<QString> moved
            = ContainerLeftovers::setAside(path, folder, ContainerLock::stampOf(content));
        if (!moved.ok())
            return moved.error();
        aside = *moved;
    }
    if (!QFile::remove(lockPath(path)))
        return failure(QStringLiteral("Lockfile couldn\u00b4t delete: %1")
                           .arg(QDir::toNativeSeparators(lockPath(path))));
    ContainerLeftovers::removePartialArchives(path);
    return aside;
}

// The message's caption is the container's file name, not its full path.
void ContainerArchive::tell(const QString& containerPath, const QString& text) const
{
    m_prompter->message(QFileInfo(containerPath).fileName(), text, Prompter::Icon::Information);
}

// The mark is written before packing and removed afterwards whatever the result. Its own write
// result is not checked.
Status ContainerArchive::packWorkingFolder()
{
    const QString mark = m_workingFolder + kSavingMark;
    writeFile(mark, QByteArray());
    const Status packed = pack(m_containerPath, m_workingApplicationPath);
    QFile::remove(mark);
    return packed;
}

QString ContainerArchive::lockedDialogText()
{
    return lockedText() + QLatin1Char(' ') + uiText(TextId::ReasonCanBe) + QLatin1Char('\n')
        + QStringLiteral("- ") + uiText(TextId::ArchiveAlreadyOpen) + QLatin1Char('\n')
        + QStringLiteral("- ") + uiText(TextId::ArchiveNotClosedCorrectly) + QLatin1Char('\n')
        + uiText(TextId::YouCanOpenArchive) + QLatin1Char(' ')
        + uiTextOr(TextId::ChangesCanBeLost, "Note: Your changes can be lost.") + QLatin1Char(' ')
        + uiText(TextId::TryToRestoreArchive);
}

// Only plain file names pass, so every entry lands directly in the working folder. Empty names,
// "." and "..", separators, drive colons and control characters are refused.
bool ContainerArchive::isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// The folder is ".tmp<yyyyMMddhhmmss>/" beside the container. When that name exists or `mkdir`
// fails, the stamp moves one second later, up to 100000 tries. `*stamp` is set only on success. An
// empty result means the container's folder is missing or every try failed.
QString ContainerArchive::claimWorkingFolder(
    const QString& containerPath, const QDateTime& now, QString* stamp)
{
    const QString folder = folderWithSlash(QFileInfo(containerPath).absolutePath());
    if (!QFileInfo(folder).isDir())
        return {};
    QDateTime moment = now;
    // mkdir fails for a name another program took first, so two programs opening
    // containers of one folder in the same second never share a working folder.
    for (int tries = 0; tries < 100000; ++tries) {
        const QString candidate = moment.toString(QStringLiteral("yyyyMMddhhmmss"));
        const QString path = folder + QStringLiteral(".tmp") + candidate + QLatin1Char('/');
        if (!QFileInfo::exists(path) && QDir().mkdir(path)) {
            *stamp = candidate;
            return path;
        }
        moment = moment.addSecs(1);
    }
    return {};
}

// Nine CRLF lines, starting with the version line. An empty report folder is written as the
// container's folder. The colour is "0x" plus eight upper-case hex digits, so 255 is written as
// "0x000000FF".
QByteArray ContainerArchive::settingsText(const Settings& s, const QString& containerFolder)
{
    const QString folder = s.reportFolder.isEmpty() ? containerFolder : s.reportFolder;
    const auto flag = [](bool value) { return QByteArray(value ? "1" : "0"); };
    QByteArray out = "Version 1.4\r\n";
    out += folder.toUtf8() + "\r\n";
    out += flag(s.individualPort) + "\r\n";
    out += QByteArray::number(s.port) + "\r\n";
    out += flag(s.storeManagement) + "\r\n";
    out += flag(s.keyboardOption) + "\r\n";
    out += s.customColours.toUtf8() + "\r\n";
    out += "0x" + QByteArray::number(s.colourValue, 16).toUpper().rightJustified(8, '0') + "\r\n";
    out += flag(s.keyboardFlag) + "\r\n";
    return out;
}

ContainerArchive::Settings ContainerArchive::parseSettings(
    const QByteArray& data, const QString& containerFolder)
{
    Settings s;
    s.reportFolder = containerFolder;
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const auto line
        = [&lines](int n) { return n - 1 < lines.size() ? lines[n - 1] : QByteArray(); };
    const auto digitAfter = [](const QByteArray& text, char mark) {
        // Only the single digit after the mark counts. A missing mark or a non-digit gives -1,
        // which returns the defaults.
        const int at = text.indexOf(mark);
        if (at < 0 || at + 1 >= text.size()
            || !std::isdigit(static_cast<unsigned char>(text[at + 1])))
            return -1;
        return text[at + 1] - '0';
    };
    const QByteArray version = line(1);
    const int major = digitAfter(version, ' ');
    const int minor = digitAfter(version, '.');
    if (major < 1 || minor < 0)
        return s;
    const QString folder = QString::fromUtf8(line(2));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        s.reportFolder = folder;
    if (minor > 0) {
        s.individualPort = line(3) == "1";
        bool ok = false;
        const int port = line(4).trimmed().toInt(&ok);
        if (ok)
            s.port = port;
    }
    if (minor > 1)
        s.storeManagement = line(5) == "1";
    if (minor > 2)
        s.keyboardOption = line(6) == "1";
    if (minor > 3) {
        s.customColours = QString::fromUtf8(line(7));
        QByteArray colour = line(8).trimmed();
        if (colour.startsWith("0x") || colour.startsWith("0X"))
            colour = colour.mid(2);
        bool ok = false;
        const uint value = colour.toUInt(&ok, 16);
        if (ok)
            s.colourValue = value;
        s.keyboardFlag = line(9) == "1";
    }
    return s;
}

Status ContainerArchive::packFiles(
    const QString& containerPath, const QString& applicationPath, const QString& defaultSetFolder)
{
    if (containerPath.isEmpty()) {
        return failure(QStringLiteral("The Containername can not be NULL."));
    }
    if (applicationPath.isEmpty()) {
        return failure(
            QStringLiteral("No files for insert in the container founde, no valid list."));
    }
    // An empty `defaultSetFolder` means a loose set. Then only the set's own files are packed,
    // leaving out any backup, container or lock beside it. The target itself is always removed
    // from the list, so a container is never packed into itself.
    const QString target = QFileInfo(containerPath).absoluteFilePath();
    // A working folder holds the set alone; beside a loose set there may be other files of
    // that name (its backup, a container and its lock), which stay out.
    QStringList files = defaultSetFolder.isEmpty() ? FileOperations::ownFilesOfSet(applicationPath)
                                                   : FileOperations::filesOfSet(applicationPath);
    files.removeAll(target);
    if (files.isEmpty()) {
        return failure(
            QStringLiteral("No files for insert in the container found, list is empty."));
    }
    int error = 0;
    // With `ZIP_TRUNCATE` the archive is rebuilt from nothing. libzip writes only in `zip_close`,
    // so each `zip_discard` below leaves any existing container file untouched.
    zip_t* archive
        = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return failure(
            QStringLiteral("Something went wrong by creating the container file. Errorcode: %1")
                .arg(error));
    }
    const auto addFile = [archive](const QString& path, const QString& name) {
        // On success `zip_file_add` owns the source. It is freed here only when adding fails.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            return false;
        if (zip_file_add(
                archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
            < 0) {
            zip_source_free(source);
            return false;
        }
        return true;
    };
    for (const QString& file : files) {
        if (!addFile(file, QFileInfo(file).fileName())) {
            const Error error = failure(QStringLiteral(
                "Something went wrong by add the files to the container. Errorcode: %1")
                                            .arg(zipErrorOf(archive)));
            zip_discard(archive);
            return error;
        }
    }
    const QByteArray stamp
        = now().toString(QStringLiteral("yyyy-MM-dd hh:mm")).toLatin1() + " | yyyy-mm-dd hh:mm\r\n";
    // The buffer is not copied, so `stamp` must live until `zip_close`, which it does in this
    // scope. The stamp line carries its own format description after the time.
    zip_source_t* stampSource
        = zip_source_buffer(archive, stamp.constData(), zip_uint64_t(stamp.size()), 0);
    bool added
        = stampSource && zip_file_add(archive, "createStamp", stampSource, ZIP_FL_OVERWRITE) >= 0;
    if (!added && stampSource)
        zip_source_free(stampSource);
    const QString defaultSet
        = defaultSetFolder.isEmpty() ? QString() : defaultSetFolder + kDefaultSet;
    // default.set is added only after the stamp was added, and only when it exists in the working
    // folder. It is removed from the folder once the archive is written, so a failed save keeps
    // it.
    const bool withDefaultSet = added && !defaultSet.isEmpty() && QFileInfo::exists(defaultSet);
    if (withDefaultSet)
        added = addFile(defaultSet, kDefaultSet);
    if (!added) {
        const Error error = failure(
            QStringLiteral("Something went wrong by add the files to the container. Errorcode: %1")
                .arg(zipErrorOf(archive)));
        zip_discard(archive);
        return error;
    }
    if (zip_close(archive) < 0) {
        const Error error = failure(
            QStringLiteral("Something went wrong by add the files to the container. Errorcode: %1")
                .arg(zipErrorOf(archive)));
        zip_discard(archive);
        return error;
    }
    if (withDefaultSet)
        QFile::remove(defaultSet);
    // A successful pack makes the target the container this object refers to, which is also the
    // case for a save under another name.
    m_containerPath = target;
    return Status::success();
}

Status ContainerArchive::pack(const QString& containerPath, const QString& applicationPath)
{
    // default.set goes into the container only when the application is in this session's working
    // folder.
    const QString appFolder = folderWithSlash(QFileInfo(applicationPath).absolutePath());
    const bool inWorkingFolder = !m_workingFolder.isEmpty() && appFolder == m_workingFolder;
    return packFiles(containerPath, applicationPath, inWorkingFolder ? m_workingFolder : QString());
}

Status ContainerArchive::convert(
    const QString& containerPath, const QString& applicationPath, bool deleteFiles)
{
    // The file list is taken before packing. The container is then taken off it, so only the loose
    // files are deleted. Deleting stops at the first file that cannot be removed, with the
    // container already written.
    QStringList files = FileOperations::ownFilesOfSet(applicationPath);
    if (const Status packed = pack(containerPath, applicationPath); !packed)
        return packed;
    if (!deleteFiles)
        return Status::success();
    files.removeAll(QFileInfo(containerPath).absoluteFilePath());
    for (const QString& file : files) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            return failure(
                QStringLiteral("File %1 couldn\u00b4t delete by archive converting").arg(file));
        }
    }
    return Status::success();
}

// If the folder cannot be claimed, or its stamp cannot be written into the lock, the folder is
// removed and the lock dropped. No session then stays half-started.
Result<QString> ContainerArchive::lockAndClaimFolder(const QString& path, QString* stamp)
{
    if (const Status locked = lockContainer(path); !locked)
        return locked.error();
    const QString folder = claimWorkingFolder(path, now(), stamp);
    if (folder.isEmpty() || !m_lock.write(*stamp)) {
        FileOperations::removeFolder(folder);
        m_lock.drop();
        return failure(QStringLiteral("Working folder couldn\u00b4t create: %1")
                           .arg(QFileInfo(path).absolutePath()));
    }
    return folder;
}

Status ContainerArchive::create(const QString& containerPath)
{
    // Starts a session for a container that is not written yet. Nothing is extracted, the
    // application is named after the container with ".VAP", and the settings are the defaults. The
    // container file itself appears when the session is closed.
    const QString path = QFileInfo(containerPath).absoluteFilePath();
    QString stamp;
    const Result<QString> started = lockAndClaimFolder(path, &stamp);
    if (!started.ok())
        return started.error();
    const QString folder = *started;
    m_containerPath = path;
    m_workingFolder = folder;
    m_timeStamp = stamp;
    m_workingApplicationPath = folder + QFileInfo(path).completeBaseName() + QStringLiteral(".VAP");
    m_settings = Settings {};
    m_open = true;
    return Status::success();
}

// The stamp from the lock names the leftover folder, which must hold exactly one .vap. It is
// packed with the folder as the default-set folder, so its settings return too, and the folder is
// removed only after the pack succeeded.
Status ContainerArchive::restoreLocked(const QString& containerPath, const QString& stamp)
{
    if (stamp.isEmpty()) {
        return failure(QStringLiteral("Lockfile couldn\u00b4t read."));
    }
    const QString folder = ContainerLeftovers::workingFolderOf(containerPath, stamp);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return failure(QStringLiteral("No locked archiv found for restore."));
    }
    const QStringList applications = QDir(folder).entryList(
        { QStringLiteral("*.vap") }, QDir::Files | QDir::Hidden, QDir::Name);
    if (applications.size() != 1) {
        return failure(QStringLiteral("No application file found."));
    }
    if (const Status packed = packFiles(containerPath, folder + applications.first(), folder);
        !packed)
        return packed;
    FileOperations::removeFolder(folder);
    return Status::success();
}

Status ContainerArchive::extractInto(
    const QString& containerPath, const QString& folder, QString* applicationPath)
{
    // The size is checked before libzip opens the archive, and every name is validated before
    // anything is written.
    if (const Status readable = BoundedFile::check(containerPath, ReadLimits::Container); !readable)
        return failure(readable.error().text);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(containerPath).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        return failure(
            QStringLiteral("Something went wrong by opening the container file. Errorcode: %1")
                .arg(error));
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        const Error error
            = failure(QStringLiteral("Inserted Item couldn\u00b4t analyzed correct. Errorcode: %1")
                          .arg(zipErrorOf(archive)));
        zip_discard(archive);
        return error;
    }
    // Every name is checked before anything is written: an archive with one unsafe entry
    // is refused as a whole.
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeEntryName(name)) {
            const Error error
                = failure(QStringLiteral("Container item has no plain file name and is refused: %1")
                              .arg(name));
            zip_discard(archive);
            return error;
        }
        names << name;
    }
    // A running total across all entries. For example, with a 256 MB limit, two 200 MB entries
    // fail during the second one.
    qint64 unpacked = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry) {
            const Error error = failure(
                QStringLiteral("Container item couldn\u00b4t extract successful. Errorcode: %1")
                    .arg(zipErrorOf(archive)));
            zip_discard(archive);
            return error;
        }
        // Entries go to disk as they inflate; the whole container may unpack to no more than
        // the limit, however small the archive itself is.
        const QString target = folder + names[int(i)];
        // Each entry is written under a part suffix and renamed only when complete, so a broken
        // extraction never leaves a file under its real name.
        QFile out(target + kPartSuffix);
        bool written = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        zip_int64_t n = 0;
        while (written && (n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            unpacked += n;
            if (unpacked > m_unpackLimit)
                break;
            written = out.write(buffer, qint64(n)) == qint64(n);
        }
        // The error is read while the entry is still open, before `zip_fclose` frees it.
        const int entryError = zip_error_code_zip(zip_file_get_error(entry));
        zip_fclose(entry);
        out.close();
        if (unpacked > m_unpackLimit) {
            const Error error = failure(tooLargeText());
            zip_discard(archive);
            return error;
        }
        if (n < 0) {
            const Error error = failure(
                QStringLiteral("Container item couldn\u00b4t extract successful. Errorcode: %1")
                    .arg(entryError));
            zip_discard(archive);
            return error;
        }
        if (!written || !QFile::rename(target + kPartSuffix, target)) {
            const Error error = failure(QStringLiteral(
                "Container item couldn\u00b4t save in file successful. Errorcode: %1")
                                            .arg(0));
            zip_discard(archive);
            return error;
        }
        // `*applicationPath` is only ever set, never cleared, so callers pass an empty string.
        // When there are several .vap entries, the last one wins.
        if (QFileInfo(target).suffix().compare(QLatin1String("vap"), Qt::CaseInsensitive) == 0)
            *applicationPath = target;
    }
    zip_discard(archive);
    if (applicationPath->isEmpty()) {
        return failure(QStringLiteral("No application file found."));
    }
    return Status::success();
}

// The limit is a positive whole number of megabytes from the environment, or 256 MB otherwise.
// "64" gives 67108864 bytes.
qint64 ContainerArchive::defaultUnpackLimit()
{
    bool ok = false;
    const qint64 megabytes = qEnvironmentVariable("TILLWISE_UNPACK_LIMIT_MB").toLongLong(&ok);
    return (ok && megabytes > 0 ? megabytes : 256) * 1024 * 1024;
}

QString ContainerArchive::tooLargeText() const
{
    return QStringLiteral("The container unpacks to more than %1 MB and is refused.")
        .arg(m_unpackLimit / (1024 * 1024));
}

Status ContainerArchive::open(const QString& containerPath)
{
    // Reset on each call, so the flag describes only this attempt.
    m_lockedRefused = false;
    if (containerPath.isEmpty()) {
        return failure(QStringLiteral("The Containername can not be NULL."));
    }
    const QString path = QFileInfo(containerPath).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        return failure(QStringLiteral("The container file don\u00b4t exist."));
    }
    if (const Status readable = BoundedFile::check(path, ReadLimits::Container); !readable)
        return failure(readable.error().text);
    QString stamp;
    const Result<QString> started = lockAndClaimFolder(path, &stamp);
    if (!started.ok())
        return started.error();
    const QString folder = *started;
    QString application;
    // A failed extraction undoes the claimed folder and the lock. After that, the container is
    // neither open nor locked.
    if (const Status extracted = extractInto(path, folder, &application); !extracted) {
        FileOperations::removeFolder(folder);
        m_lock.drop();
        return extracted;
    }
    m_containerPath = path;
    m_workingFolder = folder;
    m_timeStamp = stamp;
    m_workingApplicationPath = application;
    m_open = true;
    bool ok = false;
    const QByteArray settings = readFile(folder + kDefaultSet, &ok);
    // A container without its settings opens with the default ones.
    m_settings = parseSettings(ok ? settings : QByteArray(), containerFolder());
    return Status::success();
}

// The lock's first line must equal this session's stamp, compared case-insensitively. Otherwise
// the user is asked whether to overwrite: the text warns of another session's lock when the file
// is readable, and of a missing lock when it is not. The default answer is No. Yes deletes the
// lock file and lets the close go on.
bool ContainerArchive::checkLockOnClose()
{
    Prompter& prompter = *m_prompter;
    const QString caption = uiTextOr(TextId::VccLockedError, "VCC Locked Error");
    const QString lock = lockPath(m_containerPath);
    bool ok = false;
    const QByteArray content = readFile(lock, &ok);
    if (ok && firstLine(content).compare(m_timeStamp, Qt::CaseInsensitive) == 0)
        return true;
    const QString question = ok ? lockedText() + QLatin1Char(' ')
            + uiTextOr(TextId::OverwriteIt, "Do you want overwrite it?") + QLatin1Char('\n')
            + uiTextOr(TextId::ChangesCanBeLost, "Note: Your changes can be lost.")
                                : uiTextOr(TextId::ArchiveNotLocked, "The Archiv is not locked!")
            + QLatin1Char(' ') + uiTextOr(TextId::MaybeModified, "Maybe it was modified.")
            + QLatin1Char('\n') + uiTextOr(TextId::OverwriteIt, "Do you want overwrite it?");
    const Prompter::Answer answer = prompter.show({ caption, question, Prompter::Icon::Warning,
        Prompter::Buttons::YesNo, Prompter::Answer::No });
    if (answer != Prompter::Answer::Yes)
        return false;
    QFile::remove(lock);
    return true;
}

void ContainerArchive::clearPaths()
{
    m_lock.release();
    m_containerPath.clear();
    m_workingFolder.clear();
    m_workingApplicationPath.clear();
}

Status ContainerArchive::close()
{
    if (!m_open) {
        return failure(QStringLiteral("No Archiv open for closing!"));
    }
    // A session with any path missing cannot be packed, so it is closed without writing and
    // reported as an error.
    if (m_containerPath.isEmpty() || m_workingFolder.isEmpty()
        || m_workingApplicationPath.isEmpty()) {
        clearPaths();
        m_open = false;
        return failure(QStringLiteral("No open VCC archiv found!"));
    }
    // Settings are written into the folder first so that every pack below includes them. Each
    // branch that does not finish the close removes the file again.
    writeFile(m_workingFolder + kDefaultSet, settingsText(m_settings, containerFolder()));
    if (!checkLockOnClose()) {
        const QString caption = uiTextOr(TextId::VccLockedError, "VCC Locked Error");
        const bool other
            = m_prompter->show({ caption,
                  uiTextOr(TextId::SaveWithOtherName, "Do you want save with a other name?"),
                  Prompter::Icon::Warning, Prompter::Buttons::YesNo, Prompter::Answer::No })
            == Prompter::Answer::Yes;
        // With no chooser, or no name chosen, nothing is saved. A chosen name without ".vcc" gets
        // it appended. In this branch the session stays open, with its folder and lock.
        QString target = other && m_chooseSaveAs ? m_chooseSaveAs() : QString();
        if (!target.isEmpty()) {
            if (QFileInfo(target).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) != 0)
                target += QStringLiteral(".vcc");
            const Status packed = pack(target, m_workingApplicationPath);
            QFile::remove(m_workingFolder + kDefaultSet);
            return packed;
        }
        QFile::remove(m_workingFolder + kDefaultSet);
        return failure(
            QStringLiteral("Archiv is modified by another session and can\u00b4t synchronise."));
    }
    // A failed repack keeps the session open, with its folder and lock, so nothing is lost.
    if (!packWorkingFolder().ok()) {
        QFile::remove(m_workingFolder + kDefaultSet);
        return failure(QStringLiteral(
            "Don\u00b4t performed the update, because the archiv file couldn\u00b4t rewrite."));
    }
    m_folderKept = false;
    // A folder that cannot be removed is remembered in `m_keptFolder`, while the close still
    // succeeds.
    if (!FileOperations::removeFolder(m_workingFolder)) {
        m_folderKept = true;
        m_keptFolder = m_workingFolder;
    }
    // The lock goes last: until the folder is gone it names the folder to the next program.
    m_lock.drop();
    m_open = false;
    clearPaths();
    return Status::success();
}

void ContainerArchive::discard()
{
    // Does nothing when no session is open. Otherwise the working folder goes without being
    // packed, so changes since opening are lost.
    if (!m_open)
        return;
    if (!m_workingFolder.isEmpty())
        FileOperations::removeFolder(m_workingFolder);
    m_lock.drop();
    m_open = false;
    clearPaths();
}

// Checks a container without extracting it: it must exist, stay within the size limit and have
// only plain names. The first .vap entry must also have a .V00 entry of the same name, in any
// case. Every failure is a Container error, and a libzip open failure carries its error code.
Status ContainerArchive::inspect(const QString& containerPath)
{
    if (!QFileInfo::exists(containerPath))
        return Error { QStringLiteral("The container file don\u00b4t exist."), 0,
            ErrorKind::Container };
    if (const Status readable = BoundedFile::check(containerPath, ReadLimits::Container); !readable)
        return Error { readable.error().text, 0, ErrorKind::Container };
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(containerPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return Error { QStringLiteral(
                           "Something went wrong by opening the container file. Errorcode: %1")
                           .arg(error),
            error, ErrorKind::Container };
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeEntryName(name)) {
            zip_discard(archive);
            return Error { QStringLiteral(
                               "Container item has no plain file name and is refused: %1")
                               .arg(name),
                0, ErrorKind::Container };
        }
        names << name;
    }
    zip_discard(archive);
    for (const QString& name : names) {
        if (QFileInfo(name).suffix().compare(QLatin1String("vap"), Qt::CaseInsensitive) != 0)
            continue;
        const QString text = FileOperations::withExtension(name, QStringLiteral(".V00"));
        if (!names.contains(text, Qt::CaseInsensitive))
            return Error { QStringLiteral("Missing File: %1").arg(text), 0, ErrorKind::Container };
        return Status::success();
    }
    return Error { QStringLiteral("No application file found."), 0, ErrorKind::Container };
}

// The container is inspected first, then the first .vap entry names the wanted entry by its
// extension. The escaped pattern makes the lookup an exact, case-insensitive name match. Reading
// stops once another chunk would pass `limit`, and success requires the entry to have ended;
// otherwise this returns "Missing File".
Result<QByteArray> ContainerArchive::readApplicationEntry(
    const QString& containerPath, const QString& extension, qint64 limit)
{
    const Status readable = inspect(containerPath);
    if (!readable.ok())
        return readable.error();
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(containerPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return Error { QStringLiteral(
                           "Something went wrong by opening the container file. Errorcode: %1")
                           .arg(error),
            error, ErrorKind::Container };
    QString application;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name
            = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        names << name;
        if (application.isEmpty()
            && QFileInfo(name).suffix().compare(QLatin1String("vap"), Qt::CaseInsensitive) == 0)
            application = name;
    }
    const QString wanted = FileOperations::withExtension(application, extension);
    const int index = int(names.indexOf(QRegularExpression(
        QRegularExpression::escape(wanted), QRegularExpression::CaseInsensitiveOption)));
    QByteArray data;
    bool ok = false;
    if (index >= 0) {
        if (zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(index), 0)) {
            char buffer[65536];
            zip_int64_t n = 0;
            while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0 && data.size() + n <= limit)
                data.append(buffer, qsizetype(n));
            ok = n == 0;
            zip_fclose(entry);
        }
    }
    zip_discard(archive);
    if (!ok)
        return Error { QStringLiteral("Missing File: %1").arg(wanted), 0, ErrorKind::Container };
    return data;
}

// Any failure returns "no timestamp". At most about 4 KB of the createStamp entry is read, and
// only its first line is returned.
QString ContainerArchive::readTimeStamp(const QString& containerPath)
{
    const QString none = QStringLiteral("no timestamp");
    if (!BoundedFile::check(containerPath, ReadLimits::Container).ok())
        return none;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(containerPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return none;
    QString result = none;
    if (zip_file_t* entry = zip_fopen(archive, "createStamp", 0)) {
        QByteArray data;
        char buffer[256];
        zip_int64_t n = 0;
        while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0 && data.size() < 4096)
            data.append(buffer, qsizetype(n));
        zip_fclose(entry);
        if (n >= 0 && !firstLine(data).isEmpty())
            result = firstLine(data);
    }
    zip_discard(archive);
    return result;
}

} // namespace tillwise::store

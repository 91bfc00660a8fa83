/*
 * Builds a support mail from the register's identity and hands it to the desktop's mail program,
 * and packs the files read from a register into the attachment. SupportMail holds serial, firmware
 * and the derived model family, and renders subject and body. composeMail turns it into a
 * MailDraft. MailHandOff::send tries xdg-email and falls back to a mailto: link, and reports a
 * Simple MAPI style result code that sendSupportMail turns into the mail's status. SupportPackage
 * names the read files, zips them, and then deletes the ones the read created.
 */
#include "extras/SupportMail.h"

#include "base/ProgramPaths.h"
#include "base/UiTextTable.h"
#include "base/VersionInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrlQuery>

#include <zip.h>

using namespace tillwise::base;

namespace tillwise::extras {

namespace {

// Every body line ends in CR LF, as mail text expects.
const QString CrLf = QStringLiteral("\r\n");

// Only the first one or two characters of a prefix are compared, so prefixes longer than two
// characters never match.
struct ModelPrefix {
    const char* prefix;
    const char* model;
};

// The firmware's first letter, and for "V" its second, give the model family.
constexpr ModelPrefix kModels[] = {
    { "VA", "Lumo 9 / 14B" },
    { "VC", "Lumo 1 / Melvar" },
    { "VH", "VOrder" },
    { "VL", "Lumo9Pro / 14" },
    { "VP", "Lumo0" },
    { "F", "Korva9xxx" },
    { "M", "Korva8xxx" },
    { "N", "Korva8xxx" },
    { "T", "Korva8xxx" },
    { "H", "Korva7xxx" },
    { "D", "Tarn9xx" },
    { "E", "Tarn9xx" },
    { "G", "Tarn40 / Korva60" },
};

// The names of the mail interface's result codes 1..26 (7 has none).
constexpr const char* kMailErrors[] = {
    "MAPI_USER_ABORT",
    "MAPI_E_FAILURE",
    "MAPI_E_LOGON_FAILURE",
    "MAPI_E_DISK_FULL",
    "MAPI_E_INSUFFICIENT_MEMORY",
    "MAPI_E_ACCESS_DENIED",
    nullptr,
    "MAPI_E_TOO_MANY_SESSIONS",
    "MAPI_E_TOO_MANY_FILES",
    "MAPI_E_TOO_MANY_RECIPIENTS",
    "MAPI_E_ATTACHMENT_NOT_FOUND",
    "MAPI_E_ATTACHMENT_OPEN_FAILURE",
    "MAPI_E_ATTACHMENT_WRITE_FAILURE",
    "MAPI_E_UNKNOWN_RECIPIENT",
    "MAPI_E_BAD_RECIPTYPE",
    "MAPI_E_NO_MESSAGES",
    "MAPI_E_INVALID_MESSAGE",
    "MAPI_E_TEXT_TOO_LARGE",
    "MAPI_E_INVALID_SESSION",
    "MAPI_E_TYPE_NOT_SUPPORTED",
    "MAPI_E_AMBIGUOUS_RECIPIENT",
    "MAPI_E_MESSAGE_IN_USE",
    "MAPI_E_NETWORK_FAILURE",
    "MAPI_E_INVALID_EDITFIELDS",
    "MAPI_E_INVALID_RECIPS",
    "MAPI_E_NOT_SUPPORTED",
};

// Simple MAPI result codes that send() produces, with the same numbers as kMailErrors positions
// plus one.
constexpr int Failure = 2;
constexpr int AttachmentNotFound = 11;
constexpr int AttachmentOpenFailure = 12;

// Gives -1 when the program is not on the PATH, does not start, or does not exit normally (for
// example when it crashes). Otherwise it gives the exit code. It waits with no timeout, so the
// caller blocks until the program exits.
int runProcess(const QString& program, const QStringList& arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return -1;
    QProcess process;
    process.start(found, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString operatingSystemVersion()
{
    return QSysInfo::kernelVersion() + QLatin1Char(' ') + QSysInfo::prettyProductName();
}

} // namespace

// The address comes from text 1498, falling back to BuiltInAddress when that is empty, and always
// gets the "SMTP:" prefix that address() strips again.
SupportMail::SupportMail()
{
    const QString address = uiText(1498);
    recipientAddress = QStringLiteral("SMTP:")
        + (address.isEmpty() ? QString::fromLatin1(BuiltInAddress) : address);
    recipientName = uiTextOr(1497, "Varenta Support");
}

void SupportMail::setFirmware(const QString& firmware)
{
    m_firmware = firmware;
    // The old model is passed as the fallback, so a firmware that names no known family keeps the
    // previously derived model.
    m_model = modelOf(firmware, m_model);
}

// Matching is case-insensitive because the firmware is upper-cased first. A two-letter entry must
// match the start, and a one-letter entry only the first character. The table order decides the
// result: "va12" matches "VA", while "VX1" matches no entry and gives `current`. Texts shorter
// than two characters are never matched.
QString SupportMail::modelOf(const QString& firmware, const QString& current)
{
    if (firmware.size() < 2)
        return current;
    const QString upper = firmware.toUpper();
    for (const ModelPrefix& entry : kModels) {
        const QLatin1StringView prefix(entry.prefix);
        if (prefix.size() == 2 ? upper.startsWith(prefix) : upper.front() == prefix.front())
            return QString::fromLatin1(entry.model);
    }
    return current;
}

QString SupportMail::stamp(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::LongFormat);
}

QString SupportMail::subject(const QString& stamp) const
{
    return recipientName + QStringLiteral(" Mail (") + stamp + QLatin1Char(')');
}

// Empty serial or firmware produces a placeholder line for the user to fill in. Filled values are
// trimmed and labelled.
QString SupportMail::body(const QString& stamp, bool withAttachment) const
{
    auto line = [](const QString& label, const QString& value, const char* placeholder) {
        return value.isEmpty() ? QString::fromLatin1(placeholder) + CrLf
                               : label + value.trimmed() + CrLf;
    };
    QString text = QStringLiteral("Your Message to ") + recipientName + QStringLiteral(" from ")
        + stamp + QLatin1Char(',') + CrLf + CrLf;
    text += QStringLiteral("Name: <Your Name>") + CrLf;
    text += QStringLiteral("EMail: <Your EMail Address>") + CrLf;
    text += QStringLiteral("Company: <Your Company>") + CrLf;
    text += QStringLiteral("Country: <Your Country>") + CrLf;
    text += m_model.isEmpty() ? QStringLiteral("<Your using cash register model>") + CrLf
                              : QStringLiteral("Cash register model: ") + m_model.trimmed() + CrLf;
    text += line(QStringLiteral("Cash register serial number: "), serial,
        "<Serial number of your cash register>");
    text += line(QStringLiteral("Cash register firmware: "), m_firmware,
        "<Firmware for your cash register>");
    text += QStringLiteral("Tillwise Version: ") + VersionInfo::fileVersion() + CrLf;
    text += QStringLiteral("Operation System Version: ") + operatingSystemVersion() + CrLf;
    // A line of 20 dashes separates the register facts from the user's failure description.
    text += CrLf + QString(20, QLatin1Char('-')) + CrLf;
    text += QStringLiteral("Failure description: <make your desciption as accurate as possible>")
        + CrLf;
    if (withAttachment)
        text += CrLf + CrLf
            + QStringLiteral(
                "Note: Your loaded cash register files would add automatically by Tillwise.")
            + CrLf;
    return text;
}

// The prefix is removed case-insensitively, so "smtp:a@b" also gives "a@b". A value without the
// prefix is returned unchanged.
QString SupportMail::address() const
{
    QString plain = recipientAddress;
    if (plain.startsWith(QStringLiteral("SMTP:"), Qt::CaseInsensitive))
        plain.remove(0, 5);
    return plain;
}

// The stamp is computed once so that subject and body show the same time. A non-empty attachment
// that is not an existing regular file is dropped, and the body then omits the attachment note.
MailDraft composeMail(const SupportMail& mail, const QString& attachment, const QDateTime& when)
{
    const bool attached = !attachment.isEmpty() && QFileInfo(attachment).isFile();
    const QString stamp = SupportMail::stamp(when);
    MailDraft draft;
    draft.address = mail.address();
    draft.recipientName = mail.recipientName;
    draft.subject = mail.subject(stamp);
    draft.body = mail.body(stamp, attached);
    if (attached)
        draft.attachment = QFileInfo(attachment).absoluteFilePath();
    return draft;
}

// Codes map to kMailErrors[code - 1]. For example, 11 gives index 10,
// "MAPI_E_ATTACHMENT_NOT_FOUND". Code 0, code 7 (a null entry) and anything outside 1..26 give the
// unknown name.
QString mailErrorName(int code)
{
    if (code >= 1 && code <= int(std::size(kMailErrors)) && kMailErrors[code - 1])
        return QString::fromLatin1(kMailErrors[code - 1]);
    return QStringLiteral("UNKONWN_MAPI_ERROR");
}

QString mailErrorText(int code)
{
    return QStringLiteral("The email couldn\u00b4t be transferred correctly.\nErrorcode ")
        + QString::number(code) + QStringLiteral(": ") + mailErrorName(code);
}

// An empty runner or opener is replaced by the real one, so tests can inject fakes while
// production passes nothing.
MailHandOff::MailHandOff(Runner runner, LinkOpener opener)
    : m_runner(runner ? std::move(runner) : Runner(&runProcess))
    , m_opener(opener ? std::move(opener) : LinkOpener([](const QUrl& link) {
        return QDesktopServices::openUrl(link);
    }))
{
}

// The recipient address goes last, after all options. "--attach" is added only when the draft has
// an attachment.
QStringList MailHandOff::xdgEmailArguments(const MailDraft& draft)
{
    QStringList arguments = { QStringLiteral("--utf8"), QStringLiteral("--subject"), draft.subject,
        QStringLiteral("--body"), draft.body };
    if (!draft.attachment.isEmpty())
        arguments << QStringLiteral("--attach") << draft.attachment;
    arguments << draft.address;
    return arguments;
}

// A mailto: link cannot carry files, so the attachment's path is appended to the body as an
// instruction for the user. Subject and body are percent-encoded before they go into the query,
// and the query is set in strict mode.
QUrl MailHandOff::mailtoLink(const MailDraft& draft)
{
    QString body = draft.body;
    if (!draft.attachment.isEmpty())
        body += CrLf + QStringLiteral("Please attach this file: ") + draft.attachment + CrLf;
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(draft.address);
    QUrlQuery query;
    query.addQueryItem(
        QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(draft.subject)));
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body)));
    link.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return link;
}

MailHandOff::Outcome MailHandOff::send(const MailDraft& draft) const
{
    Outcome outcome;
    outcome.arguments = xdgEmailArguments(draft);
    // xdg-email exit codes are mapped to Simple MAPI codes: 2 (file missing) gives 11, 5 (no read
    // permission) gives 12, and 1 or 4 give 2. Every other value, such as 3 or the runner's -1,
    // falls through to the link.
    switch (m_runner(QStringLiteral("xdg-email"), outcome.arguments)) {
    case 0:
        outcome.code = 0;
        return outcome;
    case 2:
        outcome.code = AttachmentNotFound;
        return outcome;
    case 5:
        outcome.code = AttachmentOpenFailure;
        return outcome;
    case 1:
    case 4:
        outcome.code = Failure;
        return outcome;
    default:
        // Not installed, or no mail program behind it: the desktop opens a link instead.
        break;
    }
    outcome.viaLink = true;
    outcome.link = mailtoLink(draft);
    // Only whether the desktop accepted the link is known, so a successful open counts as handed
    // over.
    outcome.code = m_opener(outcome.link) ? 0 : Failure;
    return outcome;
}

bool sendSupportMail(
    SupportMail& mail, const QString& attachment, const MailHandOff& handOff, const QDateTime& when)
{
    const MailHandOff::Outcome outcome = handOff.send(composeMail(mail, attachment, when));
    // A user abort and a log-on failure end quietly, as a success does.
    if (outcome.code == 0 || outcome.code == 1 || outcome.code == 3) {
        mail.status = QStringLiteral("No Error");
        return true;
    }
    mail.status = mailErrorText(outcome.code);
    return false;
}

// The temporary folder is used only when it is non-empty, at most 4096 characters long, and an
// existing directory. Otherwise the program's own "supportMail" folder is created if missing. Both
// results end in a slash.
QString SupportPackage::folder()
{
    const QString temporary = QDir::tempPath();
    if (!temporary.isEmpty() && temporary.size() <= 4096 && QFileInfo(temporary).isDir())
        return QDir::cleanPath(temporary) + QLatin1Char('/');
    const QString own = ProgramPaths::file(QStringLiteral("supportMail"));
    QDir().mkpath(own);
    return own + QLatin1Char('/');
}

// Only leading and trailing blanks are trimmed, so " 1234 " gives "SN1234". Without a serial, the
// second-resolution time keeps reads apart.
QString SupportPackage::baseName(const QString& serial, const QDateTime& now)
{
    const QString trimmed = serial.trimmed();
    if (trimmed.isEmpty())
        return now.toString(QStringLiteral("yyyyMMddhhmmss"));
    return QStringLiteral("SN") + trimmed;
}

QString SupportPackage::configurationPath(const QString& folder, const QString& base)
{
    return QDir(folder).filePath(base + QStringLiteral("_configBackup.vcc"));
}

QString SupportPackage::memoryPath(const QString& folder, const QString& base)
{
    return QDir(folder).filePath(base + QStringLiteral("_memBackup.vbu"));
}

// Matches exactly the stem or the stem followed by a dot and anything. With base "SN12",
// "SN12_memBackup.vbu" matches but "SN12_memBackupX" does not. Results are sorted by name.
QStringList SupportPackage::memoryFiles(const QString& folder, const QString& base)
{
    QStringList files;
    const QDir dir(folder);
    const QString stem = base + QStringLiteral("_memBackup");
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString name = info.fileName();
        if (name == stem || name.startsWith(stem + QLatin1Char('.')))
            files << info.absoluteFilePath();
    }
    return files;
}

// An existing archive is truncated. On any failure the half-written archive is discarded and
// deleted, so no partial package remains.
Status SupportPackage::zip(
    const QString& archivePath, const QStringList& files, const QDateTime& now)
{
    int error = 0;
    zip_t* archive
        = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    auto failure = [&](const QString& file) {
        return Error { QStringLiteral("The support package could not be written: ") + file, 0,
            ErrorKind::FileWrite, archivePath };
    };
    if (!archive)
        return failure(archivePath);
    for (const QString& file : files) {
        // Entries use only the plain file name, so two files with the same name overwrite each
        // other in the archive.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        if (!source || !QFileInfo(file).isFile()
            || zip_file_add(archive, QFileInfo(file).fileName().toUtf8().constData(), source,
                   ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                < 0) {
            // libzip owns a source only after zip_file_add succeeds, so a source that was not
            // added is freed here.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            QFile::remove(archivePath);
            return failure(file);
        }
    }
    // The stamp text is the time followed by a literal format hint. The buffer is not copied
    // (freep 0), and `stamp` stays in scope until zip_close, which reads it.
    const QByteArray stamp
        = now.toString(QStringLiteral("yyyy-MM-dd hh:mm")).toLatin1() + " | yyyy-mm-dd hh:mm\r\n";
    zip_source_t* stampSource
        = zip_source_buffer(archive, stamp.constData(), zip_uint64_t(stamp.size()), 0);
    if (!stampSource || zip_file_add(archive, "createStamp", stampSource, ZIP_FL_OVERWRITE) < 0) {
        if (stampSource)
            zip_source_free(stampSource);
        zip_discard(archive);
        QFile::remove(archivePath);
        return failure(QStringLiteral("createStamp"));
    }
    // A failed zip_close leaves the archive open, so it must still be discarded.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        QFile::remove(archivePath);
        return failure(archivePath);
    }
    return Status::success();
}

// Without memory files, the configuration alone (chosen or received) is the attachment, and
// nothing is deleted. Otherwise the configuration and the memory files go into folder/base.zip.
Result<QString> SupportPackage::pack(const Read& read, const QDateTime& now)
{
    if (read.memoryFiles.isEmpty()) {
        if (read.configuration.isEmpty())
            return Error { QStringLiteral("Nothing was read from the register to attach."), 0,
                ErrorKind::FileRead };
        return read.configuration;
    }
    const QString archive = QDir(read.folder).filePath(read.base + QStringLiteral(".zip"));
    QStringList files;
    if (!read.configuration.isEmpty())
        files << read.configuration;
    files << read.memoryFiles;
    const Status zipped = zip(archive, files, now);
    if (!zipped.ok())
        return zipped.error();
    // Deletion happens only after a successful zip, so a failed pack leaves every read file in
    // place. A chosen configuration has configurationCreated false and is kept.
    for (const QString& file : read.memoryFiles)
        QFile::remove(file);
    if (read.configurationCreated && !read.configuration.isEmpty())
        QFile::remove(read.configuration);
    return archive;
}

} // namespace tillwise::extras

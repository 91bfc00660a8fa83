/*
 * Tests the support mail and the support package. SupportMail takes a model name from the firmware
 * and holds the serial and status. composeMail turns it, an attachment path and a time into a
 * subject, address and body. sendSupportMail hands that draft to the xdg-email found on PATH, maps
 * its exit status to a mail error code and can fall back to a mailto: link through MailHandOff.
 * SupportPackage names a read's files by serial or time stamp and packs them into one ZIP, keeping
 * a container the read did not create.
 */
#include "extras/SupportMail.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <zip.h>

using namespace tillwise;
using namespace tillwise::extras;

namespace {

// One fixed time for every test, so the stamps and time-stamp names below are known in advance.
const QDateTime When(QDate(2026, 12, 13), QTime(9, 5, 7));

// Names of the entries in a ZIP in archive order; a file that cannot be opened gives an empty
// list.
QStringList zipEntries(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t k = 0; k < zip_get_num_entries(archive, 0); ++k)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(k), 0));
    zip_close(archive);
    return names;
}

// A fake xdg-email that records its arguments, one per line, and exits with `status`.
QString fakeMailProgram(const TestHome& home, int status)
{
    const QString folder = home.file(QStringLiteral("bin"));
    QDir().mkpath(folder);
    const QString script = folder + QStringLiteral("/xdg-email");
    // Each argument is printed followed by the octal 036 byte, 0x1e, so bodies with line breaks
    // can still be split apart. The script writes to one file under the test home and exits with
    // the given status.
    writeAll(script,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\036' \"$a\"; done > \""
            + home.file(QStringLiteral("xdg-email.args")).toUtf8() + "\"\nexit "
            + QByteArray::number(status) + "\n");
    // Without the owner's execute bit the script could not run as xdg-email.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    // The folder, not the script, is returned, to be put on PATH.
    return folder;
}

// PATH with a folder in front, for as long as it lives.
class PathFront final {
public:
    explicit PathFront(const QString& folder)
        : m_previous(qgetenv("PATH"))
    {
        // Putting the folder first makes its xdg-email the one found.
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_previous);
    }
    // Restores PATH as it was, also when a test ends early.
    ~PathFront() { qputenv("PATH", m_previous); }

private:
    QByteArray m_previous;
};

} // namespace

TEST(SupportMail, FirmwareGivesTheModelFamily)
{
    struct Case {
        const char* firmware;
        const char* model;
    };
    // The leading letters pick the family: two-letter V prefixes, also vc in lower case, and
    // single letters for the others. An unknown prefix gives an empty model, and so do the
    // one-character and empty firmwares on a fresh SupportMail.
    const Case cases[] = {
        { "VA010203", "Lumo 9 / 14B" },
        { "vc1", "Lumo 1 / Melvar" },
        { "VH", "VOrder" },
        { "VL20", "Lumo9Pro / 14" },
        { "VP01", "Lumo0" },
        { "VX01", "" },
        { "F1151201", "Korva9xxx" },
        { "m1", "Korva8xxx" },
        { "N1", "Korva8xxx" },
        { "T1", "Korva8xxx" },
        { "H1", "Korva7xxx" },
        { "D1", "Tarn9xx" },
        { "E1", "Tarn9xx" },
        { "G4151202", "Tarn40 / Korva60" },
        { "QZ123", "" },
        { "G", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SupportMail mail;
        mail.setFirmware(QString::fromLatin1(c.firmware));
        EXPECT_EQ(mail.model(), QString::fromLatin1(c.model)) << c.firmware;
    }
    // A firmware too short to tell keeps the model there is.
    SupportMail mail;
    // G1 sets a model; V alone is too short to change it.
    mail.setFirmware(QStringLiteral("G1"));
    mail.setFirmware(QStringLiteral("V"));
    EXPECT_EQ(mail.model(), QStringLiteral("Tarn40 / Korva60"));
}

TEST(SupportMail, ComposesSubjectAndBodyWithPlaceholdersForWhatIsNotKnown)
{
    TestHome home;
    const QString attachment = home.file(QStringLiteral("DEMO.vcc"));
    writeAll(attachment, "zip");
    struct Case {
        const char* name;
        const char* firmware;
        const char* serial;
        QString attachment;
        QStringList lines; // lines the body has
        QStringList absent; // lines it must not have
        bool attached;
    };
    const QString note = QStringLiteral(
        "Note: Your loaded cash register files would add automatically by Tillwise.");
    // A part not known becomes its bracketed placeholder, and the serial is trimmed. The note
    // about added files appears only when an attachment that exists is given.
    const Case cases[] = {
        { "one-character firmware", "G", "", attachment,
            { "<Your using cash register model>", "Cash register firmware: G",
                "<Serial number of your cash register>", note },
            {}, true },
        { "firmware beginning QZ", "QZ0101", " 12345 ", QString(),
            { "<Your using cash register model>", "Cash register serial number: 12345",
                "Cash register firmware: QZ0101" },
            { note }, false },
        { "known register", "G4151202", "00012345", attachment,
            { "Cash register model: Tarn40 / Korva60", "EMail: <Your EMail Address>" }, {}, true },
        { "attachment path that does not exist", "", "", home.file(QStringLiteral("gone.zip")),
            { "<Firmware for your cash register>" }, { note }, false },
    };
    for (const Case& c : cases) {
        SupportMail mail;
        mail.setFirmware(QString::fromLatin1(c.firmware));
        mail.serial = QString::fromLatin1(c.serial);
        const MailDraft draft = composeMail(mail, c.attachment, When);
        // The stamp is computed from the same fixed time as the draft.
        const QString stamp = SupportMail::stamp(When);
        EXPECT_EQ(draft.subject, QStringLiteral("Varenta Support Mail (") + stamp + ')') << c.name;
        EXPECT_EQ(draft.address, QString::fromLatin1(SupportMail::BuiltInAddress)) << c.name;
        EXPECT_TRUE(draft.body.startsWith(
            QStringLiteral("Your Message to Varenta Support from ") + stamp + ",\r\n\r\n"))
            << c.name;
        // Lines are split at CRLF, so each expected line must equal a whole body line.
        const QStringList lines = draft.body.split(QStringLiteral("\r\n"));
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << c.name << ": " << line.toStdString();
        for (const QString& line : c.absent)
            EXPECT_FALSE(lines.contains(line)) << c.name << ": " << line.toStdString();
        // Every body has a line of 20 dashes.
        EXPECT_TRUE(lines.contains(QString(20, '-'))) << c.name;
        // The draft carries an attachment only when the given file exists.
        EXPECT_EQ(!draft.attachment.isEmpty(), c.attached) << c.name;
    }
}

TEST(SupportMail, ErrorCodesAreNamedAsTheMailInterfaceNamesThem)
{
    struct Case {
        int code;
        const char* name;
    };
    // Only the listed codes have names; 7, 27 and 0 fall to the unknown name.
    const Case cases[] = {
        { 2, "MAPI_E_FAILURE" },
        { 6, "MAPI_E_ACCESS_DENIED" },
        { 7, "UNKONWN_MAPI_ERROR" },
        { 8, "MAPI_E_TOO_MANY_SESSIONS" },
        { 10, "MAPI_E_TOO_MANY_RECIPIENTS" },
        { 11, "MAPI_E_ATTACHMENT_NOT_FOUND" },
        { 26, "MAPI_E_NOT_SUPPORTED" },
        { 27, "UNKONWN_MAPI_ERROR" },
        { 0, "UNKONWN_MAPI_ERROR" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mailErrorName(c.code), QString::fromLatin1(c.name)) << c.code;
    // The text is a fixed sentence, a newline, then the code and its name.
    EXPECT_EQ(mailErrorText(10),
        QStringLiteral("The email couldn\u00b4t be transferred correctly.\nErrorcode 10: "
                       "MAPI_E_TOO_MANY_RECIPIENTS"));
}

TEST(SupportMail, HandsTheMailToXdgEmailWithItsArguments)
{
    TestHome home;
    const QString attachment = home.file(QStringLiteral("SN1.zip"));
    writeAll(attachment, "zip");
    // The script exits 0 here, so the mail counts as sent.
    PathFront path(fakeMailProgram(home, 0));
    SupportMail mail;
    mail.setFirmware(QStringLiteral("G4151202"));
    mail.serial = QStringLiteral("00012345");
    // The link opener must not be called when xdg-email succeeds; it records a failure and returns
    // false.
    MailHandOff handOff({}, [](const QUrl&) -> bool { return ADD_FAILURE(), false; });
    ASSERT_TRUE(sendSupportMail(mail, attachment, handOff, When));
    EXPECT_EQ(mail.status, QStringLiteral("No Error"));

    const QByteArray recorded = readAll(home.file(QStringLiteral("xdg-email.args")));
    // The separator splits the arguments. The trailing one leaves an empty last item, removed
    // next.
    QStringList arguments = QString::fromUtf8(recorded).split(QChar(0x1e));
    arguments.removeLast();
    // The expected subject and body come from composing the same mail again at the same time.
    const MailDraft draft = composeMail(mail, attachment, When);
    // The order is the UTF-8 flag, subject, body, the attachment as an absolute path, and the
    // built-in address last.
    EXPECT_EQ(arguments,
        QStringList({ "--utf8", "--subject", draft.subject, "--body", draft.body, "--attach",
            QFileInfo(attachment).absoluteFilePath(),
            QString::fromLatin1(SupportMail::BuiltInAddress) }));
}

TEST(SupportMail, OutcomesOfTheMailProgramMapOntoTheMailResults)
{
    TestHome home;
    const QString attachment = home.file(QStringLiteral("SN1.zip"));
    writeAll(attachment, "zip");
    struct Case {
        int exitStatus;
        bool sent;
        const char* status; // the end of the status text
        bool viaLink;
    };
    // xdg-email's exit statuses map onto mail errors: 2, a missing file, to 11; 4, a failed
    // action, to 2; 5, a file not readable, to 12. Status 3, a tool not found, sends through the
    // link.
    const Case cases[] = {
        { 0, true, "No Error", false },
        { 2, false, "Errorcode 11: MAPI_E_ATTACHMENT_NOT_FOUND", false },
        { 4, false, "Errorcode 2: MAPI_E_FAILURE", false },
        { 5, false, "Errorcode 12: MAPI_E_ATTACHMENT_OPEN_FAILURE", false },
        // No mail program behind xdg-email: the desktop opens a mailto: link instead.
        { 3, true, "No Error", true },
    };
    for (const Case& c : cases) {
        // Each case rewrites the script with its exit status and puts it first on PATH until the
        // end of the iteration.
        PathFront path(fakeMailProgram(home, c.exitStatus));
        QUrl opened;
        // The link opener records the link and reports it opened.
        MailHandOff handOff({}, [&opened](const QUrl& link) {
            opened = link;
            return true;
        });
        SupportMail mail;
        EXPECT_EQ(sendSupportMail(mail, attachment, handOff, When), c.sent) << c.exitStatus;
        EXPECT_TRUE(mail.status.endsWith(QString::fromLatin1(c.status)))
            << c.exitStatus << ": " << mail.status.toStdString();
        EXPECT_EQ(!opened.isEmpty(), c.viaLink) << c.exitStatus;
        if (c.viaLink) {
            EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
            EXPECT_EQ(opened.path(), QString::fromLatin1(SupportMail::BuiltInAddress));
            // The fully decoded body of the link must name the attachment by its absolute path.
            const QString body
                = QUrlQuery(opened).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
            EXPECT_TRUE(body.contains(QFileInfo(attachment).absoluteFilePath()));
        }
    }
    // Without xdg-email at all the link is used; a link the desktop refuses is a failure.
    PathFront empty(home.file(QStringLiteral("nothing")));
    // PATH becomes a single folder with no xdg-email in it. The PathFront above restores the
    // earlier PATH when the test ends.
    qputenv("PATH", QFile::encodeName(home.file(QStringLiteral("nothing"))));
    SupportMail mail;
    MailHandOff refused({}, [](const QUrl&) { return false; });
    // The desktop refuses the link, so sending fails with code 2.
    EXPECT_FALSE(sendSupportMail(mail, QString(), refused, When));
    EXPECT_TRUE(mail.status.endsWith(QStringLiteral("Errorcode 2: MAPI_E_FAILURE")));
}

TEST(SupportPackage, NamesTheFilesBySerialOrTimeStamp)
{
    // The serial is trimmed and prefixed with SN.
    EXPECT_EQ(
        SupportPackage::baseName(QStringLiteral(" 000123 "), When), QStringLiteral("SN000123"));
    const QString stamp = SupportPackage::baseName(QString(), When);
    // With no serial the name is the time as year, month, day, hour, minute and second, 14 digits
    // in all.
    EXPECT_EQ(stamp, QStringLiteral("20261213090507"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(stamp).hasMatch());
    // A trailing slash on the folder gives no double slash. The suffixes are _configBackup.vcc and
    // _memBackup.vbu.
    EXPECT_EQ(SupportPackage::configurationPath(QStringLiteral("/tmp/"), stamp),
        QStringLiteral("/tmp/20261213090507_configBackup.vcc"));
    EXPECT_EQ(SupportPackage::memoryPath(QStringLiteral("/tmp"), QStringLiteral("SN1")),
        QStringLiteral("/tmp/SN1_memBackup.vbu"));
}

TEST(SupportPackage, PacksWhatTheReadMadeAndKeepsTheUsersContainer)
{
    TestHome home;
    const QString folder = home.path();
    const QString chosen = home.file(QStringLiteral("Shop.vcc"));
    const QString received = SupportPackage::configurationPath(folder, QStringLiteral("SN1"));
    const QString memory = SupportPackage::memoryPath(folder, QStringLiteral("SN1"));
    const QString memoryPart = home.file(QStringLiteral("SN1_memBackup.002"));
    // Writes the same small content to each path, recreating files an earlier case deleted.
    auto files = [&](std::initializer_list<QString> paths) {
        for (const QString& p : paths)
            writeAll(p, "data");
    };
    struct Case {
        const char* name;
        QString configuration;
        bool created;
        QStringList memory;
        QString attachment; // empty: an error
        QStringList entries; // of the ZIP
        QStringList kept;
        QStringList removed;
    };
    const QString zip = home.file(QStringLiteral("SN1.zip"));
    // Without memory files the container itself is the attachment and stays, and with nothing at
    // all there is an error. Otherwise a ZIP holds the files by name plus createStamp, and the
    // inputs are deleted except a container the read did not create.
    const Case cases[] = {
        { "no memory files: the container alone", received, true, {}, received, {}, { received },
            {} },
        { "nothing at all", QString(), false, {}, QString(), {}, {}, {} },
        { "memory files without a container", QString(), false, { memory, memoryPart }, zip,
            { "SN1_memBackup.vbu", "SN1_memBackup.002", "createStamp" }, {},
            { memory, memoryPart } },
        { "received container and memory", received, true, { memory }, zip,
            { "SN1_configBackup.vcc", "SN1_memBackup.vbu", "createStamp" }, {},
            { received, memory } },
        { "the user's container is never deleted", chosen, false, { memory }, zip,
            { "Shop.vcc", "SN1_memBackup.vbu", "createStamp" }, { chosen }, { memory } },
    };
    for (const Case& c : cases) {
        // Each case starts without the ZIP and with every input present, so the entries and
        // deletions belong to this case alone.
        QFile::remove(zip);
        files({ chosen, received, memory, memoryPart });
        SupportPackage::Read read;
        read.folder = folder;
        read.base = QStringLiteral("SN1");
        read.configuration = c.configuration;
        read.configurationCreated = c.created;
        read.memoryFiles = c.memory;
        const Result<QString> packed = SupportPackage::pack(read, When);
        // An error is compared as an empty path.
        EXPECT_EQ(packed.ok() ? packed.value() : QString(), c.attachment) << c.name;
        // Entries are checked only for cases that make a ZIP.
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(zipEntries(zip), c.entries) << c.name;
        }
        for (const QString& p : c.kept)
            EXPECT_TRUE(QFile::exists(p)) << c.name << ": " << p.toStdString();
        for (const QString& p : c.removed)
            EXPECT_FALSE(QFile::exists(p)) << c.name << ": " << p.toStdString();
    }
    // The memory files of a read are found by name, whatever their extension.
    files({ memory, memoryPart, home.file(QStringLiteral("SN2_memBackup.vbu")) });
    // Only SN1's memory files are found, as absolute paths, with the .002 part before .vbu; SN2's
    // file is left out.
    EXPECT_EQ(SupportPackage::memoryFiles(folder, QStringLiteral("SN1")),
        QStringList(
            { QFileInfo(memoryPart).absoluteFilePath(), QFileInfo(memory).absoluteFilePath() }));
    // A file that cannot be packed leaves no archive and keeps the inputs.
    SupportPackage::Read broken;
    broken.folder = folder;
    broken.base = QStringLiteral("SN1");
    // The second memory file does not exist, so packing must fail.
    broken.memoryFiles = { memory, home.file(QStringLiteral("missing.vbu")) };
    QFile::remove(zip);
    EXPECT_FALSE(SupportPackage::pack(broken, When).ok());
    // A failed pack leaves no archive, and the memory file that exists is kept.
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_TRUE(QFile::exists(memory));
}

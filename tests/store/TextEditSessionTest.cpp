// The text editor's work on an open application: what OK writes and records, the language
// mode 1 cut, the endorsement file and its twin, and the export and import files.
#include "store/TextEditSession.h"
#include "base/ApplicationPath.h"
#include "store/ApplicationFileSet.h"
#include "store/ApplicationStore.h"
#include "store/EndorsementFile.h"
#include "store/FileOperations.h"
#include "store/HeaderFile.h"
#include "store/RegisterFileId.h"
#include "store/TextCsv.h"
#include "store/TextRecord.h"
#include "store/UpdateFile.h"

#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;

namespace {

// A loose application in a temporary folder, open in the store with the default records.
struct OpenApplication {
    // Each instance gets its own temporary folder; vap names the application there, but the
    // constructor does not create it.
    TestHome home;
    QString vap = home.file(QStringLiteral("SHOP.VAP"));
    // The shared test store is reused, so the constructor resets its config and text record to the
    // defaults, keeping earlier tests from leaking in.
    ApplicationStore& store = testStore();

    OpenApplication()
    {
        store.config() = ApplicationConfig::defaultRecord();
        store.textRecord() = TextRecord::defaults().bytes();
        testStore().setPath(vap);
    }
    // Reads the update file that belongs to vap; saves record their entries there, and the tests
    // compare them.
    QStringList updates() const
    {
        UpdateFile file(UpdateFile::pathFor(vap));
        file.load();
        return file.entries();
    }
    // On failure this records a non-fatal expectation and returns null, so callers must check the
    // pointer before use.
    std::unique_ptr<TextEditSession> open(TextMode mode, int languageMode = 0)
    {
        auto session = TextEditSession::open(mode, store, languageMode);
        // The ternary reads error() only on a failed result.
        EXPECT_TRUE(session.ok()) << (session.ok() ? "" : qPrintable(session.error().text));
        return session.ok() ? std::move(session).value() : nullptr;
    }
    // An endorsement file of `records` records of 4061 bytes, each line "R<r>L<k>".
    QString endorsementFile(int records, int textSize, int lines)
    {
        // Records, text size and line count go into the config so that the session's layout
        // matches the file written below.
        store.config().setRecords(RegisterFileId::Endorsement, records);
        store.config().setSizing(RegisterFileId::Endorsement, SizingField::TextSize, textSize);
        store.config().setSizing(RegisterFileId::Endorsement, SizingField::TextLines, lines);
        QByteArray bytes;
        for (int r = 1; r <= records; ++r) {
            QByteArray record(EndorsementFile::RecordSize, '\0');
            for (int k = 0; k < lines; ++k) {
                const QByteArray text = QStringLiteral("R%1L%2").arg(r).arg(k + 1).toLatin1();
                // A record starts with two bytes that hold the print word, followed by 41-byte
                // lines, so line k starts at 2 + 41 * k; "R2L3" starts at byte 84 of record 2.
                record.replace(2 + 41 * k, text.size(), text);
            }
            bytes += record;
        }
        const QString path = home.file(QStringLiteral("SHOP.V22"));
        writeAll(path, bytes);
        return path;
    }
};

} // namespace

TEST(TextEditSession, OkWithoutChangesWritesNothing)
{
    OpenApplication app;
    // Each mode is opened and saved unchanged; afterwards there must be no update entry and no
    // SHOP.VAP file.
    for (const TextMode mode : { TextMode::Header, TextMode::Days, TextMode::Endorsements }) {
        // Endorsements need a file on disk, so one with 2 records is written first.
        if (mode == TextMode::Endorsements)
            app.endorsementFile(2, 20, 3);
        auto session = app.open(mode);
        ASSERT_TRUE(session);
        EXPECT_FALSE(session->hasChanges());
        EXPECT_TRUE(session->save().ok());
    }
    EXPECT_TRUE(app.updates().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app.vap));
}

TEST(TextEditSession, ChangedTextsAreSavedAndRecorded)
{
    struct Case {
        TextMode mode;
        QString entry;
    };
    // Each mode maps to the single update entry its save must record.
    const Case cases[] = { { TextMode::Header, QStringLiteral("254") },
        { TextMode::GeneralTexts, QStringLiteral("255") } };
    for (const Case& c : cases) {
        OpenApplication app;
        auto session = app.open(c.mode);
        ASSERT_TRUE(session);
        session->sheet().setText(0, "CHANGED");
        EXPECT_TRUE(session->save().ok());
        EXPECT_EQ(app.updates(), QStringList { c.entry });
        // Header texts live in the config, while the other modes edit the text record; entry 2
        // keeping "CCount" shows that only the edited entry changed.
        if (c.mode == TextMode::Header) {
            EXPECT_EQ(app.store.config().textLine(ApplicationConfig::TextBlock::Header, 0).left(8),
                QByteArray("CHANGED\0", 8));
        } else {
            auto record = TextRecord::fromBytes(app.store.textRecord());
            ASSERT_TRUE(record.ok());
            EXPECT_EQ(record->entry(TextRecord::Block::GeneralTexts, 1), "CHANGED");
            EXPECT_EQ(record->entry(TextRecord::Block::GeneralTexts, 2), "CCount");
        }
        // Saved to disk as well.
        auto text = HeaderFile::read(FileOperations::withExtension(app.vap, QStringLiteral(".V00")),
            HeaderFile::textMagic(), TextRecord::Size);
        // In both cases, including the header one, the V00 file next to vap must hold exactly the
        // store's text record after the save.
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(*text, app.store.textRecord());
    }
}

TEST(TextEditSession, LanguageModeOneCutsHeaderAndTrailerToThreeLines)
{
    OpenApplication app;
    // Header lines are 42 bytes wide, so line index 3 starts at HeaderTextOffset + 126.
    const int fourthLine = ApplicationConfig::HeaderTextOffset + 3 * 42;
    ASSERT_NE(app.store.config().u8(fourthLine), 0); // the default header has 7 lines
    auto session = app.open(TextMode::Header, 1);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->sheet().rowCount(), 3);
    EXPECT_EQ(session->sheet().shownLines(), 3);
    // Opening in language mode 1 has already cleared the fourth line in the store's config, before
    // any save.
    EXPECT_EQ(app.store.config().u8(fourthLine), 0);
    // The slip header is not cut.
    const int slipFourth = ApplicationConfig::SlipHeaderTextOffset + 3 * 42;
    auto slip = app.open(TextMode::SlipHeader, 1);
    // The slip header keeps all 9 rows and its fourth line in language mode 1.
    EXPECT_EQ(slip->sheet().rowCount(), 9);
    EXPECT_NE(app.store.config().u8(slipFourth), 0);
}

TEST(TextEditSession, AShortTextRecordIsRefused)
{
    OpenApplication app;
    // 100 bytes is less than a whole text record, so modes that read the record fail with a
    // FileRead error naming SHOP.V00.
    app.store.textRecord() = QByteArray(100, 'x');
    auto session = TextEditSession::open(TextMode::Days, app.store, 0);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error().kind, ErrorKind::FileRead);
    EXPECT_TRUE(session.error().path.endsWith(QStringLiteral("SHOP.V00")));
    // The receipt texts do not need it.
    EXPECT_TRUE(TextEditSession::open(TextMode::Header, app.store, 0).ok());
}

TEST(TextEditSession, EndorsementRecordsAreWrittenInPlaceAndComeBackOnDiscard)
{
    OpenApplication app;
    // Three records with text size 20 and 4 lines each.
    const QString path = app.endorsementFile(3, 20, 4);
    const QByteArray before = readAll(path);
    {
        auto session = app.open(TextMode::Endorsements);
        ASSERT_TRUE(session);
        // Opening creates the twin next to the file; after the discard the file matches its bytes
        // from before the open and the twin is gone.
        EXPECT_TRUE(QFileInfo::exists(ApplicationFileSet::twinPath(path)));
        EXPECT_EQ(session->recordCount(), 3);
        // Record 1 is shown first, and rows index its lines from 0, so row 1 shows "R1L2".
        EXPECT_EQ(session->sheet().row(1).text, "R1L2");
        session->sheet().setText(0, "FIRST");
        // Leaving record 1 writes its edit into the file at once, before any save.
        ASSERT_TRUE(session->selectRecord(2).ok());
        EXPECT_EQ(session->sheet().row(0).text, "R2L1");
        // recordChanged takes the record number counted from 1.
        EXPECT_TRUE(session->recordChanged(1));
        EXPECT_NE(readAll(path), before); // written when left
        EXPECT_TRUE(session->discard().ok());
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(QFileInfo::exists(ApplicationFileSet::twinPath(path)));
    // A discard records no update entries.
    EXPECT_TRUE(app.updates().isEmpty());
}

TEST(TextEditSession, EveryRecordShownAfterAChangeIsWrittenAndRecorded)
{
    OpenApplication app;
    const QString path = app.endorsementFile(4, 20, 4);
    {
        auto session = app.open(TextMode::Endorsements);
        ASSERT_TRUE(session);
        ASSERT_TRUE(session->selectRecord(2).ok());
        session->sheet().setPrintWord(0x0102);
        // The print word is changed while record 2 is shown.
        ASSERT_TRUE(session->selectRecord(3).ok()); // unchanged, but shown after a change
        EXPECT_TRUE(session->save().ok());
    }
    // Records 2 and 3 are both recorded as "253,<record>", in the order they were shown; record 1,
    // shown before the change, is not.
    EXPECT_EQ(app.updates(), (QStringList { QStringLiteral("253,2"), QStringLiteral("253,3") }));
    const QByteArray after = readAll(path);
    // The print word is stored low byte first at the start of record 2, which begins at
    // RecordSize: 0x0102 gives the bytes 02 01.
    EXPECT_EQ(after.mid(EndorsementFile::RecordSize, 2), QByteArray("\x02\x01", 2));
    // A save also removes the twin.
    EXPECT_FALSE(QFileInfo::exists(ApplicationFileSet::twinPath(path)));
}

TEST(TextCsv, DaysExportAndImportBack)
{
    OpenApplication app;
    auto session = app.open(TextMode::Days);
    ASSERT_TRUE(session);
    session->sheet().setText(2, "Mittwoch");
    const QString file = app.home.file(QStringLiteral("Days.csv"));
    ASSERT_TRUE(TextCsv::exportTo(session->sheet(), file).ok());
    const QList<QByteArray> lines = readAll(file).split('\n');
    // Seven lines ending in CR LF, split on '\n', give eight pieces: each keeps its '\r', and the
    // last piece is empty.
    ASSERT_EQ(lines.size(), 8); // 7 lines, each ending in CR LF
    // Each exported line holds the number, the default text and the current text.
    EXPECT_EQ(lines[0], "\"1\";\"Monday\";\"Monday\"\r");
    EXPECT_EQ(lines[2], "\"3\";\"Wednesday\";\"Mittwoch\"\r");
    EXPECT_EQ(lines[7], "");

    // The first session was never saved, so the fresh one starts from the stored days; the import
    // marks all seven rows changed, even row 0, whose text stays "Monday".
    auto fresh = app.open(TextMode::Days);
    ASSERT_TRUE(TextCsv::importFrom(fresh->sheet(), file).ok());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(fresh->sheet().row(i).changed) << i;
    EXPECT_EQ(fresh->sheet().row(2).text, "Mittwoch");
    EXPECT_EQ(fresh->sheet().row(0).text, "Monday");
}

TEST(TextCsv, BadImportFiles)
{
    OpenApplication app;
    struct Case {
        const char* what;
        QByteArray content;
        QList<QByteArray> texts; // rows 1..3 of the header after the import
        QList<QByteArray> attributes;
    };
    // Both files go into the default header, which shows 7 lines; the file names row 0, or rows 0
    // and 1, and every other shown row must end up empty.
    const Case cases[] = {
        { "rows without a line are emptied", "\"1\";\"ONE\";\"2\"\r\n", { "ONE", "", "" },
            { "2", "", "" } },
        { "control characters become blanks, a form feed stays",
            "\"1\";\"A\tB\x01"
            "C\";\"3\"\r\n\"2\";\"D\fE\";\"x\"\r\n",
            { "A B C", "D\fE", "" }, { "3", "x", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = app.home.file(QStringLiteral("in.csv"));
        writeAll(file, c.content);
        auto session = app.open(TextMode::Header);
        ASSERT_TRUE(session);
        ASSERT_EQ(session->sheet().shownLines(), 7);
        ASSERT_TRUE(TextCsv::importFrom(session->sheet(), file).ok());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(session->sheet().row(i).text, c.texts[i]) << i;
            EXPECT_EQ(session->sheet().row(i).attribute, c.attributes[i]) << i;
        }
        // Row 6 is the last shown line, far past what the file names.
        EXPECT_EQ(session->sheet().row(6).text, ""); // beyond the file: empty too
        // An attribute that is no number is saved as 0.
        const QByteArray line = session->sheet().write(QByteArray(378, '\0')).mid(42, 42);
        EXPECT_EQ(line.at(41), '\0');
    }
    auto session = app.open(TextMode::Header);
    // A missing file fails with only the load phrase and leaves the sheet unchanged.
    const Status missing = TextCsv::importFrom(session->sheet(), app.home.file("none.csv"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text, QStringLiteral("Couldn\u00B4t load data set"));
    EXPECT_FALSE(session->sheet().hasChanges());
    // With no shown lines there is nothing to export, and the export fails with the save phrase.
    session->sheet().setShownLines(0); // nothing to write
    const Status empty = TextCsv::exportTo(session->sheet(), app.home.file("out.csv"));
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().text, QStringLiteral("Couldn\u00B4t save data set"));
}

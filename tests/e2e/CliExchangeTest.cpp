// tillwise-cli export and import of a register file: 55,000 PLUs out and back in leave the
// PLU file byte for byte as it was; a changed line changes its record only; bad files are
// refused with the editor's messages and nothing written.
#include "CliProcess.h"

#include "files/CellRules.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "store/ApplicationConfig.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"
#include "store/TextRecord.h"
#include "store/UpdateFile.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
using namespace tillwise::store;

namespace {

// Number of PLUs placed in file 4; the expected CSV line counts and the PLU file size are derived
// from it.
constexpr int kPlus = 55000;

class CliExchange : public ::testing::Test {
protected:
    TestHome home;
    // Starts as the loose SHOP.VAP; each test reassigns it to vcc() after its first CLI call.
    QString app = home.file(QStringLiteral("SHOP.VAP"));
    QString csv = home.file(QStringLiteral("plu.csv"));
    // Filled in SetUp from the config; its pluCodeSize sets the width of the PLU codes.
    RecordContext context;

    // A loose application with 55,000 PLUs in article mode, each with a code, a caption
    // and a price of its own.
    void SetUp() override
    {
        ApplicationConfig config = ApplicationConfig::defaultRecord();
        config.setRecords(4, kPlus);
        // The application file is the application magic followed by the config bytes with file 4
        // set to kPlus records.
        writeAll(app, HeaderFile::applicationMagic() + config.toBytes());
        writeAll(home.file(QStringLiteral("SHOP.V00")),
            HeaderFile::textMagic() + TextRecord::defaults().bytes());
        context = RecordContext::fromConfig(config);
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 4, context, CellRules::Settings::fromConfig(config)));
        const int caption = editor.columnOf(FieldCodes::Caption);
        const int price = editor.columnOf(FieldCodes::PriceFirst);
        // The caption column is required; the price column is optional and is written only when
        // present.
        ASSERT_GE(caption, 0);
        for (int i = 0; i < kPlus; ++i) {
            int r = i;
            // In article mode each PLU first needs a record under its code: 900000 + 7·i,
            // zero-padded on the left to twice pluCodeSize characters, so i = 1 gives …900007;
            // otherwise record i is used directly.
            if (editor.articleMode()) {
                const auto added
                    = editor.appendArticle(QByteArray::number(900000 + 7 * i)
                                               .rightJustified(2 * context.pluCodeSize, '0'));
                ASSERT_TRUE(added);
                r = *added;
            }
            // Every i divisible by 7, 0 and 7 among them, gets a caption holding a quote and a
            // semicolon, so the CSV has to quote and escape it; the test later looks for Item 7 in
            // its escaped form.
            editor.putText(r, caption, "Item " + QByteArray::number(i) + (i % 7 ? "" : " \"x\";y"));
            if (price >= 0)
                editor.setCell(r, price, QByteArray::number(i % 9973));
        }
        if (editor.articleMode())
            editor.sortOn(editor.columnOf(FieldCodes::CodeNumber));
        ASSERT_TRUE(editor.save());
        // Any change list left for the application is removed, so the CLI runs start from an empty
        // one; BadInputIsRefusedAndNothingWritten relies on this.
        QFile::remove(UpdateFile::pathFor(app));
    }

    // The loose set becomes a container at its first use.
    QString vcc() const { return home.file(QStringLiteral("SHOP.vcc")); }
    // Reads one entry from the container by suffix; an absent entry comes back as an empty array,
    // which is what the empty change-list checks compare against.
    QByteArray entry(const char* suffix) const
    {
        const auto bytes
            = ContainerArchive::readApplicationEntry(vcc(), QString::fromLatin1(suffix));
        return bytes ? *bytes : QByteArray();
    }
    QByteArray plus() const { return entry(".V04"); }
    CliProcess::Run cli(const QStringList& arguments)
    {
        // Ten minutes, since the 55,000-record runs take far longer than the default.
        return CliProcess::run(arguments, home.path(), 600000);
    }
};

} // namespace

TEST_F(CliExchange, FiftyFiveThousandPlusRoundTripByteEqual)
{
    const CliProcess::Run exported = cli({ "export", app, "--file", "4", csv });
    ASSERT_EQ(exported.status, 0) << qPrintable(exported.err);
    app = vcc();
    const QByteArray before = plus();
    // The PLU file is kPlus records of 194 bytes each.
    ASSERT_EQ(before.size(), qsizetype(kPlus) * 194);
    const QByteArray text = readAll(csv);
    ASSERT_TRUE(text.startsWith("sep=;\r\n\""));
    // A separator line, a header line and one line per PLU, each ended by CRLF.
    EXPECT_EQ(text.count("\r\n"), kPlus + 2);
    // A caption of the form Item 7 "x";y is quoted, with each inner quote doubled.
    EXPECT_TRUE(text.contains(";\"Item 7 \"\"x\"\";y\";"));

    // One caption changed: that record alone changes, and is in the change list.
    QByteArray changed = text;
    // 12345 is not divisible by 7, so its caption is the plain quoted "Item 12345" and this
    // replaces exactly that one field.
    changed.replace("\"Item 12345\"", "\"Changed\"");
    writeAll(csv, changed);
    const CliProcess::Run first = cli({ "import", app, "--file", "4", csv });
    ASSERT_EQ(first.status, 0) << qPrintable(first.err);
    const QByteArray after = plus();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains("Changed"));
    EXPECT_EQ(after.count("Item 12345"), before.count("Item 12345") - 1);

    writeAll(csv, text);
    // Importing the original text with --key must restore the PLU file byte for byte and leave
    // kPlus lines in the change list.
    const CliProcess::Run back = cli({ "import", app, "--file", "4", csv, "--key" });
    ASSERT_EQ(back.status, 0) << qPrintable(back.err);
    EXPECT_EQ(plus(), before);
    EXPECT_EQ(entry(".VUP").count("\r\n"), kPlus);

    // The same export again, and with other separators.
    ASSERT_EQ(cli({ "export", app, "--file", "4", csv }).status, 0);
    EXPECT_EQ(readAll(csv), text);
    ASSERT_EQ(cli({ "export", app, "--file", "4", csv, "--separator", ",", "--quote", "'",
                      "--no-header" })
                  .status,
        0);
    EXPECT_TRUE(readAll(csv).startsWith("sep=,\r\n"));
    // With --no-header the header line is gone, but a sep= line for the new separator is still
    // written: kPlus + 1 line breaks.
    EXPECT_EQ(readAll(csv).count("\r\n"), kPlus + 1);
}

TEST_F(CliExchange, BadInputIsRefusedAndNothingWritten)
{
    // The export turns the loose set into a container, so every case below works on vcc().
    ASSERT_EQ(cli({ "export", app, "--file", "4", csv }).status, 0);
    app = vcc();
    const QByteArray before = plus();
    struct Case {
        const char* name;
        QByteArray content;
        QStringList extra;
        int status;
        QString message;
    };
    QByteArray garbage;
    // A 20,000-byte computed pattern spread over many byte values; its newlines are replaced so
    // the file has no line break at all.
    for (int i = 0; i < 20000; ++i)
        garbage += char((i * 131 + 7) % 256);
    // Status 2 marks a usage error, 1 any other failure; message is a part that stderr must
    // contain.
    const Case cases[] = {
        { "no line break", "1;\"x\";3", {}, 1, QStringLiteral("File Read Error: ") + csv },
        { "binary garbage without a line break", garbage.replace('\n', 'n'), {}, 1,
            QStringLiteral("File Read Error: ") + csv },
        { "unknown option", "1\n", { "--fast" }, 2, QStringLiteral("Usage: tillwise-cli import") },
        { "no such file number", "1\n", { "--file", "99" }, 1,
            QStringLiteral("no register file 99") },
    };
    for (const Case& c : cases) {
        writeAll(csv, c.content);
        QStringList arguments = { "import", app, csv };
        // --file 4 is added unless the case gives its own --file.
        arguments << (c.extra.contains(QStringLiteral("--file")) ? QStringList()
                                                                 : QStringList { "--file", "4" })
                  << c.extra;
        const CliProcess::Run run = cli(arguments);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_TRUE(run.err.contains(c.message)) << c.name << ": " << qPrintable(run.err);
        EXPECT_EQ(plus(), before) << c.name;
        // A refused import must write neither the PLU file nor the change list.
        EXPECT_TRUE(entry(".VUP").isEmpty()) << c.name;
    }
    // The folders do not exist, so the export cannot create its file.
    const QString nowhere = home.file(QStringLiteral("missing/folder/out.csv"));
    const CliProcess::Run create = cli({ "export", app, "--file", "4", nowhere });
    EXPECT_EQ(create.status, 1);
    EXPECT_TRUE(create.err.contains(QStringLiteral("File Create Error: ") + nowhere))
        << qPrintable(create.err);
}

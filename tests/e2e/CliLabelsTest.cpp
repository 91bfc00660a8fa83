// tillwise-cli labels: the PLU shelf labels as a PDF file, all of them or the changed ones.
#include "CliProcess.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <gtest/gtest.h>

// Creates a three-PLU application, writes labels for all of them, then for the changed ones before
// and after re-importing one PLU, then checks the failure statuses.
TEST(CliLabels, AllOrChangedPlusToPdf)
{
    TestHome home;
    const QString app = home.file(QStringLiteral("SHOP.vcc"));
    const QString pdf = home.file(QStringLiteral("labels.pdf"));
    auto cli
        = [&](const QStringList& arguments) { return CliProcess::run(arguments, home.path()); };
    // --records 4=3 gives file 4 three PLUs, hence "3 labels written" below.
    const CliProcess::Run created = cli({ "new", app, "--model", "korva", "--records", "4=3" });
    ASSERT_EQ(created.status, 0) << qPrintable(created.err);

    CliProcess::Run run = cli({ "labels", app, pdf, "--extra-caption" });
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("3 labels written"))) << qPrintable(run.out);
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));

    // A freshly created application has an empty change list, so no label is written.
    run = cli({ "labels", app, pdf, "--changed" });
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("0 labels written"))) << qPrintable(run.out);

    // An exported and re-imported PLU 2 is in the change list: its label alone.
    const QString csv = home.file(QStringLiteral("plu.csv"));
    ASSERT_EQ(cli({ "export", app, "--file", "4", csv }).status, 0);
    QList<QByteArray> lines = readAll(csv).split('\n');
    ASSERT_GE(lines.size(), 5);
    writeAll(csv, lines[0] + '\n' + lines[1] + '\n' + lines[3] + '\n');
    run = cli({ "import", app, "--file", "4", csv });
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    run = cli({ "labels", app, pdf, "--changed" });
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("1 labels written"))) << qPrintable(run.out);

    // The target folder does not exist; a missing PDF argument afterwards is a usage error with
    // status 2.
    run = cli({ "labels", app, home.file(QStringLiteral("no/such/dir/x.pdf")) });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("File Create Error"))) << qPrintable(run.err);
    EXPECT_EQ(cli({ "labels", app }).status, 2);
}

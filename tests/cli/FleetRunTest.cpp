// A fleet served by the command in this process: one thread and one link per register,
// the application opened once and shared.
#include "CliRun.h"

#include "regsim/RegisterState.h"
#include "regsim/Simulator.h"
#include "shell/CoreSetup.h"
#include "store/ContainerArchive.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {

constexpr int kPluFileNumber = 10000;

QList<QJsonObject> jsonLines(const QString& out)
{
    QList<QJsonObject> objects;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        objects << QJsonDocument::fromJson(line.toUtf8()).object();
    return objects;
}

} // namespace

TEST(FleetRun, RegistersAreInstalledAtOnceFromOneOpenedApplication)
{
    constexpr int registers = 4;
    constexpr int plus = 40;
    TestHome home;
    shell::CoreSetup::install(testStore());
    const QString app = home.file("FLEET.vcc");
    const CliRun created = run(QStringList { "new", app, "--model", "korva", "--keyboard", "3",
        "--records", QStringLiteral("4=%1").arg(plus) });
    ASSERT_EQ(created.status, 0) << qPrintable(created.err);
    {
        // PLU records with content: empty ones do not travel.
        ContainerArchive vcc;
        const Status opened = vcc.open(app);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().text);
        const QString plu = vcc.workingApplicationPath().chopped(4) + QStringLiteral(".V04");
        QByteArray bytes = readAll(plu);
        ASSERT_FALSE(bytes.isEmpty());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 13 + 5) & 0x7F);
        writeAll(plu, bytes);
        const Status closed = vcc.close();
        ASSERT_TRUE(closed.ok()) << qPrintable(closed.error().text);
    }

    // A loopback network of this process's own, so that parallel test programs do not meet
    // on the LAN port.
    const int pid = int(::getpid());
    const QString network
        = QStringLiteral("127.%1.%2.").arg(pid / 250 % 250 + 1).arg(pid % 250 + 1);
    SimOptions options;
    options.registers = registers;
    for (int n = 1; n <= registers; ++n)
        options.udp.append({ QHostAddress(network + QString::number(9 + n)), 2030, n, 5 });
    Simulator sim(options);
    ASSERT_TRUE(sim.start().ok());

    const CliRun installed = run({ "install", app, "--no", "--lan", network + "10", "--registers",
        "1,2,3,4", "--parallel", QString::number(registers), "--json" });
    EXPECT_EQ(installed.status, 0) << qPrintable(installed.err);
    const QList<QJsonObject> objects = jsonLines(installed.out);
    ASSERT_EQ(objects.size(), registers + 1) << qPrintable(installed.out);
    for (int i = 0; i < registers; ++i) {
        EXPECT_TRUE(objects.at(i).value(QStringLiteral("ok")).toBool())
            << qPrintable(installed.out);
        EXPECT_GT(objects.at(i).value(QStringLiteral("records_sent")).toInt(), plus);
    }
    EXPECT_EQ(objects.last().value(QStringLiteral("ok")).toInt(), registers);

    // Every register holds the same PLU records, one for each of the application's PLUs.
    RegisterState::Records first;
    for (int n = 1; n <= registers; ++n) {
        const RegisterState::Records plu = sim.withRegister(
            n, [](SimRegister& r) { return r.state().files.value(kPluFileNumber); });
        EXPECT_EQ(plu.size(), plus) << n;
        if (n == 1)
            first = plu;
        else
            EXPECT_TRUE(plu == first) << n;
    }
    sim.stop();
}

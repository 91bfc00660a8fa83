/*
 * Checks how ComPortTable maps COM numbers to device paths. It covers the built-in numbering,
 * overrides from TILLWISE_COMn environment variables, mappings set in code, and the COMn names and
 * port-list entries the table parses and prints.
 */
#include "common/ComPortTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tillwise;

TEST(ComPortTable, BuiltInNumbering)
{
    struct Case {
        int com;
        const char* path;
    };
    // COM1-32 map to ttyS0-31, COM33 starts ttyUSB0, and COM65-96 are ttyACM0-31. Numbers 0, 97
    // and 256 give an empty path.
    const Case cases[] = {
        { 1, "/dev/ttyS0" },
        { 32, "/dev/ttyS31" },
        { 33, "/dev/ttyUSB0" },
        { 65, "/dev/ttyACM0" },
        { 96, "/dev/ttyACM31" },
        { 97, "" },
        { 0, "" },
        { 256, "" },
    };
    const ComPortTable table;
    for (const Case& c : cases) {
        // Numbers that already have a mapping are skipped, so only the built-in numbering is
        // compared.
        if (!table.mappings().contains(c.com)) {
            EXPECT_EQ(table.devicePath(c.com), QString::fromLatin1(c.path)) << c.com;
        }
    }
}

TEST(ComPortTable, EnvironmentAndSettingMapAnyPath)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("fake-tty"));
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    ::setenv("TILLWISE_COM200", device.toLocal8Bit().constData(), 1);
    ComPortTable table;
    ::unsetenv("TILLWISE_COM200");
    // The variable was removed before this check and COM200 still maps, so it is read when the
    // table is constructed.
    EXPECT_EQ(table.devicePath(200), device);
    EXPECT_TRUE(table.presentPorts().contains(200));
    EXPECT_TRUE(table.listed(true).contains(200));

    table.setMapping(3, device);
    EXPECT_EQ(table.devicePath(3), device);
    EXPECT_TRUE(table.presentPorts().contains(3));
    // An empty path removes the mapping, and COM3 falls back to its built-in /dev/ttyS2.
    table.setMapping(3, QString());
    EXPECT_EQ(table.devicePath(3), QStringLiteral("/dev/ttyS2"));

    // A mapped path that does not exist is not offered.
    table.setMapping(201, dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(table.presentPorts().contains(201));

    // Without automatic scan the list is every number.
    const QList<int> all = table.listed(false);
    // Without the scan the list is every number from 1 to 255.
    ASSERT_EQ(all.size(), 255);
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 255);
}

TEST(ComPortTable, PortNames)
{
    EXPECT_EQ(ComPortTable::portName(3), QStringLiteral("COM3"));
    EXPECT_EQ(ComPortTable::portNumber(QStringLiteral("COM17")), 17);
    EXPECT_EQ(ComPortTable::portNumber(QStringLiteral("COMX")), 0);
    EXPECT_EQ(ComPortTable::portNumber(QStringLiteral("LPT1")), 0);
    EXPECT_EQ(ComPortTable::portNumber(QStringLiteral("COM300")), 0);
    // Entries of a port list name their device.
    EXPECT_EQ(ComPortTable::portNumber(QStringLiteral("COM33 (/dev/ttyUSB0)")), 33);
    // An entry with an unclosed bracket is not recognised.
    EXPECT_EQ(ComPortTable::portNumber(QStringLiteral("COM33 (/dev/ttyUSB0")), 0);

    ComPortTable table;
    // With the mapping cleared, entryText shows COM33's built-in device in brackets.
    table.setMapping(33, QString());
    table.setMapping(7, QStringLiteral("/dev/pts/4"));
    EXPECT_EQ(table.entryText(33), QStringLiteral("COM33 (/dev/ttyUSB0)"));
    EXPECT_EQ(table.entryText(7), QStringLiteral("COM7 (/dev/pts/4)"));
    EXPECT_EQ(table.entryText(200), QStringLiteral("COM200")) << "no device, no brackets";
}

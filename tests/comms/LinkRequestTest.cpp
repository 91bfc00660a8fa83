/*
 * Checks the byte layout and time-out of every LinkRequest factory against a table, and that block
 * and memory data are cut to 512 bytes. Requests are compared as spaced hex, so a failure shows
 * which byte differs.
 */
#include "comms/LinkRequest.h"

#include <gtest/gtest.h>

using namespace tillwise::comms;

namespace {

// The literals contain zero bytes, so the size is given explicitly rather than letting QByteArray
// stop at the first zero.
QByteArray b(const char* text, int size)
{
    return QByteArray(text, size);
}

} // namespace

TEST(LinkRequest, WireLayoutsAndTimeOuts)
{
    struct Case {
        const char* name;
        LinkRequest request;
        QByteArray bytes;
        int timeoutAtT2000;
    };
    // A block request is the tag, the file in two bytes, the record in two bytes, the block in one
    // byte, then the data: writeBlock(0x0105, 0x0203, 4, "ab") gives 50 57 01 05 02 03 04 61 62.
    // With a base of 2000 ms, time-outs come out as 2000, 6000 or 10000.
    const Case cases[] = {
        { "write block", LinkRequest::writeBlock(0x0105, 0x0203, 4, "ab"),
            b("PW\x01\x05\x02\x03\x04"
              "ab",
                9),
            2000 },
        { "write PLU from update in index mode", LinkRequest::writeBlock(5, 1, 0, "x", true),
            b("PW\x00\x05\x00\x01\x00x", 8), 6000 },
        { "delete", LinkRequest::deleteRecord(7, 300, 1, "d"),
            b("PD\x00\x07\x01\x2C\x01"
              "d",
                8),
            2000 },
        { "read", LinkRequest::readBlock(58, 2, 0), b("PR\x00\x3A\x00\x02\x00", 7), 2000 },
        { "write by index", LinkRequest::writePluByIndex(3, 0, 0x0102, "p"),
            b("PW\x00\xF4\x00\x03\x00\x01\x02p", 10), 2000 },
        { "read by index", LinkRequest::readPluByIndex(3, 1, 9),
            b("PR\x00\xF4\x00\x03\x01\x00\x09", 9), 2000 },
        { "memory write", LinkRequest::memoryWrite(0x01020304, "xyz"),
            b("BW\x01\x02\x03\x04\x00\x03xyz", 11), 2000 },
        { "memory read", LinkRequest::memoryRead(0x00A00000, 512),
            b("BR\x00\xA0\x00\x00\x02\x00", 8), 2000 },
        { "memory size", LinkRequest::memorySize(), "CV", 2000 },
        { "identity", LinkRequest::identity(), "CH", 2000 },
        { "clear memory", LinkRequest::clearMemory(), "CC", 10000 },
        { "init after logo 1", LinkRequest::initialise(LinkRequest::Initialise::Logo1), "CL0",
            2000 },
        { "init after logo 2", LinkRequest::initialise(LinkRequest::Initialise::Logo2), "CL1",
            2000 },
        { "init after configuration",
            LinkRequest::initialise(LinkRequest::Initialise::Configuration), "CF0", 2000 },
        { "init other", LinkRequest::initialise(LinkRequest::Initialise::Other), "CI0", 2000 },
        { "PLU count", LinkRequest::pluIndex(LinkRequest::PluIndexStep::Count), "CPR", 6000 },
        { "PLU deleted", LinkRequest::pluIndex(LinkRequest::PluIndexStep::Deleted), "CPB", 6000 },
        { "clock", LinkRequest::setClock(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4))),
            "T0905040703 2026", 6000 },
        { "log in", LinkRequest::logIn(4711), "LI4711", 2000 },
        { "log out", LinkRequest::logOut(), "LO", 10000 },
        { "register information", LinkRequest::registerInformation(), "D15", 2000 },
        { "report", LinkRequest::report('U', 'X', 1, 0, 12), "RUX001000012", 6000 },
        { "store report", LinkRequest::storeReport(false), "RSZ0000104", 6000 },
        { "store report lower", LinkRequest::storeReport(true), "RsZ0000104", 6000 },
        { "report definition", LinkRequest::reportDefinition("A;B"), "U1700;A;B", 2000 },
        { "next part of a report", LinkRequest::nextPart(LinkRequest::report('u', 'X', 1, 0, 0)),
            "\x06", 6000 },
        { "abort", LinkRequest::abort(), "\x04", 2000 },
        { "end marker", LinkRequest::endMarker(41), b("PW\x00\x29\x00\x00\x00", 7), 6000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray expected = c.bytes;
        // No other expected value holds a 0x20 byte, so removing spaces changes only the clock
        // text: hours, minutes, seconds, day, month, then year.
        expected.replace(' ', ""); // the clock case is split for reading
        EXPECT_EQ(c.request.bytes.toHex(' '), expected.toHex(' '));
        EXPECT_EQ(c.request.timeoutMs(2000), c.timeoutAtT2000);
    }
}

TEST(LinkRequest, DataIsCutTo512Bytes)
{
    // Seven header bytes plus 512 data bytes.
    EXPECT_EQ(LinkRequest::writeBlock(1, 1, 0, QByteArray(600, 'a')).bytes.size(), 7 + 512);
    const LinkRequest memory = LinkRequest::memoryWrite(0, QByteArray(600, 'a'));
    // The memory write header is eight bytes. Bytes 6 and 7 hold the length after cutting, 0x0200
    // = 512.
    EXPECT_EQ(memory.bytes.size(), 8 + 512);
    EXPECT_EQ(memory.bytes.mid(6, 2), b("\x02\x00", 2));
}

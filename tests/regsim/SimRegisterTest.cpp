/*
 * Drives SimRegister directly through answer(), feeding it the raw request bytes a link would
 * carry and comparing the raw replies, with no framing or transport in between. Requests are built
 * by hand from ASCII command letters followed by big-endian fields, as be16, be32 and block do. A
 * RegisterState prepared beforehand is handed to the constructor, and state() is read back
 * afterwards to check what requests stored or cleared. Answers that come in parts are pulled one
 * at a time by sending ACK until a bare ACK ends them, and a different request drops whatever was
 * still pending.
 */
#include "regsim/SimRegister.h"

#include <gtest/gtest.h>

namespace {

// The reply accepting a request, and also the request asking for the next part of an answer in
// parts; a bare ACK reply marks that no part is left.
const QByteArray Ack(1, '\x06');
// The single-byte refusal the register sends for requests it cannot parse or serve.
const QByteArray Nak(1, '\x15');

// Writes the low 16 bits high byte first; higher bits are cut off by the char conversion, so
// be16(4096) gives 10 00 and be16(0x12345) gives 23 45.
QByteArray be16(int value)
{
    QByteArray bytes;
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
    return bytes;
}

// Splits the value into two be16 halves, high half first: 70000 is 0x00011170, giving 00 01 11 70.
QByteArray be32(quint32 value)
{
    return be16(int(value >> 16)) + be16(int(value & 0xFFFF));
}

// Builds a record request from the two command letters, the file and record numbers as be16 each,
// one block-index byte, then any payload; block("PR", 12, 3, 2) is the seven bytes 50 52 00 0C 00
// 03 02.
QByteArray block(
    const char* request, int file, int record, int blockIndex, const QByteArray& data = {})
{
    return QByteArray(request) + be16(file) + be16(record) + char(blockIndex) + data;
}

QByteArray answer(SimRegister& simRegister, const QByteArray& request)
{
    return simRegister.answer(request).value_or("<none>");
}

// One table row: a name used as the test name and in failure output, the request bytes, and the
// exact reply expected.
struct RequestCase {
    const char* name;
    QByteArray request;
    QByteArray reply;
};

// Lets GoogleTest print a row by its name instead of dumping its byte arrays.
void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimRegisterRequests : public ::testing::TestWithParam<RequestCase> { };

// Each row starts from a fresh register with 4096 bytes of memory and keyboard kind 17, so no row
// sees what another wrote.
TEST_P(SimRegisterRequests, AnswersAsTheLinkExpects)
{
    RegisterState state;
    state.setMemorySize(4096);
    state.keyboardKind = 17;
    SimRegister simRegister(1, state);
    // Comparing hex with spaces shows a mismatch byte by byte, which helps for replies full of
    // zeros and control bytes.
    EXPECT_EQ(answer(simRegister, GetParam().request).toHex(' '), GetParam().reply.toHex(' '));
}

// Worked cases: memoryReadPastEnd asks for 4 bytes at 4094, ending at 4098, past the 4096-byte
// memory; memoryReadTooLong asks for 513 bytes, one more than a read may carry;
// memoryWriteLengthMismatch declares 4 bytes but sends 3. Unwritten records read back as
// zero-filled blocks whose length depends on the file, 36 bytes for file 12, while file 9999 is
// refused. Configuration block 9 holds 503 bytes and block 10 is refused. setClockBadDate names a
// day its month lacks, and setClockShort stops after the time.
INSTANTIATE_TEST_SUITE_P(Table, SimRegisterRequests,
    ::testing::Values(RequestCase { "memorySize", "CV", "CV" + be32(4096) + "K" + char(17) },
        RequestCase { "clearMemory", "CC", Ack }, RequestCase { "initialiseAfterLogo", "CL0", Ack },
        RequestCase { "initialiseAfterConfiguration", "CF0", Ack },
        RequestCase { "initialise", "CI0", Ack }, RequestCase { "pluIndexReset", "CPC", Ack },
        RequestCase { "pluIndexCount", "CPR", "R" + be32(0) },
        RequestCase { "pluIndexUnknown", "CPX", Nak },
        RequestCase { "setClock", "T23595931122026", Ack },
        RequestCase { "setClockBadDate", "T23595931022026", Nak },
        RequestCase { "setClockShort", "T235959", Nak },
        RequestCase { "logInWithoutPassword", "LI1234", Ack }, RequestCase { "logOut", "LO", Ack },
        RequestCase { "reportDefinition", "U1700;901;1;4;3;1;0;0;0;0;0", Ack },
        RequestCase { "nextPartWithNothingPending", QByteArray(1, '\x06'), Ack },
        RequestCase { "abortIsNotAnswered", QByteArray(1, '\x04'), "<none>" },
        RequestCase { "writeEndMarker", block("PW", 12, 0, 0), Ack },
        RequestCase { "writeShort", "PW" + be16(12), Nak },
        RequestCase {
            "readUnsentKey", block("PR", 12, 3, 2), block("PR", 12, 3, 2, QByteArray(36, '\0')) },
        RequestCase { "readUnknownFile", block("PR", 9999, 1, 0), Nak },
        RequestCase { "readConfigurationLastBlock", block("PR", 254, 9, 0),
            block("PR", 254, 9, 0, QByteArray(503, '\0')) },
        RequestCase { "readConfigurationPastEnd", block("PR", 254, 10, 0), Nak },
        RequestCase { "readTextLastBlock", block("PR", 255, 20, 0),
            block("PR", 255, 20, 0, QByteArray(148, '\0')) },
        RequestCase { "memoryRead", "BR" + be32(16) + be16(4), "BR" + be32(16) + be16(4) + "@000" },
        RequestCase { "memoryReadPastEnd", "BR" + be32(4094) + be16(4), Nak },
        RequestCase { "memoryReadTooLong", "BR" + be32(0) + be16(513), Nak },
        RequestCase { "memoryWriteLengthMismatch", "BW" + be32(0) + be16(4) + "abc", Nak },
        RequestCase { "unknownRequest", "ZZ", Nak }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimRegister, IdentityCarriesTextAndMemorySize)
{
    RegisterState state;
    state.setMemorySize(70000);
    state.identityText = "G3151202 Test";
    SimRegister simRegister(1, state);
    const QByteArray reply = answer(simRegister, "CH");
    // The identity answer is a fixed 512-byte block; bytes 2 to 5 carry the memory size
    // big-endian, 00 01 11 70 for 70000, and the 13-character identity text starts at offset 48
    // followed by a NUL, hence 14 bytes.
    ASSERT_EQ(reply.size(), 512);
    EXPECT_EQ(reply.mid(2, 4), be32(70000));
    EXPECT_EQ(reply.mid(48, 14), QByteArray("G3151202 Test") + '\0');
}

TEST(SimRegister, KeyboardVariantFollowsKindTen)
{
    RegisterState state;
    state.keyboardKind = 0x0A;
    state.keyboardVariant = 3;
    SimRegister simRegister(1, state);
    // With kind 0x0A the memory-size answer gains a variant byte after the kind, so its last three
    // bytes are K, kind and variant; the table's kind 17 ends at the kind byte.
    EXPECT_EQ(answer(simRegister, "CV").right(3), QByteArray("K\x0A\x03", 3));
}

TEST(SimRegister, RecordsAreKeptExactlyAsSentAndReadBack)
{
    SimRegister simRegister;
    // Bytes that the serial coding treats specially must come back unchanged.
    const QByteArray awkward
        = QByteArray("\x10\x03\x00\x00\xFF\x10\x02", 7) + QByteArray(300, '\0');
    const QByteArray second = QByteArray(100, '\xFF');
    // Each block is kept under files[file][record][block] as the payload alone, without the
    // request header, as the check on state() below shows.
    ASSERT_EQ(answer(simRegister, block("PW", 5000, 3, 0, awkward)), Ack);
    ASSERT_EQ(answer(simRegister, block("PW", 5000, 3, 1, second)), Ack);
    ASSERT_EQ(answer(simRegister, block("PW", 12, 7, 2, "key")), Ack);

    EXPECT_EQ(simRegister.state().files.value(5000).value(3).value(0), awkward);
    EXPECT_EQ(answer(simRegister, block("PR", 5000, 3, 0)), block("PR", 5000, 3, 0, awkward));
    EXPECT_EQ(answer(simRegister, block("PR", 5000, 3, 1)), block("PR", 5000, 3, 1, second));
    EXPECT_EQ(answer(simRegister, block("PR", 12, 7, 2)), block("PR", 12, 7, 2, "key"));

    // Deleting sends the record back as payload and removes the whole record, both blocks
    // included; file 5000 is then left empty and leaves the map, so a read falls back to a
    // zero-filled block, 43 bytes for this file.
    ASSERT_EQ(answer(simRegister, block("PD", 5000, 3, 0, awkward)), Ack);
    EXPECT_FALSE(simRegister.state().files.contains(5000));
    EXPECT_EQ(answer(simRegister, block("PR", 5000, 3, 0)),
        block("PR", 5000, 3, 0, QByteArray(43, '\0')));
}

TEST(SimRegister, ConfigurationBlocksFillTheRecordAndTheIdentityBlock)
{
    SimRegister simRegister;
    QByteArray config(RegisterState::ConfigSize, '\0');
    // Fills with i * 7 cut to a byte, so neighbouring bytes differ and a shifted offset is caught.
    for (int i = 0; i < config.size(); ++i)
        config[i] = char(i * 7);
    // Writes the record in 512-byte slices; the loop stops at the first k whose offset reaches
    // ConfigSize, and mid hands the last slice only what is left.
    for (int k = 0; k * 512 < config.size(); ++k)
        ASSERT_EQ(answer(simRegister, block("PW", 254, k, 0, config.mid(k * 512, 512))), Ack) << k;

    // The register joins the blocks into state().config in offset order.
    EXPECT_EQ(simRegister.state().config, config);
    EXPECT_EQ(
        answer(simRegister, block("PR", 254, 3, 0)), block("PR", 254, 3, 0, config.mid(1536, 512)));
    // The application check reads 256 bytes from offset 1906 back through file 245.
    EXPECT_EQ(
        answer(simRegister, block("PR", 245, 0, 0)), block("PR", 245, 0, 0, config.mid(1906, 256)));
    // A block past the end of the record is refused, not cut.
    EXPECT_EQ(answer(simRegister, block("PW", 254, 9, 0, QByteArray(504, 'x'))), Nak);
}

TEST(SimRegister, PluIndexPositionsNameTheirRecords)
{
    SimRegister simRegister;
    const QByteArray cola = QByteArray(194, 'c');
    const QByteArray water = QByteArray(194, 'w');
    ASSERT_EQ(answer(simRegister, "CPC"), Ack);
    // Each PLU write carries a be16 PLU number followed by the 194-byte record.
    ASSERT_EQ(answer(simRegister, block("PW", 244, 1, 0, be16(15) + cola)), Ack);
    ASSERT_EQ(answer(simRegister, block("PW", 244, 2, 0, be16(4) + water)), Ack);
    ASSERT_EQ(answer(simRegister, "CPI"), Ack);

    // CPR answers with R and the number of filled positions as be32, here two.
    EXPECT_EQ(answer(simRegister, "CPR"), "R" + be32(2));
    EXPECT_EQ(answer(simRegister, block("PR", 244, 2, 0)), block("PR", 244, 2, 0, be16(4) + water));
    // A write to position 1 of file 244 also lands in file 10000 under its PLU number, 15, stored
    // without the number prefix.
    EXPECT_EQ(simRegister.state().files.value(10000).value(15).value(0), cola);

    // Deleting position 1 and rebuilding moves PLU 4 up to position 1.
    ASSERT_EQ(answer(simRegister, block("PD", 244, 1, 0, be16(15) + cola)), Ack);
    ASSERT_EQ(answer(simRegister, "CPB"), Ack);
    EXPECT_EQ(answer(simRegister, "CPR"), "R" + be32(1));
    EXPECT_EQ(answer(simRegister, block("PR", 244, 1, 0)), block("PR", 244, 1, 0, be16(4) + water));
}

TEST(SimRegister, MemoryIsSeededWrittenAndCleared)
{
    RegisterState state;
    state.setMemorySize(1024);
    SimRegister simRegister(1, state);
    // The seeded memory holds markers naming their own hex offset: the 16 bytes at 0x20 read
    // "@00000020 REGSIM", and mid(8) skips the echoed BR, be32 address and be16 length.
    EXPECT_EQ(
        answer(simRegister, "BR" + be32(0x20) + be16(16)).mid(8), QByteArray("@00000020 REGSIM"));

    const QByteArray data = QByteArray("\x00\x10\xFF", 3) + QByteArray(509, 'm');
    // Writing 512 bytes at 512 fills the 1024-byte memory exactly, while 1000 plus 100 reaches
    // 1100 and is refused as a whole.
    ASSERT_EQ(answer(simRegister, "BW" + be32(512) + be16(512) + data), Ack);
    EXPECT_EQ(answer(simRegister, "BR" + be32(512) + be16(512)).mid(8), data);
    EXPECT_EQ(answer(simRegister, "BW" + be32(1000) + be16(100) + QByteArray(100, 'x')), Nak);

    // A record is written first so CC has something to clear: it empties every file and sets all
    // of memory to zeros, not back to the seeded markers.
    ASSERT_EQ(answer(simRegister, block("PW", 256, 1, 0, "totals")), Ack);
    ASSERT_EQ(answer(simRegister, "CC"), Ack);
    EXPECT_TRUE(simRegister.state().files.isEmpty());
    EXPECT_EQ(simRegister.state().memory, QByteArray(1024, '\0'));
}

TEST(SimRegister, LogInChecksThePassword)
{
    RegisterState state;
    state.setPassword("4711");
    SimRegister simRegister(1, state);
    // A wrong password is answered with ACK followed by ':' rather than NAK, so loggedIn() is what
    // tells the failure apart.
    const QByteArray wrong = QByteArray(1, '\x06') + ':';
    EXPECT_EQ(answer(simRegister, "LI4712"), wrong);
    EXPECT_FALSE(simRegister.loggedIn());
    EXPECT_EQ(answer(simRegister, "LI4711"), Ack);
    EXPECT_TRUE(simRegister.loggedIn());
    EXPECT_EQ(answer(simRegister, "LO"), Ack);
    EXPECT_FALSE(simRegister.loggedIn());
    // Once a password is set, an empty one counts as wrong.
    EXPECT_EQ(answer(simRegister, "LI"), wrong);
}

TEST(SimRegister, ClockFollowsTheSetTime)
{
    SimRegister simRegister;
    // Going back 400 days keeps the target far from the current time, so a clock that ignored the
    // request fails; two seconds of drift allow for the time the request takes.
    const QDateTime target = QDateTime::currentDateTime().addDays(-400);
    ASSERT_EQ(
        answer(simRegister, "T" + target.toString(QStringLiteral("HHmmssddMMyyyy")).toLatin1()),
        Ack);
    EXPECT_LE(qAbs(simRegister.clock().secsTo(target)), 2);
}

TEST(SimRegister, RegisterInformationComesInPartsEndedByAck)
{
    RegisterState state;
    state.identityText = "G4161231 other words";
    state.serialNumber = "AB123";
    SimRegister simRegister(1, state);
    // The first part carries only the identity's first word, up to the space, and the serial
    // number.
    EXPECT_EQ(answer(simRegister, "D15"), QByteArray("15;1;G4161231;AB123"));
    const QByteArray figures = answer(simRegister, Ack);
    EXPECT_TRUE(figures.startsWith("15;2;"));
    // Each ACK pulls the next part; this one holds 28 fields, and the ACK after it gets a bare ACK
    // marking the end.
    EXPECT_EQ(figures.split(';').size(), 28);
    EXPECT_EQ(answer(simRegister, Ack), Ack);
}

TEST(SimRegister, ReportsAreBuiltFromRecordsAndSales)
{
    RegisterState state;
    QByteArray plu(194, '\0');
    plu.replace(9, 4, "Cola");
    // The PLU record is 194 bytes with its name from offset 9, the file 5000 record is 43 bytes,
    // and PLU 15 has sold a count of 3 for an amount of 450, printed as 4.50.
    state.files[10000][15][0] = plu;
    state.files[5000][2][0] = QByteArray("Drinks") + QByteArray(37, '\0');
    state.sales.insert(15, { 3, 450 });
    SimRegister simRegister(1, state);

    // RUX001002003 asks for an X report whose lines name clerk 002 and salesperson 003; the loop
    // sends ACK until the bare ACK that ends the parts, then drops it.
    QList<QByteArray> lines { answer(simRegister, "RUX001002003") };
    while (lines.last() != Ack)
        lines.append(answer(simRegister, Ack));
    lines.removeLast();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QByteArray("0;0;0;0;0;\"REPORT\";0"));
    EXPECT_TRUE(lines[1].startsWith("0;0;0;0;1;\"X REPORT 001\";\"X\";"));
    EXPECT_EQ(lines[2], QByteArray("0;0;0;0;6;\"CLERK 002\";\"SALESPERSON 003\""));
    // The clerk's and the salesperson's totals come first, as group 2.
    EXPECT_EQ(lines[3], QByteArray("0;2;0;1;2;\"CLERK 002\";1;3;4.50"));
    EXPECT_EQ(lines[4], QByteArray("0;2;0;1;3;\"SALESPERSON 003\";1;3;4.50"));
    EXPECT_EQ(lines[5], QByteArray("0;1;0;1;1;\"NET SALES\";1;3;4.50"));
    EXPECT_EQ(lines[7], QByteArray("0;1;0;3;2;\"Drinks\";0;0;0.00"));
    EXPECT_EQ(lines[8], QByteArray("0;1;0;4;15;\"Cola\";1;3;4.50"));
    EXPECT_EQ(lines[9], QByteArray("0;1;0;6;1;\"CASH; EUR\";1;1;4.50"));
    EXPECT_FALSE(simRegister.state().sales.isEmpty()); // X leaves the totals

    // The store report is a Z report: it lists the sales once and clears them.
    EXPECT_EQ(answer(simRegister, "RSZ0000104"), QByteArray("0;0;0;0;0;\"STORE REPORT\";0"));
    // The Z form lists PLU 15 with its count of 3 and no amount, then ends; afterwards the sales
    // are empty and zCounter has gone from 0 to 1.
    EXPECT_EQ(answer(simRegister, Ack), QByteArray("2;0;0;0;15;\"Cola\";0;3"));
    EXPECT_EQ(answer(simRegister, Ack), Ack);
    EXPECT_TRUE(simRegister.state().sales.isEmpty());
    EXPECT_EQ(simRegister.state().zCounter, 1);
}

// Every line of one report request, up to the register's closing ACK.
static QList<QByteArray> reportLines(SimRegister& simRegister, const QByteArray& request)
{
    // Pulls parts with ACK until the reply is a bare ACK, which is not kept; a request answered by
    // a lone ACK yields an empty list.
    QList<QByteArray> lines { answer(simRegister, request) };
    while (lines.last() != Ack)
        lines.append(answer(simRegister, Ack));
    lines.removeLast();
    return lines;
}

TEST(SimRegister, ZReportResetsTheTotalsAndJournalsList)
{
    RegisterState state;
    QByteArray plu(194, '\0');
    plu.replace(9, 4, "Cola");
    state.files[10000][15][0] = plu;
    // Two Cola sold for 300 in all, which the receipt line shows as 2 and 3.00.
    state.sales.insert(15, { 2, 300 });
    SimRegister simRegister(1, state);

    // Reports 101..104 list the receipts (kind 103 lines), keyed by receipt number.
    const QList<QByteArray> journal = reportLines(simRegister, "RUX101000000");
    ASSERT_EQ(journal.size(), 4);
    EXPECT_TRUE(journal[3].startsWith("103;0;0;\"RECEIPT\";"));
    EXPECT_TRUE(journal[3].endsWith(";0001;0;0;0;0;0;0;0;\"Cola\";2;3.00"));

    // The first Z report is numbered 0001 and still lists the sales it then clears; the X report
    // after it shows zeros for the totals and the PLU, and no second Z number appears.
    const QList<QByteArray> z = reportLines(simRegister, "RUZ001000000");
    EXPECT_TRUE(z.contains("0;0;0;0;7;\"Z 0001\""));
    EXPECT_TRUE(z.contains("0;1;0;1;1;\"NET SALES\";1;2;3.00"));
    const QList<QByteArray> x = reportLines(simRegister, "RUX001000000");
    EXPECT_TRUE(x.contains("0;1;0;1;1;\"NET SALES\";0;0;0.00"));
    EXPECT_TRUE(x.contains("0;1;0;4;15;\"Cola\";0;0;0.00"));
    EXPECT_FALSE(x.contains("0;0;0;0;7;\"Z 0002\""));

    // The report journal names each Z report taken, as a "B" entry.
    const QList<QByteArray> reportJournal = reportLines(simRegister, "RUX199000000");
    // After one Z report the report journal has five lines, the last naming REPORT 0001.
    ASSERT_EQ(reportJournal.size(), 5);
    EXPECT_TRUE(reportJournal[4].startsWith("0;0;0;0;1;\"REPORT 0001\";\"B\";"));
}

TEST(SimRegister, AnotherRequestEndsAnAnswerInParts)
{
    SimRegister simRegister;
    // D15 leaves parts pending; CC is answered as usual and discards them, so the next ACK gets
    // only the bare end ACK. EOT discards them too and is itself not answered.
    ASSERT_TRUE(answer(simRegister, "D15").startsWith("15;1;"));
    ASSERT_EQ(answer(simRegister, "CC"), Ack);
    EXPECT_EQ(answer(simRegister, Ack), Ack);
    ASSERT_TRUE(answer(simRegister, "D15").startsWith("15;1;"));
    EXPECT_EQ(simRegister.answer(QByteArray(1, '\x04')), std::nullopt);
    EXPECT_EQ(answer(simRegister, Ack), Ack);
}

TEST(SimRegister, FullPluAreaAsksForReorganisingThenRefuses)
{
    RegisterState state;
    // Only two places in the PLU area; state().pluIndex maps positions to PLU numbers and is
    // compared at the end.
    state.pluCapacity = 2;
    SimRegister simRegister(1, state);
    auto write = [&](int position, int plu) {
        return answer(simRegister, block("PW", 244, position, 0, be16(plu) + QByteArray(194, 'p')));
    };
    EXPECT_EQ(write(1, 1), Ack);
    EXPECT_EQ(write(2, 2), Ack);
    EXPECT_EQ(write(3, 3), QByteArray("'")); // full, and nothing to win by reorganising
    EXPECT_EQ(write(2, 7), Ack); // a known position is written in its place
    ASSERT_EQ(answer(simRegister, block("PD", 244, 1, 0, be16(1) + QByteArray(194, 'p'))), Ack);
    EXPECT_EQ(write(3, 3), QByteArray("(")); // the deleted PLU's place comes back on reorganising
    ASSERT_EQ(answer(simRegister, "CPM"), Ack);
    EXPECT_EQ(write(3, 3), Ack);
    EXPECT_EQ(write(4, 4), QByteArray("'"));
    // Position 1 was deleted and its place reclaimed by CPM, position 2 holds the rewritten PLU 7
    // and position 3 holds PLU 3; position 4 never got in.
    EXPECT_EQ(simRegister.state().pluIndex, (QMap<quint16, quint16> { { 2, 7 }, { 3, 3 } }));
}

} // namespace

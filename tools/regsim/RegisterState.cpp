/*
 * Keeps a simulated register's persistent state and moves it to and from a folder: state.ini holds
 * the scalar settings and the password salt and hash, and eight further files hold memory,
 * fixed-size blocks, records, the PLU index, sales and report definitions. Memory is filled with a
 * readable address pattern as it grows, and passwords are stored only as salted SHA-256 over
 * normalised digits. load requires every file and checks the sizes of the fixed blocks before
 * accepting a state.
 */
#include "RegisterState.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>

#include <cstring>

using namespace tillwise;

namespace {

// Eight header bytes that every records.bin must start with; decodeRecords rejects a file without
// them.
const char RecordsMagic[8] = { 'R', 'S', 'R', 'E', 'C', '1', 0, 0 };

QByteArray hashPassword(const QByteArray& salt, const QByteArray& digits)
{
    return QCryptographicHash::hash(salt + digits, QCryptographicHash::Sha256);
}

// Log-in numbers are compared as numbers: "007" and "7" are the same dealer.
QByteArray normalisedDigits(const QByteArray& digits)
{
    int start = 0;
    // Strips leading zeros but keeps the last digit, so "000" becomes "0"; an empty input stays
    // empty.
    while (start + 1 < digits.size() && digits.at(start) == '0')
        ++start;
    return digits.mid(start);
}

Status writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Error { QStringLiteral("cannot write %1").arg(path) };
    return Status::success();
}

Result<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { QStringLiteral("cannot read %1").arg(path) };
    return file.readAll();
}

QByteArray encodeRecords(const QMap<quint16, RegisterState::Records>& files)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Entries go out in map key order, each as its file key, record key, block key, a 16-bit
    // length and the raw bytes, all little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(RecordsMagic, sizeof RecordsMagic);
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        for (auto record = file->cbegin(); record != file->cend(); ++record) {
            for (auto block = record->cbegin(); block != record->cend(); ++block) {
                out << file.key() << record.key() << block.key() << quint16(block->size());
                out.writeRawData(block->constData(), int(block->size()));
            }
        }
    }
    return bytes;
}

Result<QMap<quint16, RegisterState::Records>> decodeRecords(const QByteArray& bytes)
{
    if (!bytes.startsWith(QByteArray(RecordsMagic, sizeof RecordsMagic)))
        return Error { QStringLiteral("records file has no valid header") };
    QMap<quint16, RegisterState::Records> files;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    in.skipRawData(sizeof RecordsMagic);
    while (!in.atEnd()) {
        // Each entry is read back as two 16-bit keys, a one-byte block key and a 16-bit length.
        quint16 file = 0, record = 0, length = 0;
        quint8 block = 0;
        in >> file >> record >> block >> length;
        QByteArray data(length, Qt::Uninitialized);
        // A stream that runs out inside an entry's header or data fails the whole file instead of
        // keeping a partial entry.
        if (in.status() != QDataStream::Ok || in.readRawData(data.data(), length) != length)
            return Error { QStringLiteral("records file is cut short") };
        // A repeated file/record/block triple keeps the later data.
        files[file][record][block] = data;
    }
    return files;
}

} // namespace

RegisterState::RegisterState()
    : config(ConfigSize, '\0')
    , text(TextSize, '\0')
    , identityBlock(IdentityBlockSize, '\0')
{
    setMemorySize(DefaultMemorySize);
}

char RegisterState::patternByte(quint32 address)
{
    // Each 16-byte row spells "@", the row address in eight hex digits, then " REGSIM". For
    // address 0x27, column 7 of row 0x20, the code takes (0x20 >> 4) & 15 = 2, so the row reads
    // "@00000020 REGSIM".
    const quint32 row = address & ~quint32(15);
    const int column = int(address & 15);
    if (column == 0)
        return '@';
    if (column <= 8)
        return "0123456789ABCDEF"[(row >> (4 * (8 - column))) & 15];
    return " REGSIM"[column - 9];
}

void RegisterState::setMemorySize(int bytes)
{
    const int old = int(memory.size());
    // Bytes below the old size are kept, shrinking just cuts, and a negative size gives empty
    // memory; only the added bytes are filled below.
    memory.resize(qMax(0, bytes));
    char* data = memory.data();
    int address = old;
    // Completes a partial row byte by byte up to the next 16-byte boundary, then writes whole rows
    // directly, then the trailing partial row; all three steps yield the same bytes as
    // patternByte.
    for (; address < memory.size() && address % 16 != 0; ++address)
        data[address] = patternByte(quint32(address));
    static const char hex[] = "0123456789ABCDEF";
    for (; address + 16 <= memory.size(); address += 16) {
        char* row = data + address;
        row[0] = '@';
        for (int digit = 0; digit < 8; ++digit)
            row[1 + digit] = hex[(quint32(address) >> (28 - 4 * digit)) & 15];
        std::memcpy(row + 9, " REGSIM", 7);
    }
    for (; address < memory.size(); ++address)
        data[address] = patternByte(quint32(address));
}

void RegisterState::setPassword(const QByteArray& digits)
{
    // An empty number removes the password, after which checkPassword accepts any input.
    if (digits.isEmpty()) {
        passwordSalt.clear();
        passwordHash.clear();
        return;
    }
    // Each call draws a fresh 16-byte salt, so setting the same number twice stores different
    // hashes.
    passwordSalt.resize(16);
    for (char& byte : passwordSalt)
        byte = char(QRandomGenerator::system()->bounded(256));
    passwordHash = hashPassword(passwordSalt, normalisedDigits(digits));
}

bool RegisterState::checkPassword(const QByteArray& digits) const
{
    // The input goes through the same normalisation, so "0042" matches a password set as "42".
    return passwordHash.isEmpty()
        || hashPassword(passwordSalt, normalisedDigits(digits)) == passwordHash;
}

// Zeroes the fixed blocks and memory at their current sizes, empties the collections and resets
// the last initialise and PLU places taken; identity text, serial number, password, keyboard,
// clock offset, Z counter and PLU capacity are left as they are.
void RegisterState::clearMemory()
{
    files.clear();
    pluIndex.clear();
    config.fill('\0');
    text.fill('\0');
    identityBlock.fill('\0');
    memory.fill('\0');
    reportDefinitions.clear();
    sales.clear();
    lastInitialise.clear();
    pluPlacesTaken = 0;
}

Status RegisterState::save(const QString& folder) const
{
    if (!QDir().mkpath(folder))
        return Error { QStringLiteral("cannot create %1").arg(folder) };
    const QDir dir(folder);
    {
        QSettings ini(dir.filePath(QStringLiteral("state.ini")), QSettings::IniFormat);
        // Clearing first drops keys left over from an earlier save.
        ini.clear();
        ini.setValue(QStringLiteral("identityText"), identityText);
        ini.setValue(QStringLiteral("serialNumber"), serialNumber);
        ini.setValue(QStringLiteral("keyboardKind"), keyboardKind);
        ini.setValue(QStringLiteral("keyboardVariant"), keyboardVariant);
        ini.setValue(QStringLiteral("clockOffset"), clockOffset);
        ini.setValue(QStringLiteral("passwordSalt"), QString::fromLatin1(passwordSalt.toHex()));
        ini.setValue(QStringLiteral("passwordHash"), QString::fromLatin1(passwordHash.toHex()));
        ini.setValue(QStringLiteral("lastInitialise"), lastInitialise);
        ini.setValue(QStringLiteral("zCounter"), zCounter);
        ini.setValue(QStringLiteral("pluCapacity"), pluCapacity);
        ini.setValue(QStringLiteral("pluPlacesTaken"), pluPlacesTaken);
        // Write errors surface only after sync, which is why the status is checked here rather
        // than after each setValue.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return Error { QStringLiteral("cannot write %1").arg(ini.fileName()) };
    }
    QByteArray index;
    {
        QDataStream out(&index, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // load reads this back as 4-byte entries of two little-endian 16-bit numbers.
        for (auto entry = pluIndex.cbegin(); entry != pluIndex.cend(); ++entry)
            out << entry.key() << entry.value();
    }
    QByteArray salesText;
    // One line per PLU in the form number;quantity;amount, for example "12;3;450".
    for (auto sale = sales.cbegin(); sale != sales.cend(); ++sale)
        salesText += QByteArray::number(sale.key()) + ';' + QByteArray::number(sale->quantity) + ';'
            + QByteArray::number(sale->amount) + '\n';
    QByteArray definitions;
    for (const QByteArray& definition : reportDefinitions)
        definitions += definition + '\n';

    const std::pair<const char*, QByteArray> parts[] = {
        { "memory.bin", memory },
        { "config.bin", config },
        { "text.bin", text },
        { "identity-block.bin", identityBlock },
        { "records.bin", encodeRecords(files) },
        { "plu-index.bin", index },
        { "sales.csv", salesText },
        { "report-definitions.txt", definitions },
    };
    // Files are written one after another; a failure stops there, and the files written before it
    // have already been replaced.
    for (const auto& [name, bytes] : parts) {
        if (Status status = writeFile(dir.filePath(QString::fromLatin1(name)), bytes); !status)
            return status;
    }
    return Status::success();
}

Result<RegisterState> RegisterState::load(const QString& folder)
{
    const QDir dir(folder);
    const QString iniPath = dir.filePath(QStringLiteral("state.ini"));
    if (!QFile::exists(iniPath))
        return Error { QStringLiteral("%1 holds no register state").arg(folder) };

    RegisterState state;
    QSettings ini(iniPath, QSettings::IniFormat);
    state.identityText = ini.value(QStringLiteral("identityText")).toByteArray();
    state.serialNumber = ini.value(QStringLiteral("serialNumber")).toByteArray();
    // Missing keys fall back to defaults: keyboard kind 5, and zero for the variant, offset and
    // counters.
    state.keyboardKind = ini.value(QStringLiteral("keyboardKind"), 5).toInt();
    state.keyboardVariant = ini.value(QStringLiteral("keyboardVariant"), 0).toInt();
    state.clockOffset = ini.value(QStringLiteral("clockOffset"), 0).toLongLong();
    state.passwordSalt
        = QByteArray::fromHex(ini.value(QStringLiteral("passwordSalt")).toString().toLatin1());
    state.passwordHash
        = QByteArray::fromHex(ini.value(QStringLiteral("passwordHash")).toString().toLatin1());
    state.lastInitialise = ini.value(QStringLiteral("lastInitialise")).toByteArray();
    state.zCounter = ini.value(QStringLiteral("zCounter"), 0).toInt();
    state.pluCapacity = ini.value(QStringLiteral("pluCapacity"), 0).toInt();
    state.pluPlacesTaken = ini.value(QStringLiteral("pluPlacesTaken"), 0).toInt();

    auto read
        = [&dir](const char* name) { return readFile(dir.filePath(QString::fromLatin1(name))); };
    auto memory = read("memory.bin");
    auto config = read("config.bin");
    auto text = read("text.bin");
    auto identity = read("identity-block.bin");
    auto records = read("records.bin");
    auto index = read("plu-index.bin");
    auto sales = read("sales.csv");
    auto definitions = read("report-definitions.txt");
    for (const auto* part :
        { &memory, &config, &text, &identity, &records, &index, &sales, &definitions }) {
        // Each of the eight files must exist and be readable; the first one that is not decides
        // the error.
        if (!part->ok())
            return part->error();
    }
    // Memory may have any size, which it takes from the file, while the three fixed blocks must
    // match their constants exactly.
    if (config->size() != ConfigSize || text->size() != TextSize
        || identity->size() != IdentityBlockSize)
        return Error {
            QStringLiteral("%1: a record of the register state has the wrong size").arg(folder)
        };
    state.memory = *memory;
    state.config = *config;
    state.text = *text;
    state.identityBlock = *identity;

    auto decoded = decodeRecords(*records);
    if (!decoded)
        return Error { QStringLiteral("%1: %2").arg(folder, decoded.error().text) };
    state.files = std::move(decoded).value();

    // Each entry is a 16-bit position and a 16-bit PLU, so a size not divisible by 4 means the
    // file was cut short.
    if (index->size() % 4 != 0)
        return Error { QStringLiteral("%1: the PLU index is cut short").arg(folder) };
    QDataStream in(*index);
    in.setByteOrder(QDataStream::LittleEndian);
    while (!in.atEnd()) {
        quint16 position = 0, plu = 0;
        in >> position >> plu;
        state.pluIndex.insert(position, plu);
    }

    for (const QByteArray& line : sales->split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(';');
        if (line.trimmed().isEmpty())
            continue;
        bool numberOk = false, quantityOk = false, amountOk = true;
        const quint32 plu = fields.value(0).toUInt(&numberOk);
        const qint64 quantity = fields.value(1).toLongLong(&quantityOk);
        // A missing amount counts as 0, but the PLU number and the quantity must both parse.
        const qint64 amount = fields.size() > 2 ? fields.at(2).toLongLong(&amountOk) : 0;
        if (!numberOk || !quantityOk || !amountOk)
            return Error { QStringLiteral("%1: sales.csv has a bad line: %2")
                               .arg(folder, QString::fromLatin1(line)) };
        state.sales.insert(plu, Sale { quantity, amount });
    }

    for (const QByteArray& line : definitions->split('\n')) {
        // Empty lines are dropped, so the newline that save writes after each definition adds
        // nothing.
        if (!line.isEmpty())
            state.reportDefinitions.append(line);
    }
    return state;
}

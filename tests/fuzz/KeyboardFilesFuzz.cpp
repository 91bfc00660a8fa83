// Feeds arbitrary bytes to the keyboard file readers: an exported key file, key records in
// both forms, and a level file, key data file and key bitmap file opened by the keyboard
// editing session. Nothing may crash or read outside a buffer; every key shows a record
// of 164 bytes and a picture of its column's size or none.
#include "FuzzFiles.h"

#include "keyboard/KeyFile.h"
#include "keyboard/KeyRecord.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardTypes.h"
#include "keyboard/RegisterKeyRecord.h"
#include "store/ApplicationConfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise;
using namespace tillwise::keyboard;
using namespace tillwise::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const int type = quint8(input.at(0)) % KeyboardTypes::TypeCount;
    const int levels = 1 + quint8(input.at(1)) % 3;
    const int first = quint8(input.at(2)) | (quint8(input.at(3)) << 8);
    const int second = quint8(input.at(4)) | (quint8(input.at(5)) << 8);
    const QByteArray rest = input.mid(6);
    const QByteArray v23 = rest.left(first);
    const QByteArray v57v2 = rest.mid(first, second);
    const QByteArray v65 = rest.mid(first + second);

    for (const int depth : { 1, 2 })
        (void)KeyFile::fromBytes(rest, type, depth, depth == 1, QStringLiteral("fuzz.vkb"));
    const KeyRecord record = KeyRecord::fromBytes(rest);
    if (record.bytes().size() != KeyRecord::Size)
        std::abort();
    const RegisterKeyRecord registerRecord = RegisterKeyRecord::fromBytes(rest);
    const KeyRecord back
        = keyRecordFromRegisterKeyRecord(registerRecord, type, 1 + quint8(input.at(1)), false);
    if (back.bytes().size() != KeyRecord::Size)
        std::abort();

    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("FUZZ.VAP"));
    if (!v23.isEmpty())
        writeFuzzFile(KeyboardBackups::sibling(app, QStringLiteral(".V23")), v23);
    writeFuzzFile(KeyboardBackups::sibling(app, QStringLiteral(".V57V2")), v57v2);
    writeFuzzFile(KeyboardBackups::sibling(app, QStringLiteral(".V65")), v65);
    ApplicationConfig config;
    config.setKeyboardType(type);
    config.setU16(3529, quint16(levels));
    config.setU8(3533, 10);
    KeyboardLayout layout(config, { app, false, {} });
    (void)layout.open();
    for (int level = 0; level < layout.levelCount(); ++level) {
        (void)layout.selectLevel(level);
        for (int row = 0; row < layout.rows(); ++row) {
            for (int column = 0; column < layout.columns(); ++column) {
                if (layout.record(row, column).bytes().size() != KeyRecord::Size)
                    std::abort();
                const QImage picture = layout.picture(row, column);
                const auto expected = KeyboardTypes::pictureSize(type, column);
                if (!picture.isNull() && picture.size() != QSize(expected.width, expected.height))
                    std::abort();
                (void)layout.text(row, column);
            }
        }
    }
    return 0;
}

// Configuration containers whose ZIP structure is sound: the input describes the entries
// (names and contents) and the harness packs them with libzip, so that mutations reach the
// container's own checks (entry names, default.set, the application files) instead of
// dying on a CRC. Input: per entry a name length byte, the name, a two-byte content length
// (little-endian) and the content.
#include "store/ContainerArchive.h"

#include <QDir>
#include <QTemporaryDir>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::store;

namespace {

bool packEntries(const std::uint8_t* data, std::size_t size, const QString& path)
{
    int error = 0;
    zip_t* archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    std::size_t at = 0;
    int entries = 0;
    while (at < size && entries < 16) {
        const std::size_t nameLength = data[at++];
        if (nameLength == 0 || at + nameLength + 2 > size)
            break;
        const std::string name(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        std::size_t length = data[at] | std::size_t(data[at + 1]) << 8;
        at += 2;
        length = std::min(length, size - at);
        zip_source_t* source = zip_source_buffer(archive, data + at, length, 0);
        if (source && zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
        at += length;
        ++entries;
    }
    return zip_close(archive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 0;
    QDir().mkpath(scratch.filePath(QStringLiteral("inner")));
    const QString container = scratch.filePath(QStringLiteral("inner/F.vcc"));
    if (!packEntries(data, size, container))
        return 0;
    (void)ContainerArchive::inspect(container);
    ContainerArchive vcc;
    if (vcc.open(container)) {
        if (!vcc.workingFolder().startsWith(scratch.filePath(QStringLiteral("inner/.tmp"))))
            std::abort();
        vcc.discard();
    }
    // Nothing may appear beside the container's folder.
    const QStringList outside
        = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (outside != QStringList { QStringLiteral("inner") })
        std::abort();
    return 0;
}

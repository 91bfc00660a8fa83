// Files of an application that come from disk, a container or another computer: the
// application and text headers (.VAP, .VST), memory backups (.vbu), the update file
// (.VUP), the text and report layout records, the PLU code index, store reports and
// pictures (.BMP). The first byte picks the reader, the rest is the file.
#include "FuzzFiles.h"

#include "files/PluCodeIndex.h"
#include "options/PictureOperations.h"
#include "reports/StoreReport.h"
#include "store/HeaderFile.h"
#include "store/MemoryBackupFile.h"
#include "store/ReportLayout.h"
#include "store/TextRecord.h"
#include "store/UpdateFile.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace tillwise;

namespace {

QString written(const QTemporaryDir& scratch, const QString& name, const QByteArray& bytes)
{
    return writeFuzzFile(scratch.filePath(name), bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 0;
    switch (data[0] % 8) {
    case 0:
        (void)store::HeaderFile::read(written(scratch, QStringLiteral("A.VAP"), bytes),
            store::HeaderFile::applicationMagic(), store::HeaderFile::ConfigSize);
        (void)store::HeaderFile::read(written(scratch, QStringLiteral("A.VST"), bytes),
            store::HeaderFile::textMagic(), store::HeaderFile::TextSize);
        break;
    case 1: {
        const QString path = written(scratch, QStringLiteral("B.vbu"), bytes);
        (void)store::MemoryBackupFile::checkRestorable(path);
        const store::MemoryBackupFile backup = store::MemoryBackupFile::fromBytes(bytes);
        (void)backup.config();
        (void)backup.memory(0x100, 64);
        (void)backup.memory(qint64(bytes.size()) - 8, 64);
        break;
    }
    case 2: {
        store::UpdateFile updates(written(scratch, QStringLiteral("A.VUP"), bytes));
        if (updates.load()) {
            for (const QString& entry : updates.entries())
                (void)store::UpdateFile::parse(entry);
        }
        break;
    }
    case 3:
        (void)store::TextRecord::fromBytes(bytes);
        break;
    case 4:
        (void)store::ReportLayout::fromBytes(bytes);
        break;
    case 5:
        (void)files::PluCodeIndex::fromBytes(bytes);
        break;
    case 6:
        (void)reports::StoreReport::parse(bytes, (size & 1) != 0);
        break;
    default: {
        QImage picture;
        (void)options::PictureOperations::openPictureFile(
            written(scratch, QStringLiteral("P.BMP"), bytes), picture);
        break;
    }
    }
    return 0;
}

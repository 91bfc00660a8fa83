// Opens arbitrary bytes as a configuration container inside a scratch folder: opening may
// fail, but nothing may be written outside the working folder and no crash may happen.
#include "store/ContainerArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 0;
    QDir().mkpath(scratch.filePath(QStringLiteral("inner")));
    const QString container = scratch.filePath(QStringLiteral("inner/F.vcc"));
    {
        QFile file(container);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    (void)ContainerArchive::inspect(container);
    (void)ContainerArchive::readApplicationEntry(container, QStringLiteral(".V00"));
    ContainerArchive vcc;
    if (vcc.open(container)) {
        const QString working = vcc.workingFolder();
        if (!working.startsWith(scratch.filePath(QStringLiteral("inner/.tmp"))))
            std::abort();
        vcc.discard();
    }
    // Only the container, its lock (after a successful open) and working folders may be
    // in the container's folder; nothing may appear beside it.
    const QStringList outside
        = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (outside != QStringList { QStringLiteral("inner") })
        std::abort();
    return 0;
}

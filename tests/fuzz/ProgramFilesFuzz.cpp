// The program's own small files, which a user or another program may have left damaged:
// the settings record (.SET), the preferences, the window positions, the recent list
// (.HST), a container's default.set, and the firmware updater's settings and history. The
// first byte picks the reader, the rest is the file.
#include "FuzzFiles.h"

#include "FwloadHistory.h"
#include "FwloadSettings.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/WindowPositions.h"
#include "shell/RecentApplications.h"
#include "store/ContainerArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace tillwise;

namespace {

QString written(const QTemporaryDir& scratch, const QByteArray& bytes)
{
    return writeFuzzFile(scratch.filePath(QStringLiteral("file")), bytes);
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
    switch (data[0] % 7) {
    case 0: {
        const base::SettingsRecord record = base::SettingsRecord::fromBytes(bytes);
        (void)record.bytes();
        break;
    }
    case 1:
        (void)base::ProgramPreferences::read(written(scratch, bytes));
        break;
    case 2:
        for (const QByteArray& line : bytes.split('\n'))
            (void)base::WindowPositions::parseLine(line);
        break;
    case 3: {
        shell::RecentApplications recent;
        (void)recent.load(written(scratch, bytes));
        (void)recent.save(scratch.filePath(QStringLiteral("again.HST")));
        break;
    }
    case 4:
        (void)store::ContainerArchive::parseSettings(bytes, scratch.path());
        break;
    case 5: {
        const fwload::FwloadSettings settings = fwload::FwloadSettings::fromBytes(bytes);
        (void)settings.toBytes();
        break;
    }
    default: {
        fwload::FwloadHistory history;
        history.load(written(scratch, bytes));
        (void)history.startFolder();
        break;
    }
    }
    return 0;
}

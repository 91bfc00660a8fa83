// Register files as they lie beside an application, damaged or from another program: the
// first byte picks the file number, the second the model family, the rest is the file.
// The file is opened for reading and for checking (which extends it to the configured
// record count), and every record it holds is read; each record read has the file's record
// size. Opening may fail with a file error; nothing may crash.
#include "FuzzFiles.h"

#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "store/ApplicationConfig.h"

#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise;
using files::RegisterFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    constexpr std::array kFamilies { 'A', '1', '2' };
    if (size < 2)
        return 0;
    const int number = data[0] % 64;
    store::ApplicationConfig config = store::ApplicationConfig::defaultRecord();
    config.setModelFamily(kFamilies[data[1] % kFamilies.size()]);
    const files::RecordContext context = files::RecordContext::fromConfig(config);

    const QString application = folder.filePath(QStringLiteral("FUZZ.VAP"));
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    for (const RegisterFile::Mode mode : { RegisterFile::Mode::Open, RegisterFile::Mode::Check }) {
        writeFuzzFile(RegisterFile::pathFor(application, number), bytes);
        RegisterFile file;
        if (!file.open(application, number, mode, context))
            continue;
        const qint64 records = qMin<qint64>(file.recordCount(), 4096);
        for (qint64 i = 0; i < records; ++i) {
            const Result<QByteArray> record = file.read(i);
            if (record.ok() && record->size() != file.recordSize())
                std::abort();
        }
        (void)file.read(records);
        (void)file.read(-1);
    }
    return 0;
}

/*
 * Builds the 32768-byte ROM configuration image and writes it to disk. build fills a zeroed image
 * from a configuration copy, a text record and per-slot records pulled through Sources, warning
 * when a file has more records than its slot holds. fileBytes reorders family-1 images for the
 * file. applicationSources reads records from the application's register files and its logo, and
 * create joins these steps and writes the result through a save file.
 */
#include "store/RomImage.h"

#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "store/ApplicationFileSet.h"
#include "store/FileOperations.h"
#include "store/FileSizingLayout.h"
#include "store/RegisterFileId.h"
#include "store/RegisterFileTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
// clang-format off
constexpr RomImage::Slot kSlots[] = {
    {1, 15531, 1, 28},    {2, 15559, 1, 28},    {3, 15587, 1, 43},    {4, 15630, 1, 194},
    {5, 15824, 8, 40},    {6, 16144, 8, 97},    {7, 16920, 8, 36},    {8, 17208, 8, 33},
    {9, 17472, 12, 35},   {10, 17892, 8, 32},   {11, 18148, 8, 40},   {12, 18468, 8, 30},
    {13, 18708, 8, 38},   {14, 19012, 20, 323}, {15, 25472, 16, 30},  {20, 25952, 1, 30},
    {24, 25982, 1, 31},   {25, 26013, 1, 31},   {26, 26044, 12, 30},  {27, 26404, 8, 32},
    {28, 26660, 8, 38},   {29, 26964, 1, 31},   {30, 26995, 1, 31},   {31, 27026, 1, 58},
    {22, 27434, 1, 1970},
};
// clang-format on

void put(QByteArray& image, int offset, const QByteArray& data)
{
    // Writes only as much of data as fits before the image's end; an offset at or past the end
    // writes nothing.
    const int n = std::min<int>(data.size(), image.size() - offset);
    if (n > 0)
        std::copy_n(data.constData(), n, image.data() + offset);
}

QString fileName(int file)
{
    return uiCaption(FileSizingLayout::nameTextId(file));
}
} // namespace

std::span<const RomImage::Slot> RomImage::slots()
{
    return kSlots;
}

QByteArray RomImage::logoBytes(const QImage& picture)
{
    // The output starts as 1024 zero bytes, and a null picture returns them unchanged.
    QByteArray out(LogoSize, '\0');
    if (picture.isNull())
        return out;
    const QImage scaled = picture.scaled(128, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            // A pixel darker than mid-grey sets its bit, with the most significant bit leftmost:
            // pixel x=10, y=2 sets 0x20 in byte 2*16+1 = 33.
            if (qGray(scaled.pixel(x, y)) < 128)
                out[y * 16 + x / 8] = char(out[y * 16 + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return out;
}

QByteArray RomImage::build(const ApplicationConfig& source, const QByteArray& textRecord,
    const QString& applicationName, const Sources& sources, std::uint8_t variantByte,
    QStringList* warnings)
{
    // Works on a copy, so the variant byte never reaches the caller's configuration; the family is
    // then read from that copy.
    ApplicationConfig config = source;
    if (variantByte != 0)
        config.setU8(4, variantByte);
    const bool familyOne = config.modelFamily() == '1';
    QByteArray image(Size, '\0');
    // Offsets chain: text at 32 plus 10388 bytes ends at 10420, where the configuration starts;
    // its first 5108 bytes end at 15528, and the next 3 end at 15531, the first slot.
    put(image, NameOffset, AnsiText::encode(applicationName).left(15));
    put(image, VersionOffset, QByteArray("VV1.00"));
    put(image, TextOffset, textRecord.left(10388));
    const QByteArray record = familyOne ? config.toRegisterOrder() : config.toBytes();
    put(image, ConfigOffset, record.left(ConfigPart));
    put(image, ConfigTailOffset, record.mid(ConfigPart, 3));

    const QString maximum = uiText(TextId::MaximumRomConfiguration);
    const QString lineBreak = QStringLiteral("\n\r");
    int step = 0;
    for (const Slot& slot : kSlots) {
        const int configured = config.records(slot.file);
        // The warning is the maximum text, a line break, the file name and the slot's record
        // count; only that many records are copied.
        if (configured > slot.records && warnings)
            *warnings << maximum + lineBreak + fileName(slot.file) + QStringLiteral(" : ")
                    + QString::number(slot.records);
        if (slot.file == RegisterFileId::UserReports
            && config.sizing(RegisterFileId::UserReports, SizingField::ReportLinks) > 24
            && warnings)
            *warnings << maximum + lineBreak + fileName(slot.file) + QLatin1Char(' ')
                    + uiText(TextId::ReportLinks) + QStringLiteral(" : 24");
        if (slot.file == RegisterFileId::Endorsement
            && config.sizing(RegisterFileId::Endorsement, SizingField::TextLines) > 48 && warnings)
            *warnings << maximum + lineBreak + fileName(slot.file) + QLatin1Char(' ')
                    + uiText(TextId::TextLines) + QStringLiteral(" : 48");
        const int count = std::min(configured, slot.records);
        // A missing readRecord copies nothing, and the first unreadable record stops that file,
        // leaving its remaining slot bytes zero. Record i goes to slot.offset + i * slot.bytes,
        // cut to slot.bytes.
        for (int i = 0; i < count && sources.readRecord; ++i) {
            std::optional<QByteArray> data = sources.readRecord(slot.file, i);
            if (!data)
                break;
            if (familyOne && sources.toRegisterOrder)
                *data = sources.toRegisterOrder(slot.file, *data);
            put(image, slot.offset + i * slot.bytes, data->left(slot.bytes));
        }
        // Progress counts slots from 1, once per slot whether or not any records were copied.
        if (sources.progress)
            sources.progress(++step);
    }
    // The logo is drawn only when the configuration enables it and a picture was found.
    if (config.screenLogo() != 0 && !sources.screenLogo.isNull())
        put(image, LogoOffset, logoBytes(sources.screenLogo));
    return image;
}

QByteArray RomImage::fileBytes(const QByteArray& image, bool familyOne)
{
    if (!familyOne)
        return image;
    // Family 1 gives 15531 + 853 + 16384 = 32768 bytes: the head, then the filler block, then the
    // upper part.
    return image.left(SlotsOffset) + image.mid(FillerOffset, FillerSize)
        + image.mid(SlotsOffset, UpperSize);
}

RomImage::Sources RomImage::applicationSources(
    const QString& vapPath, const ApplicationConfig& config, const RecordConverter& converter)
{
    Sources sources;
    const QString base = FileOperations::basePath(vapPath);
    // Each call opens the file again and seeks to index times the PC record size. A file with no
    // PC record, a failed open or seek, or a short read yields nothing.
    sources.readRecord = [base](int file, int index) -> std::optional<QByteArray> {
        // The PC record is read whole, then cut to the slot.
        const int size = RegisterFileTable::pcRecordSize(file);
        QFile in(ApplicationFileSet::registerFile(base, file));
        if (size <= 0 || !in.open(QIODevice::ReadOnly) || !in.seek(qint64(index) * size))
            return std::nullopt;
        const QByteArray data = in.read(size);
        if (data.size() != size)
            return std::nullopt;
        return data;
    };
    sources.toRegisterOrder = [config, converter](int file, const QByteArray& record) {
        // Without a converter the record passes through unchanged; the configuration is captured
        // by value.
        return converter ? converter(file, record, config) : record;
    };
    const QString logo = ApplicationFileSet::registerFile(base, RegisterFileId::ScreenLogo);
    // A missing logo file leaves the picture null, which build then skips.
    if (QFileInfo::exists(logo))
        sources.screenLogo = QImage(logo);
    return sources;
}

Result<QStringList> RomImage::create(const QString& targetPath, const QString& vapPath,
    const ApplicationConfig& config, const QByteArray& textRecord, std::uint8_t variantByte,
    const RecordConverter& converter, const std::function<void(int step)>& progress)
{
    Sources sources = applicationSources(vapPath, config, converter);
    sources.progress = progress;
    QStringList warnings;
    const QByteArray image = build(
        config, textRecord, QFileInfo(vapPath).completeBaseName(), sources, variantByte, &warnings);
    // QSaveFile writes to a temporary file, so targetPath is replaced only when commit succeeds.
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return fileError(ErrorKind::FileCreate, targetPath);
    const QByteArray bytes = fileBytes(image, config.modelFamily() == '1');
    if (out.write(bytes) != bytes.size() || !out.commit())
        return fileError(ErrorKind::FileWrite, targetPath);
    return warnings;
}

} // namespace tillwise::store

#pragma once

#include "store/ApplicationConfig.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

namespace tillwise::store {

/// The 32768-byte ROM configuration image (.vrc) of an application: name, text record,
/// configuration record, a fixed slot per register file holding its first records, and
/// the screen logo. Family-1 images are big-endian and written in their own block order.
class RomImage final {
public:
    static constexpr int Size = 32768;
    static constexpr int NameOffset = 0;
    static constexpr int VersionOffset = 16;
    static constexpr int TextOffset = 32;
    static constexpr int ConfigOffset = 10420;
    static constexpr int ConfigPart = 5108;
    static constexpr int ConfigTailOffset = 15528;
    static constexpr int SlotsOffset = 15531;
    static constexpr int LogoOffset = 29404;
    static constexpr int LogoSize = 1024;
    static constexpr int FillerOffset = 30428;
    static constexpr int FillerSize = 853;
    static constexpr int UpperSize = 16384;
    static constexpr int Steps = 44;

    /// One register file's place in the image: records copied and bytes kept of each.
    struct Slot {
        int file;
        int offset;
        int records;
        int bytes;
    };
    static std::span<const Slot> slots();

    /// Where the records come from. `readRecord` gives record `index` (from 0) of file n in
    /// PC order, or nothing when the file cannot be read there; `toRegisterOrder` converts
    /// a whole record for a family-1 register.
    struct Sources {
        std::function<std::optional<QByteArray>(int file, int index)> readRecord;
        std::function<QByteArray(int file, const QByteArray& record)> toRegisterOrder;
        /// The screen logo picture, null when there is none.
        QImage screenLogo;
        std::function<void(int step)> progress;
    };

    /// The image in memory order. `variantByte` (when non-zero) replaces byte 4 of the
    /// identification text first. Warnings for files that do not fit are added to
    /// `warnings` as the texts the user sees.
    static QByteArray build(const ApplicationConfig& config, const QByteArray& textRecord,
        const QString& applicationName, const Sources& sources, std::uint8_t variantByte,
        QStringList* warnings);
    /// The bytes of the file: family 1 writes the first 15531 bytes, 853 filler bytes from
    /// offset 30428, then 16384 bytes from offset 15531; other families the image as is.
    static QByteArray fileBytes(const QByteArray& image, bool familyOne);
    /// The 1024 logo bytes: the picture scaled to 128 x 64, rows top down, 16 bytes a row,
    /// a set bit for a dark pixel.
    static QByteArray logoBytes(const QImage& picture);

    /// Turns a PC record of register file `file` into the register's byte order (family-1
    /// images); the register-file layer knows how.
    using RecordConverter = std::function<QByteArray(
        int file, const QByteArray& record, const ApplicationConfig& config)>;

    /// Sources reading the register files of the application at `vapPath` (records of the
    /// PC record size of each file, converted with `converter` when there is one) and its
    /// screen logo file.
    static Sources applicationSources(
        const QString& vapPath, const ApplicationConfig& config, const RecordConverter& converter);

    /// Create ROM Config: builds the image of the open application and writes `targetPath`.
    /// The build's warnings (shown under "Create ROM Config") on success, a create or write
    /// file error when the file cannot be written.
    static Result<QStringList> create(const QString& targetPath, const QString& vapPath,
        const ApplicationConfig& config, const QByteArray& textRecord, std::uint8_t variantByte,
        const RecordConverter& converter, const std::function<void(int step)>& progress = {});
};

} // namespace tillwise::store

/*
 * Compares two applications over only the files that travel between PC and register. Each side is
 * given as a .vcc container or as loose files that share a base path. transferredFiles loads each
 * side into a map from extension to bytes and cuts endorsement records down to their carried text.
 * run walks the same extension list, reporting files found on one side only and the first
 * differing byte. The exit status is 0 when equal, 1 when different and 2 for usage or read
 * errors.
 */
#include "CompareCommand.h"

#include "CommandRegistry.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "files/FileCatalogue.h"
#include "files/RecordContext.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/HeaderFile.h"
#include "store/RegisterFileId.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::files;

namespace {
CommandRegistration<CompareCommand> registration;

// The size of one endorsement text line within a record.
constexpr int kEndorsementLineSize = 41;

// Endorsement messages travel as their configured text lines only: the rest of each
// record stays on the PC and is left out of the comparison.
QByteArray carriedEndorsements(const QByteArray& file, const QByteArray& vap)
{
    // The configured number of text lines is read from the configuration block that follows the
    // header magic in the .VAP bytes.
    const RecordContext context
        = RecordContext::fromConfigBytes(vap.mid(HeaderFile::MagicSize, RecordContext::ConfigSize));
    const int recordSize = FileCatalogue::pcRecordSize(RegisterFileId::Endorsement);
    // Each record keeps its first lines * 41 + 2 bytes, clamped to the record size; 3 lines give
    // 125 bytes per record.
    const int carried
        = qBound(0, context.endorsementTextLines * kEndorsementLineSize + 2, recordSize);
    QByteArray lines;
    // A record size of 0 yields no lines instead of looping forever; a short last record is copied
    // as far as it goes.
    for (qsizetype at = 0; recordSize > 0 && at < file.size(); at += recordSize)
        lines += file.mid(at, carried);
    return lines;
}

QStringList comparedExtensions()
{
    // .VAP and .V00 are compared besides the catalogue's register files.
    QStringList extensions = { QStringLiteral(".VAP"), QStringLiteral(".V00") };
    // The files that travel between PC and register: those with a register file number.
    for (const FileCatalogue::Entry& entry : FileCatalogue::entries())
        if (entry.registerFile != 0)
            extensions << FileCatalogue::extension(entry.number);
    return extensions;
}
} // namespace

Result<QMap<QString, QByteArray>> CompareCommand::transferredFiles(const QString& path)
{
    QMap<QString, QByteArray> files;
    const bool container
        = QFileInfo(path).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) == 0;
    // A container is size-checked and inspected as a whole first, so a damaged one fails the
    // command instead of looking like missing entries.
    if (container) {
        if (const Status checked = BoundedFile::check(path, ReadLimits::Container); !checked)
            return checked.error();
        const Status readable = ContainerArchive::inspect(path);
        if (!readable.ok())
            return Error { readable.error().text };
    } else if (!QFileInfo(path).isFile()) {
        return Error { QStringLiteral("File Read Error: ") + path, 0, ErrorKind::FileRead, path };
    }
    for (const QString& extension : comparedExtensions()) {
        if (container) {
            // Entries a container lacks are simply absent.
            const auto entry = ContainerArchive::readApplicationEntry(path, extension);
            if (entry.ok())
                files.insert(extension, *entry);
            continue;
        }
        const Result<QByteArray> bytes = BoundedFile::readAll(
            FileOperations::withExtension(path, extension), ReadLimits::RegisterFile);
        // A loose file that cannot be read counts as absent, but any other kind of error fails the
        // whole side.
        if (bytes)
            files.insert(extension, *bytes);
        else if (bytes.error().kind != ErrorKind::FileRead)
            return bytes.error();
    }
    const QString endorsements = FileCatalogue::extension(RegisterFileId::Endorsement);
    // Endorsements are cut only after all files are read, because the cut needs the .VAP
    // configuration.
    if (files.contains(endorsements))
        files[endorsements]
            = carriedEndorsements(files.value(endorsements), files.value(QStringLiteral(".VAP")));
    return files;
}

int CompareCommand::run(tillwise::shell::ShellContext&, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 2) {
        err << QStringLiteral("Usage: tillwise-cli compare ") << this->arguments()
            << QLatin1Char('\n');
        return 2;
    }
    const auto a = transferredFiles(arguments[0]);
    const auto b = transferredFiles(arguments[1]);
    // Both sides are loaded before either error is reported, and the first side's error is the one
    // printed.
    for (const auto* files : { &a, &b }) {
        if (!files->ok()) {
            err << files->error().text << QLatin1Char('\n');
            return 2;
        }
    }
    int differences = 0;
    for (const QString& extension : comparedExtensions()) {
        const bool inA = a->contains(extension);
        const bool inB = b->contains(extension);
        if (!inA && !inB)
            continue;
        if (inA != inB) {
            out << extension << QStringLiteral(": only in ") << (inA ? arguments[0] : arguments[1])
                << QLatin1Char('\n');
            ++differences;
        } else if (a->value(extension) != b->value(extension)) {
            const QByteArray& x = a->value(extension);
            const QByteArray& y = b->value(extension);
            qsizetype at = 0;
            // Finds the first differing offset. When one file is a prefix of the other, the offset
            // equals the shorter size: sizes 100 and 120 report byte 100.
            while (at < x.size() && at < y.size() && x.at(at) == y.at(at))
                ++at;
            out << extension << QStringLiteral(": differs at byte ") << at
                << QStringLiteral(" (sizes ") << x.size() << QStringLiteral(" and ") << y.size()
                << QStringLiteral(")\n");
            ++differences;
        }
    }
    if (differences == 0) {
        // The reported count is the first side's number of entries less two, for .VAP and .V00.
        out << QStringLiteral("equal: configuration, texts and %1 register files\n")
                   .arg(a->size() - 2);
        return 0;
    }
    return 1;
}

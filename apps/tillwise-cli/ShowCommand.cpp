/*
 * Implements the show command. readHeaderFile takes the configuration record out of an application
 * header file, or out of the application entry of a .vcc container. table recomputes a copy with
 * ConfigurationCalculator and lays out one fixed-width line per shown row, then a status line. run
 * prints that table for exactly one path, returning 1 when reading fails and 2 on a wrong argument
 * count.
 */
#include "ShowCommand.h"

#include "CommandRegistry.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;

namespace {
CommandRegistration<ShowCommand> registration;

// The name column is left-justified and the three number columns right-justified; justification
// only pads, so longer values are not cut.
constexpr int kNameWidth = 28;
constexpr int kNumberWidth = 12;
constexpr int kMemoryWidth = 16;
} // namespace

Result<ApplicationConfig> ShowCommand::readHeaderFile(const QString& path)
{
    // Every error returned here carries code 203; this generic one is used when the magic or the
    // record is bad.
    const Error failure {
        uiCaptionOr(TextId::FileReadError, "File Read Error") + QStringLiteral(": ") + path, 203
    };
    // The suffix test ignores letter case.
    if (path.endsWith(QStringLiteral(".vcc"), Qt::CaseInsensitive)) {
        // A container is read in place: no working folder, no lock.
        if (const Status checked = BoundedFile::check(path, ReadLimits::Container); !checked)
            return Error { checked.error().text, 203, checked.error().kind };
        const auto entry = ContainerArchive::readApplicationEntry(path, QStringLiteral(".VAP"));
        if (!entry.ok())
            return Error { entry.error().text, 203, entry.error().kind };
        // The entry must begin with the magic and be long enough for the magic plus the record;
        // the record is the bytes right after the magic.
        if (!entry->startsWith(HeaderFile::applicationMagic())
            || entry->size() < HeaderFile::MagicSize + ApplicationConfig::Size)
            return failure;
        // For a container the parse result, error included, is returned as it is, while for a
        // loose file a parse failure becomes the generic failure.
        return ApplicationConfig::fromBytes(
            entry->mid(HeaderFile::MagicSize, ApplicationConfig::Size));
    }
    const auto data
        = HeaderFile::read(path, HeaderFile::applicationMagic(), ApplicationConfig::Size);
    if (!data.ok())
        return failure;
    auto config = ApplicationConfig::fromBytes(*data);
    if (!config.ok())
        return failure;
    return config;
}

QString ShowCommand::table(const ApplicationConfig& config)
{
    // Recomputes a copy, so the caller's configuration is not changed.
    ApplicationConfig copy = config;
    ConfigurationCalculator map(copy);
    map.recompute();

    QString text = uiCaptionOr(TextId::FileType, "File Type").leftJustified(kNameWidth)
        + uiCaptionOr(TextId::Records, "Records").rightJustified(kNumberWidth)
        + uiCaptionOr(TextId::RecordSize, "Record Size").rightJustified(kNumberWidth)
        + uiCaptionOr(TextId::MemoryRequired, "Memory Required").rightJustified(kMemoryWidth)
        + QLatin1Char('\n');
    for (const ConfigTableRow& row : map.shownRows()) {
        text += ConfigurationCalculator::fileName(row.file).leftJustified(kNameWidth)
            + QString::number(row.records).rightJustified(kNumberWidth)
            + QString::number(row.recordSize).rightJustified(kNumberWidth)
            + QString::number(row.memory).rightJustified(kMemoryWidth) + QLatin1Char('\n');
    }
    text += map.statusText() + QLatin1Char('\n');
    return text;
}

int ShowCommand::run(tillwise::shell::ShellContext&, const QStringList& arguments, QTextStream& out,
    QTextStream& err)
{
    if (arguments.size() != 1) {
        err << QStringLiteral("Usage: tillwise-cli show FILE.VAP\n");
        return 2;
    }
    const auto config = readHeaderFile(arguments.first());
    if (!config.ok()) {
        err << config.error().text << QLatin1Char('\n');
        return 1;
    }
    out << table(*config);
    return 0;
}

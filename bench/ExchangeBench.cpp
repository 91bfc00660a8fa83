// The CSV exchange of the file editor on 55,000 PLUs in article mode, as `tillwise-cli export`
// and `import` run it: export to a file, and import that file with the code key followed by
// the save (records and change list).
#include "BenchCheck.h"

#include "files/CellRules.h"
#include "files/EditorExchange.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "store/UpdateFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tillwise;
using namespace tillwise::files;

namespace {
constexpr int kRecords = 55000;

// Built once through sample(); its temporary directory holds the application and the CSV for the
// whole run.
struct Sample {
    QTemporaryDir dir;
    // Members are initialized in declaration order, so dir must stay above app and csv, which take
    // their paths from it.
    QString app = dir.filePath(QStringLiteral("BENCH.VAP"));
    QString csv = dir.filePath(QStringLiteral("plu.csv"));
    RecordContext context;
    CellRules::Settings settings;

    Sample()
    {
        context.records[4] = kRecords;
        context.captionSize[4] = 18;
        context.pluCodeSize = 4;
        context.pluPriceLevels = 2;
        context.pluPriceSize = 4;
        context.pluFlags = 0x0001;
        FileEditor editor;
        mustSucceed(editor.open(app, 4, context, settings), "open the PLU file");
        const int caption = editor.columnOf(FieldCodes::Caption);
        const int price = editor.columnOf(FieldCodes::PriceFirst);
        for (int i = 0; i < kRecords; ++i) {
            // The codes are 100000 + 3i padded to 8 digits: i = 0 gives "00100000" and i = 2 gives
            // "00100006". Prices repeat every 5000 records: i = 5001 gives "1,99".
            const int r
                = *editor.appendArticle(QByteArray::number(100000 + 3 * i).rightJustified(8, '0'));
            editor.putText(r, caption, "Article " + QByteArray::number(i));
            editor.putText(r, price, QByteArray::number(i % 5000) + ",99");
        }
        // The records are sorted on the code before the save, so the saved file is in code order.
        editor.sortOn(editor.columnOf(FieldCodes::CodeNumber));
        mustSucceed(editor.save(), "save the PLU file");
        // The export is written once here; importPlusAndSave reads this same CSV in every round.
        mustSucceed(EditorExchange::exportTo(editor, {}, csv), "export");
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

void exportPlus(benchmark::State& state)
{
    FileEditor editor;
    // The file is opened once, outside the loop, so only the export itself is timed. Each round
    // writes out.csv, which leaves the sample CSV unchanged.
    mustSucceed(editor.open(sample().app, 4, sample().context, sample().settings), "open");
    const QString out = sample().dir.filePath(QStringLiteral("out.csv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(EditorExchange::exportTo(editor, {}, out));
}
BENCHMARK(exportPlus)->Unit(benchmark::kMillisecond)->Iterations(5);

void importPlusAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        FileEditor editor;
        mustSucceed(editor.open(sample().app, 4, sample().context, sample().settings), "open");
        benchmark::DoNotOptimize(EditorExchange::importFrom(editor, {}, sample().csv));
        benchmark::DoNotOptimize(editor.save());
        // Closing the file and removing the change list the save wrote are not timed; the removal
        // lets each round start from the same files.
        state.PauseTiming();
        editor.close();
        QFile::remove(store::UpdateFile::pathFor(sample().app));
        state.ResumeTiming();
    }
}
BENCHMARK(importPlusAndSave)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    // The sample is built before the benchmarks run, so preparing 55,000 records is counted in
    // none of them.
    sample();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

// The register file editor on a PLU file of 55,000 records in article mode (offscreen):
// open to the first painted grid (with the code index, and rebuilding it), sort on the
// caption, filter, and save after one edited cell. The peak memory of the run is printed at the
// end.
#include "BenchCheck.h"

#include "base/AppContext.h"
#include "files/FieldCodes.h"
#include "files/PluCodeIndex.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "files/ui/FileEditModel.h"
#include "files/ui/FileEditorWindow.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace tillwise;
using namespace tillwise::files;

namespace {
constexpr qint64 kRecords = 55000;

// Built once through sample(); it creates the file and its code index that every benchmark opens.
struct Sample {
    QTemporaryDir dir;
    QString app = dir.filePath(QStringLiteral("BENCH.VAP"));
    base::AppContext program;
    RecordContext context;

    Sample()
    {
        context.records[4] = kRecords;
        context.captionSize[4] = 18;
        context.pluCodeSize = 4;
        context.pluPriceLevels = 2;
        context.pluPriceSize = 4;
        context.pluFlags = 0x0001;
        RegisterFile plu;
        mustSucceed(plu.open(app, 4, RegisterFile::Mode::Create, context), "create the PLU file");
        plu.close();
        // The index is built once here, so openToFirstPaint finds it already present.
        mustSucceed(PluCodeIndex::rebuild(app, context), "build the code index");
    }

    // Each call returns a fresh Services value that carries the path and the record context.
    FileEditorWindow::Services services() const
    {
        FileEditorWindow::Services s;
        s.applicationPath = app;
        s.context = context;
        return s;
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

void openToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        FileEditorWindow window(sample().program, 4, sample().services());
        window.show();
        // Grabbing the viewport forces the first paint; the window is destroyed at the end of each
        // round, inside the timing.
        benchmark::DoNotOptimize(window.grid()->viewport()->grab());
    }
}
BENCHMARK(openToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same without a code index: the rows are sorted on the code and the index written.
void openRebuildingTheIndex(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The file is removed untimed in each round, so every timed open writes it again, and it
        // is present again for the benchmarks after this one.
        QFile::remove(RegisterFile::pathFor(sample().app, 62));
        state.ResumeTiming();
        FileEditorWindow window(sample().program, 4, sample().services());
        window.show();
        benchmark::DoNotOptimize(window.grid()->viewport()->grab());
    }
}
BENCHMARK(openRebuildingTheIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

void sortOnCaption(benchmark::State& state)
{
    FileEditorWindow window(sample().program, 4, sample().services());
    window.show();
    // The column numbers are looked up once, before the loop.
    const int caption = window.editor().columnOf(FieldCodes::Caption);
    const int code = window.editor().columnOf(FieldCodes::CodeNumber);
    for (auto _ : state) {
        window.editor().sortOn(caption);
        window.model()->reload();
        benchmark::DoNotOptimize(window.grid()->viewport()->grab());
        state.PauseTiming();
        // Sorting back on the code is not timed; it restores the order so that each round sorts
        // from the same start.
        window.editor().sortOn(code);
        state.ResumeTiming();
    }
}
BENCHMARK(sortOnCaption)->Unit(benchmark::kMillisecond)->Iterations(5);

void filterCaptions(benchmark::State& state)
{
    FileEditorWindow window(sample().program, 4, sample().services());
    window.show();
    for (auto _ : state) {
        window.model()->setFilter(QStringLiteral("PLU4"));
        benchmark::DoNotOptimize(window.grid()->viewport()->grab());
        state.PauseTiming();
        // Clearing the filter is not timed; it gives every round the full set of rows to filter.
        window.model()->setFilter({});
        state.ResumeTiming();
    }
}
BENCHMARK(filterCaptions)->Unit(benchmark::kMillisecond)->Iterations(5);

void saveOneChangedCell(benchmark::State& state)
{
    // A counter makes each round write a different caption, "Changed 1", then "Changed 2", so
    // every save has a real change.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Building and destroying the window are not timed; only the edit of row 27000 and the
        // save are measured.
        auto window = std::make_unique<FileEditorWindow>(sample().program, 4, sample().services());
        FileEditor& editor = window->editor();
        const int caption = editor.columnOf(FieldCodes::Caption);
        state.ResumeTiming();
        editor.setCell(27000, caption, QByteArray("Changed ") + QByteArray::number(++round));
        benchmark::DoNotOptimize(editor.save());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(saveOneChangedCell)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reads VmHWM, the peak resident size in kB, from Linux /proc. Returns -1 when the line is
// missing, which prints as 0 MB because -1 / 1024 is 0.
long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because the platform is chosen then; the value from
    // the environment is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    sample();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    // Integer division drops the remainder: 1,500 kB prints as 1 MB.
    std::printf("peak memory: %ld MB\n", peakKilobytes() / 1024);
    return 0;
}

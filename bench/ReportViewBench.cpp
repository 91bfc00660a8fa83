// A report of many megabytes laid out by `tillwise-cli view-report` and opened in the
// desktop report viewer (offscreen, first and last rows painted), each in a process of its
// own measured with /usr/bin/time -v: wall time and peak resident memory. Then the readers of
// outside input given /dev/zero, each with its peak memory.
//
//   bench_report_view [MEGABYTES]        the measurements (100 MB unless given)
//   bench_report_view --viewer FILE      opens FILE in the viewer (what is measured)
//
// TILLWISE_CLI overrides the tillwise-cli of this build.
#include "reports/ui/ReportViewer.h"
#include "shell/ShellContext.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString cliProgram()
{
    const QByteArray path = qgetenv("TILLWISE_CLI");
    return QString::fromLocal8Bit(path.isEmpty() ? QByteArray(TILLWISE_CLI_PATH) : path);
}

// A Z report as a register writes it: the head, then sections of departments, articles
// (most of the lines), clerks and tenders, then the electronic journal, over and over until
// the file has `bytes`.
bool writeReport(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block = "0;0;0;0;0;\"REPORT\";0\r\n"
                       "0;0;0;0;1;\"Z REPORT 001\";\"Z\";\"13-12-2026 10:30\"\r\n"
                       "0;0;0;0;6;\"CLERK 000\";\"SALESPERSON 000\"\r\n"
                       "0;0;0;0;7;\"Z 0004\"\r\n";
    qint64 written = 0;
    int round = 0;
    while (written < bytes) {
        block += "0;1;0;1;1;\"NET SALES\";2;4;5.70\r\n0;1;0;1;2;\"GROSS SALES\";2;4;5.70\r\n";
        for (int d = 1; d <= 20; ++d)
            block += "0;1;0;3;" + QByteArray::number(d) + ";\"DEPARTMENT " + QByteArray::number(d)
                + "\";" + QByteArray::number(d * 3) + ';' + QByteArray::number(d * 7) + ';'
                + QByteArray::number(d * 11) + ".20\r\n";
        for (int n = 1; n <= 5000; ++n)
            block += "0;1;0;4;" + QByteArray::number(round * 5000 + n) + ";\"ARTICLE "
                + QByteArray::number(n) + "\";1;" + QByteArray::number(n % 97) + ';'
                + QByteArray::number(n % 89) + '.' + QByteArray::number(10 + n % 90) + "\r\n";
        block += "0;1;0;6;1;\"CASH; EUR\";40;40;1010.06\r\n0;1;0;6;2;\"CARD\";8;8;240.00\r\n";
        for (int j = 1; j <= 500; ++j)
            block += "103;0;0;" + QByteArray::number(round) + ";" + QByteArray::number(j % 60) + ";"
                + QByteArray::number(j / 25) + ";0;0;0;0;0;0;0;\"  " + QByteArray::number(j)
                + " x COFFEE                 2.40  \";1;2.40\r\n";
        if (file.write(block) != block.size())
            return false;
        written += block.size();
        block.clear();
        ++round;
    }
    return true;
}

struct Figures {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs `program` with `arguments` under /usr/bin/time -v, its output thrown away.
Figures timed(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILLWISE_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/time"), QStringList { "-v", program } + arguments);
    Figures figures;
    if (!process.waitForFinished(-1))
        return figures;
    const QString report = QString::fromLocal8Bit(process.readAllStandardError());
    const auto wall = QRegularExpression(QStringLiteral("Elapsed .*: (?:(\\d+):)?(\\d+):([\\d.]+)"))
                          .match(report);
    const auto peak
        = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"))
              .match(report);
    const auto status = QRegularExpression(QStringLiteral("Exit status: (\\d+)")).match(report);
    if (!wall.hasMatch() || !peak.hasMatch())
        return figures;
    figures.seconds = wall.captured(1).toDouble() * 3600 + wall.captured(2).toDouble() * 60
        + wall.captured(3).toDouble();
    figures.peakKiB = peak.captured(1).toLong();
    figures.status = status.hasMatch() ? status.captured(1).toInt() : 0;
    figures.ok = true;
    return figures;
}

void print(const char* what, const Figures& f)
{
    if (!f.ok) {
        std::printf("%-44s failed\n", what);
        return;
    }
    std::printf("%-44s %7.2f s  %7.1f MB peak  exit %d\n", what, f.seconds,
        double(f.peakKiB) / 1024.0, f.status);
}

// The viewer on `path`, as the desktop program opens it: read in one pass, the first rows
// painted, then the last ones.
int openInViewer(const QString& path)
{
    tillwise::shell::ShellContext shell;
    bool painted = false;
    tillwise::reports::ReportViewer::open(shell.store(), path, QStringLiteral("DejaVu Sans"),
        nullptr, [&painted](tillwise::reports::ReportViewer& viewer) {
            viewer.show();
            QTableView* grid = viewer.grid();
            painted = !grid->viewport()->grab().isNull();
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            painted = painted && !grid->viewport()->grab().isNull();
            return 0;
        });
    return painted ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--viewer") {
        QApplication app(argc, argv);
        return openInViewer(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    QTemporaryDir home;
    const QString report = home.filePath(QStringLiteral("UZ001.csv"));
    if (megabytes < 1 || !home.isValid() || !writeReport(report, megabytes * 1024 * 1024)) {
        std::fprintf(stderr, "cannot write the report\n");
        return 1;
    }
    std::printf("report: %.1f MB\n", double(QFile(report).size()) / (1024.0 * 1024.0));
    print("tillwise-cli view-report", timed(cliProgram(), { "view-report", report }, home.path()));
    print("report viewer (open, paint top and bottom)",
        timed(QCoreApplication::applicationFilePath(), { "--viewer", report }, home.path()));

    const QString app_ = home.filePath(QStringLiteral("SHOP.vcc"));
    timed(cliProgram(), { "new", app_, "--model", "korva", "--keyboard", "3" }, home.path());
    const QString zero = QStringLiteral("/dev/zero");
    print("backup --fleet /dev/zero",
        timed(cliProgram(), { "backup", home.filePath(QStringLiteral("out.vbu")), "--fleet", zero },
            home.path()));
    print("view-report /dev/zero", timed(cliProgram(), { "view-report", zero }, home.path()));
    print("import /dev/zero",
        timed(cliProgram(), { "import", app_, "--file", "4", zero }, home.path()));
    print("texts --import /dev/zero",
        timed(cliProgram(), { "texts", app_, "--mode", "header", "--import", zero }, home.path()));
    return 0;
}

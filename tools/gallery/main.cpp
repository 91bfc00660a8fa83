// Opens every window of the programming utility and the firmware updater with sample data
// and saves a picture of each, so that a person can look at them without a register or a
// display:
//   tillwise-gallery OUTPUT_FOLDER
#include "WindowCatalogue.h"
#include "base/LanguageFiles.h"

#include "base/Prompter.h"
#include "shell/ShellContext.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace tillwise::base;
using namespace tillwise::gallery;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tillwise-gallery OUTPUT_FOLDER [NAME_PART]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir work;
    qputenv("TILLWISE_HOME", work.path().toUtf8());
    tillwise::shell::ShellContext context;

    DefaultAnswerPrompter quiet;
    context.appContext().setPrompter(&quiet);
    prepareSampleData(context, work.path());

    // TILLWISE_GALLERY_LANGUAGE names a language file to show the windows in.
    const QString language = QString::fromLocal8Bit(qgetenv("TILLWISE_GALLERY_LANGUAGE"));
    if (!language.isEmpty() && !context.appContext().languages().load(language).ok()) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(language));
        return 1;
    }
    // An optional second argument picks the windows whose name contains it.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const WindowSample& sample : windowSamples(context)) {
        if (!sample.name.contains(only))
            continue;
        const std::unique_ptr<QWidget> window = sample.make();
        window->show();
        QApplication::processEvents();
        const QString path = folder + QLatin1Char('/') + sample.name + QStringLiteral(".png");
        window->grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}

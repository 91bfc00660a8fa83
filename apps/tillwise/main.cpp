// The programming utility: creates the main window and runs the event loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Varenta Programming Utility"));
    window.resize(650, 460);
    window.show();
    return app.exec();
}

#include "platform/AppEntry.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/QtBridge.h"

#include <string>

int RunPlatformApplication(int argc, char** argv, const char* title)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(title));
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(title));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}

void StartWindowLayer(const char* programName)
{
    static std::string name = programName ? programName : "vexaloom";
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    EnsureQtApplication();
}

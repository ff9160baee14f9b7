#include "platform/AppEntry.h"

#include <QApplication>
#include <QMainWindow>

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

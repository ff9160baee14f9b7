#include "platform/QtBridge.h"

#include "platform/InputFilter.h"
#include "platform/MessageBox.h"
#include "platform/ModalScript.h"
#include "platform/WndRegistry.h"
#include "platform/WndWidget.h"

#include <QApplication>

void EnsureQtApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "vexaloom";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    static bool filtered = false;
    if (!filtered && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        filtered = true;
        AfxInstallInputFilter();
        AfxInstallMouseRedelivery();
        AfxRegisterBuiltinClasses();
        // A handler installed before the application started stays: the test programs install
        // the window box at their start, and a test's own recorder must not be replaced by the
        // first window it happens to make.
        if (!HasMessageBoxHandler()) AfxInstallWindowMessageBox();
    }
}

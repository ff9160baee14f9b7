#include "platform/EndSession.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_ending{false};

extern "C" void OnEndSignal(int signal)
{
    // Only what is safe in a signal handler: a byte to the UI thread. The handler was reset on
    // entry, so a second signal of the kind ends the process at once.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void EndSession()
{
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {}
    if (g_ending.exchange(true)) return;
    // Dialogs that run a toolkit loop of their own (message boxes, file choosers) are answered
    // as by their close button; the program's own modal loops end with the quit below.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    ::PostQuitMessage(0);
}

}  // namespace

void InstallEndSessionSignals()
{
    if (g_pipe[0] >= 0 || !qApp) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { EndSession(); });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

bool IsSessionEnding() { return g_ending.load(); }

#include "platform/Shell.h"

#include "platform/Messages.h"
#include "platform/QtBridge.h"
#include "platform/StartProgram.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QIcon>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// What an icon handle points to: made by LoadIconFromFile, owned by the caller and freed by
// DestroyIcon.
struct HICON__ {
    QIcon icon;
};

HICON LoadIconFromFile(const std::string& path)
{
    EnsureQtApplication();
    QImageReader reader(ToQ(path));
    const QImage image = reader.read();
    if (image.isNull()) return nullptr;
    QIcon icon(QPixmap::fromImage(image));
    // Icon files hold several sizes; the tray and the title bar pick the one they need.
    while (reader.jumpToNextImage()) {
        // A size that cannot be read is skipped; only an unreadable first picture makes the load
        // fail.
        const QImage more = reader.read();
        if (!more.isNull()) icon.addPixmap(QPixmap::fromImage(more));
    }
    return new HICON__{icon};
}

BOOL DestroyIcon(HICON icon)
{
    delete icon;
    return TRUE;
}

// ---- opening with the desktop -----------------------------------------------------------------

namespace {

// Guards g_openHandler, which may be set on one thread while another opens something.
std::mutex g_openLock;
ShellOpenHandler g_openHandler;

bool IsWebAddress(const std::string& s)
{
    static const char* const schemes[] = {"http://", "https://", "mailto:"};
    for (const char* scheme : schemes)
        if (s.size() > std::strlen(scheme) && QString::fromStdString(s).startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

// The desktop's opener, xdg-open, tells by its exit status whether anything showed the file; it
// may end only when the program it started ends (a browser run in the foreground). It runs
// unwatched by any terminal and with no pipes to fill; the object outlives the program when the
// opener does, so that ending the program never ends the browser.
bool OpenThroughXdgOpen(const std::string& opener, const QUrl& url, const DesktopOpenFailed& failed)
{
    EnsureQtApplication();
    auto* process = new QProcess;
    process->setProgram(ToQ(opener));
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Shared by both connections below, so that the caller hears of a failure at most once.
    auto reported = std::make_shared<bool>(false);
    const auto report = [failed, reported] {
        if (*reported) return;
        *reported = true;
        if (failed) failed();
    };
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        if (code != 0 || status != QProcess::NormalExit) report();
        // Deleted later because the object is still emitting this signal.
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        // A program that fails to start sends no finished signal, so the report and the deletion
        // happen here. A crash does send finished and is dealt with there.
        if (error != QProcess::FailedToStart) return;
        report();
        process->deleteLater();
    });
    process->start();
    // True means that the start was requested; a failure arrives later through the callback, by
    // way of the event loop.
    return true;
}

bool Open(const QUrl& url, const DesktopOpenFailed& failed = {})
{
    ShellOpenHandler handler;
    {
        // The handler is copied and then called outside the lock, so it may itself call
        // SetShellOpenHandler without a deadlock.
        std::lock_guard guard(g_openLock);
        handler = g_openHandler;
    }
    if (handler) return handler(FromQ(url.toString(QUrl::FullyEncoded)));
    // xdg-open is used when the caller wants to hear of failures. If it is not on the path, Qt's
    // opener takes over and the callback is not called; the return value is then the answer.
    if (failed)
        if (const std::string opener = FindProgramOnPath("xdg-open"); !opener.empty()) return OpenThroughXdgOpen(opener, url, failed);
    EnsureQtApplication();
    return QDesktopServices::openUrl(url);
}

} // namespace

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler)
{
    std::lock_guard guard(g_openLock);
    // The previous handler is returned so that the caller can put it back.
    return std::exchange(g_openHandler, std::move(handler));
}

INT_PTR ShellExecute(HWND, const char* verb, const char* file, const char* parameters, const char* directory, int)
{
    const std::string v = verb ? verb : "";
    // Printing, editing and other verbs are refused, as are parameters, because the target is
    // handed to the desktop as a bare URL.
    if (!v.empty() && v != "open" && v != "explore") return SE_ERR_NOASSOC;
    if (parameters && *parameters) return SE_ERR_NOASSOC;
    if (!file || !*file) return SE_ERR_FNF;
    const std::string target = file;
    if (IsWebAddress(target)) {
        const QUrl url(ToQ(target), QUrl::StrictMode);
        if (!url.isValid()) return SE_ERR_FNF;
        return Open(url) ? 33 : SE_ERR_NOASSOC;
    }
    // A relative name is taken in the given folder, as the shell would.
    QFileInfo info(ToQ(target));
    if (info.isRelative() && directory && *directory) info = QFileInfo(QDir(ToQ(directory)), ToQ(target));
    // For /a/b/x.txt the answer is SE_ERR_FNF when /a/b exists and SE_ERR_PNF when that folder is
    // missing too.
    if (!info.exists()) return info.absoluteDir().exists() ? SE_ERR_FNF : SE_ERR_PNF;
    return Open(QUrl::fromLocalFile(info.absoluteFilePath())) ? 33 : SE_ERR_NOASSOC;
}

bool OpenWithDesktop(const std::string& fileOrUrl)
{
    // ShellExecute reports success with a value above 32, here 33; its error codes lie below that.
    return ShellExecute(nullptr, "open", fileOrUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32;
}

bool OpenWithDesktop(const std::string& file, const DesktopOpenFailed& failed)
{
    QFileInfo info(ToQ(file));
    // Unlike the overload without a callback, this one refuses folders and web addresses.
    if (IsWebAddress(file) || !info.isFile()) return false;
    return Open(QUrl::fromLocalFile(info.absoluteFilePath()), failed);
}

// ---- the tray icon ----------------------------------------------------------------------------

namespace {

void Report(HWND hwnd, UINT id, int kind);

// Where the desktop has no notification area (many X sessions, Xvfb) a hidden program could not
// be reached again: a small frameless window that stays on top shows the icon instead and
// reports its clicks as the tray would.
class TrayStandIn : public QWidget {
public:
    TrayStandIn(HWND hwnd, UINT id) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_hwnd(hwnd), m_id(id)
    {
        setFixedSize(24, 24);
        move(0, 0);
    }
    QIcon icon;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // A margin of 4 in the 24-pixel window leaves 16 by 16 for the icon.
        icon.paint(&painter, rect().adjusted(4, 4, -4, -4));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton) Report(m_hwnd, m_id, 2);
        if (e->button() == Qt::LeftButton) Report(m_hwnd, m_id, 0);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt sends a release before and after the double click, so the window gets WM_LBUTTONUP,
        // WM_LBUTTONDBLCLK and WM_LBUTTONUP.
        if (e->button() == Qt::LeftButton) Report(m_hwnd, m_id, 1);
    }

private:
    HWND m_hwnd;
    UINT m_id;
};

struct TrayEntry {
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<TrayStandIn> standIn;
    UINT callbackMessage = 0;
    std::string tip;
};

// The icons live on the UI thread; the key is the window and the icon id.
std::map<std::pair<HWND, UINT>, TrayEntry>& Trays()
{
    // Allocated and not freed, so that static destruction at exit does not destroy Qt objects
    // after the application object has gone.
    static auto* trays = new std::map<std::pair<HWND, UINT>, TrayEntry>;
    return *trays;
}

UINT MouseMessageOf(int kind)
{
    switch (kind) {
    case 0: return WM_LBUTTONUP;
    case 1: return WM_LBUTTONDBLCLK;
    case 2: return WM_RBUTTONUP;
    default: return WM_MBUTTONUP;
    }
}

void Report(HWND hwnd, UINT id, int kind)
{
    auto it = Trays().find({hwnd, id});
    // The entry may be gone by the time of the click, and an icon added without NIF_MESSAGE has no
    // message to post.
    if (it == Trays().end() || !it->second.callbackMessage) return;
    // Posted rather than sent, so a window that deletes its icon in reply does not destroy it in
    // the middle of its own signal.
    PostMessage(hwnd, it->second.callbackMessage, id, static_cast<LPARAM>(MouseMessageOf(kind)));
}

} // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data)
{
    if (!data || !IsUiThread()) return FALSE;
    EnsureQtApplication();
    const auto key = std::make_pair(data->hWnd, data->uID);
    auto& trays = Trays();
    auto it = trays.find(key);
    if (message == NIM_DELETE) {
        if (it == trays.end()) return FALSE;
        trays.erase(it);
        return TRUE;
    }
    if (message == NIM_ADD) {
        // Adding the same window and id twice fails and leaves the first icon as it was.
        if (it != trays.end()) return FALSE;
        TrayEntry entry;
        entry.icon = std::make_unique<QSystemTrayIcon>();
        const HWND hwnd = data->hWnd;
        const UINT id = data->uID;
        // The window and id are captured by value, and Report looks the entry up again, so no
        // reference to the map is held.
        QObject::connect(entry.icon.get(), &QSystemTrayIcon::activated, [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger: Report(hwnd, id, 0); break;
            case QSystemTrayIcon::DoubleClick: Report(hwnd, id, 1); break;
            case QSystemTrayIcon::Context: Report(hwnd, id, 2); break;
            case QSystemTrayIcon::MiddleClick: Report(hwnd, id, 3); break;
            default: break;
            }
        });
        it = trays.emplace(key, std::move(entry)).first;
    } else if (message != NIM_MODIFY || it == trays.end()) {
        return FALSE;
    }
    TrayEntry& entry = it->second;
    // From here adding and modifying share the code: a field without its flag keeps its old value.
    if (data->uFlags & NIF_MESSAGE) entry.callbackMessage = data->uCallbackMessage;
    if ((data->uFlags & NIF_ICON) && data->hIcon) entry.icon->setIcon(data->hIcon->icon);
    if (data->uFlags & NIF_TIP) {
        // The length is bounded because a tip that fills the array may have no terminating zero.
        entry.tip.assign(data->szTip, strnlen(data->szTip, sizeof data->szTip));
        entry.icon->setToolTip(ToQ(entry.tip));
    }
    if (entry.standIn) {
        entry.standIn->icon = entry.icon->icon();
        entry.standIn->setWindowTitle(ToQ(entry.tip));
        entry.standIn->setToolTip(ToQ(entry.tip));
        entry.standIn->update();
    }
    if (message == NIM_ADD) {
        if (entry.icon->icon().isNull()) {
            // Without an icon of its own the tray shows the program's.
            QIcon fallback = QGuiApplication::windowIcon();
            if (fallback.isNull()) {
                QPixmap blank(16, 16);
                blank.fill(Qt::transparent);
                fallback = QIcon(blank);
            }
            entry.icon->setIcon(fallback);
        }
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            entry.icon->show();
        } else {
            entry.standIn = std::make_unique<TrayStandIn>(data->hWnd, data->uID);
            entry.standIn->icon = entry.icon->icon();
            entry.standIn->setWindowTitle(ToQ(entry.tip));
            entry.standIn->setToolTip(ToQ(entry.tip));
            entry.standIn->show();
        }
    }
    return TRUE;
}

bool IsNotifyIconStandInShown(HWND hwnd, UINT id)
{
    auto it = Trays().find({hwnd, id});
    return it != Trays().end() && it->second.standIn && it->second.standIn->isVisible();
}

bool GetNotifyIconTip(HWND hwnd, UINT id, std::string* tip)
{
    auto it = Trays().find({hwnd, id});
    if (it == Trays().end()) return false;
    // A null tip merely asks whether the icon exists.
    if (tip) *tip = it->second.tip;
    return true;
}

bool ClickNotifyIcon(HWND hwnd, UINT id, int kind)
{
    auto it = Trays().find({hwnd, id});
    if (it == Trays().end()) return false;
    // Emitting the icon's own signal takes the same path as a real click: kind 2 becomes Context,
    // then kind 2 in Report, and WM_RBUTTONUP is posted.
    emit it->second.icon->activated(kind == 0   ? QSystemTrayIcon::Trigger
                                    : kind == 1 ? QSystemTrayIcon::DoubleClick
                                    : kind == 2 ? QSystemTrayIcon::Context
                                                : QSystemTrayIcon::MiddleClick);
    return true;
}

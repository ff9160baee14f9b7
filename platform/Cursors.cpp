#include "platform/CursorImpl.h"

#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"
#include "platform/WndProcCall.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace {

// The cursor set last (SetCursor).
HCURSOR& CurrentCursor()
{
    static HCURSOR cursor = nullptr;
    return cursor;
}

} // namespace

HCURSOR AfxStandardCursor(UINT id)
{
    // Kept for the life of the process (never destroyed, so never a dangling handle).
    static auto* cursorsOwner = new std::map<UINT, HCURSOR>;
    auto& cursors = *cursorsOwner;
    auto it = cursors.find(id);
    if (it != cursors.end()) return it->second;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (id) {
    case IDC_ARROW: shape = Qt::ArrowCursor; break;
    case IDC_IBEAM: shape = Qt::IBeamCursor; break;
    case IDC_WAIT: shape = Qt::WaitCursor; break;
    case IDC_CROSS: shape = Qt::CrossCursor; break;
    case IDC_UPARROW: shape = Qt::UpArrowCursor; break;
    case IDC_SIZENWSE: shape = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW: shape = Qt::SizeBDiagCursor; break;
    case IDC_SIZEWE: shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS: shape = Qt::SizeVerCursor; break;
    case IDC_SIZEALL: shape = Qt::SizeAllCursor; break;
    case IDC_NO: shape = Qt::ForbiddenCursor; break;
    case IDC_HAND: shape = Qt::PointingHandCursor; break;
    case IDC_APPSTARTING: shape = Qt::BusyCursor; break;
    case IDC_HELP: shape = Qt::WhatsThisCursor; break;
    default: return nullptr;
    }
    auto* c = new HCURSOR__{QCursor(shape)};
    cursors[id] = c;
    return c;
}

HCURSOR AfxLoadProgramCursor(UINT resourceId)
{
    // The program's own cursors are files named by their resource id in resources/cursors.
    // Looked up once, found or not (objects ask for their cursors every time one is made):
    // cursors are shared and never destroyed, as resource cursors on Windows.
    static auto* loaded = new std::map<std::string, HCURSOR>;
    const std::string base = GetModuleFolder() + "/cursors/" + std::to_string(resourceId);
    if (auto it = loaded->find(base); it != loaded->end()) return it->second;
    HCURSOR cursor = nullptr;
    for (const char* ext : {".cur", ".png"}) {
        const std::string path = base + ext;
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && (cursor = LoadCursorFromFile(path))) break;
    }
    return (*loaded)[base] = cursor;
}

HCURSOR LoadCursor(HINSTANCE instance, UINT id)
{
    EnsureQtApplication();
    // With the program's instance, an id is one of its own cursors first; the standard ids
    // (from 32512 on) are the system's.
    if (instance && id < IDC_ARROW)
        if (HCURSOR own = AfxLoadProgramCursor(id)) return own;
    return AfxStandardCursor(id);
}

HCURSOR LoadCursorFromFile(const std::string& path)
{
    EnsureQtApplication();
    QImage image(ToQ(path));
    if (image.isNull()) return nullptr;
    int hotX = -1, hotY = -1;
    // A .cur file keeps the hot spot in its first directory entry.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[6 + 16] = {};
    if (in.read(reinterpret_cast<char*>(header), sizeof(header)) && header[2] == 2 && header[3] == 0) {
        hotX = header[6 + 4] | (header[6 + 5] << 8);
        hotY = header[6 + 6] | (header[6 + 7] << 8);
        if (hotX >= image.width() || hotY >= image.height()) hotX = hotY = -1;
    }
    return new HCURSOR__{QCursor(QPixmap::fromImage(image), hotX, hotY)};
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = std::exchange(CurrentCursor(), cursor);
    // The cursor shows over the window that holds the capture, else over the one that is
    // choosing its cursor now (WM_SETCURSOR), else over every window of the program.
    CWnd* target = CWnd::FromHandle(::GetCapture());
    if (!target)
        for (auto it = AfxWndProcCalls().rbegin(); it != AfxWndProcCalls().rend() && !target; ++it)
            if (it->message == WM_SETCURSOR) target = it->wnd;
    if (QWidget* w = target && target->Impl() ? target->Impl()->client.data() : nullptr) {
        if (cursor) w->setCursor(cursor->cursor);
        else w->setCursor(Qt::BlankCursor);
    }
    return old;
}

HCURSOR GetCursor() { return CurrentCursor(); }

int ShowCursor(BOOL show)
{
    static int counter = 0;
    counter += show ? 1 : -1;
    if (counter < 0) QApplication::setOverrideCursor(Qt::BlankCursor);
    else if (!show && counter == -1) QApplication::setOverrideCursor(Qt::BlankCursor);
    else if (show && counter == 0) QApplication::restoreOverrideCursor();
    return counter;
}

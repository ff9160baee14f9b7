#include "player/PlayerMain.h"

#include "platform/AppEntry.h"
#include "platform/DC.h"
#include "platform/ExeResources.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/PlaybackLoop.h"
#include "platform/Rgn.h"
#include "platform/RandomGenerator.h"
#include "platform/Sound.h"
#include "platform/Sync.h"
#include "platform/Wnd.h"
#include "player/MciSound.h"
#include "player/PackageImages.h"
#include "player/PackagePlayer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* kTitle = "Vexaloom Executable Package";
constexpr const char* kClassName = "VEXAPLAYPACKAGE";

// The state of the show, in the order it is built and torn down in reverse: the sound goes
// first at exit, so its temporary file never outlives the player.
CPackagePlayer g_player;
CPackageImages g_images;
CMciSound g_sound;

// The tick event lives until the process ends: the timer thread may still set it during exit.
CEvent* g_tickEvent = nullptr;
CTickTimer g_tickTimer;

class CPlayerWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every paint of the closing picture builds its shape again; an unchanged shape is not set
    // again, so that a paint does not ask for the next one and the waiting window stays idle.
    void SetShape(HRGN region)
    {
        if (region && m_shape.GetSafeHandle() && CRgn::FromHandle(region)->EqualRgn(&m_shape)) {
            DeleteObject(region);
            return;
        }
        m_shape.DeleteObject();
        if (region) {
            m_shape.CreateRectRgn(0, 0, 0, 0);
            m_shape.CopyRgn(CRgn::FromHandle(region));
        }
        SetWindowRgn(region, TRUE);
    }

private:
    CRgn m_shape;  // a copy of the shape the window owns
};

LRESULT CPlayerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case WM_ERASEBKGND:
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        g_images.PaintPackage(&dc, [this](HRGN region) { SetShape(region); });
        return 0;
    }
    case WM_DESTROY:
    case WM_LBUTTONDOWN:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostQuitMessage(0);
            // At once, through the normal exit path: the static objects remove the sound file.
            g_tickTimer.Stop();
            std::exit(0);
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

class CWindowHost : public CPlayerHost {
public:
    CWindowHost(CPlayerWnd& wnd, CDC* dc) : m_wnd(wnd), m_dc(dc) {}

    void WaitTick() override { WaitForSingleObject(g_tickEvent, 150); }
    bool EndingMessageWaiting(bool firstOnly) override { return PumpUntilPlaybackEnds(firstOnly); }
    void ShowWindow() override { Show(); }
    void MoveWindow(int x, int y, int width, int height, bool show) override
    {
        m_wnd.MoveWindow(x, y, width, height, TRUE);
        if (show) {
            Show();
            m_wnd.UpdateWindow();
        }
    }
    void Paint() override
    {
        g_images.PaintPackage(m_dc, [this](HRGN region) { m_wnd.SetShape(region); });
    }
    void StartSound() override
    {
        if (g_images.GetSettings().soundIsWave) {
            PlaySoundA("IDR_WAVE", nullptr, SND_RESOURCE | SND_ASYNC);
        } else {
            g_sound.SetParent(m_wnd.GetSafeHwnd());
            g_sound.Play();
        }
    }
    void StopSound() override
    {
        if (g_images.GetSettings().soundIsWave) PlaySoundA(nullptr, nullptr, 0);
        else g_sound.Stop();
    }
    void StopTimer() override { g_tickTimer.Stop(); }
    void GetScreenSize(int& width, int& height) override
    {
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }

private:
    void Show()
    {
        m_wnd.ShowWindow(SW_SHOW);
        // Esc must reach us even where no window manager hands out the focus.
        m_wnd.SetForegroundWindow();
        m_wnd.SetFocus();
    }

    CPlayerWnd& m_wnd;
    CDC* m_dc;
};

}  // namespace

const std::uint8_t* LoadPackageResource(const char* name, const char* type, std::size_t* size)
{
    HRSRC resource = FindResourceA(nullptr, name, type);
    if (size) *size = resource ? SizeofResource(nullptr, resource) : 0;
    if (!resource) return nullptr;
    return static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
}

int PlayerWinMain(int argc, char** argv)
{
    std::size_t settingsSize = 0, closingSize = 0, framesSize = 0, soundSize = 0;
    const std::uint8_t* settings = LoadPackageResource("IDR_ANIM_ATTRIB", "IMAGE_DATA", &settingsSize);
    const std::uint8_t* closing = LoadPackageResource("IDR_IMAGE_DATA2", "IMAGE_DATA", &closingSize);
    const std::uint8_t* frames = LoadPackageResource("IDR_IMAGE_DATA1", "IMAGE_DATA", &framesSize);
    std::string error;
    if (!g_images.LoadPackage(frames, framesSize, closing, closingSize, settings, settingsSize, error)) {
        const std::string why = "This package cannot be played: " + error;
        std::fprintf(stderr, "vexaplay: %s\n", why.c_str());
        // Started from a file manager there is no terminal to read: the user is told in a box,
        // wherever a screen can show one.
        if (CanShowWindows()) {
            StartWindowLayer(argc > 0 ? argv[0] : "vexaplay");
            MessageBoxA(nullptr, why.c_str(), kTitle, MB_OK | MB_ICONERROR);
        }
        return 1;
    }
    // "Random" places are drawn once, at start.
    SRand(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    PackageSettings& s = g_images.Settings();
    s.startPos = ResolvePositionCode(s.startPos, Rand());
    s.endPos = ResolvePositionCode(s.endPos, Rand());

    // Every package writes its sound file, empty when it has none; a file that cannot be made
    // only leaves the show silent.
    const std::uint8_t* sound = LoadPackageResource("IDR_WAVE", "WAVE", &soundSize);
    g_sound.WriteSoundFile(sound, sound ? soundSize : 0);

    // The toolkit gets nothing but the program's name: the player reads no command line.
    StartWindowLayer(argc > 0 ? argv[0] : "vexaplay");

    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kClassName;
    AfxRegisterClass(wc);

    CPlayerWnd wnd;
    if (!wnd.CreateEx(WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP, 0, 0, g_images.GetWidth(), g_images.GetHeight(),
                      nullptr, 0))
        return 0;
    wnd.UpdateWindow();

    // The tick timer, and the window's device context kept for the whole show.
    std::unique_ptr<CDC> dc(wnd.GetWindowDC());
    g_player.loopCount = 1;
    g_tickEvent = new CEvent(false, false);
    g_tickTimer.Start(g_tickEvent);

    CWindowHost host(wnd, dc.get());
    g_player.PlayAnimation(host, g_images);
    // A complete closing shape without a pixel leaves nothing to click: end as after a click.
    if (g_images.displayIndex == -2 && g_images.lastRegionEmpty) PostQuitMessage(0);

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    g_tickTimer.Stop();
    g_sound.Stop();
    wnd.DestroyWindow();
    return static_cast<int>(msg.wParam);
}

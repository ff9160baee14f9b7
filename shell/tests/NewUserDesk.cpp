// The helpers the sessions share (see NewUserDesk.h). The pixel judges run on whole screenshots
// several times a second while a session waits, so this file is compiled with optimisation.

#include "shell/tests/NewUserDesk.h"

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/CanvasWindow.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/FigureText.h"
#include "model/TextObject.h"
#include "paint/Painter.h"
#include "geometry/ArgbImage.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/Profile.h"
#include "platform/Wnd.h"

#include <gif_lib.h>
#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace new_user {

namespace {

// The pixels of a shot as 0xAARRGGBB words, row by row. The sessions judge whole screens many
// times a second while the program works on the same cores: a pixel read through the row costs a
// fraction of QImage::pixel's. Shots and the GIF frames read back are 32-bit already.
class Pixels {
public:
    explicit Pixels(const QImage& image)
        : m_image(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                      ? image
                      : image.convertToFormat(QImage::Format_ARGB32))
    {
    }
    const QRgb* Row(int y) const { return reinterpret_cast<const QRgb*>(m_image.constScanLine(y)); }
    // The part of `r` inside the image, as [x0, x1) x [y0, y1).
    void Clip(const Rect& r, int& x0, int& x1, int& y0, int& y1) const
    {
        x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, m_image.width());
        y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, m_image.height());
    }

private:
    QImage m_image;
};

}  // namespace

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Eventually(const std::function<bool()>& condition, int timeoutMs)
{
    DeskWorking waiting(DeskClock::Get().Waiting());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledDeadline(timeoutMs));
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

double AskedPause(const std::vector<std::string>& args)
{
    static const std::set<std::string> commands = {"mousemove", "click", "mousedown", "mouseup", "key", "keydown", "keyup",
                                                   "type", "sleep", "windowfocus", "windowactivate", "windowmove",
                                                   "windowsize", "search", "getwindowgeometry", "getactivewindow",
                                                   "getwindowfocus", "getmouselocation", "windowmap", "windowraise"};
    double seconds = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& command = args[i];
        if (command == "sleep" && i + 1 < args.size()) {
            seconds += std::atof(args[++i].c_str());
        } else if (command == "key" || command == "type" || command == "click") {
            double delay = command == "click" ? 0.1 : 0.012;
            int repeat = 1;
            for (; i + 1 < args.size() && args[i + 1].rfind("--", 0) == 0; ++i) {
                if (args[i + 1] == "--delay" && i + 2 < args.size()) delay = std::atof(args[i + 2].c_str()) / 1000.0, ++i;
                else if (args[i + 1] == "--repeat" && i + 2 < args.size()) repeat = std::atoi(args[i + 2].c_str()), ++i;
                else if (args[i + 1] == "--window" && i + 2 < args.size()) ++i;
            }
            if (command == "click") {
                seconds += (repeat - 1) * delay;
                ++i;  // the button
            } else if (command == "type") {
                for (++i; i < args.size(); ++i) seconds += static_cast<double>(args[i].size()) * delay;
            } else {
                for (; i + 1 < args.size() && !commands.count(args[i + 1]); ++i)
                    seconds += (1.0 + static_cast<double>(std::count(args[i + 1].begin(), args[i + 1].end(), '+'))) * delay;
            }
        }
    }
    return seconds;
}

bool NameMatches(const std::string& name, const std::string& pattern)
{
    const bool first = !pattern.empty() && pattern.front() == '^', last = !pattern.empty() && pattern.back() == '$';
    const std::string escaped = pattern.substr(first ? 1 : 0, pattern.size() - (first ? 1 : 0) - (last ? 1 : 0));
    // A character the pattern escapes for xdotool ("\\(") stands for itself.
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) text += escaped[i] == '\\' && i + 1 < escaped.size() ? escaped[++i] : escaped[i];
    if (first && last) return name == text;
    if (first) return name.rfind(text, 0) == 0;
    if (last) return name.size() >= text.size() && name.compare(name.size() - text.size(), text.size(), text) == 0;
    return name.find(text) != std::string::npos;
}

bool ClearlyDiffers(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60;
}

double ChangedShare(const QImage& a, const QImage& b, Rect r)
{
    if (a.size() != b.size() || r.w <= 0 || r.h <= 0) return 1.0;
    const Pixels pa(a), pb(b);
    int x0, x1, y0, y1;
    pa.Clip(r, x0, x1, y0, y1);
    long changed = 0;
    for (int y = y0; y < y1; ++y) {
        const QRgb *ra = pa.Row(y), *rb = pb.Row(y);
        for (int x = x0; x < x1; ++x)
            if (ra[x] != rb[x] && ClearlyDiffers(ra[x], rb[x])) ++changed;
    }
    return static_cast<double>(changed) / (static_cast<double>(r.w) * r.h);
}

Rect ChangedBox(const QImage& a, const QImage& b, const Rect& r)
{
    int left = r.x + r.w, top = r.y + r.h, right = -1, bottom = -1;
    const Pixels pa(a), pb(b);
    int x0, x1, y0, y1;
    pa.Clip(r, x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const QRgb *ra = pa.Row(y), *rb = pb.Row(y);
        for (int x = x0; x < x1; ++x) {
            if (ra[x] == rb[x] || !ClearlyDiffers(ra[x], rb[x])) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

bool OnlyACaretBlinked(const QImage& a, const QImage& b, Rect r)
{
    if (a.size() != b.size()) return false;
    const Rect changed = ChangedBox(a, b, r);
    return changed.w <= 2 && changed.h <= 30;
}

bool Near(QRgb p, QRgb colour, int within)
{
    return std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) + std::abs(qBlue(p) - qBlue(colour)) < within;
}

namespace {

// Of the pixels of `r`, the share that pass `test`; a pixel outside the shot does not.
template <typename Test>
double PixelShare(const QImage& shot, Rect r, Test test)
{
    if (r.w <= 0 || r.h <= 0) return 0.0;
    const Pixels pixels(shot);
    int x0, x1, y0, y1;
    pixels.Clip(r, x0, x1, y0, y1);
    long passed = 0;
    for (int y = y0; y < y1; ++y) {
        const QRgb* row = pixels.Row(y);
        for (int x = x0; x < x1; ++x)
            if (test(row[x])) ++passed;
    }
    return static_cast<double>(passed) / (static_cast<double>(r.w) * r.h);
}

}  // namespace

double ColourShare(const QImage& shot, Rect r, QRgb colour)
{
    return PixelShare(shot, r, [colour](QRgb p) { return Near(p, colour, 40); });
}

double LightShare(const QImage& shot, Rect r)
{
    return PixelShare(shot, r, [](QRgb p) { return qRed(p) > 0xC0 && qGreen(p) > 0xC0 && qBlue(p) > 0xC0; });
}

double DarkShare(const QImage& shot, Rect r)
{
    return PixelShare(shot, r, [](QRgb p) { return qRed(p) < 0x50 && qGreen(p) < 0x50 && qBlue(p) < 0x50; });
}

bool ThumbStandsAt(const QImage& shot, int x, int y)
{
    // The triangle's middle rows, under its tip: five pixels wide, all dark.
    return DarkShare(shot, Rect{x - 2, y, 5, 4}) == 1.0;
}

double ColouredShare(const QImage& shot, Rect r)
{
    long coloured = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const QRgb p = shot.pixel(x, y);
            const int most = std::max({qRed(p), qGreen(p), qBlue(p)}), least = std::min({qRed(p), qGreen(p), qBlue(p)});
            if (most - least > 30) ++coloured;
        }
    return static_cast<double>(coloured) / (static_cast<double>(r.w) * r.h);
}

Rect ColourBox(const QImage& shot, const Rect& r, QRgb colour, int tolerance)
{
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    const Pixels pixels(shot);
    int x0, x1, y0, y1;
    pixels.Clip(r, x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const QRgb* row = pixels.Row(y);
        for (int x = x0; x < x1; ++x) {
            if (!Near(row[x], colour, tolerance + 1)) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

std::string ProfileValue(const std::string& path, const std::string& section, const std::string& key)
{
    std::istringstream lines(ReadText(path));
    bool inSection = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '[') inSection = line == "[" + section + "]";
        else if (inSection && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

int FirstPaneSize(const std::string& profile)
{
    int a = 0, size = -1;
    std::sscanf(ProfileValue(profile, "SplitterWnd6", "Panes_0").c_str(), "%d %d", &a, &size);
    return size;
}

std::string UserDesk::WhyStuck(pid_t pid, const std::string& what)
{
    std::string why = "windows on the screen:";
    // A menu, popup list or tooltip carries the program's name: where it stands tells which.
    for (const std::string& id : m_windows.Viewable(m_server.Name(), pid))
        why += " \"" + Name(id) + "\"" + (IsPopup(id) ? " (popup " + Describe(ScreenGeometry(id)) + ")" : std::string());
    Shot(what + "-stuck");
    Keep({what + "-stuck"});
    const std::string gdb = FindProgram("gdb");
    if (!gdb.empty() && ::kill(pid, 0) == 0) {
        const std::string out = m_folder.File(what + "-stacks.txt");
        const pid_t run = Spawn({gdb, "-p", std::to_string(pid), "-batch", "-ex", "thread apply all bt 30"}, {}, out, out);
        if (run > 0) WaitFor(run, 120000);
        why += "\nstacks:\n" + ReadText(out);
    }
    return why;
}

testing::AssertionResult ExitedWithZero(UserDesk& desk, pid_t pid, const CTestFolder& folder, const std::string& log)
{
    int status = 0;
    const bool ended = Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60000);
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) return testing::AssertionSuccess();
    if (ended)
        return testing::AssertionFailure() << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status)) : std::string("killed by a signal"))
                                           << ": " << ReadText(folder.File(log + ".txt"));
    const std::string why = desk.WhyStuck(pid, log);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return testing::AssertionFailure() << "still running a minute after it was told to exit: " << ReadText(folder.File(log + ".txt"))
                                       << "\n" << why;
}

bool ReadSavedProject(const std::string& path, const std::function<void(CScene&)>& read)
{
    CWnd canvas;
    canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0);
    DestroyScene();
    CScene& scene = GetScene();
    scene.Initialize(&canvas);
    const bool opened = scene.OpenFile(path);
    if (opened) read(scene);
    DestroyScene();
    if (GetCanvasWnd() == &canvas) SetCanvasWnd(nullptr);
    canvas.DestroyWindow();
    return opened;
}

bool WriteNewProject(const std::string& path, const std::function<bool(CScene&)>& build)
{
    CWnd canvas;
    canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0);
    DestroyScene();
    CScene& scene = GetScene();
    scene.Initialize(&canvas);
    const bool saved = build(scene) && scene.SaveFile(path);
    DestroyScene();
    if (GetCanvasWnd() == &canvas) SetCanvasWnd(nullptr);
    canvas.DestroyWindow();
    return saved;
}

std::vector<std::string> SavedObjectKinds(const std::string& path)
{
    std::vector<std::string> kinds;
    const bool opened = ReadSavedProject(path, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i) kinds.push_back(scene.GetObjectAt(i)->GetTypeName());
    });
    if (!opened) kinds.push_back("unreadable");
    return kinds;
}

int CountOf(const std::vector<std::string>& kinds, const std::string& kind)
{
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
}

int ViewLeft(const QImage& shot, const Rect& window)
{
    const int top = std::max(0, window.y + 100), bottom = std::min(window.y + 400, shot.height());
    const int end = std::min(window.x + window.w, shot.width());
    for (int x = std::max(0, window.x + 150); x < end && bottom > top; ++x) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0) ++dark;
        if (dark * 100 >= (bottom - top) * 95) return x + 1;
    }
    return -1;
}

Rect FindCanvas(const QImage& shot, const Rect& window)
{
    const int viewLeft = ViewLeft(shot, window);
    if (viewLeft < 0) return Rect{};
    int top = -1, bottom = -1, left = shot.width(), right = -1;
    for (int y = window.y + 70; y < std::min(window.y + 520, shot.height()); ++y) {
        int black = 0, first = -1, last = -1;
        for (int x = viewLeft; x < std::min(window.x + window.w, shot.width()); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0) {
                ++black;
                if (first < 0) first = x;
                last = x;
            }
        if (black < 100) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

bool CanvasCentred(const QImage& shot, const Rect& canvas)
{
    // The view's grey on each side, measured away from the selection handles at the middle of
    // the canvas's edges.
    const int row = canvas.y + canvas.h / 2 + 10, column = canvas.x + canvas.w / 2 + 10;
    auto greyRun = [&](int x, int y, int dx, int dy) {
        if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) return 0;
        const QRgb grey = shot.pixel(x, y);
        int n = 0;
        for (; x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && shot.pixel(x, y) == grey; x += dx, y += dy) ++n;
        return n;
    };
    const int left = greyRun(canvas.x - 3, row, -1, 0), right = greyRun(canvas.x + canvas.w + 2, row, 1, 0);
    const int above = greyRun(column, canvas.y - 3, 0, -1), below = greyRun(column, canvas.y + canvas.h + 2, 0, 1);
    return left > 0 && above > 0 && std::abs(left - right) <= 3 && std::abs(above - below) <= 3;
}

Rect SceneCanvas(const QImage& shot, const Rect& window, int w, int h)
{
    const Rect found = FindCanvas(shot, window);
    return Rect{found.x, found.y + found.h / 2 - h / 2, w, h};
}

bool ShowsNewCanvas(const QImage& shot, const Rect& window, int w, int h)
{
    return std::abs(FindCanvas(shot, window).h - h) <= 2 && CanvasCentred(shot, SceneCanvas(shot, window, w, h));
}

bool KeepFaceColour(const UserDesk& desk, const CTestFolder& folder, QRgb face)
{
    SetFolderOverride(desk.UserFolder());
    CDecorationSet kept;
    auto decoration = std::make_unique<CFaceDecoration>();
    decoration->fill.color = 0xFF000000u | face;
    kept.Add(std::move(decoration));
    const int written = SaveObjectDataFile(kCurrentDecorationRecord, kept);
    SetFolderOverride(folder.Path());
    return written == 1;
}

Rect FaceSwatch(const QImage& shot, const Rect& window, QRgb face)
{
    const int toolsTop = window.y + 54, step = 28;
    int left = window.x + window.w, top = window.y + window.h, right = -1, bottom = -1;
    for (int y = toolsTop + 3 * step; y < window.y + 500; ++y)
        for (int x = window.x; x < window.x + 215; ++x)
            if (ColourShare(shot, Rect{x, y, 1, 1}, face) > 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

std::string MakeHome(const CTestFolder& folder)
{
    const std::string home = folder.File("home");
    fs::create_directories(home);
    return home;
}

StartedProgram StartProgram(UserDesk& desk, const CTestFolder& folder, std::vector<std::string> env)
{
    StartedProgram started;
    started.pid = desk.Launch("program", std::move(env));
    if (started.pid <= 0) return started.error = "the program did not start", started;
    started.main = desk.WaitForMainWindow(started.pid);
    if (started.main.empty())
        return started.error = "no main window: " + ReadText(folder.File("program.txt")) + "\n" + desk.WhyStuck(started.pid, "program"),
               started;
    started.window = desk.Geometry(started.main);
    return started;
}

StartedProgram StartWithCanvas(UserDesk& desk, const CTestFolder& folder, const std::string& home)
{
    StartedProgram started =
        StartProgram(desk, folder, home.empty() ? std::vector<std::string>{} : std::vector<std::string>{"HOME=" + home});
    if (!started.error.empty()) return started;
    const QImage empty = desk.SettledShot("empty", started.window);
    started.viewLeft = ViewLeft(empty, started.window);
    started.canvas = FindCanvas(empty, started.window);
    if (started.canvas.w < 200 || started.canvas.h < 200) started.error = "no canvas found on the screen";
    return started;
}

bool HoldToolGroup(UserDesk& desk, const Rect& window, int column, int row, const std::string& shot, int listHeight,
                   QImage* before)
{
    const int groupX = window.x + 16 + column * 28, groupY = window.y + 54 + row * 28;
    const QImage beforeMenu = desk.Shot(shot);
    if (before) *before = beforeMenu;
    desk.Xdo({"mousemove", std::to_string(groupX), std::to_string(groupY), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
    return Eventually([&] { return ChangedShare(beforeMenu, desk.Shot(shot), Rect{groupX + 16, groupY - 8, 200, listHeight}) > 0.1; },
                      30000);
}

std::vector<QImage> GifFramesByGiflib(const std::string& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    std::vector<QImage> frames;
    if (!gif) return frames;
    if (DGifSlurp(gif) == GIF_OK) {
        QImage canvas(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
        canvas.fill(0);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            GraphicsControlBlock gcb{};
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            DGifSavedExtensionToGCB(gif, i, &gcb);
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            const GifImageDesc& d = image.ImageDesc;
            for (int y = 0; map && y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const int index = image.RasterBits[y * d.Width + x];
                    if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                    if (d.Left + x < canvas.width() && d.Top + y < canvas.height())
                        canvas.setPixel(d.Left + x, d.Top + y, qRgb(map->Colors[index].Red, map->Colors[index].Green, map->Colors[index].Blue));
                }
            frames.push_back(canvas.copy());
            if (gcb.DisposalMode == DISPOSE_BACKGROUND)
                for (int y = std::max(d.Top, 0); y < std::min(d.Top + d.Height, canvas.height()); ++y)
                    for (int x = std::max(d.Left, 0); x < std::min(d.Left + d.Width, canvas.width()); ++x) canvas.setPixel(x, y, 0);
        }
    }
    DGifCloseFile(gif, &error);
    return frames;
}

bool SaveGifAs(UserDesk& desk, const std::string& main, const std::string& name)
{
    if (!desk.OpenMenu(main, {"alt+f", "e"})) return false;
    desk.MoreKeys({"g"});
    return desk.ChooseFile("Save as gif  animation", name);
}

bool WaitForGifFrames(const std::string& gif, std::vector<QImage>& frames, std::size_t least,
                      std::size_t most, int timeoutMs)
{
    return Eventually([&] {
        frames = fs::exists(gif) ? GifFramesByGiflib(gif) : std::vector<QImage>{};
        return frames.size() >= least && frames.size() <= most;
    }, timeoutMs);
}

std::string Describe(const Rect& r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

void StartWithStripedPictureSelected(UserDesk& desk, CTestFolder& folder, StripedPictureDesk& out)
{
    out.home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + out.home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    out.main = started.main;
    const std::string& main = out.main;
    out.window = started.window;
    const Rect window = out.window;
    const QImage empty = desk.SettledShot("empty", window);
    out.viewLeft = ViewLeft(empty, window);
    out.canvas = FindCanvas(empty, window);
    const Rect canvas = out.canvas;
    ASSERT_GE(canvas.w, 200) << "no canvas found on the screen";

    const int side = 256;
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, ((x / 16) % 2) ^ ((y / 16) % 2) ? qRgb(0xE0, 0x30, 0x10) : qRgb(0x20, 0xB0, 0xF0));
    const std::string path = folder.File("stripes.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    ASSERT_TRUE(desk.InsertPicture(main, path));
    desk.SettledShot("picture", window, 15000, &empty);
    // The picture fills the canvas: a click in its middle selects it.
    desk.Click(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    out.selected = desk.SettledShot("selected", window);
}

testing::AssertionResult ConfirmKeyframesSetup(UserDesk& desk, const std::string& shot, const std::vector<std::string>& keys)
{
    const std::string setup = desk.WaitForWindow("^Keyframes Setup$", 30000);
    if (setup.empty()) {
        // Whether the choice brought some other window, or nothing at all, tells a lost key from
        // a choice the program refused.
        const std::vector<std::string> mains = desk.Windows(" - Vexaloom$");
        const pid_t pid = mains.empty() ? 0 : desk.PidOf(mains.front());
        return testing::AssertionFailure() << "no \"Keyframes Setup\" within 30 s; "
                                           << (pid > 0 ? desk.WhyStuck(pid, "keyframes-setup") : std::string("no main window"));
    }
    if (!shot.empty()) desk.SettledShot(shot, desk.Geometry(setup));
    desk.Keys(setup, keys);
    const bool gone = Eventually([&] { return desk.Windows("^Keyframes Setup$").empty(); }, 30000);
    EXPECT_TRUE(gone && MainWindowEnabledAgain(desk)) << "the main window did not come back enabled after Keyframes Setup";
    return testing::AssertionSuccess();
}

Rect MenuBarOf(const Rect& main) { return Rect{main.x, main.y, std::min(main.w, 600), 20}; }

bool MainWindowEnabledAgain(UserDesk& desk)
{
    // The program enables its main window again once a modal dialog's work is done; a click or a
    // key sent before is lost, as a user's would be. Its menu bar shows when: the names are grey
    // while a dialog holds the window.
    const std::vector<std::string> mains = desk.Windows(" - Vexaloom$");
    if (mains.empty()) return false;
    const Rect main = desk.ScreenGeometry(mains.front());
    const Rect menuBar = MenuBarOf(main);
    return Eventually([&] { return DarkShare(desk.Shot("main-enabled"), menuBar) > 0.02; }, 30000);
}

testing::AssertionResult MenuMissed(UserDesk& desk, const std::string& main)
{
    const pid_t pid = desk.PidOf(main);
    return testing::AssertionFailure() << "no menu opened after \"" << desk.menuKeyMissed << "\"; "
                                       << (pid > 0 ? desk.WhyStuck(pid, "menu") : std::string("no main window"));
}

testing::AssertionResult ChooseFormEffect(UserDesk& desk, const std::string& main, int downs, const std::string& menuShot,
                                          const std::vector<std::string>& setupKeys)
{
    if (!desk.OpenMenu(main, {"alt+c", "Down Right"})) return MenuMissed(desk, main);
    std::vector<std::string> keys(static_cast<std::size_t>(downs), "Down");
    if (!menuShot.empty()) {
        desk.MoreKeys(keys);
        desk.Shot(menuShot);
        keys.clear();
    }
    keys.push_back("Return");
    desk.MoreKeys(keys);
    return ConfirmKeyframesSetup(desk, {}, setupKeys);
}

bool OpenEffectSubmenu(UserDesk& desk, const std::string& main, int downs)
{
    if (!desk.OpenMenu(main, {"alt+c"})) return false;
    desk.MoreKeys(std::vector<std::string>(static_cast<std::size_t>(downs), "Down"));
    const size_t open = desk.VisibleWindowsOf(main).size();
    desk.MoreKeys({"Right"});
    return Eventually([&] { return desk.VisibleWindowsOf(main).size() > open; }, 30000);
}

void PlayAWhile(UserDesk& desk, const std::string& main, const std::string& shot, int playMs, int stopMs)
{
    desk.Keys(main, {"F5"});
    {
        // How long it plays is the user's choice, not a wait for the program.
        DeskWorking pause(DeskWork::FixedPause);
        std::this_thread::sleep_for(std::chrono::milliseconds(playMs));
    }
    const QImage playing = desk.Shot(shot);
    desk.Keys(main, {"F5"});
    // At rest once the window is still, for at most stopMs.
    desk.StillShot(shot + "-stopped", desk.Geometry(main), playing, stopMs);
}

bool ExportGif(UserDesk& desk, const std::string& main, const std::string& home, const std::string& name)
{
    if (!SaveGifAs(desk, main, name)) return false;
    const std::string gif = home + "/" + name + ".GIF";
    return Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 1000; }, 60000);
}

bool WritePreviewProject(const CTestFolder& folder, const std::string& path, int delay)
{
    return WriteNewProject(path, [&](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 320;
        scene.GetProjectSet().canvasHeight = 240;
        CFrameList* frames = scene.GetFrameList();
        frames->InsertBlankFrame(1);
        frames->InsertBlankFrame(2);
        bool placed = true;
        for (int i = 0; i < 3; ++i) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(qRgb(0xFF, 0xFF, 0xFF));
            for (int y = 60; y < 180; ++y)
                for (int x = 20 + i * 90; x < 120 + i * 90; ++x) picture.setPixel(x, y, kPreviewSquares[i]);
            const std::string file = folder.File("square" + std::to_string(i) + ".png");
            placed = placed && picture.save(QString::fromStdString(file)) && CreateImageObjectFromFile(file, i, i + 1, RECT{});
            CFrameInfo info = frames->GetAt(i)->GetInfo();
            info.delay = delay;
            frames->GetAt(i)->SetInfo(info);
        }
        return placed;
    });
}

std::string StartWithSquaresProject(UserDesk& desk, const CTestFolder& folder)
{
    const std::string project = folder.File("squares.anb");
    EXPECT_TRUE(WritePreviewProject(folder, project));
    const StartedProgram started = StartProgram(desk, folder);
    EXPECT_TRUE(started.error.empty()) << started.error;
    if (!started.error.empty()) return {};
    const std::string& main = started.main;
    if (!desk.OpenProject(main, project)) {
        ADD_FAILURE() << "the Open dialog did not take the project";
        return {};
    }
    if (!desk.WaitForName(main, "squares.anb - Vexaloom", 30000)) {
        ADD_FAILURE() << desk.Name(main);
        return {};
    }
    return main;
}

}  // namespace new_user

// A new user's sessions with the real program: the `vexaloom` binary started with its own
// profile folder on an X server of 1280 x 1024 x 24, driven only by real pointer and key input
// (xdotool) and judged as the user sees it: screenshots of the screen (read through the X connection),
// the window's title and geometry, and the files the program writes. The screenshots worth
// looking at are kept as "<$VEXALOOM_KEEP_SCREENSHOT>-<name>.png" when that variable is set.
//
// There is no window manager: windows are moved and resized through the X server as a window
// manager would, and the keyboard goes to the window under the pointer.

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
#include "model/FrameOperations.h"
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
#include "platform/TestFolder.h"
#include "platform/Wnd.h"
#include "platform/tests/ChildProcess.h"
#include "shell/tests/DeskPatternWindow.h"
#include "shell/tests/DeskScreen.h"
#include "shell/tests/DeskSelection.h"

#include <gtest/gtest.h>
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

namespace {

using namespace child_process;
namespace fs = std::filesystem;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Eventually(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The patterns used here: "^name$", "^start" and "end$".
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

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

bool ClearlyDiffers(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60;
}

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

// Of the pixels of `r` (screen coordinates), the share that differs clearly between two shots.
// A pixel outside the shots counts as unchanged.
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

// The box around the pixels of `r` that differ clearly between two shots of one size; empty
// when none do.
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

// Whether `a` and `b` differ over `r` at most by a text caret blinking: a field with the
// keyboard would never look settled otherwise.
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

// Of the pixels of `r`, the share close to `colour` (0xRRGGBB); a pixel outside the shot is not.
double ColourShare(const QImage& shot, Rect r, QRgb colour)
{
    if (r.w <= 0 || r.h <= 0) return 0.0;
    const Pixels pixels(shot);
    int x0, x1, y0, y1;
    pixels.Clip(r, x0, x1, y0, y1);
    long near = 0;
    for (int y = y0; y < y1; ++y) {
        const QRgb* row = pixels.Row(y);
        for (int x = x0; x < x1; ++x)
            if (Near(row[x], colour, 40)) ++near;
    }
    return static_cast<double>(near) / (static_cast<double>(r.w) * r.h);
}

// The box around the pixels of `r` whose channels differ from `colour` by at most `tolerance`
// in all (0: the colour exactly); empty when there are none.
Rect ColourBox(const QImage& shot, const Rect& r, QRgb colour, int tolerance = 39)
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

// One user at one X server: the program's processes, the input and the screenshots.
class UserDesk {
public:
    explicit UserDesk(const CTestFolder& folder) : m_folder(folder) {}
    ~UserDesk()
    {
        for (pid_t pid : m_programs)
            if (pid > 0 && ::kill(pid, 0) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
    }

    // Empty when the desk is ready; else why the test cannot run here.
    std::string Open(int display)
    {
        m_xdotool = FindProgram("xdotool");
        if (FindProgram("Xvfb").empty() || m_xdotool.empty())
            return "Xvfb and xdotool run the user's session; one of them is missing";
        if (!m_server.Start(display, "1280x1024x24")) return "Xvfb did not start";
        fs::create_directories(Config());
        // These users turned the objects wizard off in an earlier session, so that drawing a
        // shape asks nothing; the wizards' session turns it on again.
        fs::create_directories(UserFolder());
        std::ofstream(UserFolder() + "/VLM.ini") << ReadText(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini")
                                                 << "[After Create Wizard]\nNever Ask=1\n";
        return {};
    }

    // The folder given to the program as $XDG_CONFIG_HOME, and its own folder in there.
    std::string Config() const { return m_folder.File("config"); }
    std::string UserFolder() const { return Config() + "/vexaloom"; }
    // The X display the desk's programs show on.
    std::string DisplayName() const { return m_server.Name(); }

    // Starts the program as the README's run command does, with its output in `name`.txt.
    pid_t Launch(const std::string& name, std::vector<std::string> env = {})
    {
        // The program's own leak report is left to the unit tests: its exit code is judged here.
        env.insert(env.end(), {"XDG_CONFIG_HOME=" + Config(), "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0"});
        // Start-up ends in the sample list; the sessions about other things go straight on.
        if (!showStartDialog) env.push_back("VEXALOOM_TEST_NO_START_DIALOG=1");
        const pid_t pid = Spawn({VEXALOOM_PROGRAM_PATH}, Env(env), m_folder.File(name + ".txt"), m_folder.File(name + ".txt"));
        m_programs.push_back(pid);
        return pid;
    }

    // Whether started programs show the Load Sample dialog at the end of start-up.
    bool showStartDialog = false;

    // File > New (Ctrl+N) answered as a user who keeps the settings: Escape on "Project Setup".
    bool NewProject(const std::string& main)
    {
        Keys(main, {"ctrl+n"});
        const std::string setup = WaitForWindow("^Project Setup$", 30000);
        if (setup.empty()) return false;
        Keys(setup, {"Escape"});
        return Eventually([&] { return Windows("^Project Setup$").empty(); }, 30000);
    }

    // Runs xdotool; its standard output.
    std::string Xdo(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {m_xdotool};
        all.insert(all.end(), args.begin(), args.end());
        const std::string out = m_folder.File("xdotool.txt");
        const pid_t pid = Spawn(all, Env({}), out, m_folder.File("xdotool-err.txt"));
        if (pid <= 0 || WaitFor(pid, 30000) == -2) return {};
        return ReadText(out);
    }

    // Runs another X client (xsetroot) on this desk; whether it exited with 0.
    bool Run(const std::vector<std::string>& args)
    {
        const pid_t pid = Spawn(args, Env({}), m_folder.File("run.txt"), m_folder.File("run.txt"));
        return pid > 0 && WaitFor(pid, 30000) == 0;
    }

    // The visible windows whose name matches the pattern, optionally of one process. xdotool
    // also matches the class ("Vexaloom"), so each name is read back and matched again. Menus,
    // completion lists and tooltips are left out: the toolkit names a window that has no title
    // of its own after the program, so an open menu or a file dialog's closing completion list
    // is a "Vexaloom" window too, and a message box looked for by that name must not be one.
    std::vector<std::string> Windows(const std::string& pattern, pid_t pid = 0)
    {
        std::vector<std::string> args = {"search", "--onlyvisible"};
        if (pid > 0) args.insert(args.end(), {"--pid", std::to_string(pid)});
        args.insert(args.end(), {"--name", pattern});
        std::istringstream lines(Xdo(args));
        std::vector<std::string> ids;
        for (std::string id; lines >> id;)
            if (NameMatches(Name(id), pattern) && !IsPopup(id)) ids.push_back(id);
        return ids;
    }

    // A window the window manager never sees (override-redirect): a menu, a popup list or a tooltip.
    bool IsPopup(const std::string& window)
    {
        static const std::string xwininfo = FindProgram("xwininfo");
        if (xwininfo.empty()) return false;
        const std::string out = m_folder.File("xwininfo-popup.txt");
        const pid_t pid = Spawn({xwininfo, "-id", window}, Env({}), out, m_folder.File("xwininfo-err.txt"));
        if (pid <= 0 || WaitFor(pid, 30000) != 0) return false;
        return ReadText(out).find("Override Redirect State: yes") != std::string::npos;
    }

    std::string WaitForWindow(const std::string& pattern, int timeoutMs, pid_t pid = 0)
    {
        std::string found;
        Eventually([&] {
            const auto ids = Windows(pattern, pid);
            if (!ids.empty()) found = ids.front();
            return !found.empty();
        }, timeoutMs);
        return found;
    }

    std::string Name(const std::string& window)
    {
        std::string name = Xdo({"getwindowname", window});
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        return name;
    }

    bool WaitForName(const std::string& window, const std::string& name, int timeoutMs)
    {
        return Eventually([&] { return Name(window) == name; }, timeoutMs);
    }

    Rect Geometry(const std::string& window)
    {
        Rect r;
        std::istringstream lines(Xdo({"getwindowgeometry", "--shell", window}));
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X") r.x = value;
            if (key == "Y") r.y = value;
            if (key == "WIDTH") r.w = value;
            if (key == "HEIGHT") r.h = value;
        }
        return r;
    }

    // The whole screen as the user sees it, kept as `name`.png in the test folder.
    QImage Shot(const std::string& name, const Rect& part = {})
    {
        QImage image = m_screen.Grab(m_server.Name(), part.x, part.y, part.w, part.h);
        if (!image.isNull()) m_shots[name] = image;
        return image;
    }

    // A shot taken once the window has been painted to its bottom right corner (its status bar
    // after a resize) and the screen has stopped changing within `area`. After input that must
    // change the screen, `before` is the shot from before it: a loaded program may not have
    // read the input yet, and an unchanged screen then only looks settled, so the shot waits
    // for `area` to differ from it first (for at most 30 s; the caller judges what came).
    QImage SettledShot(const std::string& name, Rect area, int timeoutMs = 15000, const QImage* before = nullptr)
    {
        QImage last;
        Eventually([&] {
            last = Shot(name);
            if (last.isNull()) return false;
            if (before && ChangedShare(*before, last, area) == 0.0) return false;
            // A window's bottom right is its light status bar once it has painted. The whole
            // screen's corner is the bare root window, which stays black: nothing to wait for.
            if (area.x <= 0 && area.y <= 0 && area.x + area.w >= last.width() && area.y + area.h >= last.height()) return true;
            const int x = std::min(area.x + area.w - 40, last.width() - 1), y = std::min(area.y + area.h - 6, last.height() - 1);
            return x < 0 || y < 0 || qGray(last.pixel(x, y)) > 100;
        }, 30000);
        Eventually([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QImage next = Shot(name);
            const bool same = !next.isNull() && OnlyACaretBlinked(last, next, area);
            last = next;
            return same;
        }, timeoutMs);
        return last;
    }

    // A settled shot that shows what the check needs: a loaded program can rest a while (a
    // filter computing its preview) before it paints the result, so the screen looks settled
    // before the awaited change; shots settle again until `shows` holds (for at most
    // `timeoutMs`; the caller judges what came).
    QImage SettledShotShowing(const std::string& name, Rect area, const std::function<bool(const QImage&)>& shows,
                              const QImage* before = nullptr, int timeoutMs = 60000)
    {
        QImage last;
        Eventually([&] {
            last = SettledShot(name, area, 15000, before);
            return shows(last);
        }, timeoutMs);
        return last;
    }

    // Keys go to the window given the focus, as a window manager gives it to the window the
    // user works in; the pointer rests over it.
    void Keys(const std::string& window, const std::vector<std::string>& keys)
    {
        const Rect over = Geometry(window);
        std::vector<std::string> args = {"mousemove", std::to_string(over.x + over.w / 2), std::to_string(over.y + over.h / 2),
                                         "windowfocus", window, "sleep", "0.1", "key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        Xdo(args);
    }

    // Keys to whatever has the keyboard now (an open menu holds it).
    void MoreKeys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"key", "--delay", "120"};
        args.insert(args.end(), keys.begin(), keys.end());
        Xdo(args);
    }

    // The windows of the process that owns `window` that are on the screen: its main window,
    // its dialogs, each open menu and any tooltip.
    std::set<std::string> VisibleWindowsOf(const std::string& window)
    {
        std::string pid = Xdo({"getwindowpid", window});
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
        std::set<std::string> ids;
        if (pid.empty()) return ids;
        std::istringstream lines(Xdo({"search", "--onlyvisible", "--pid", pid, "--name", ""}));
        for (std::string id; lines >> id;) ids.insert(id);
        return ids;
    }

    // Opens a menu path from `window`: every key opens one more menu (Alt+F, then a submenu's
    // letter or Right). A key that arrives before the menu it is meant for is open goes to the
    // window below and is lost, so each key waits until a window that was not there before (the
    // menu) is on the screen; a tooltip that goes away meanwhile does not count. The item itself
    // is chosen by the caller with MoreKeys.
    // The key after which OpenMenu saw no new menu, for the failure message.
    std::string menuKeyMissed;

    bool OpenMenu(const std::string& window, const std::vector<std::string>& keys)
    {
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::set<std::string> before = VisibleWindowsOf(window);
            auto opened = [&](int timeoutMs) {
                return Eventually([&] {
                    for (const std::string& id : VisibleWindowsOf(window))
                        if (!before.count(id)) return true;
                    return false;
                }, timeoutMs);
            };
            if (i == 0) {
                Keys(window, {keys[i]});
            } else {
                // "Down Right": keys that move within the open menu before the one that opens the next.
                std::vector<std::string> words;
                std::istringstream split(keys[i]);
                for (std::string word; split >> word;) words.push_back(word);
                MoreKeys(words);
            }
            if (!opened(30000)) {
                menuKeyMissed = keys[i];
                return false;
            }
        }
        return true;
    }

    // A press at the first point, moves through the others with the button down, the release
    // at the last one.
    void Drag(const std::vector<std::pair<int, int>>& points)
    {
        std::vector<std::string> words;
        auto move = [&](const std::pair<int, int>& p) {
            for (const std::string& w : {std::string("mousemove"), std::to_string(p.first), std::to_string(p.second),
                                         std::string("sleep"), std::string("0.08")})
                words.push_back(w);
        };
        move(points.front());
        for (const char* w : {"mousedown", "1", "sleep", "0.15"}) words.push_back(w);
        for (size_t i = 1; i < points.size(); ++i) move(points[i]);
        for (const char* w : {"sleep", "0.15", "mouseup", "1", "sleep", "0.1"}) words.push_back(w);
        Xdo(words);
    }

    void Click(int x, int y) { Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"}); }
    void Click(const std::pair<int, int>& p) { Click(p.first, p.second); }

    // File > Open (Ctrl+O) with `path` typed into its dialog; false when the dialog did not take it.
    bool OpenProject(const std::string& main, const std::string& path)
    {
        Keys(main, {"ctrl+o"});
        return ChooseFile("Open", path);
    }

    // Ctrl+I with the picture file `path` typed into the "Image File" dialog: the picture as a new
    // frame. False when the dialog did not take it.
    bool InsertPicture(const std::string& main, const std::string& path)
    {
        Keys(main, {"ctrl+i"});
        return ChooseFile("Image File", path);
    }

    // File > Save As (Alt+F, A) with `path` typed into its dialog; false when the menu or the
    // dialog did not take it.
    bool SaveAs(const std::string& main, const std::string& path)
    {
        if (!OpenMenu(main, {"alt+f"})) return false;
        MoreKeys({"a"});
        return ChooseFile("Save As", path);
    }

    // File > Exit (Alt+F, X); false when the File menu did not open.
    bool ChooseExit(const std::string& main)
    {
        if (!OpenMenu(main, {"alt+f"})) return false;
        MoreKeys({"x"});
        return true;
    }

    // File > Exit on a changed project, answered "No" in the box that asks whether to save it;
    // false when the menu or the box did not come.
    bool ExitWithoutSaving(const std::string& main, pid_t pid)
    {
        if (!ChooseExit(main)) return false;
        if (!Eventually([&] { return !Windows("^Vexaloom$", pid).empty(); }, 60000)) return false;
        Keys(Windows("^Vexaloom$", pid).front(), {"n"});
        return true;
    }

    // Under a window manager the keyboard goes to the window it activates: the window is
    // activated, and with `untilActive` the wait goes on until the manager reports it active.
    void Activate(const std::string& window, bool untilActive = false)
    {
        Xdo({"windowactivate", "--sync", window});
        if (untilActive) Eventually([&] { return Xdo({"getactivewindow"}).find(window) != std::string::npos; }, 15000);
    }

    // Waits, after a name was typed into a file dialog, until its completion list is closed or
    // has stopped changing: the list follows the typed name as the folder is read, and a Return
    // that came while it changed would go to an entry. A list that stays (the name is that of a
    // file there) takes Return as the dialog does.
    void ListSettled(const std::string& dialog, const std::set<std::string>& shown)
    {
        std::set<std::string> last;
        auto since = std::chrono::steady_clock::now();
        Eventually([&] {
            std::set<std::string> now = VisibleWindowsOf(dialog);
            bool extra = false;
            for (const std::string& id : now) extra = extra || !shown.count(id);
            if (!extra) return true;
            if (now != last) {
                last = std::move(now);
                since = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(1500);
        }, 10000);
    }

    // Types into the file dialog that `open` brings up, titled `title`, and accepts it. A title
    // starting with "^" is a pattern (for titles with characters xdotool takes as regex ones).
    bool ChooseFile(const std::string& title, const std::string& path)
    {
        const std::string pattern = !title.empty() && title.front() == '^' ? title : "^" + title + "$";
        const std::string dialog = WaitForWindow(pattern, 30000);
        if (dialog.empty()) return false;
        const Rect r = Geometry(dialog);
        const std::set<std::string> shown = VisibleWindowsOf(dialog);
        std::string pid = Xdo({"getwindowpid", dialog});
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
        // The dialog goes before its completion list does, and the list holds the keyboard until
        // it has gone too: keys typed in between would be lost to it.
        auto closed = [&] {
            if (!Eventually([&] { return Windows(pattern).empty(); }, 20000)) return false;
            Eventually([&] {
                std::istringstream lines(Xdo({"search", "--onlyvisible", "--pid", pid, "--name", ""}));
                for (std::string id; lines >> id;)
                    if (!shown.count(id) && IsPopup(id)) return false;
                return true;
            }, 10000);
            return true;
        };
        Xdo({"mousemove", std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2), "windowfocus", dialog, "sleep", "0.3",
             "type", "--delay", "15", path});
        // While the name is typed the dialog may list the folders that complete it; Return would
        // go to that list. The list closes once the typed name matches nothing.
        ListSettled(dialog, shown);
        Xdo({"key", "Return"});
        if (closed()) return true;
        // A dialog still reading its folder when the name was typed may have emptied the name
        // field once the folder came in; the user sees the empty field and types the name again.
        Xdo({"windowfocus", dialog, "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "15", path});
        ListSettled(dialog, shown);
        Xdo({"key", "Return"});
        if (closed()) return true;
        Shot("choose-file-failed");
        Keep({"choose-file-failed"});
        return false;
    }

    // Starts openbox, with its default settings, as the window manager of this desk; empty when
    // it manages the screen, else why not.
    std::string StartWindowManager()
    {
        const std::string openbox = FindProgram("openbox"), xprop = FindProgram("xprop");
        if (openbox.empty() || xprop.empty()) return "openbox and xprop run the window manager; one of them is missing";
        fs::create_directories(m_folder.File("openbox"));
        const pid_t pid = Spawn({openbox, "--sm-disable"}, Env({"XDG_CONFIG_HOME=" + m_folder.File("openbox")}),
                                m_folder.File("openbox.txt"), m_folder.File("openbox.txt"));
        if (pid <= 0) return "openbox did not start";
        m_programs.push_back(pid);
        m_xprop = xprop;
        if (!Eventually([&] { return Property("-root", "_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; },
                        30000))
            return "openbox did not take the screen: " + ReadText(m_folder.File("openbox.txt"));
        return {};
    }

    // xprop's line for one property of a window ("-root" for the root window).
    std::string Property(const std::string& window, const std::string& name)
    {
        const std::string out = m_folder.File("xprop.txt");
        std::vector<std::string> args = {m_xprop};
        if (window == "-root") args.push_back("-root");
        else args.insert(args.end(), {"-id", window});
        args.push_back(name);
        const pid_t pid = Spawn(args, Env({}), out, m_folder.File("xprop-err.txt"));
        if (pid <= 0 || WaitFor(pid, 30000) != 0) return {};
        return ReadText(out);
    }

    // The window's place and size on the screen as xwininfo reads them: under a window manager
    // xdotool counts the frame's offset into a framed window's place.
    Rect ScreenGeometry(const std::string& window)
    {
        Rect r;
        const std::string out = m_folder.File("xwininfo.txt");
        const pid_t pid = Spawn({FindProgram("xwininfo"), "-id", window}, Env({}), out, m_folder.File("xwininfo-err.txt"));
        if (pid <= 0 || WaitFor(pid, 30000) != 0) return r;
        std::istringstream lines(ReadText(out));
        for (std::string line; std::getline(lines, line);) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const int value = std::atoi(line.c_str() + colon + 1);
            if (line.find("Absolute upper-left X") != std::string::npos) r.x = value;
            if (line.find("Absolute upper-left Y") != std::string::npos) r.y = value;
            if (line.find("  Width") == 0) r.w = value;
            if (line.find("  Height") == 0) r.h = value;
        }
        return r;
    }

    // The window's geometry once a window manager has placed it: the same in two readings.
    Rect PlacedGeometry(const std::string& window)
    {
        Rect last = ScreenGeometry(window);
        Eventually([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const Rect now = ScreenGeometry(window);
            const bool same = now.x == last.x && now.y == last.y && now.w == last.w && now.h == last.h;
            last = now;
            return same;
        }, 15000);
        return last;
    }

    // The window's rectangle with the frame the window manager put around it.
    Rect OuterGeometry(const std::string& window)
    {
        const Rect r = ScreenGeometry(window);
        const std::string extents = Property(window, "_NET_FRAME_EXTENTS");
        int left = 0, right = 0, top = 0, bottom = 0;
        const auto eq = extents.find('=');
        if (eq != std::string::npos) std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
        return Rect{r.x - left, r.y - top, r.w + left + right, r.h + top + bottom};
    }

    // Waits for the splash to have closed and the main window to be there; its id.
    std::string WaitForMainWindow(pid_t pid)
    {
        const std::string main = WaitForWindow(" - Vexaloom$", 90000, pid);
        Eventually([&] { return Windows("^Vexaloom$", pid).empty(); }, 30000);
        return main;
    }

    // The text the desk's programs offer as the X selection `which` ("PRIMARY": the text
    // selected last; "CLIPBOARD": the text copied last); empty when there is none.
    std::string Selection(const std::string& which) { return ReadDeskSelection(m_server.Name(), which); }

    void Keep(const std::vector<std::string>& names) const
    {
        const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT");
        if (!keep) return;
        for (const std::string& name : names)
            if (const auto shot = m_shots.find(name); shot != m_shots.end())
                shot->second.save(QString::fromStdString(std::string(keep) + "-" + name + ".png"));
    }

private:
    // Every program of the desk sees the desk's display, and a home of its own unless the
    // session gives one: sessions run side by side, and nothing a program keeps in its home
    // (file dialogs' last folders, toolkit settings) may reach another session.
    std::vector<std::string> Env(std::vector<std::string> more) const
    {
        more.push_back("DISPLAY=" + m_server.Name());
        const bool ownHome = std::any_of(more.begin(), more.end(), [](const std::string& e) { return e.rfind("HOME=", 0) == 0; });
        if (!ownHome) {
            fs::create_directories(m_folder.File("home"));
            more.push_back("HOME=" + m_folder.File("home"));
        }
        // Caches (Mesa's compiled shaders) are safe to share and costly to fill again.
        if (!std::getenv("XDG_CACHE_HOME") && std::getenv("HOME"))
            more.push_back("XDG_CACHE_HOME=" + std::string(std::getenv("HOME")) + "/.cache");
        return more;
    }

    const CTestFolder& m_folder;
    XvfbServer m_server;
    DeskScreen m_screen;
    // The last shot of each name, for Keep.
    std::map<std::string, QImage> m_shots;
    std::string m_xdotool, m_xprop;
    std::vector<pid_t> m_programs;
};

// The "[section]" entry `key` of the profile file.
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

// The size of the first pane that a splitter's profile entry "-1 a -1 b" holds.
int FirstPaneSize(const std::string& profile)
{
    int a = 0, size = -1;
    std::sscanf(ProfileValue(profile, "SplitterWnd6", "Panes_0").c_str(), "%d %d", &a, &size);
    return size;
}

// The program's exit code after it was told to exit: 0, or a failure with its output (`log`.txt).
testing::AssertionResult ExitedWithZero(pid_t pid, const CTestFolder& folder, const std::string& log = "program")
{
    const int code = WaitFor(pid, 60000);
    if (code == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "exit code " << code << ": " << ReadText(folder.File(log + ".txt"));
}

}  // namespace

// The first start: the splash and its progress lines, the main window with its parts, the Effect
// menu, Save As, New, Open and the recent files with the title following, F9, the window and
// its panes brought back at the next start, the default layout, and a second copy refused.
TEST(NewUserRun, StartUpFilesLayoutAndASecondCopy)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(440); !skip.empty()) GTEST_SKIP() << skip;
    const std::string profile = desk.UserFolder() + "/VLM.ini";
    const pid_t first = desk.Launch("first");
    ASSERT_GT(first, 0);

    // The splash comes first and tells how far start-up has come, in its bottom line: only that
    // line is taken while it changes, as often as the screen can be read, and the whole screen
    // each time a new line shows; the last of those is kept. How many of the lines a reader of
    // the screen catches depends on how fast start-up runs against the reads (on a loaded or a
    // fast machine only the last one may be seen): the lines in their order are the in-process
    // start-up test's; here a progress line must show on the splash.
    const std::string splash = desk.WaitForWindow("^Vexaloom$", 90000, first);
    ASSERT_FALSE(splash.empty()) << "no splash: " << ReadText(folder.File("first.txt"));
    const Rect box = desk.Geometry(splash);
    ASSERT_GE(box.w, 100);
    ASSERT_GE(box.h, 40);
    const Rect strip{box.x + 3, box.y + box.h - 18, box.w - 6, 18};
    std::vector<QImage> lines;
    int shots = 0, blank = 0;
    Eventually([&] {
        const QImage line = desk.Shot("splash-line", strip);
        if (line.isNull()) return false;
        ++shots;
        // Light text over the dark picture; none while the main window comes up over the splash
        // (it is raised again) and once it has gone.
        if (ColourShare(line, Rect{0, 0, line.width(), line.height()}, qRgb(255, 255, 255)) < 0.01)
            return ++blank % 5 == 0 && desk.Windows("^Vexaloom$", first).empty();
        if (lines.empty() || lines.back() != line) {
            lines.push_back(line);
            desk.Shot("splash");
        }
        return false;
    }, 60000);
    EXPECT_GE(lines.size(), 1u) << "the splash showed no progress line in " << shots << " shots";

    const std::string main = desk.WaitForMainWindow(first);
    ASSERT_FALSE(main.empty()) << ReadText(folder.File("first.txt"));
    EXPECT_EQ(desk.Name(main), "Untitled - Vexaloom");
    Rect window = desk.Geometry(main);
    EXPECT_GE(window.w, 800);
    EXPECT_GE(window.h, 600);
    EXPECT_GE(window.x, 0);
    EXPECT_LE(window.x + window.w, 1280);
    const QImage started = desk.SettledShot("main", window);
    ASSERT_FALSE(started.isNull());

    // The Effect menu (Alt+C) and, below Key Frame Effect, its first submenu, the 2D form effects.
    desk.Keys(main, {"alt+c"});
    const QImage menu = desk.SettledShot("effect-menu0", window, 15000, &started);
    desk.MoreKeys({"Down", "Right"});
    const QImage submenu = desk.SettledShotShowing(
        "effect-menu", window, [&](const QImage& shot) { return ChangedShare(menu, shot, window) > 0.0005; }, &menu);
    EXPECT_GT(ChangedShare(started, menu, window), 0.005) << "Alt+C opened no menu";
    EXPECT_GT(ChangedShare(menu, submenu, window), 0.0005) << "the 2D Form Effect submenu did not open";
    desk.MoreKeys({"Escape", "Escape", "Escape"});

    // Save As writes the project; the title follows the file.
    const std::string docs = folder.File("docs");
    fs::create_directories(docs);
    const std::string saved = docs + "/first.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    EXPECT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 30000));
    EXPECT_TRUE(desk.WaitForName(main, "first.anb - Vexaloom", 30000)) << desk.Name(main);

    // New, then the recent file from the File menu, then New and Open.
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"}));
    desk.SettledShot("file-menu", window);
    desk.MoreKeys({"1"});
    EXPECT_TRUE(desk.WaitForName(main, "first.anb - Vexaloom", 30000)) << "the recent file did not open: " << desk.Name(main);
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(desk.OpenProject(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "first.anb - Vexaloom", 30000)) << desk.Name(main);

    // F9 hides the lower pane (the frame bar) and shows it again.
    const Rect lower{window.x + 260, window.y + window.h - 150, window.w - 280, 100};
    const QImage withPane = desk.SettledShot("pane-shown", window);
    desk.Keys(main, {"F9"});
    const QImage hidden = desk.SettledShotShowing(
        "pane-hidden", window, [&](const QImage& shot) { return ChangedShare(withPane, shot, lower) > 0.2; }, &withPane);
    EXPECT_GT(ChangedShare(withPane, hidden, lower), 0.2) << "F9 did not hide the lower pane";
    desk.Keys(main, {"F9"});
    const QImage shownAgain = desk.SettledShotShowing(
        "pane-shown-again", window, [&](const QImage& shot) { return ChangedShare(withPane, shot, lower) < 0.02; }, &hidden);
    EXPECT_LT(ChangedShare(withPane, shownAgain, lower), 0.02) << "F9 did not bring the lower pane back";

    // The bar between the editor and the lower pane dragged 80 pixels up, then the window moved
    // and resized; all of it comes back at the next start.
    const int barY = window.y + 541, barX = window.x + 700;
    desk.Drag({{barX, barY}, {barX, barY - 30}, {barX, barY - 60}, {barX, barY - 80}});
    const QImage dragged = desk.SettledShotShowing(
        "dragged", window, [&](const QImage& shot) { return ChangedShare(shownAgain, shot, lower) > 0.05; }, &shownAgain);
    EXPECT_GT(ChangedShare(shownAgain, dragged, lower), 0.05) << "the splitter bar did not move";
    desk.Xdo({"windowmove", main, "60", "40"});
    desk.Xdo({"windowsize", main, "1100", "850"});
    EXPECT_TRUE(Eventually([&] {
        const Rect r = desk.Geometry(main);
        return r.x == 60 && r.y == 40 && r.w == 1100 && r.h == 850;
    }, 30000));
    window = desk.Geometry(main);
    const QImage beforeQuit = desk.SettledShot("before-quit", window);
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(first, folder, "first"));
    EXPECT_NEAR(FirstPaneSize(profile), 440, 3) << ReadText(profile);
    EXPECT_TRUE(fs::exists(desk.UserFolder() + "/Data/SK Rect.dat"));

    const pid_t again = desk.Launch("again");
    const std::string main2 = desk.WaitForMainWindow(again);
    ASSERT_FALSE(main2.empty()) << ReadText(folder.File("again.txt"));
    const Rect restored = desk.Geometry(main2);
    EXPECT_EQ(restored.x, 60);
    EXPECT_EQ(restored.y, 40);
    EXPECT_EQ(restored.w, 1100);
    EXPECT_EQ(restored.h, 850);
    const QImage afterStart = desk.SettledShot("restarted", restored);
    // The same panes in the same places; only the texts of the status bar and the title may differ.
    const Rect panes{restored.x, restored.y, restored.w, restored.h - 30};
    EXPECT_LT(ChangedShare(beforeQuit, afterStart, panes), 0.03) << "the window's panes did not come back as they were";

    // View > Load Default Windows Layout (the last entry of the View menu) puts the bar back.
    ASSERT_TRUE(desk.OpenMenu(main2, {"alt+v"}));
    desk.MoreKeys({"Up", "Return"});
    const QImage defaults = desk.SettledShotShowing(
        "default-layout", restored, [&](const QImage& shot) { return ChangedShare(afterStart, shot, panes) > 0.05; }, &afterStart);
    EXPECT_GT(ChangedShare(afterStart, defaults, panes), 0.05) << "the default layout changed nothing";

    // A second copy while this one runs says so and ends.
    const pid_t second = desk.Launch("second");
    const std::string message = desk.WaitForWindow("^Vexaloom$", 60000, second);
    ASSERT_FALSE(message.empty()) << ReadText(folder.File("second.txt"));
    desk.SettledShot("second-copy", desk.Geometry(message));
    desk.Keys(message, {"Return"});
    const int secondCode = WaitFor(second, 60000);
    EXPECT_NE(secondCode, 0);
    EXPECT_NE(secondCode, -2) << "the second copy did not end";
    EXPECT_EQ(::kill(again, 0), 0) << "the first copy ended too";

    ASSERT_TRUE(desk.ChooseExit(main2));
    EXPECT_TRUE(ExitedWithZero(again, folder, "again"));
    EXPECT_NEAR(FirstPaneSize(profile), 520, 3) << "the default layout's editor height was not kept: " << ReadText(profile);
    desk.Keep({"splash", "main", "effect-menu", "file-menu", "pane-hidden", "before-quit", "restarted", "default-layout",
               "second-copy"});
}

// Every start ends in Load Sample: a double click plays a shipped sample while the list stays;
// Stop, the box ticked and Load; the next start shows Project Setup instead, where 320 x 240 is
// picked from the "Size" list.
TEST(NewUserRun, LoadSampleAtStartThenProjectSetupAtTheNext)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(640); !skip.empty()) GTEST_SKIP() << skip;
    desk.showStartDialog = true;
    const pid_t first = desk.Launch("first");
    ASSERT_GT(first, 0);
    const std::string list = desk.WaitForWindow("^Load Sample$", 90000, first);
    ASSERT_FALSE(list.empty()) << ReadText(folder.File("first.txt"));
    const std::string main = desk.WaitForWindow(" - Vexaloom$", 30000, first);
    ASSERT_FALSE(main.empty());
    // Dialog units of the template (196 x 150) to the screen.
    const Rect box = desk.ScreenGeometry(list);
    auto at = [&](int x, int y) { return std::make_pair(box.x + x * box.w / 196, box.y + y * box.h / 150); };
    // Each shot waits for the dialog or window it is about to be painted to its bottom right
    // corner: the bare screen around them is never painted, and a wait for it runs out.
    const QImage shown = desk.SettledShot("load-sample", box);

    // The first sample, double-clicked, opens and plays; the list stays open.
    const auto [ex, ey] = at(30, 20);
    desk.Xdo({"mousemove", std::to_string(ex), std::to_string(ey), "sleep", "0.1", "click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(desk.WaitForName(main, "Bouncing Ball.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    // A playing canvas never settles: the shot is taken once it differs from the list's.
    const QImage playing = desk.SettledShot("sample-playing", window, 1000, &shown);
    EXPECT_FALSE(desk.Windows("^Load Sample$", first).empty()) << "the double click closed the list";
    // Playback changes the canvas from one shot to the next.
    EXPECT_TRUE(Eventually([&] { return ChangedShare(playing, desk.Shot("sample-later"), window) > 0.001; }, 15000))
        << "the sample does not play";

    // Stop, the box ticked, Load: the list closes and the flag is kept.
    const auto [sx, sy] = at(166, 41);
    desk.Click(sx, sy);
    const auto [cx, cy] = at(10, 125);
    desk.Click(cx, cy);
    const auto [lx, ly] = at(166, 87);
    desk.Click(lx, ly);
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Load Sample$", first).empty(); }, 30000));
    EXPECT_TRUE(Eventually([&] { return fs::exists(desk.UserFolder() + "/Data/ShowNextTime.dat"); }, 30000));
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(first, folder, "first"));

    // The next start: Project Setup instead of the list; 320 x 240 from the "Size" list, Ok.
    const pid_t again = desk.Launch("again");
    const std::string setup = desk.WaitForWindow("^Project Setup$", 90000, again);
    ASSERT_FALSE(setup.empty()) << ReadText(folder.File("again.txt"));
    EXPECT_TRUE(desk.Windows("^Load Sample$", again).empty());
    const Rect sbox = desk.ScreenGeometry(setup);
    auto in = [&](int x, int y) { return std::make_pair(sbox.x + x * sbox.w / 252, sbox.y + y * sbox.h / 176); };
    const QImage asked = desk.SettledShot("project-setup", sbox);
    const auto [px, py] = in(76, 22);
    desk.Click(px, py);
    const QImage opened = desk.SettledShot("size-list", sbox, 15000, &asked);
    // The entries in list order: 320 x 240 is the eleventh.
    desk.MoreKeys({"Home", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    desk.SettledShot("size-picked", sbox, 15000, &opened);
    const auto [ox, oy] = in(163, 161);
    desk.Click(ox, oy);
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$", again).empty(); }, 30000));
    const std::string main2 = desk.WaitForWindow(" - Vexaloom$", 30000, again);
    desk.SettledShot("after-setup", desk.Geometry(main2));
    ASSERT_TRUE(desk.ChooseExit(main2));
    EXPECT_TRUE(ExitedWithZero(again, folder, "again"));
    // The settings kept at exit hold the size picked (behind the record's length word).
    const std::string record = ReadText(desk.UserFolder() + "/Data/Project_Set.dat");
    ASSERT_GE(record.size(), 12u);
    auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(record[at]) | static_cast<unsigned char>(record[at + 1]) << 8);
    };
    EXPECT_EQ(word(4), 320);
    EXPECT_EQ(word(8), 240);
    desk.Keep({"load-sample", "sample-playing", "project-setup", "size-list", "size-picked", "after-setup"});
}

namespace {

// The sample's dark blue background.
const QRgb kShapesDanceBackground = qRgb(0x20, 0x28, 0x40);

// The program started with Load Sample at the end of start-up, "Shapes Dance" (its second entry)
// chosen there and loaded: the main window, the part of it where the canvas is looked for, and
// the canvas found there by the sample's background. The title names the sample before the
// canvas is drawn, so the shot ("shapes-dance-loaded") waits for the background to show.
struct ShapesDanceDesk {
    pid_t pid = 0;
    std::string main;
    Rect window, canvasArea, canvas;
    QImage loaded;
};

void StartWithShapesDance(UserDesk& desk, const CTestFolder& folder, ShapesDanceDesk& d)
{
    desk.showStartDialog = true;
    d.pid = desk.Launch("program");
    ASSERT_GT(d.pid, 0);
    const std::string list = desk.WaitForWindow("^Load Sample$", 90000, d.pid);
    ASSERT_FALSE(list.empty()) << ReadText(folder.File("program.txt"));
    d.main = desk.WaitForWindow(" - Vexaloom$", 30000, d.pid);
    ASSERT_FALSE(d.main.empty());
    const Rect box = desk.ScreenGeometry(list);
    auto at = [&](int x, int y) { return std::make_pair(box.x + x * box.w / 196, box.y + y * box.h / 150); };
    desk.SettledShot("samples-listed", box);
    // The first entry clicked, then Down to the second; Load.
    desk.Click(at(30, 20));
    desk.MoreKeys({"Down"});
    desk.Click(at(166, 87));
    ASSERT_TRUE(desk.WaitForName(d.main, "Shapes Dance.anb - Vexaloom", 30000)) << desk.Name(d.main);
    d.window = desk.Geometry(d.main);
    d.canvasArea = Rect{d.window.x + 200, d.window.y + 60, d.window.w - 200, 460};
    d.loaded = desk.SettledShotShowing("shapes-dance-loaded", d.window, [&](const QImage& shot) {
        return ColourBox(shot, d.canvasArea, kShapesDanceBackground, 12).w > 150;
    });
    d.canvas = ColourBox(d.loaded, d.canvasArea, kShapesDanceBackground, 12);
    ASSERT_GT(d.canvas.w, 150) << "no canvas of the sample's colour";
}

}  // namespace

// "Shapes Dance" chosen in Load Sample (the second entry) and loaded: the star on the left of the
// canvas turns and grows while the sample plays, not only the disc on the right. Selected after
// that, the star shows its opacity in percent and its last frame on the transform page.
TEST(NewUserRun, TheShapesDanceSampleTurnsAndGrowsItsStar)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(883); !skip.empty()) GTEST_SKIP() << skip;
    ShapesDanceDesk d;
    StartWithShapesDance(desk, folder, d);
    if (HasFatalFailure()) return;
    const pid_t pid = d.pid;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const QImage& loaded = d.loaded;
    // The star stands in the left 45 percent of the 240 pixels, the disc right of it.
    const Rect star{canvas.x, canvas.y, canvas.w * 45 / 100, canvas.h};
    const double yellowAtStart = ColourShare(loaded, star, qRgb(0xff, 0xd0, 0x40));
    desk.Keys(main, {"F5"});
    QImage playing;
    const bool grew = Eventually([&] {
        playing = desk.Shot("shapes-dance-playing");
        return ColourShare(playing, star, qRgb(0xff, 0xd0, 0x40)) > 2.0 * yellowAtStart;
    }, 30000);
    desk.Keys(main, {"F5"});
    EXPECT_GT(yellowAtStart, 0.0) << "no star on the first frame";
    EXPECT_TRUE(grew) << "the star does not grow while the sample plays";

    // The Select tool, and a click on the star: the transform page shows the star's opacity in
    // percent and the frame it ends at (it lasts all 20 frames). Each field, double-clicked,
    // selects its number, which the test reads as the X selection another program would paste.
    const QImage stopped = desk.SettledShot("shapes-dance-stopped", window);
    const Rect starNow = ColourBox(stopped, star, qRgb(0xff, 0xd0, 0x40));
    ASSERT_GT(starNow.w, 4) << "no star on the canvas after playing";
    desk.Click(window.x + 16, window.y + 54);
    desk.Click(starNow.x + starNow.w / 2, starNow.y + starNow.h / 2);
    const Rect page{window.x, window.y + 120, 215, 320};
    desk.SettledShotShowing(
        "shapes-dance-star-page", window, [&](const QImage& shot) { return ChangedShare(stopped, shot, page) > 0.005; }, &stopped);
    std::string last;
    const auto fieldText = [&](int x, int y) {
        desk.Xdo({"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "sleep", "0.1", "click", "--repeat", "2",
                  "--delay", "80", "1"});
        Eventually([&] {
            const std::string now = desk.Selection("PRIMARY");
            if (now.empty() || now == last) return false;
            last = now;
            return true;
        }, 15000);
        return last;
    };
    EXPECT_EQ(fieldText(175, 402), "20") << "Duration Time's End";
    EXPECT_EQ(fieldText(164, 343), "100") << "Transparency, in percent";
    desk.Keep({"samples-listed", "shapes-dance-loaded", "shapes-dance-playing", "shapes-dance-star-page"});
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(pid, folder));
}

namespace {

// A saved project opened with the program's own reader and handed to `read`; false when it
// cannot be read.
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

// A new project made by `build` on a fresh scene and saved with the program's own writer; false
// when `build` fails or the file cannot be written.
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

// The kinds of the objects of a saved project.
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

// The canvas on the screen: the black square (the empty project's background) in the editor.
Rect FindCanvas(const QImage& shot, const Rect& window)
{
    int top = -1, bottom = -1, left = shot.width(), right = -1;
    for (int y = window.y + 70; y < std::min(window.y + 520, shot.height()); ++y) {
        int black = 0, first = -1, last = -1;
        for (int x = window.x + 270; x < std::min(window.x + window.w, shot.width()); ++x)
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

// The program started as "program" with its main window up and its canvas found on the
// screen; `error` says what did not come.
struct StartedProgram {
    pid_t pid = 0;
    std::string main;
    Rect window, canvas;
    std::string error;

    // A point of the canvas, and a click on a button of the "Tool" bar as the shipped layout
    // places them, 28 pixels apart.
    std::pair<int, int> At(int x, int y) const { return {canvas.x + x, canvas.y + y}; }
    void Tool(UserDesk& desk, int column, int row) const { desk.Click(window.x + 16 + column * 28, window.y + 54 + row * 28); }
};

// The face colour of new shapes as an earlier session left it in the user's profile.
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

// The Face page's swatch: the bounds of the face colour in the Tool bar (215 pixels wide in the
// shipped layout) below its buttons, above the frame strip's thumbnails; empty when none shows.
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

// A home folder of the user's own ("home" in the test folder), where the save dialogs open.
std::string MakeHome(const CTestFolder& folder)
{
    const std::string home = folder.File("home");
    fs::create_directories(home);
    return home;
}

// The program started as "program" with `env` and its main window up (the canvas not looked for).
StartedProgram StartProgram(UserDesk& desk, const CTestFolder& folder, std::vector<std::string> env = {})
{
    StartedProgram started;
    started.pid = desk.Launch("program", std::move(env));
    if (started.pid <= 0) return started.error = "the program did not start", started;
    started.main = desk.WaitForMainWindow(started.pid);
    if (started.main.empty()) return started.error = "no main window: " + ReadText(folder.File("program.txt")), started;
    started.window = desk.Geometry(started.main);
    return started;
}

StartedProgram StartWithCanvas(UserDesk& desk, const CTestFolder& folder, const std::string& home = {})
{
    StartedProgram started =
        StartProgram(desk, folder, home.empty() ? std::vector<std::string>{} : std::vector<std::string>{"HOME=" + home});
    if (!started.error.empty()) return started;
    started.canvas = FindCanvas(desk.SettledShot("empty", started.window), started.window);
    if (started.canvas.w < 200 || started.canvas.h < 200) started.error = "no canvas found on the screen";
    return started;
}

// A dialog's place on the screen measured in its template's units (`w` x `h` of them across the
// whole dialog): a point given in those units.
struct DialogUnits {
    Rect box;
    double w = 1, h = 1;
    std::pair<int, int> At(double x, double y) const
    {
        return {box.x + static_cast<int>(x * box.w / w), box.y + static_cast<int>(y * box.h / h)};
    }
};

// A tool group's button of the "Tool" bar (`column`, `row` as StartedProgram::Tool counts them)
// held down until it offers its tools in a list; whether the list showed right of the button, in
// a band `listHeight` pixels high (the shots are kept as `shot`.png; the one from before the
// press in `before` when given). The keys that pick a tool are the caller's.
bool HoldToolGroup(UserDesk& desk, const Rect& window, int column, int row, const std::string& shot, int listHeight,
                   QImage* before = nullptr)
{
    const int groupX = window.x + 16 + column * 28, groupY = window.y + 54 + row * 28;
    const QImage beforeMenu = desk.Shot(shot);
    if (before) *before = beforeMenu;
    desk.Xdo({"mousemove", std::to_string(groupX), std::to_string(groupY), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
    return Eventually([&] { return ChangedShare(beforeMenu, desk.Shot(shot), Rect{groupX + 16, groupY - 8, 200, listHeight}) > 0.1; },
                      30000);
}

}  // namespace

// Shapes drawn with the tools, saved, a new project, the file opened again, and an object copied
// and pasted. Colour choices live in a window of their own; here the user's face colour is the
// one kept from an earlier session in the profile, so that the shapes show on the black canvas.
TEST(NewUserRun, DrawnShapesComeBackFromTheFileAndACopyIsPasted)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(445); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string main = started.main;
    const Rect window = started.window, canvas = started.canvas;

    // The "Tool" bar's buttons as the shipped layout places them, 28 pixels apart.
    auto tool = [&](int column, int row) { started.Tool(desk, column, row); };
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect rectangle{canvas.x + 20, canvas.y + 20, 90, 70}, ellipse{canvas.x + 140, canvas.y + 20, 90, 80},
        small{canvas.x + 20, canvas.y + 150, 80, 70}, copy{canvas.x + 140, canvas.y + 150, 90, 80};
    tool(3, 0);
    desk.Drag({at(20, 20), at(60, 50), at(110, 90)});
    // The ellipse shares the rectangle's button: held down, it offers its shapes in a menu.
    EXPECT_TRUE(HoldToolGroup(desk, window, 3, 0, "tool-menu", 100)) << "holding the rectangle button offered no shapes";
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag({at(140, 20), at(190, 60), at(230, 100)});
    desk.Drag({at(20, 150), at(60, 190), at(100, 220)});
    // Select, and a click beside the canvas selects nothing: the shapes show without handles.
    tool(0, 0);
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage drawn = desk.SettledShot("drawn", window);
    auto inner = [](Rect r) { return Rect{r.x + r.w / 4, r.y + r.h / 4, r.w / 2, r.h / 2}; };
    EXPECT_GT(ColourShare(drawn, inner(rectangle), face), 0.9) << "the rectangle does not show";
    EXPECT_GT(ColourShare(drawn, inner(ellipse), face), 0.9) << "the ellipse does not show";
    EXPECT_GT(ColourShare(drawn, inner(small), face), 0.9) << "the second ellipse does not show";
    EXPECT_LT(ColourShare(drawn, inner(copy), face), 0.05);

    // Save As, New (an empty canvas again), Open (the shapes again).
    const std::string docs = folder.File("docs");
    fs::create_directories(docs);
    const std::string saved = docs + "/drawing.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "drawing.anb - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(fs::exists(saved));
    fs::copy_file(saved, folder.File("drawing-first.anb"));
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    const QImage renewed = desk.SettledShot("new", window);
    EXPECT_LT(ColourShare(renewed, canvas, face), 0.01) << "File > New left shapes on the canvas";
    ASSERT_TRUE(desk.OpenProject(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "drawing.anb - Vexaloom", 30000)) << desk.Name(main);
    const QImage reopened = desk.SettledShot("reopened", window);
    for (const Rect& r : {rectangle, ellipse, small})
        EXPECT_GT(ColourShare(reopened, inner(r), face), 0.9) << "a shape did not come back from the file";
    EXPECT_LT(ChangedShare(drawn, reopened, canvas), 0.02) << "the canvas differs from the one saved";

    // A copy of the file cut in its frame list, after every object was read, fails to open with
    // the program's box and changes nothing: the drawing stays open and unchanged, so New asks
    // nothing.
    const std::string cut = docs + "/cut.anb";
    {
        std::ifstream in(saved, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 8));
    }
    ASSERT_TRUE(desk.OpenProject(main, cut));
    const std::string box = desk.WaitForWindow("^Vexaloom$", 30000, program);
    ASSERT_FALSE(box.empty()) << "no box said that the cut file could not be read";
    desk.SettledShot("cut-open", window);
    desk.Keys(box, {"Return"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", program).empty(); }, 30000));
    EXPECT_EQ(desk.Name(main), "drawing.anb - Vexaloom");
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    if (!desk.WaitForName(main, "Untitled - Vexaloom", 30000)) {
        ADD_FAILURE() << "New asked to save a project that a failed open left unchanged";
        desk.SettledShot("cut-new", window);
        if (const auto asked = desk.Windows("^Vexaloom$", program); !asked.empty()) desk.Keys(asked.front(), {"n"});
        desk.WaitForName(main, "Untitled - Vexaloom", 30000);
    }
    ASSERT_TRUE(desk.OpenProject(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "drawing.anb - Vexaloom", 30000)) << desk.Name(main);

    // The first ellipse selected, Ctrl+C, Ctrl+V, and the pasted copy dragged below it.
    const int cx = ellipse.x + ellipse.w / 2, cy = ellipse.y + ellipse.h / 2;
    // Each step waits for the last to show (the ellipse's handles, then one more entry in the
    // object list): a loaded program may not have read the input yet when the next one starts.
    const QImage unselected = desk.SettledShot("unselected", window);
    desk.Click(cx, cy);
    const QImage beforePaste = desk.SettledShot("selected", window, 15000, &unselected);
    desk.Xdo({"mousemove", std::to_string(cx), std::to_string(cy), "windowfocus", main, "sleep", "0.1", "key", "--delay", "120", "ctrl+c", "ctrl+v"});
    desk.SettledShot("pasted", window, 15000, &beforePaste);
    desk.Drag({{cx, cy}, {cx, cy + 40}, {cx, cy + 90}, {cx, cy + 130}});
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage copied = desk.SettledShot("copied", window);
    EXPECT_GT(ColourShare(copied, inner(ellipse), face), 0.9) << "the original ellipse moved away";
    EXPECT_GT(ColourShare(copied, inner(copy), face), 0.9) << "no pasted copy below the ellipse";
    desk.Keys(main, {"ctrl+s"});
    EXPECT_TRUE(Eventually([&] { return fs::file_size(saved) != fs::file_size(folder.File("drawing-first.anb")); }, 30000));
    // Exit, with the copied shapes still on the clipboard: the File menu measures them as it
    // opens, and the saved project must not come out of that as changed.
    ASSERT_TRUE(desk.ChooseExit(main));
    int status = 0;
    bool ended = false;
    Eventually([&] {
        ended = ::waitpid(program, &status, WNOHANG) == program;
        return ended || !desk.Windows("^Vexaloom$", program).empty();
    }, 60000);
    if (!ended) {
        ADD_FAILURE() << "Exit asked about the project that was just saved";
        desk.SettledShot("quit", window);
        if (const auto asked = desk.Windows("^Vexaloom$", program); !asked.empty()) desk.Keys(asked.front(), {"n"});
        EXPECT_TRUE(ExitedWithZero(program, folder));
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(folder.File("program.txt"));
    }

    // The files hold the painter and the three shapes, and then the copy as well.
    const std::vector<std::string> before = SavedObjectKinds(folder.File("drawing-first.anb"));
    const std::vector<std::string> after = SavedObjectKinds(saved);
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(CountOf(before, "Painter"), 1);
    EXPECT_EQ(CountOf(before, "Curver"), 1);
    EXPECT_EQ(CountOf(before, "Elipse"), 2);
    EXPECT_EQ(after.size(), 5u);
    EXPECT_EQ(CountOf(after, "Elipse"), 3);
    desk.Keep({"drawn", "new", "reopened", "cut-open", "cut-new", "copied", "quit"});
}

namespace {

// The GIF's frames as a viewer shows them (each image over what the previous ones left, an
// image to be disposed to the background cleared to black after it was shown), read by
// giflib; empty when giflib cannot read the file.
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

// File > Export Animation > GIF Animation with `name` typed into its save dialog; false when the
// menu or the dialog did not take it.
bool SaveGifAs(UserDesk& desk, const std::string& main, const std::string& name)
{
    if (!desk.OpenMenu(main, {"alt+f", "e"})) return false;
    desk.MoreKeys({"g"});
    return desk.ChooseFile("Save as gif  animation", name);
}

// The frames giflib reads from `gif` once there are `least` to `most` of them (the file is
// being written meanwhile); false when that did not come within `timeoutMs`, with the last
// frames read in `frames`.
bool WaitForGifFrames(const std::string& gif, std::vector<QImage>& frames, std::size_t least,
                      std::size_t most = std::numeric_limits<std::size_t>::max(), int timeoutMs = 60000)
{
    return Eventually([&] {
        frames = fs::exists(gif) ? GifFramesByGiflib(gif) : std::vector<QImage>{};
        return frames.size() >= least && frames.size() <= most;
    }, timeoutMs);
}

}  // namespace

// The wizards as a new user meets them: Ctrl+W builds an animation from two pictures and a GIF
// and F5 plays it; the Button Create Wizard makes a button; a drawn rectangle brings the objects
// wizard, whose "Add Keyframes Effect" lets the rectangle fade in and out.
TEST(NewUserRun, TheWizardsBuildAnAnimationAButtonAndAFadingRectangle)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(660); !skip.empty()) GTEST_SKIP() << skip;
    std::ofstream(desk.UserFolder() + "/VLM.ini") << ReadText(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini");
    const std::string pictures = folder.File("pictures");
    fs::create_directories(pictures);
    for (const char* make : {"convert -size 120x90 xc:'#D04020' '%s/a.png'", "convert -size 120x90 xc:'#20A040' '%s/b.png'",
                             "convert -delay 10 -size 120x90 xc:'#2040D0' xc:'#D0D020' -loop 0 '%s/c.gif'"}) {
        char command[512];
        std::snprintf(command, sizeof command, make, pictures.c_str());
        if (std::system((std::string(command) + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "ImageMagick makes the pictures";
    }
    // The open dialogs start where this user last took pictures and movies from.
    SetFolderOverride(desk.UserFolder());
    const std::string folderRecord = pictures + "/";
    ASSERT_EQ(SaveDataFile("ImageFilePath", folderRecord.c_str(), static_cast<int>(folderRecord.size() + 1)), 1);
    ASSERT_EQ(SaveDataFile("VideoFilePath", folderRecord.c_str(), static_cast<int>(folderRecord.size() + 1)), 1);
    SetFolderOverride(folder.Path());
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string main = started.main;
    const Rect window = started.window, canvas = started.canvas;
    // A point of a dialog given in its template's units.
    auto press = [&](const std::string& dialog, int templateW, int templateH, int x, int y) {
        desk.Click(DialogUnits{desk.Geometry(dialog), static_cast<double>(templateW), static_cast<double>(templateH)}.At(x, y));
    };

    // Ctrl+W: the size page, Next; two pictures and the GIF as a movie, Next, Next, Finish.
    desk.Keys(main, {"ctrl+w"});
    const std::string sizePage = desk.WaitForWindow("^Animation Wizard - Set  Project Size$", 30000);
    ASSERT_FALSE(sizePage.empty()) << "Ctrl+W opened no wizard";
    desk.SettledShot("wizard-size", desk.Geometry(sizePage));
    desk.Keys(sizePage, {"Return"});
    const std::string filesPage = desk.WaitForWindow("^Animation Wizard - Select Files$", 30000);
    ASSERT_FALSE(filesPage.empty()) << "Next Step did not open the files page";
    // One page at a time: the size page went when the files page came.
    EXPECT_TRUE(desk.Windows("^Animation Wizard - Set  Project Size$").empty()) << "the size page stayed open behind";
    press(filesPage, 300, 200, 260, 23);  // Add Image
    ASSERT_TRUE(desk.ChooseFile("Image File", "\"a.png\" \"b.png\""));
    press(filesPage, 300, 200, 260, 43);  // Add Movie
    ASSERT_TRUE(desk.ChooseFile("Movie File", "c.gif"));
    desk.SettledShot("wizard-files", desk.Geometry(filesPage));
    desk.Keys(filesPage, {"Return"});
    const std::string ratePage = desk.WaitForWindow("^Animation Wizard - Select Frame Rate$", 30000);
    ASSERT_FALSE(ratePage.empty());
    EXPECT_TRUE(desk.Windows("^Animation Wizard - Select Files$").empty()) << "the files page stayed open behind";
    // Back and forward again: still one page on the screen.
    press(ratePage, 260, 90, 107, 75);  // Previous Step
    const std::string filesAgain = desk.WaitForWindow("^Animation Wizard - Select Files$", 30000);
    ASSERT_FALSE(filesAgain.empty()) << "Previous Step did not bring the files page back";
    desk.SettledShot("wizard-back", window);
    EXPECT_TRUE(desk.Windows("^Animation Wizard - Select Frame Rate$").empty()) << "the rate page stayed open behind";
    EXPECT_EQ(desk.Windows("^Animation Wizard").size(), 1u);
    desk.Keys(filesAgain, {"Return"});
    ASSERT_TRUE(Eventually([&] { return !desk.Windows("^Animation Wizard - Select Frame Rate$").empty(); }, 30000));
    desk.Keys(desk.WaitForWindow("^Animation Wizard - Select Frame Rate$", 30000), {"Return"});
    const std::string donePage = desk.WaitForWindow("^Animation Wizard - Done$", 30000);
    ASSERT_FALSE(donePage.empty());
    desk.SettledShot("wizard-done", desk.Geometry(donePage));
    desk.Keys(donePage, {"Return"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Animation Wizard").empty(); }, 30000));
    const QImage built = desk.SettledShot("wizard-result", window);
    desk.Keys(main, {"F5"});
    const QImage playing = desk.SettledShot("wizard-playing", canvas, 3000, &built);
    EXPECT_GT(ChangedShare(built, playing, canvas), 0.0) << "F5 did not play the animation";
    desk.Keys(main, {"F5"});

    // File > Button Create Wizard, Ok; the built animation is offered for saving first: No.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"}));
    desk.MoreKeys({"z"});
    const std::string buttonWizard = desk.WaitForWindow("^Button Create Wizard$", 30000);
    ASSERT_FALSE(buttonWizard.empty()) << "File > Button Create Wizard opened no dialog";
    desk.SettledShot("button-wizard", desk.Geometry(buttonWizard));
    desk.Keys(buttonWizard, {"Return"});
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Button Create Wizard$").empty(); }, 30000));
    const QImage button = desk.SettledShot("button-result", window);

    // The rectangle tool, a drag, and the objects wizard asks what comes next.
    started.Tool(desk, 3, 0);
    desk.Drag({started.At(20, 20), started.At(60, 50), started.At(110, 90)});
    const std::string objectsWizard = desk.WaitForWindow("^Objects Wizared$", 30000);
    ASSERT_FALSE(objectsWizard.empty()) << "drawing a rectangle brought no objects wizard";
    press(objectsWizard, 230, 150, 40, 51);  // Add Keyframes Effect
    desk.SettledShot("objects-wizard", desk.Geometry(objectsWizard));
    desk.Keys(objectsWizard, {"Return"});
    const std::string keyFrames = desk.WaitForWindow("^Effect Setup of the Predefined KeyFrames $", 30000);
    ASSERT_FALSE(keyFrames.empty()) << "Add Keyframes Effect opened no key-frame dialog";
    EXPECT_TRUE(desk.Windows("^Objects Wizared$").empty()) << "the objects wizard stayed open behind";
    desk.SettledShot("key-frames", desk.Geometry(keyFrames));
    desk.Keys(keyFrames, {"Return"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Effect Setup").empty(); }, 30000));
    const QImage faded = desk.SettledShot("fading-rectangle", window);
    desk.Keep({"wizard-size", "wizard-files", "wizard-back", "wizard-done", "wizard-result", "wizard-playing", "button-wizard",
               "button-result", "objects-wizard", "key-frames", "fading-rectangle"});
    EXPECT_GT(ChangedShare(button, faded, canvas), 0.0);
}

// "Shapes Dance" loaded from Load Sample at start and changed, then the Animation Wizard run to
// Finish with clicks on its buttons (its question about the changed sample answered No): the
// wizard builds a new untitled project on the default settings, so the title names no sample,
// the sample's dark blue background is gone, and File > New asks about no file of that name (it
// must never offer to save over the shipped sample).
TEST(NewUserRun, TheAnimationWizardAfterASampleBuildsAnUntitledProject)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(664); !skip.empty()) GTEST_SKIP() << skip;
    // The shots are kept however far the session came.
    const struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"shapes-dance-loaded", "sample-changed", "wizard-asks-about-sample", "wizard-size-page", "wizard-files-page",
                       "wizard-rate-page", "wizard-done-page", "wizard-after-sample", "drawn-after-wizard", "new-asks"});
        }
    } keep{desk};
    ShapesDanceDesk d;
    StartWithShapesDance(desk, folder, d);
    if (HasFatalFailure()) return;
    const pid_t pid = d.pid;
    const std::string& main = d.main;
    const Rect window = d.window, canvasArea = d.canvasArea, canvas = d.canvas;
    const QImage& loaded = d.loaded;
    const QRgb background = kShapesDanceBackground;

    // A rectangle drawn on the sample (the "Tool" bar's fourth button), then Ctrl+W. At Finish the
    // wizard asks whether to save the changed sample: that question names the sample's file, and
    // the one File > New asks at the end must be shorter. It is answered No: the sample stays as
    // shipped.
    const auto drawRectangle = [&](const Rect& on) {
        desk.Click(window.x + 16 + 3 * 28, window.y + 54);
        const int cx = on.x + on.w / 2, cy = on.y + on.h / 2;
        desk.Drag({{cx - 30, cy - 20}, {cx, cy}, {cx + 30, cy + 20}});
    };
    drawRectangle(canvas);
    desk.SettledShot("sample-changed", window, 15000, &loaded);
    desk.Keys(main, {"ctrl+w"});

    // Each page's default button clicked: Next Step three times, Finish.
    const struct {
        const char* title;
        const char* shot;
        int w, h, x, y;  // the page's template size and its button's centre, in dialog units
    } pages[] = {
        {"^Animation Wizard - Set  Project Size$", "wizard-size-page", 260, 120, 167, 105},
        {"^Animation Wizard - Select Files$", "wizard-files-page", 300, 200, 207, 185},
        {"^Animation Wizard - Select Frame Rate$", "wizard-rate-page", 260, 90, 167, 75},
        {"^Animation Wizard - Done$", "wizard-done-page", 260, 90, 167, 75},
    };
    for (const auto& page : pages) {
        const std::string dialog = desk.WaitForWindow(page.title, 30000);
        ASSERT_FALSE(dialog.empty()) << "no page " << page.title;
        const Rect r = desk.Geometry(dialog);
        desk.SettledShot(page.shot, r);
        desk.Click(DialogUnits{r, static_cast<double>(page.w), static_cast<double>(page.h)}.At(page.x, page.y));
        ASSERT_TRUE(Eventually([&] { return desk.Windows(page.title).empty(); }, 30000)) << page.title << " stayed after its button";
    }
    const std::string sampleQuestion = desk.WaitForWindow("^Vexaloom$", 30000, pid);
    ASSERT_FALSE(sampleQuestion.empty()) << "Finish did not ask about the changed sample";
    const Rect sampleBox = desk.Geometry(sampleQuestion);
    desk.SettledShot("wizard-asks-about-sample", sampleBox);
    desk.Keys(sampleQuestion, {"n"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", pid).empty(); }, 30000));

    // A new project: the title names no sample, and the canvas is no longer the sample's blue.
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("Shapes Dance") == std::string::npos; }, 30000))
        << "after the wizard the title is still " << desk.Name(main);
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    const QImage built = desk.SettledShotShowing(
        "wizard-after-sample", window, [&](const QImage& shot) { return ColourBox(shot, canvasArea, background, 12).w < 20; },
        &loaded);
    EXPECT_LT(ColourBox(built, canvasArea, background, 12).w, 20) << "the wizard's project took the sample's background";

    // A rectangle drawn on the new project, so that it has changes to ask about. File > New asks
    // about them, naming no sample: its question is narrower than the one that named the sample
    // (the box is as wide as its text). It is answered No, and Project Setup kept as it is.
    drawRectangle(Rect{canvasArea.x + canvasArea.w / 2 - 60, canvasArea.y + canvasArea.h / 2 - 40, 120, 80});
    desk.SettledShot("drawn-after-wizard", window, 15000, &built);
    desk.Keys(main, {"ctrl+n"});
    std::string setup, asked;
    ASSERT_TRUE(Eventually([&] {
        setup = desk.WaitForWindow("^Project Setup$", 200);
        if (setup.empty()) {
            const auto boxes = desk.Windows("^Vexaloom$", pid);
            if (!boxes.empty()) asked = boxes.front();
        }
        return !setup.empty() || !asked.empty();
    }, 30000)) << "File > New showed neither a question nor Project Setup";
    EXPECT_FALSE(asked.empty()) << "File > New asked nothing about the drawn rectangle";
    if (!asked.empty()) {
        const Rect newBox = desk.Geometry(asked);
        desk.SettledShot("new-asks", newBox);
        EXPECT_LT(newBox.w, sampleBox.w - 50) << "File > New's question is as wide as the one that named the sample ("
                                             << newBox.w << " and " << sampleBox.w << " pixels): it names the sample";
        desk.Keys(asked, {"n"});
        setup = desk.WaitForWindow("^Project Setup$", 30000);
    }
    ASSERT_FALSE(setup.empty()) << "File > New showed no Project Setup";
    desk.Keys(setup, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000));
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(pid, folder));
}

// The Simulate Control Maker tried by hand: the tool chosen from the "SC" button's menu, the
// Button type pressed on its page, a rectangle dragged on the canvas, then "Default button"
// ticked, the text box edited and a bold font chosen in "Font": the push button appears and
// follows each step. A check box dragged out next and "Animation" pressed with a count of 4 make
// the frames of it toggling; after playing, the exported GIF read by giflib shows the box
// changing between its first two frames. Last, the Slider type shows its page.
TEST(NewUserRun, ASimulatedButtonIsDraggedOutAndTakesItsTypedCaption)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(540); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    // The "SC" button is the third of the third row; held down it offers its two tools.
    EXPECT_TRUE(HoldToolGroup(desk, window, 2, 2, "sc-menu", 60)) << "holding the SC button offered no tools";
    desk.MoreKeys({"Down", "Return"});
    const QImage page = desk.SettledShot("maker-page", window);
    // The page's type bar under the palette: two rows of nine 26-pixel buttons. The Button is
    // the third; the text box sits in the "Common" group below.
    auto typeButton = [&](int index) { desk.Click(window.x + 14 + (index % 9) * 26, window.y + 136 + (index / 9) * 26); };
    typeButton(2);
    const Rect made{canvas.x + 40, canvas.y + 40, 120, 40};
    desk.Drag({started.At(40, 40), started.At(100, 60), started.At(160, 80)});
    const Rect inner{made.x + 10, made.y + 8, made.w - 20, made.h - 16};
    const QImage button = desk.SettledShotShowing(
        "maker-button", window, [&](const QImage& shot) { return ColourShare(shot, inner, qRgb(0, 0, 0)) < 0.2; }, &page);
    EXPECT_LT(ColourShare(button, inner, qRgb(0, 0, 0)), 0.2) << "no push button where the rectangle was dragged";

    // "Default button" on the Button's own page, in the "Special" group.
    desk.Click(window.x + 28, window.y + 581);
    const QImage defaulted = desk.SettledShotShowing(
        "maker-default", window, [&](const QImage& shot) { return ChangedShare(button, shot, Rect{made.x - 2, made.y - 2, made.w + 4, made.h + 4}) > 0.0; }, &button);
    EXPECT_GT(ChangedShare(button, defaulted, Rect{made.x - 2, made.y - 2, made.w + 4, made.h + 4}), 0.0)
        << "ticking Default button did not reach the button";
    desk.Click(window.x + 108, window.y + 399);
    desk.Xdo({"key", "--delay", "120", "ctrl+a", "O", "K"});
    const QImage typed = desk.SettledShotShowing(
        "maker-typed", window, [&](const QImage& shot) { return ChangedShare(defaulted, shot, inner) > 0.0; }, &defaulted);
    EXPECT_GT(ChangedShare(defaulted, typed, inner), 0.0) << "the caption typed on the page did not reach the button";
    // "Font": DejaVu Sans in its bold style.
    desk.Click(window.x + 54, window.y + 444);
    const std::string font = desk.WaitForWindow("^Select Font$", 30000);
    ASSERT_FALSE(font.empty()) << "Font opened no font dialog";
    desk.Xdo({"windowfocus", font, "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "40", "DejaVu Sans"});
    desk.Xdo({"key", "Tab", "type", "--delay", "40", "Bold"});
    desk.Shot("maker-font");
    desk.Xdo({"key", "Return"});
    const QImage bold = desk.SettledShotShowing(
        "maker-bold", window, [&](const QImage& shot) { return ChangedShare(typed, shot, inner) > 0.0; }, &typed);
    EXPECT_GT(ChangedShare(typed, bold, inner), 0.0) << "the bold font did not reach the button";

    // A check box dragged out below it, then Animation with a count of 4.
    typeButton(4);
    const Rect box{canvas.x + 40, canvas.y + 120, 120, 30};
    desk.Drag({started.At(40, 120), started.At(100, 135), started.At(160, 150)});
    const QImage checkBox = desk.SettledShotShowing(
        "maker-check-box", window, [&](const QImage& shot) { return ChangedShare(bold, shot, box) > 0.1; }, &bold);
    EXPECT_GT(ChangedShare(bold, checkBox, box), 0.1) << "no check box where the rectangle was dragged";
    desk.Click(window.x + 158, window.y + 445);
    const std::string count = desk.WaitForWindow("^Animate Simulate Control$", 30000);
    ASSERT_FALSE(count.empty()) << "Animation asked for no count";
    desk.Xdo({"windowfocus", count, "sleep", "0.3", "key", "--delay", "120", "ctrl+a", "4", "Return"});
    const QImage animated = desk.SettledShotShowing(
        "maker-animated", window, [&](const QImage& shot) { return ChangedShare(checkBox, shot, Rect{window.x + 330, window.y + 565, 180, 70}) > 0.02; }, &checkBox);
    EXPECT_GT(ChangedShare(checkBox, animated, Rect{window.x + 330, window.y + 565, 180, 70}), 0.02)
        << "Animation added no frames to the strip";

    // Play (F5) and stop again (the project plays in a loop), then File > Export Animation >
    // GIF Animation.
    desk.Keys(started.main, {"F5"});
    desk.Shot("maker-playing");
    desk.Keys(started.main, {"F5"});
    desk.SettledShot("maker-played", window, 15000);
    const std::string gif = folder.File("controls");
    ASSERT_TRUE(SaveGifAs(desk, started.main, gif));
    std::string written;
    EXPECT_TRUE(Eventually([&] {
        for (const char* ext : {".GIF", ".gif"})
            if (fs::exists(gif + ext) && fs::file_size(gif + ext) > 100) written = gif + ext;
        return !written.empty();
    }, 60000)) << "no GIF written";
    const std::vector<QImage> frames = written.empty() ? std::vector<QImage>{} : GifFramesByGiflib(written);
    ASSERT_GE(frames.size(), 4u) << "giflib read " << frames.size() << " frames";
    // The box's picture on the canvas (at 100 %), 40, 120 to 160, 150: its mark changes.
    bool differs = false;
    for (int y = 120; y < 150 && !differs; ++y)
        for (int x = 40; x < 160 && !differs; ++x) differs = frames[0].pixel(x, y) != frames[1].pixel(x, y);
    EXPECT_TRUE(differs) << "the check box is the same in frames 0 and 1";

    // The Slider type's page, in the second row of the type bar.
    const QImage exported = desk.SettledShot("maker-exported", window);
    typeButton(14);
    const QImage slider = desk.SettledShotShowing(
        "maker-slider", window, [&](const QImage& shot) { return ChangedShare(exported, shot, Rect{window.x + 4, window.y + 470, 200, 150}) > 0.02; }, &exported);
    EXPECT_GT(ChangedShare(exported, slider, Rect{window.x + 4, window.y + 470, 200, 150}), 0.02) << "the Slider page did not show";
    desk.Keep({"maker-page", "maker-button", "maker-default", "maker-typed", "maker-font", "maker-bold", "maker-check-box",
               "maker-animated", "maker-playing", "maker-exported", "maker-slider"});
}

// ---- The frame size tool's rectangle and the extract-object tool's outlines -------------

// The frame size tool draws the frame's rectangle with its handles; the mask group's second
// tool, chosen from its held button, shows its page and takes an inner and an outer stroke.
TEST(NewUserRun, AFrameRectangleIsDrawnAndTheExtractToolTakesTwoOutlines)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(700); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    const QImage before = desk.SettledShot("framesize-before", window);
    // The Frame Size button is the second of the third row.
    started.Tool(desk, 1, 2);
    desk.Drag({started.At(40, 30), started.At(100, 80), started.At(170, 130)});
    const QImage framed = desk.SettledShotShowing(
        "framesize-rect", window, [&](const QImage& shot) { return ChangedShare(before, shot, Rect{canvas.x + 30, canvas.y + 20, 150, 120}) > 0.005; }, &before);
    EXPECT_GT(ChangedShare(before, framed, Rect{canvas.x + 30, canvas.y + 20, 150, 120}), 0.005)
        << "no frame rectangle where it was dragged";

    // The mask group is the fourth of the third row; held down it offers its two tools.
    EXPECT_TRUE(HoldToolGroup(desk, window, 3, 2, "mask-menu", 60)) << "holding the mask button offered no tools";
    // Its second entry, "Extract Object From Image Tool".
    desk.MoreKeys({"Down", "Down", "Return"});
    const QImage page = desk.SettledShotShowing(
        "extract-page", window, [&](const QImage& shot) { return ChangedShare(framed, shot, Rect{window.x, window.y + 120, 240, 300}) > 0.01; }, &framed);
    EXPECT_GT(ChangedShare(framed, page, Rect{window.x, window.y + 120, 240, 300}), 0.01) << "the extract page did not show";
    auto ring = [&](int cx, int cy, int r) {
        std::vector<std::pair<int, int>> points;
        for (int k = 0; k <= 16; ++k) {
            const double a = k * 3.14159265 / 8;
            points.push_back(started.At(cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a))));
        }
        return points;
    };
    desk.Drag(ring(110, 90, 20));
    desk.SettledShot("extract-inner", window, 15000, &page);
    const QImage inner = desk.Shot("extract-inner-screen");
    // The canvas's context menu: "Outer Outline" makes the next stroke the outer one. The
    // keyboard passes over the greyed "Delete Control Point" above it.
    const auto menuAt = started.At(200, 40);
    desk.Xdo({"mousemove", std::to_string(menuAt.first), std::to_string(menuAt.second), "sleep", "0.1", "click", "3"});
    EXPECT_TRUE(Eventually([&] { return ChangedShare(inner, desk.Shot("extract-menu"), Rect{menuAt.first, menuAt.second, 150, 80}) > 0.1; }, 30000))
        << "a right click offered no extract entries";
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag(ring(110, 90, 60));
    desk.SettledShot("extract-outlines", window, 15000, &page);
    desk.Keep({"framesize-rect", "extract-page", "extract-outlines"});
}


// The selected shape's colour chosen as a user does: the Skirl tool brings up the decoration
// panel, whose Face "Color" swatch opens the "Color And Texture" window beside it, a drag in its colour field picks a colour, and
// at the release the shape shows it.
TEST(NewUserRun, TheFaceSwatchOpensTheColourWindowAndThePickedColourReachesTheShape)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(511); !skip.empty()) GTEST_SKIP() << skip;
    // An orange face kept from an earlier session: the shape shows on the black canvas and its
    // swatch can be told from everything else in the Tool bar.
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto tool = [&](int column, int row) { started.Tool(desk, column, row); };
    auto at = [&](int x, int y) { return started.At(x, y); };

    // A rectangle, then the select tool and a click on it.
    tool(3, 0);
    desk.Drag({at(40, 40), at(120, 100), at(200, 160)});
    tool(0, 0);
    desk.Click(canvas.x + 120, canvas.y + 100);
    const Rect inside{canvas.x + 80, canvas.y + 70, 80, 60};
    // The Skirl tool's button brings the decoration panel to the Tool bar; the shape stays
    // selected.
    const QImage beforePanel = desk.SettledShot("face-selected", window);
    tool(1, 0);
    const QImage selected = desk.SettledShot("face-panel", window, 15000, &beforePanel);
    ASSERT_GT(ColourShare(selected, inside, face), 0.9) << "the rectangle does not show";

    const Rect swatch = FaceSwatch(selected, window, face);
    const int left = swatch.x, top = swatch.y, right = swatch.x + swatch.w - 1, bottom = swatch.y + swatch.h - 1;
    ASSERT_GE(right - left, 10) << "no Face swatch in the decoration panel";
    ASSERT_GE(bottom - top, 10) << "no Face swatch in the decoration panel";
    desk.Click((left + right) / 2, (top + bottom) / 2);
    const std::string picker = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(picker.empty()) << "the swatch at " << left << "," << top << " to " << right << "," << bottom
                                 << " opened no colour window";
    const Rect pickerBox = desk.Geometry(picker);
    EXPECT_GE(pickerBox.x, right - 2) << "the window opens beside the swatch, not over it";
    const QImage opened = desk.SettledShot("face-picker", Rect{0, 0, 1280, 1024});

    // The colour field fills the upper left of the "Color" tab (128 x 96 of the window's 178 x
    // 218 dialog units, from 8, 22): a drag within it, released on a colour taken from the screen.
    const DialogUnits units{pickerBox, 178, 218};
    auto unit = [&](double dx, double dy) { return units.At(dx, dy); };
    const auto from = unit(40, 50), to = unit(100, 45);
    const QRgb picked = opened.pixel(to.first, to.second) & 0xFFFFFF;
    ASSERT_GT(std::abs(qRed(picked) - qRed(face)) + std::abs(qGreen(picked) - qGreen(face)) + std::abs(qBlue(picked) - qBlue(face)), 100)
        << "the colour under the release is too close to the face already";
    desk.Drag({from, unit(70, 48), to});
    const QImage recoloured = desk.SettledShot("face-recoloured", Rect{0, 0, 1280, 1024}, 15000, &opened);
    EXPECT_GT(ColourShare(recoloured, inside, picked), 0.9) << "the shape did not take the picked colour";
    EXPECT_LT(ColourShare(recoloured, inside, face), 0.05);
    desk.Keep({"face-panel", "face-picker", "face-recoloured"});
}

// File > Batch Optimize GIF Files: Add File picks three GIFs at once, "..." picks the output
// folder, Local Palette and 128 colours are chosen, and Optimize writes the three GIFs there,
// none larger than its source. The dialog's controls are clicked where its 280 x 176 dialog
// units place them.
TEST(NewUserRun, BatchOptimizeWritesThreeGifsIntoAPickedFolder)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(321); !skip.empty()) GTEST_SKIP() << skip;
    const std::string sources = folder.File("gifs"), out = folder.File("optimised");
    fs::create_directories(sources);
    fs::create_directories(out);
    const std::vector<std::string> names = {"one.gif", "two.gif", "three.gif"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string make = "convert -delay 10 -size 120x90 plasma:red-blue -size 120x90 xc:'#30" +
                                 std::to_string(40 + 20 * i) + "80' -loop 0 '" + sources + "/" + names[i] + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ImageMagick makes the GIFs";
    }
    // The open dialog starts in the folder a user last took animations from.
    SetFolderOverride(desk.UserFolder());
    ASSERT_EQ(SaveStringRecord("MovieFilePath", sources + "/"), 1);
    SetFolderOverride(folder.Path());

    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"}));
    desk.MoreKeys({"b"});
    const std::string dialog = desk.WaitForWindow("^Batch Optimize GIF Files$", 30000);
    ASSERT_FALSE(dialog.empty()) << "File > Batch Optimize GIF Files opened no dialog";
    const DialogUnits units{desk.Geometry(dialog), 280, 176};
    const Rect& box = units.box;
    auto click = [&](double dx, double dy) { desk.Click(units.At(dx, dy)); };
    click(243, 21);  // Add File
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", "\"one.gif\" \"two.gif\" \"three.gif\""));
    click(263, 100);  // "..."
    ASSERT_TRUE(desk.ChooseFile("Select Output Dirctory", out));
    click(83, 119);  // Local Palette
    click(95, 138);  // Palette Color Count
    desk.MoreKeys({"ctrl+a"});
    desk.Xdo({"type", "128"});
    desk.MoreKeys({"Tab"});
    const QImage listed = desk.SettledShot("batch-dialog", box);
    click(243, 77);  // Optimize
    const bool written = Eventually([&] {
        for (const std::string& name : names)
            if (!fs::exists(out + "/" + name)) return false;
        return true;
    }, 30000);
    desk.Keep({"batch-dialog"});
    ASSERT_TRUE(written) << "Optimize wrote no GIFs into the picked folder";
    for (const std::string& name : names) {
        EXPECT_LE(fs::file_size(out + "/" + name), fs::file_size(sources + "/" + name)) << name;
        EXPECT_EQ(GifFramesByGiflib(out + "/" + name).size(), 2u) << name;  // giflib reads both frames
    }
}

// The brush library window from View > Brush Style shows the shipped default brushes as preview
// strips; a right click on an entry and "Edit" open the brush editor, whose "Shape" tab shows the
// transparency curve with its five buttons.
TEST(NewUserRun, TheBrushLibraryWindowAndTheBrushEditorsShapeTab)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(177); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;

    // "Brush Style" has no letter of its own: a menu opened from the keyboard highlights its first
    // item, and seven arrow presses (passing over the greyed "Toggle Frame Editor And Timeline")
    // reach the eighth.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+v"}));
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down"});
    desk.SettledShot("view-menu", started.window);
    desk.MoreKeys({"Return"});
    const std::string library = desk.WaitForWindow("^Brush Style$", 30000, started.pid);
    desk.Keep({"view-menu"});
    ASSERT_FALSE(library.empty()) << "View > Brush Style showed no window";
    const Rect box = desk.Geometry(library);
    const QImage listed = desk.SettledShot("brush-library", box);
    // The entries are strips of black dabs on white.
    int dark = 0;
    for (int y = 0; y < std::min(box.h, 90); ++y)
        for (int x = 0; x < std::min(box.w, 60); ++x) dark += qGray(listed.pixel(box.x + x, box.y + y)) < 60;
    EXPECT_GT(dark, 20) << "no brush strip in the library window";

    // The first entry's menu: "Set the Brush as the Current Brush", "Rename", "Edit".
    const std::set<std::string> beforeMenu = desk.VisibleWindowsOf(library);
    desk.Xdo({"mousemove", std::to_string(box.x + 40), std::to_string(box.y + 20), "sleep", "0.2", "click", "3"});
    ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(library).size() > beforeMenu.size(); }, 10000)) << "no menu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    const std::string editor = desk.WaitForWindow("^Brush Edit$", 30000, started.pid);
    ASSERT_FALSE(editor.empty()) << "Edit opened no brush editor";
    const Rect edit = desk.Geometry(editor);
    const QImage base = desk.SettledShot("brush-editor-base", edit);
    // The tabs sit at the top of the tab control (68 of the dialog's 252 units down); "Shape"
    // is the third.
    const int tabY = edit.y + static_cast<int>(76.0 * edit.h / 252.0);
    desk.Click(edit.x + static_cast<int>(87.0 * edit.w / 236.0), tabY);
    const QImage shape = desk.SettledShotShowing(
        "brush-editor-shape", edit, [&](const QImage& shot) { return ChangedShare(base, shot, Rect{edit.x, edit.y + edit.h / 3, edit.w, edit.h / 2}) > 0.05; }, &base);
    EXPECT_GT(ChangedShare(base, shape, Rect{edit.x, edit.y + edit.h / 3, edit.w, edit.h / 2}), 0.05) << "the Shape tab did not show";
    desk.Keys(editor, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Brush Edit$", started.pid).empty(); }, 10000));
    ASSERT_TRUE(desk.ChooseExit(started.main));
    EXPECT_TRUE(ExitedWithZero(started.pid, folder));
    desk.Keep({"view-menu", "brush-library", "brush-editor-base", "brush-editor-shape"});
}

// A painter dragged out and retouched: two brush strokes, Blur chosen from the Blur group's
// sub-tool menu and stroked across them, bricks painted with Clone (its page shows the material
// swatch), a line erased and taken back with Ctrl+Z.
TEST(NewUserRun, APainterIsRetouchedWithBlurCloneAndTheEraser)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(346); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect area{started.canvas.x + 40, started.canvas.y + 40, 180, 140};
    const QImage empty = desk.SettledShot("retouch-empty", window);

    // "Create Paint Object" (the seventh button of the first row), then the Brush beside it.
    started.Tool(desk, 6, 0);
    desk.Drag({at(40, 40), at(120, 100), at(220, 180)});
    started.Tool(desk, 7, 0);
    desk.Drag({at(60, 90), at(130, 92), at(200, 90)});
    desk.Drag({at(60, 130), at(130, 128), at(200, 130)});
    const QImage strokes = desk.SettledShotShowing(
        "retouch-strokes", window, [&](const QImage& shot) { return ChangedShare(empty, shot, area) > 0.05; }, &empty);
    EXPECT_GT(ChangedShare(empty, strokes, area), 0.05) << "the brush strokes do not show";

    // The Blur group's button (the last of the second row) held down shows its sub-tools.
    const int groupX = window.x + 16 + 7 * 28, groupY = window.y + 54 + 28;
    auto chooseSubTool = [&](int downs, const std::string& shot) {
        const std::set<std::string> before = desk.VisibleWindowsOf(started.main);
        desk.Xdo({"mousemove", std::to_string(groupX), std::to_string(groupY), "sleep", "0.1", "mousedown", "1"});
        const bool shown = Eventually([&] { return desk.VisibleWindowsOf(started.main).size() > before.size(); }, 10000);
        if (shown && !shot.empty()) desk.Shot(shot);
        std::vector<std::string> keys(static_cast<std::size_t>(downs), "Down");
        keys.push_back("Return");
        if (shown) desk.MoreKeys(keys);
        desk.Xdo({"mouseup", "1", "sleep", "0.2"});
        return shown;
    };
    ASSERT_TRUE(chooseSubTool(1, "retouch-blur-menu")) << "no sub-tool menu";
    desk.Drag({at(100, 70), at(102, 110), at(104, 150)});
    const QImage blurred = desk.SettledShotShowing(
        "retouch-blurred", window, [&](const QImage& shot) { return ChangedShare(strokes, shot, area) > 0.0; }, &strokes);
    EXPECT_GT(ChangedShare(strokes, blurred, area), 0.0) << "the blur does not show";

    ASSERT_TRUE(chooseSubTool(3, ""));
    desk.Drag({at(60, 160), at(130, 162), at(200, 160)});
    const QImage bricks = desk.SettledShotShowing(
        "retouch-clone", window, [&](const QImage& shot) { return ChangedShare(blurred, shot, area) > 0.01; }, &blurred);
    EXPECT_GT(ChangedShare(blurred, bricks, area), 0.01) << "the bricks do not show";

    // The eraser (the fifth button of the second row), a stroke, and Ctrl+Z takes it back.
    started.Tool(desk, 4, 1);
    desk.Drag({at(70, 60), at(140, 110), at(210, 170)});
    const QImage erased = desk.SettledShotShowing(
        "retouch-erased", window, [&](const QImage& shot) { return ChangedShare(bricks, shot, area) > 0.005; }, &bricks);
    EXPECT_GT(ChangedShare(bricks, erased, area), 0.005) << "the eraser does not show";
    desk.Keys(started.main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "retouch-undone", window, [&](const QImage& shot) { return ChangedShare(bricks, shot, area) < 0.5 * ChangedShare(bricks, erased, area); }, &erased);
    // The pointer rests over the canvas after the keys, with the brush outline around it.
    EXPECT_LT(ChangedShare(bricks, undone, area), 0.5 * ChangedShare(bricks, erased, area))
        << "Ctrl+Z did not take the erased line back";

    // Exit asks about the changed project; the user does not keep it.
    ASSERT_TRUE(desk.ExitWithoutSaving(started.main, started.pid));
    EXPECT_TRUE(ExitedWithZero(started.pid, folder));
    desk.Keep({"retouch-strokes", "retouch-blur-menu", "retouch-blurred", "retouch-clone", "retouch-erased",
               "retouch-undone"});
}

// A texture for a shape's fill, picked as a user does: the Face swatch's corner button opens
// "Texture Effect Setup", the arrow keys walk the effect list through "Cellular" to "Marble"
// (each shows its page), and after OK the shape shows marble veins over its flat orange.
TEST(NewUserRun, TheFaceSwatchsTextureButtonPutsMarbleOnTheShape)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(780); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;

    // An ellipse (held rectangle button, second shape), selected, and the decoration panel.
    started.Tool(desk, 3, 0);
    ASSERT_TRUE(HoldToolGroup(desk, window, 3, 0, "marble-menu", 100));
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag({started.At(40, 40), started.At(140, 110), started.At(240, 180)});
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x + 140, canvas.y + 110);
    const Rect inside{canvas.x + 100, canvas.y + 85, 80, 50};
    const QImage beforePanel = desk.SettledShot("marble-selected", window);
    started.Tool(desk, 1, 0);
    const QImage plain = desk.SettledShot("marble-panel", window, 15000, &beforePanel);
    ASSERT_GT(ColourShare(plain, inside, face), 0.9) << "the ellipse does not show";

    // The texture button sits in the Face swatch's bottom right corner.
    const Rect swatch = FaceSwatch(plain, window, face);
    ASSERT_GE(swatch.w, 10) << "no Face swatch in the decoration panel";
    desk.Click(swatch.x + swatch.w - 6, swatch.y + swatch.h - 6);
    const std::string setup = desk.WaitForWindow("^Texture Effect Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "the corner button of the swatch opened no texture dialog";
    const Rect box = desk.Geometry(setup);
    const QImage listed = desk.SettledShot("marble-setup", box);
    desk.Keys(setup, {"Down"});
    const QImage cellular = desk.SettledShot("marble-cellular", Rect{0, 0, 1280, 1024}, 15000, &listed);
    desk.MoreKeys({"Down"});
    const QImage marble = desk.SettledShot("marble-page", Rect{0, 0, 1280, 1024}, 15000, &cellular);
    EXPECT_GT(ChangedShare(cellular, marble, desk.Geometry(setup)), 0.0) << "the Marble page did not replace Cellular's";
    desk.MoreKeys({"Return"});
    const QImage veined = desk.SettledShot("marble-shape", window, 15000, &marble);

    // Veins: the brightness inside the ellipse spreads far more than on the flat fill.
    auto spread = [&](const QImage& shot) {
        double sum = 0, squares = 0, n = 0;
        for (int y = inside.y; y < inside.y + inside.h; ++y)
            for (int x = inside.x; x < inside.x + inside.w; ++x) {
                const double g = qGray(shot.pixel(x, y));
                sum += g, squares += g * g, n += 1;
            }
        return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    };
    EXPECT_GT(spread(veined), spread(plain) + 5.0) << "no veins on the ellipse";
    desk.Keep({"marble-setup", "marble-cellular", "marble-page", "marble-shape"});
}

namespace {

bool Overlaps(const Rect& a, const Rect& b)
{
    return std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) && std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

// The bottom edge of a push button in a shot: going up the column `x` from `from`, the first
// pixel clearly darker than the dialog's face below it (the button's frame).
int ButtonBottom(const QImage& shot, int x, int from, int to)
{
    const int face = qGray(shot.pixel(x, from));
    for (int y = from; y > to; --y)
        if (qGray(shot.pixel(x, y)) < face - 60) return y + 1;
    return -1;
}

}  // namespace

// Under openbox, on the start-up painter: Paint Filter > Texture Process opens "Texture Effect
// Setup" with its frame ending 15 pixels under Ok from the start, and as tall as when NoEffect is
// chosen again after Cellular. Paint Filter > Fill opens the "Color And Texture" window beside
// "Color Fill", not over its buttons. Project Setup's "Transparent Fill Color" swatch opens the
// window beside the dialog, above it and taking clicks (its Gradient tab shows its page); after
// Cancel the window shows the Color tab with the colour page. Preview mode's palette editor is
// shot for the eye.
TEST(NewUserRun, DialogsOpenedFromDialogsFitAndTheColourWindowServesAModalDialog)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(483); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> shots = {"fit-texture-setup", "fit-texture-noeffect", "fit-color-fill",
                                            "fit-project-setup", "fit-project-gradient", "fit-project-cancelled",
                                            "fit-palette"};
    struct KeepShots {
        UserDesk& desk;
        const std::vector<std::string>& names;
        ~KeepShots() { desk.Keep(names); }
    } keepShots{desk, shots};
    StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    started.window = desk.PlacedGeometry(main);
    const Rect window = started.window, screen{0, 0, 1280, 1024};
    started.canvas = FindCanvas(desk.SettledShot("fit-start", window), window);
    ASSERT_GE(started.canvas.w, 200) << "no canvas found on the screen";
    // A Brush stroke makes the start-up painter the one the filters work on.
    started.Tool(desk, 7, 0);
    desk.Drag({started.At(60, 80), started.At(140, 90), started.At(220, 100)});
    desk.SettledShot("fit-painted", window);

    // Paint Filter > Texture Process (the fourth item after "Color").
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Return"});
    const std::string setup = desk.WaitForWindow("^Texture Effect Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "Paint Filter > Texture Process opened no dialog";
    Eventually([&] { return desk.Property(setup, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    // The gap from Ok's bottom to the frame's: Ok's centre is 85 of the dialog's 170 units across.
    auto okGap = [&](const QImage& shot, Rect& outer) {
        const Rect client = desk.PlacedGeometry(setup);
        outer = desk.OuterGeometry(setup);
        const int okX = client.x + client.w * 85 / 170;
        const int bottom = ButtonBottom(shot, okX, client.y + client.h - 2, client.y + client.h / 3);
        return bottom < 0 ? -1000 : outer.y + outer.h - bottom;
    };
    desk.PlacedGeometry(setup);
    Rect opened, again;
    const QImage first = desk.SettledShot("fit-texture-setup", screen);
    const int firstGap = okGap(first, opened);
    EXPECT_GE(firstGap, 13) << "the frame does not end 15 pixels under Ok";
    EXPECT_LE(firstGap, 17) << "the frame does not end 15 pixels under Ok";
    // Cellular, then NoEffect again: the dialog is as tall as it opened.
    desk.Keys(setup, {"Down"});
    const QImage cellular = desk.SettledShot("fit-texture-cellular", screen, 15000, &first);
    desk.MoreKeys({"Up"});
    const QImage noEffect = desk.SettledShot("fit-texture-noeffect", screen, 15000, &cellular);
    okGap(noEffect, again);
    EXPECT_EQ(opened.h, again.h) << "the dialog opened at another height than NoEffect's";
    desk.MoreKeys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Texture Effect Setup$").empty(); }, 10000));

    // Paint Filter > Fill (the second item): the colour window stands beside "Color Fill".
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Down", "Return"});
    const std::string fill = desk.WaitForWindow("^Color Fill$", 30000);
    ASSERT_FALSE(fill.empty()) << "Paint Filter > Fill opened no dialog";
    const std::string picker = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(picker.empty()) << "Color Fill opened no colour window";
    desk.PlacedGeometry(picker);
    desk.SettledShot("fit-color-fill", screen);
    EXPECT_FALSE(Overlaps(desk.OuterGeometry(picker), desk.OuterGeometry(fill))) << "the colour window covers Color Fill";
    desk.Keys(fill, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Color Fill$").empty() && desk.Windows("^Color And Texture$").empty(); }, 10000));

    // File > Project Setup: the "Transparent Fill Color" swatch, 114 x 130 units into the 252 x
    // 176 dialog.
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"})) << "no File menu";
    // "P" is Print's letter too: it only highlights Project Setup, the first of the two.
    desk.MoreKeys({"p", "Return"});
    const std::string project = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(project.empty()) << "File > Project Setup opened no dialog";
    const DialogUnits units{desk.PlacedGeometry(project), 252, 176};
    desk.Click(units.At(114, 130));
    const std::string colours = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(colours.empty()) << "the swatch opened no colour window";
    const Rect palette = desk.PlacedGeometry(colours);
    const QImage opened2 = desk.SettledShot("fit-project-setup", screen);
    EXPECT_FALSE(Overlaps(desk.OuterGeometry(colours), desk.OuterGeometry(project))) << "the colour window covers Project Setup";
    // Its "Gradient" tab (52 x 10 of its 178 x 218 units) takes the click: the page changes.
    const DialogUnits inPicker{palette, 178, 218};
    desk.Click(inPicker.At(52, 10));
    const Rect page{palette.x + 8, palette.y + palette.h / 8, palette.w - 16, palette.h / 2};
    const QImage gradient = desk.SettledShotShowing(
        "fit-project-gradient", screen, [&](const QImage& shot) { return ChangedShare(opened2, shot, page) > 0.1; }, &opened2, 30000);
    EXPECT_GT(ChangedShare(opened2, gradient, page), 0.1) << "the colour window took no click beside Project Setup";
    desk.Click(inPicker.At(14, 10));
    const QImage colourAgain = desk.SettledShot("fit-project-colour", screen, 15000, &gradient);
    // Cancel (221 x 161 units): the window stays, on the Color tab with the colour page.
    desk.Click(units.At(221, 161));
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 10000)) << "Cancel did not close Project Setup";
    const QImage cancelled = desk.SettledShot("fit-project-cancelled", screen, 15000, &colourAgain);
    ASSERT_FALSE(desk.Windows("^Color And Texture$").empty()) << "the colour window went with Project Setup";
    const Rect after = desk.PlacedGeometry(colours);
    const Rect sliders{after.x, after.y + after.h / 2, after.w, after.h / 4};
    EXPECT_GT(ColourShare(cancelled, sliders, qRgb(255, 0, 0)), 0.02) << "no colour page (its red bar) under the Color tab";
    EXPECT_LT(ChangedShare(colourAgain, cancelled, Rect{after.x, after.y, after.w, after.h}), 0.05)
        << "the colour window changed its page after Cancel";

    // Escape puts the colour window away, then F3 and View > "Palette Edit Window" (the View
    // menu's tenth row).
    desk.Keys(colours, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Color And Texture$").empty(); }, 10000));
    desk.Activate(main, true);
    desk.Keys(main, {"F3"});
    const QImage previewing = desk.SettledShot("fit-preview", window);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+v"}));
    desk.Click(window.x + 640, window.y + 231);
    const Rect paletteArea{window.x + window.w - 300, window.y + 60, 280, 280};
    const QImage edited = desk.SettledShotShowing(
        "fit-palette", screen, [&](const QImage& shot) { return ChangedShare(previewing, shot, paletteArea) > 0.3; }, &previewing);
    EXPECT_GT(ChangedShare(previewing, edited, paletteArea), 0.3) << "no palette window at the preview's top right";
}

// A picture file made into a new frame (Ctrl+I, the file typed into the "Image File" dialog)
// fills the canvas: a picture of the canvas's size in four coloured quarters shows whole, at its
// own size, each quarter in its place; not its lower right quarter at the canvas's top left.
TEST(NewUserRun, AFrameMadeFromAPictureFileShowsTheWholePicture)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(450); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    desk.SettledShot("empty", window);

    // The empty project's canvas is 256 x 256, shown at 100 %; the picture has that size.
    const int side = 256;
    const QRgb quarters[4] = {qRgb(0xE0, 0x20, 0x10), qRgb(0x20, 0xC0, 0x40), qRgb(0x20, 0x40, 0xE0), qRgb(0xF0, 0xE0, 0x20)};
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) picture.setPixel(x, y, quarters[(y >= side / 2) * 2 + (x >= side / 2)]);
    const std::string path = folder.File("quarters.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));

    ASSERT_TRUE(desk.InsertPicture(main, path));
    const QImage shown = desk.SettledShot("picture-frame", window);
    // Where the picture's colours are in the editor (the strip's thumbnail lies below it).
    const Rect editor{window.x, window.y, window.w, std::min(window.h * 2 / 3, shown.height() - window.y)};
    int left = shown.width(), top = shown.height(), right = -1, bottom = -1;
    for (int y = editor.y; y < editor.y + editor.h; ++y)
        for (int x = editor.x; x < std::min(editor.x + editor.w, shown.width()); ++x)
            if (std::find(std::begin(quarters), std::end(quarters), shown.pixel(x, y) | 0xFF000000u) != std::end(quarters)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the picture does not show";
    EXPECT_EQ(right - left + 1, side);
    EXPECT_EQ(bottom - top + 1, side);
    for (int q = 0; q < 4; ++q) {
        const Rect inner{left + (q % 2) * side / 2 + side / 8, top + (q / 2) * side / 2 + side / 8, side / 4, side / 4};
        EXPECT_GT(ColourShare(shown, inner, quarters[q]), 0.99) << "quarter " << q << " of the picture is not in its place";
    }
    desk.Keep({"empty", "picture-frame"});
}

// A project holding a Movie object opened from File > Open shows the video's first frame on the
// canvas, and F5 plays it. Capture > Grab Video Frames: the same four-second movie chosen in the
// file dialog that opens with "Grab Frames " plays in the dialog's video window, Play and Stop;
// an area dragged on the picture, the first frame, frames as the time format, Count 4 typed and
// Extract (the default button): four painters of the area's size on consecutive frames, saved
// with the project.
TEST(NewUserRun, GrabVideoFramesTurnsAMovieIntoPainterFrames)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(407); !skip.empty()) GTEST_SKIP() << skip;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "clip.avi", 100, 160, 120, 25);
    const std::string project = folder.File("movie.anb");
    ASSERT_TRUE(WriteNewProject(project, [&](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 160;
        scene.GetProjectSet().canvasHeight = 120;
        return CreateMovieObjectFromFile(movie, 0) != nullptr;
    }));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = started.window;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "movie.anb - Vexaloom", 30000)) << desk.Name(main);
    // The movie's first frame (green) on the canvas.
    const QImage opened = desk.SettledShot("movie-opened", window);
    EXPECT_GT(ColourShare(opened, window, qRgb(0, 255, 0)), 0.015) << "the movie's first frame does not show";
    desk.Keys(main, {"F5"});
    EXPECT_TRUE(Eventually([&] { return ChangedShare(opened, desk.Shot("movie-playing"), window) > 0.01; }, 30000))
        << "F5 did not play the movie";
    desk.Keys(main, {"F5"});

    ASSERT_TRUE(desk.OpenMenu(main, {"alt+a"}));
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", movie));
    const std::string dialog = desk.WaitForWindow("^Grab Frames $", 30000);
    ASSERT_FALSE(dialog.empty());
    const Rect box = desk.Geometry(dialog);
    // Places on the dialog by its layout's units (380 x 242).
    const auto at = [&](double x, double y) {
        return std::pair<int, int>{box.x + static_cast<int>(x * box.w / 380), box.y + static_cast<int>(y * box.h / 242)};
    };
    const auto click = [&](double x, double y) { desk.Click(at(x, y).first, at(x, y).second); };
    const Rect picture{at(40, 20).first, at(40, 20).second, at(230, 170).first - at(40, 20).first,
                       at(230, 170).second - at(40, 20).second};
    // The preview area of the layout, where the picture is fitted with its shape kept.
    const Rect preview{at(7, 7).first, at(7, 7).second, at(266, 184).first - at(7, 7).first, at(266, 184).second - at(7, 7).second};
    // The movie's first frame (green) shows in the video window, 4 : 3 as the movie is.
    const QImage shown = desk.SettledShot("grab-dialog", box);
    EXPECT_GT(ColourShare(shown, picture, qRgb(0, 255, 0)), 0.5);
    const Rect placed = ColourBox(shown, preview, qRgb(0, 255, 0));
    ASSERT_GT(placed.h, 100);
    EXPECT_NEAR(placed.w * 3.0 / placed.h, 4.0, 0.1) << "the first picture is not drawn with its shape kept";
    EXPECT_GT(placed.x, preview.x + 10) << "the first picture is stretched over the whole preview";
    // The player's picture buttons, 24 pixels each from the bar's corner: Play shows its tooltip.
    const auto button = [&](int i) { return std::pair<int, int>{at(7, 187).first + 24 * i + 12, at(7, 187).second + 12}; };
    desk.Xdo({"mousemove", std::to_string(button(1).first), std::to_string(button(1).second), "sleep", "1.5"});
    const Rect tip{button(1).first, button(1).second + 8, 60, 30};
    EXPECT_TRUE(Eventually([&] { return ChangedShare(shown, desk.Shot("grab-tooltip"), tip) > 0.2; }, 10000))
        << "no tooltip over Play";
    desk.Click(button(1).first, button(1).second);  // Play
    EXPECT_TRUE(Eventually([&] { return ChangedShare(shown, desk.Shot("grab-playing"), picture) > 0.5; }, 30000))
        << "Play did not play the movie in the dialog";
    desk.Click(button(3).first, button(3).second);  // Stop
    desk.Click(button(4).first, button(4).second);  // First frame
    // The first picture again, exactly where it was before playing: not stretched over the
    // preview, so that the area dragged on it below is the area the user sees.
    const QImage again = desk.SettledShotShowing("grab-first-again", box, [&](const QImage& shot) {
        return ColourShare(shot, picture, qRgb(0, 255, 0)) > 0.5;
    });
    const Rect replaced = ColourBox(again, preview, qRgb(0, 255, 0));
    EXPECT_NEAR(replaced.x, placed.x, 1) << "after Play and First frame the picture's left edge moved";
    EXPECT_NEAR(replaced.x + replaced.w, placed.x + placed.w, 1) << "after Play and First frame the picture's right edge moved";
    EXPECT_NEAR(replaced.y, placed.y, 1);
    EXPECT_NEAR(replaced.h, placed.h, 1);
    desk.Drag({at(90, 50), at(135, 95), at(180, 140)});
    click(327, 120);  // Frame
    click(346, 158);  // Count
    desk.Xdo({"key", "--delay", "120", "End", "BackSpace", "4"});
    const QImage marked = desk.SettledShotShowing(
        "grab-marked", box, [&](const QImage& shot) { return ColourShare(shot, picture, qRgb(255, 0, 0)) > 0.005; }, &shown);
    EXPECT_GT(ColourShare(marked, picture, qRgb(255, 0, 0)), 0.005) << "the dragged area is not marked in red";
    desk.Keys(dialog, {"Return"});
    desk.SettledShot("grab-extracted", box, 15000, &marked);
    desk.Keys(dialog, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Grab Frames $").empty(); }, 20000));
    desk.SettledShot("grab-frames", window);
    desk.Keys(main, {"ctrl+s"});
    EXPECT_TRUE(Eventually([&] {
        const std::vector<std::string> kinds = SavedObjectKinds(project);
        return std::count(kinds.begin(), kinds.end(), "Painter") == 4;
    }, 30000)) << "four painters were not saved";
    ASSERT_TRUE(desk.ChooseExit(main));
    WaitFor(program, 60000);

    std::vector<std::array<int, 3>> painters;  // first frame, width, height
    ReadSavedProject(project, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* p = dynamic_cast<CPainter*>(scene.GetObjectAt(i)))
                painters.push_back({p->GetStartFrame(), p->GetImage()->Width(), p->GetImage()->Height()});
    });
    ASSERT_EQ(painters.size(), 4u);
    // The dragged area in the movie's pixels, as the picture on the screen showed them.
    const double across = (at(180, 140).first - at(90, 50).first) * 160.0 / placed.w;
    const double down = (at(180, 140).second - at(90, 50).second) * 120.0 / placed.h;
    for (std::size_t i = 0; i < painters.size(); ++i) {
        EXPECT_EQ(painters[i][0], painters[0][0] + static_cast<int>(i));
        EXPECT_EQ(painters[i][1], painters[0][1]);
        EXPECT_NEAR(painters[i][1], across, 3) << "the dragged area is not mapped to the picture the user saw";
        EXPECT_NEAR(painters[i][2], down, 3);
    }
    desk.Keep({"movie-opened", "grab-dialog", "grab-tooltip", "grab-first-again", "grab-marked", "grab-frames"});
}

// File > Import: a GIF animation made smaller by gifsicle becomes the project, a movie replaces
// it with a frame per movie frame, and Insert Image File with "Load Part" ticked shows the picture
// in the image dialog and then the part dialog, where the dragged corner handle sets the part
// that lands on the current frame.
TEST(NewUserRun, ImportsAGifAMovieAndAPartOfAPictureThroughTheFileMenu)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(470); !skip.empty()) GTEST_SKIP() << skip;
    if (FindProgram("gifsicle").empty() || FindProgram("convert").empty()) GTEST_SKIP() << "gifsicle and ImageMagick make the GIF";
    const std::string raw = folder.File("raw.gif"), gif = folder.File("optimised.gif");
    ASSERT_EQ(std::system(("convert -size 200x150 xc:red xc:lime xc:blue -set delay 20 -loop 2 \"" + raw + "\" && gifsicle -O3 \"" +
                           raw + "\" -o \"" + gif + "\"").c_str()), 0);
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "clip.avi", 5, 200, 150, 25);
    const QRgb magenta = qRgb(0xFF, 0x00, 0xFF);
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(magenta);
    // In a folder of its own, where the session's screenshots don't move it in the list.
    fs::create_directories(folder.File("pictures"));
    const std::string path = folder.File("pictures/magenta.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    {
        // "Load Part", as the user left it ticked last time, and the folder pictures came from.
        std::ofstream profile(desk.UserFolder() + "/VLM.ini", std::ios::app);
        profile << "[Image]\nLoadPart=1\n[Path]\nImage Open=" << folder.File("pictures") << "/\n";
    }
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect editor{window.x, window.y, window.w, window.h * 2 / 3};
    const QImage empty = desk.SettledShot("import-empty", window);

    // 1. The GIF: its first (red) frame fills the 200 x 150 canvas, and the title names it.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", gif));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("optimised") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage gifShown = desk.SettledShot("import-gif", window, 15000, &empty);
    const Rect red = ColourBox(gifShown, editor, qRgb(0xFF, 0, 0), 0);
    EXPECT_EQ(red.w, 200);
    EXPECT_EQ(red.h, 150);

    // 2. The movie replaces it: its first (green) picture, and its name in the title.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"l"});
    ASSERT_TRUE(desk.ChooseFile("Movie File", movie));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("clip") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage movieShown = desk.SettledShotShowing(
        "import-movie", window, [&](const QImage& shot) { return ColourShare(shot, Rect{red.x + 20, red.y + 20, 160, 110}, qRgb(0, 255, 0)) > 0.9; }, &gifShown);
    EXPECT_GT(ColourShare(movieShown, Rect{red.x + 20, red.y + 20, 160, 110}, qRgb(0, 255, 0)), 0.9);

    // 3. Insert Image File: the dialog opens in the pictures' folder; a click on the picture's
    // thumbnail previews it below the list.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"f"});
    const std::string dialog = desk.WaitForWindow("^Image File$", 30000);
    ASSERT_FALSE(dialog.empty());
    const Rect dialogBox = desk.Geometry(dialog);
    const Rect listArea{dialogBox.x, dialogBox.y, dialogBox.w, dialogBox.h * 2 / 3};
    const Rect pageArea{dialogBox.x, dialogBox.y + dialogBox.h * 3 / 4, dialogBox.w, dialogBox.h / 4};
    QImage listed;
    ASSERT_TRUE(Eventually([&] {
        listed = desk.Shot("image-dialog-open");
        return ColourBox(listed, listArea, magenta, 0).w > 4;
    }, 30000)) << "the picture's thumbnail is not listed";
    const Rect thumbnail = ColourBox(listed, listArea, magenta, 0);
    desk.Click(thumbnail.x + thumbnail.w / 2, thumbnail.y + thumbnail.h / 2);
    const QImage previewed = desk.SettledShot("image-dialog", dialogBox, 15000, &listed);
    EXPECT_GT(ColourBox(previewed, pageArea, magenta, 0).w, 10) << "no preview of the picture";
    desk.Keep({"image-dialog"});
    desk.Keys(dialog, {"Return"});
    const std::string part = desk.WaitForWindow("^Load Part of Image$", 30000);
    if (part.empty()) {
        desk.Shot("no-part-dialog");
        desk.Keep({"no-part-dialog"});
    }
    ASSERT_FALSE(part.empty());
    const Rect partBox = desk.Geometry(part);
    const QImage partOpen = desk.SettledShot("part-dialog-open", partBox);
    // The picture at its own size; the selection's frame covers its left column and top row.
    const Rect shown = ColourBox(partOpen, partBox, magenta, 0);
    ASSERT_NEAR(shown.w, 100, 1);
    ASSERT_NEAR(shown.h, 80, 1);
    // The bottom-right handle (on the frame, just outside the picture), 40 left and 30 up.
    const int cx = shown.x + shown.w, cy = shown.y + shown.h;
    desk.Drag({{cx, cy}, {cx - 20, cy - 15}, {cx - 40, cy - 30}});
    desk.SettledShot("part-dialog", partBox, 15000, &partOpen);
    desk.Keys(part, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Load Part of Image$").empty(); }, 20000));
    const QImage inserted = desk.SettledShot("import-part", window, 15000, &movieShown);
    // A 60 x 50 part: its pixels, less what the selected object's handles cover (its rotation
    // handle's stalk is drawn in the same colour, so a bounding box would not tell).
    int count = 0;
    for (int y = editor.y; y < std::min(editor.y + editor.h, inserted.height()); ++y)
        for (int x = editor.x; x < std::min(editor.x + editor.w, inserted.width()); ++x) count += (inserted.pixel(x, y) | 0xFF000000u) == magenta;
    EXPECT_GT(count, 60 * 50 * 9 / 10);
    EXPECT_LT(count, 60 * 50 + 100);
    desk.Keep({"import-gif", "import-movie", "image-dialog", "part-dialog", "import-part"});
}

namespace {

struct ScreenGifFrame {
    int left, top, w, h;
    GifByteType index;
};

// A GIF of solid frames on a logical screen of w x h, written with giflib; the colours are
// black, lime, blue and red.
bool WriteScreenGif(const std::string& path, int w, int h, const std::vector<ScreenGifFrame>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    const GifColorType colours[4] = {{0, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool ok = EGifPutScreenDesc(gif, w, h, 2, 0, map) == GIF_OK;
    for (const ScreenGifFrame& f : frames) {
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(static_cast<std::size_t>(f.w), f.index);
        for (int y = 0; ok && y < f.h; ++y) ok = EGifPutLine(gif, row.data(), f.w) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

}  // namespace

// GIFs come in on their logical screen, as browsers show them: an animation ImageMagick
// optimised (its first frame 15 columns narrower than the screen) keeps its 120 x 80 canvas, and
// a file with a frame placed far off its 64 x 48 screen keeps that screen.
TEST(NewUserRun, ImportedGifsKeepTheirLogicalScreen)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(473); !skip.empty()) GTEST_SKIP() << skip;
    if (FindProgram("convert").empty()) GTEST_SKIP() << "ImageMagick makes the optimised GIF";
    const std::string optimised = folder.File("optimised.gif"), far = folder.File("far.gif");
    // Red over the left 105 columns, nothing over the rest; a blue square moves over the red.
    ASSERT_EQ(std::system(("convert -size 120x80 xc:none -fill red -draw 'rectangle 0,0 104,79' "
                           "\\( +clone -fill blue -draw 'rectangle 10,10 40,40' \\) "
                           "\\( -clone 0 -fill blue -draw 'rectangle 50,20 80,50' \\) "
                           "-set delay 20 -loop 0 -layers optimize \"" + optimised + "\"").c_str()), 0);
    ASSERT_TRUE(WriteScreenGif(far, 64, 48, {{0, 0, 64, 48, 1}, {5000, 5000, 16, 16, 2}, {8, 8, 16, 16, 2}}));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect editor{window.x, window.y, window.w, window.h * 2 / 3};
    QImage before = desk.SettledShot("screen-empty", window);

    // The optimised file: the red first frame, and right of it the canvas's 15 empty (black)
    // columns of the 120 x 80 screen.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", optimised));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("optimised") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage opened = desk.SettledShot("screen-optimised", window, 15000, &before);
    const Rect red = ColourBox(opened, editor, qRgb(0xFF, 0, 0), 0);
    EXPECT_EQ(red.w, 105);
    EXPECT_EQ(red.h, 80);
    const Rect rest = ColourBox(opened, Rect{red.x + red.w, red.y, 40, red.h}, qRgb(0, 0, 0), 0);
    EXPECT_EQ(rest.x, red.x + red.w);
    EXPECT_EQ(rest.w, 15) << "the canvas is not the 120 pixels of the screen";
    EXPECT_EQ(rest.h, 80);

    // The file with a frame far off the screen: its 64 x 48 lime first frame at full size,
    // and the canvas ends where the screen ends.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "i"})) << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Open GIF Animation", far));
    EXPECT_TRUE(Eventually([&] { return desk.Name(main).find("far") != std::string::npos; }, 30000)) << desk.Name(main);
    const QImage farShown = desk.SettledShot("screen-far", window, 15000, &opened);
    const Rect lime = ColourBox(farShown, editor, qRgb(0, 0xFF, 0), 0);
    EXPECT_EQ(lime.w, 64);
    EXPECT_EQ(lime.h, 48);
    EXPECT_EQ(ColourBox(farShown, Rect{lime.x + lime.w, lime.y, 40, lime.h}, qRgb(0, 0, 0), 0).w, 0)
        << "the canvas goes on past the screen";
    desk.Keep({"screen-optimised", "screen-far"});
}

// ---- The frame bar's delay field, painting on a new frame, duplicating a frame ----------------

namespace {

struct SavedFrames {
    std::vector<int> delays;                           // of every frame, in order
    std::vector<std::pair<std::string, int>> objects;  // kind and first frame of every object
};

SavedFrames ReadSavedFrames(const std::string& path)
{
    SavedFrames saved;
    ReadSavedProject(path, [&](CScene& scene) {
        for (int i = 0; i < scene.GetFrameList()->GetCount(); ++i) saved.delays.push_back(scene.GetFrameList()->GetAt(i)->GetInfo().delay);
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            saved.objects.emplace_back(scene.GetObjectAt(i)->GetTypeName(), scene.GetObjectAt(i)->GetStartFrame());
    });
    return saved;
}

}  // namespace

// The user types delays into the frame bar's field after entering it with a click, a double
// click, a triple click and Ctrl+A (each time the number typed replaces the one shown), adds a
// frame and paints on it with the Brush while a shape of the first frame is still selected (the
// stroke stays on the new frame, and nobody asks to convert the shape), and duplicates that
// frame (the copy keeps its delay). The saved project tells what the program made of it.
TEST(NewUserRun, DelaysTypedPaintingOnANewFrameAndADuplicatedFrame)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(457); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    auto tool = [&](int column, int row) { started.Tool(desk, column, row); };
    auto at = [&](int x, int y) { return started.At(x, y); };

    // The frame bar's buttons and its delay field where the shipped layout places them.
    const int barY = window.y + 557;
    auto barButton = [&](int x) { desk.Click(window.x + x, barY); };
    const int newFrame = 253, duplicate = 345, firstFrame = 461, nextFrame = 506;
    const std::string fieldX = std::to_string(window.x + 660), fieldY = std::to_string(window.y + 556);
    auto typeDelay = [&](const std::vector<std::string>& gesture, const std::string& digits) {
        std::vector<std::string> words = {"mousemove", fieldX, fieldY, "sleep", "0.2"};
        words.insert(words.end(), gesture.begin(), gesture.end());
        desk.Xdo(words);
        std::vector<std::string> keys;
        for (char c : digits) keys.emplace_back(1, c);
        keys.push_back("Return");
        desk.MoreKeys(keys);
    };
    const std::vector<std::string> click = {"click", "1", "sleep", "0.3"};

    // Frame 1: a rectangle, which stays selected; its delay typed after a click into the field.
    tool(3, 0);
    desk.Drag({at(20, 20), at(60, 50), at(110, 90)});
    typeDelay(click, "50");
    const QImage firstTyped = desk.SettledShot("delay-clicked", window);

    // Frame 2, its delay typed after a double click; then a Brush stroke on it.
    barButton(newFrame);
    typeDelay({"click", "--repeat", "2", "--delay", "80", "1", "sleep", "0.3"}, "25");
    const QImage frame2 = desk.SettledShot("frame2-empty", window);
    tool(7, 0);
    const Rect stroke{started.canvas.x + 140, started.canvas.y + 140, 90, 60};
    desk.Drag({at(150, 170), at(180, 170), at(220, 170)});
    const bool asked = Eventually([&] { return !desk.Windows("^Vexaloom$", started.pid).empty(); }, 3000);
    if (asked) {
        desk.SettledShot("convert-asked", window);
        ADD_FAILURE() << "the Brush asked to convert the shape of frame 1";
        // As the user did: OK, and the stroke again.
        desk.Keys(desk.Windows("^Vexaloom$", started.pid).front(), {"Return"});
        desk.Drag({at(150, 170), at(180, 170), at(220, 170)});
    }
    const QImage painted = desk.SettledShot("frame2-painted", window);
    EXPECT_GT(ChangedShare(frame2, painted, stroke), 0.05) << "the stroke does not show on frame 2";

    // The copy of frame 2 becomes frame 3. Then frame 2's delay is typed again after a triple
    // click, and frame 1's after a second click in the field (the caret) and Ctrl+A.
    barButton(duplicate);
    const QImage duplicated = desk.SettledShot("duplicated", window);
    barButton(firstFrame);
    barButton(nextFrame);
    typeDelay({"click", "--repeat", "3", "--delay", "80", "1", "sleep", "0.3"}, "75");
    barButton(firstFrame);
    const QImage first = desk.SettledShot("frame1", window);
    EXPECT_LT(ChangedShare(firstTyped, first, stroke), 0.01) << "the stroke shows on frame 1";
    typeDelay({"click", "1", "sleep", "0.4", "click", "1", "sleep", "0.3", "key", "ctrl+a", "sleep", "0.2"}, "60");
    const QImage typed = desk.SettledShot("delays-typed", window);

    const std::string saved = folder.File("frames.anb");
    ASSERT_TRUE(desk.SaveAs(started.main, saved));
    EXPECT_TRUE(desk.WaitForName(started.main, "frames.anb - Vexaloom", 30000)) << desk.Name(started.main);
    ASSERT_TRUE(desk.ChooseExit(started.main));
    EXPECT_TRUE(ExitedWithZero(started.pid, folder));

    const SavedFrames frames = ReadSavedFrames(saved);
    EXPECT_EQ(frames.delays, (std::vector<int>{60, 75, 25}));
    int shapes = 0, painters[3] = {0, 0, 0};
    for (const auto& [kind, start] : frames.objects) {
        if (kind == "Curver") {
            ++shapes;
            EXPECT_EQ(start, 0);
        }
        if (kind == "Painter" && start >= 0 && start < 3) ++painters[start];
    }
    EXPECT_EQ(shapes, 1) << "the rectangle of frame 1 was converted";
    EXPECT_EQ(painters[0], 1) << "frame 1 holds more than the new project's painter";
    EXPECT_EQ(painters[1], 1) << "frame 2 holds no painter of its own";
    EXPECT_EQ(painters[2], 1) << "the copy of frame 2 holds no copy of its painter";
    desk.Keep({"delay-clicked", "frame2-empty", "convert-asked", "frame2-painted", "duplicated", "frame1", "delays-typed"});
}

// ---- under a window manager: the window's place, the save dialogs' names, the package path ----

namespace {

// The rectangle kept in "SK Rect" (left, top, width, height); empty when there is none.
Rect KeptWindowRect(const std::string& userFolder)
{
    // The record file: its byte count (16), then left, top, right and bottom.
    std::ifstream in(userFolder + "/Data/SK Rect.dat", std::ios::binary);
    unsigned char b[20] = {};
    if (!in.read(reinterpret_cast<char*>(b), 20)) return {};
    int v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = static_cast<int>(static_cast<std::uint32_t>(b[i * 4]) | static_cast<std::uint32_t>(b[i * 4 + 1]) << 8 |
                                static_cast<std::uint32_t>(b[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(b[i * 4 + 3]) << 24);
    return v[0] == 16 ? Rect{v[1], v[2], v[3] - v[1], v[4] - v[2]} : Rect{};
}

void KeepWindowRect(const std::string& userFolder, const Rect& r)
{
    fs::create_directories(userFolder + "/Data");
    std::ofstream out(userFolder + "/Data/SK Rect.dat", std::ios::binary);
    for (int v : {16, r.x, r.y, r.x + r.w, r.y + r.h})
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i) & 0xFF));
}

std::string Describe(const Rect& r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

}  // namespace

// Under openbox the window comes back with the same outer rectangle start after start (it used
// to grow by its frame every time), and a kept rectangle larger than the screen is fitted into it.
TEST(NewUserRun, UnderAWindowManagerTheWindowKeepsItsRectangleStartAfterStart)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(450); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;

    std::vector<Rect> outer, kept;
    for (int start = 0; start < 3; ++start) {
        const std::string name = "start" + std::to_string(start);
        const pid_t program = desk.Launch(name);
        const std::string main = desk.WaitForMainWindow(program);
        ASSERT_FALSE(main.empty()) << ReadText(folder.File(name + ".txt"));
        // The window manager has framed the window once its extents are set.
        Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
        Rect r = desk.OuterGeometry(main);
        desk.SettledShot("wm-" + name, r);
        r = desk.OuterGeometry(main);
        outer.push_back(r);
        ASSERT_TRUE(desk.ChooseExit(main));
        ASSERT_TRUE(ExitedWithZero(program, folder, name));
        kept.push_back(KeptWindowRect(desk.UserFolder()));
        EXPECT_EQ(Describe(kept.back()), Describe(r)) << "start " << start << ": the kept rectangle is not the window's";
    }
    EXPECT_EQ(Describe(outer[1]), Describe(outer[0]));
    EXPECT_EQ(Describe(outer[2]), Describe(outer[0]));

    // A rectangle from a larger screen: the whole window, status bar and frame, is on this one.
    KeepWindowRect(desk.UserFolder(), Rect{-60, -40, 1500, 1300});
    const pid_t program = desk.Launch("large");
    const std::string main = desk.WaitForMainWindow(program);
    ASSERT_FALSE(main.empty()) << ReadText(folder.File("large.txt"));
    Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    const QImage large = desk.SettledShot("wm-large", Rect{0, 0, 1280, 1024});
    const Rect r = desk.OuterGeometry(main);
    EXPECT_EQ(Describe(r), Describe(Rect{0, 0, 1280, 1024}));
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(program, folder, "large"));
    desk.Keep({"wm-start0", "wm-start2", "wm-large"});
}

// Under openbox, with a home folder of the user's own: the exports' save dialogs open there and
// complete a bare typed name with the file type ("first" becomes "first.GIF", never
// "first.*.GIF"), and the package dialog writes its package where the path typed into its
// output field says.
TEST(NewUserRun, TypedNamesInTheSaveDialogsAndThePackageFieldAreTheFilesWritten)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(455); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = desk.OuterGeometry(main);

    // The window manager gives the keyboard to the window it activates; menus are opened only
    // once the main window is active again after a dialog, and once the windows that came with
    // the last command (its progress box) are gone: a key sent while one still shows goes to it.
    // Every key but the last opens a menu.
    const std::set<std::string> idle = desk.VisibleWindowsOf(main);
    auto menu = [&](const std::vector<std::string>& keys) {
        Eventually([&] {
            for (const std::string& id : desk.VisibleWindowsOf(main))
                if (!idle.count(id)) return false;
            return true;
        }, 30000);
        desk.Activate(main, true);
        if (!desk.OpenMenu(main, std::vector<std::string>(keys.begin(), keys.end() - 1))) {
            desk.Shot("menu-not-open");
            desk.Keep({"menu-not-open"});
            FAIL() << "no menu came after " << desk.menuKeyMissed << "; active window " << desk.Xdo({"getactivewindow"}) << " main " << main
                   << " focus " << desk.Xdo({"getwindowfocus"});
        }
        desk.MoreKeys({keys.back()});
    };
    // File > Export Animation > GIF Animation, "first" typed.
    menu({"alt+f", "e", "g"});
    const std::string gifDialog = desk.WaitForWindow("^Save as gif  animation$", 30000);
    ASSERT_FALSE(gifDialog.empty());
    desk.SettledShot("save-gif-dialog", desk.Geometry(gifDialog));
    ASSERT_TRUE(desk.ChooseFile("Save as gif  animation", "first"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(home + "/first.GIF"); }, 60000));
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(home)) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, (std::vector<std::string>{"first.GIF"}));

    // File > Export Animation > Animation package: the path typed into the output field (the
    // edit under "Generate executable file"), then OK.
    const std::string package = home + "/typed.exe";
    menu({"alt+f", "e", "a"});
    const std::string dialog = desk.WaitForWindow("^Export Animation Package$", 60000);
    ASSERT_FALSE(dialog.empty());
    // Where the template puts the field and OK, in shares of its 265 x 231 units.
    const DialogUnits d{desk.PlacedGeometry(dialog), 265, 231};
    desk.Click(d.At(120, 205));
    desk.Xdo({"type", "--delay", "15", package});
    desk.SettledShot("package-dialog", d.box);
    desk.Click(d.At(176, 221));
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Export Animation Package$").empty(); }, 30000))
        << "OK did not close the package dialog";
    EXPECT_TRUE(Eventually([&] { return fs::exists(package) && fs::file_size(package) > 1000; }, 60000))
        << "no package at the typed path";
    desk.SettledShot("after-exports", window);
    menu({"alt+f", "x"});
    EXPECT_TRUE(ExitedWithZero(program, folder));
    desk.Keep({"save-gif-dialog", "package-dialog", "after-exports"});
}

// Under openbox: a rectangle drawn, the animation exported as a GIF through the File menu, then
// Ctrl+Z and Ctrl+Y pressed straight away, with no click and no menu in between: the keys reach
// the main window, which the window manager activated again as the export's dialogs went, and
// the rectangle goes and comes back.
TEST(NewUserRun, AfterAGifExportCtrlZAndCtrlYUndoAndRedoTheLastEdit)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(475); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"undo-drawn", "undo-exported", "undo-undone", "undo-redone"}); }
    } keepShots{desk};
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const std::string home = MakeHome(folder);
    StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    Eventually([&] { return desk.Property(main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000);
    started.window = desk.PlacedGeometry(main);
    const Rect window = started.window;
    started.canvas = FindCanvas(desk.SettledShot("undo-start", window), window);
    ASSERT_GE(started.canvas.w, 200) << "no canvas found on the screen";

    // The rectangle, then the select tool and a click beside the canvas: no handles over it.
    started.Tool(desk, 3, 0);
    desk.Drag({started.At(30, 30), started.At(80, 60), started.At(130, 100)});
    started.Tool(desk, 0, 0);
    desk.Click(started.canvas.x - 40, started.canvas.y + started.canvas.h / 2);
    const Rect inside{started.canvas.x + 55, started.canvas.y + 45, 50, 40};
    const QImage drawn = desk.SettledShot("undo-drawn", window);
    ASSERT_GT(ColourShare(drawn, inside, face), 0.9) << "the rectangle does not show";

    // File > Export Animation > GIF Animation with the main window active, as the user has it.
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"})) << "no menu came after " << desk.menuKeyMissed;
    desk.MoreKeys({"g"});
    ASSERT_TRUE(desk.ChooseFile("Save as gif  animation", "undone"));
    const std::string gif = home + "/undone.GIF";
    ASSERT_TRUE(Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 100; }, 60000)) << "no GIF written";
    // The export's windows gone, the window manager gives the keyboard back to the main window.
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^GIF Optimize Process").empty(); }, 30000));
    ASSERT_TRUE(Eventually([&] { return desk.Xdo({"getactivewindow"}).find(main) != std::string::npos; }, 30000))
        << "the main window is not active again after the export";
    const QImage exported = desk.SettledShot("undo-exported", window);
    EXPECT_GT(ColourShare(exported, inside, face), 0.9) << "the rectangle went with the export";

    // Ctrl+Z to whatever has the keyboard now: the rectangle goes. Ctrl+Y brings it back.
    desk.MoreKeys({"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "undo-undone", window, [&](const QImage& shot) { return ColourShare(shot, inside, face) < 0.05; }, &exported, 30000);
    EXPECT_LT(ColourShare(undone, inside, face), 0.05) << "Ctrl+Z after the export did not undo the rectangle";
    desk.MoreKeys({"ctrl+y"});
    const QImage redone = desk.SettledShotShowing(
        "undo-redone", window, [&](const QImage& shot) { return ColourShare(shot, inside, face) > 0.9; }, &undone, 30000);
    EXPECT_GT(ColourShare(redone, inside, face), 0.9) << "Ctrl+Y did not bring the rectangle back";
}

// File > Export Animation > Quicktime with a typed name, then "Microsoft AVI Or Image Frames"
// with a JPEG name typed into its File Name field and Render pressed: the movie and the first
// image of the series appear in the home folder, and ffprobe reads both.
TEST(NewUserRun, QuickTimeAndAnImageSeriesFromTheExportMenu)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(620); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    // Under the window manager the program's windows include frames and native children.
    const std::set<std::string> startWindows = desk.VisibleWindowsOf(main);

    desk.Activate(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"}));
    desk.MoreKeys({"q"});
    // The title's parentheses escaped: the name is matched as a pattern.
    const std::string movTitle = "Save as Quicktime movie\\(mov\\)";
    const std::string movDialog = desk.WaitForWindow("^" + movTitle + "$", 30000);
    ASSERT_FALSE(movDialog.empty());
    desk.SettledShot("save-mov-dialog", desk.Geometry(movDialog));
    ASSERT_TRUE(desk.ChooseFile(movTitle, "clip"));
    const std::string movie = home + "/clip.mov";
    EXPECT_TRUE(Eventually([&] { return movietest::ProbeVideo(movie, "codec_type") == "video"; }, 60000));

    // The progress box has gone once no window is left that was not there at the start.
    Eventually([&] {
        const std::set<std::string> now = desk.VisibleWindowsOf(main);
        return std::includes(startWindows.begin(), startWindows.end(), now.begin(), now.end());
    }, 30000);
    desk.Activate(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"}));
    desk.MoreKeys({"m"});
    const std::string render = desk.WaitForWindow("^Export Animation$", 30000);
    ASSERT_FALSE(render.empty());
    // Places in the template's 196 x 203 units.
    const DialogUnits d{desk.PlacedGeometry(render), 196, 203};
    desk.Click(d.At(80, 21));  // File Name
    desk.Xdo({"type", "--delay", "15", home + "/shot.jpg"});
    desk.SettledShot("render-dialog", d.box);
    desk.Click(d.At(70, 191));  // Render
    EXPECT_TRUE(Eventually([&] { return fs::exists(home + "/shot0.jpg"); }, 60000)) << "Render wrote no image";
    EXPECT_EQ(movietest::ProbeVideo(home + "/shot0.jpg", "codec_name"), "mjpeg");
    desk.Click(d.At(140, 191));  // Exit
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Export Animation$").empty(); }, 30000));
    desk.Activate(main);
    ASSERT_TRUE(desk.ChooseExit(main));
    // The exports changed nothing of the project: it ends without asking to save it.
    EXPECT_TRUE(ExitedWithZero(program, folder));
    desk.Keep({"save-mov-dialog", "render-dialog"});
}

// ---- Flash (SWF) export: the save dialog's extras, the movie, its page, the browser --------------

// File > Export Animation > Flash(swf): the save dialog shows its extras below the file list, a
// typed name gives the movie and its page, and the page goes to the desktop's browser (here an
// xdg-open of the test's own that notes what it was given).
TEST(NewUserRun, AFlashExportWritesTheMovieAndItsPageAndOpensThePage)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(600); !skip.empty()) GTEST_SKIP() << skip;
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder), bin = folder.File("bin"), opened = folder.File("opened.txt");
    fs::create_directories(bin);
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home, "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin")});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = desk.OuterGeometry(main);

    // The window manager gives the keyboard to the window it activates.
    desk.Activate(main, true);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f", "e"})) << "no menu came after " << desk.menuKeyMissed;
    desk.MoreKeys({"f"});
    // The title holds parentheses, which xdotool's search would take as a group.
    const std::string title = "^Save as flash";
    const std::string dialog = desk.WaitForWindow(title, 30000);
    if (dialog.empty()) {
        desk.Shot("no-swf-dialog");
        desk.Keep({"no-swf-dialog"});
        FAIL() << "no save dialog";
    }
    desk.SettledShot("save-swf-dialog", desk.Geometry(dialog));
    ASSERT_TRUE(desk.ChooseFile(title, "clip"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(home + "/clip.swf") && fs::exists(home + "/clip.htm"); }, 60000))
        << "no movie and page";
    EXPECT_TRUE(Eventually([&] { return ReadText(opened).find("/clip.htm") != std::string::npos; }, 30000))
        << "the page was not handed to the browser: " << ReadText(opened);
    if (!FindProgram("ffprobe").empty()) {
        const std::string probed = folder.File("probe.txt");
        const pid_t probe = Spawn({FindProgram("ffprobe"), "-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "stream=codec_name", "-of", "default=nw=1:nk=1", home + "/clip.swf"},
                                  {}, probed, folder.File("probe-errors.txt"));
        EXPECT_EQ(WaitFor(probe, 30000), 0);
        EXPECT_EQ(ReadText(probed).substr(0, 5), "mjpeg");
    }
    desk.SettledShot("after-swf", window);
    desk.Activate(main);
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(program, folder));
    desk.Keep({"save-swf-dialog", "after-swf"});
}

// ---- A form effect chosen from the Effect menu, its strength dragged, played and exported -------

namespace {

// The program on the desk with a 256 x 256 picture of stripes across and down (a ripple or a
// twirl bends them where it shows) placed and selected.
struct StripedPictureDesk {
    std::string home, main;
    Rect window, canvas;
    QImage selected;
};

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

// "Keyframes Setup", which comes as an effect is chosen, answered with `keys` (Return takes it as
// it is; for a form effect the dialog's one field is the stay); shot first as `shot` when one is
// named. False when it did not come.
bool ConfirmKeyframesSetup(UserDesk& desk, const std::string& shot = {}, const std::vector<std::string>& keys = {"Return"})
{
    const std::string setup = desk.WaitForWindow("^Keyframes Setup$", 30000);
    if (setup.empty()) return false;
    if (!shot.empty()) desk.SettledShot(shot, desk.Geometry(setup));
    desk.Keys(setup, keys);
    return true;
}

// Effect > 2D Form Effect, the entry `downs` below "No Form FX" (the effects in id order), with
// "Keyframes Setup" confirmed as it comes; the menu is shot as `menuShot` when one is named. False
// when the setup did not come.
bool ChooseFormEffect(UserDesk& desk, const std::string& main, int downs, const std::string& menuShot = {},
                      const std::vector<std::string>& setupKeys = {"Return"})
{
    if (!desk.OpenMenu(main, {"alt+c", "Down Right"})) return false;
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

// Effect, then the submenu `downs` below the first entry opened with Right: whether the menu and
// then the submenu came.
bool OpenEffectSubmenu(UserDesk& desk, const std::string& main, int downs)
{
    if (!desk.OpenMenu(main, {"alt+c"})) return false;
    desk.MoreKeys(std::vector<std::string>(static_cast<std::size_t>(downs), "Down"));
    const size_t open = desk.VisibleWindowsOf(main).size();
    desk.MoreKeys({"Right"});
    return Eventually([&] { return desk.VisibleWindowsOf(main).size() > open; }, 30000);
}

// F5 plays the animation for `playMs`, shot as `shot` meanwhile; F5 again stops it, and the
// program is given `stopMs` to come to rest.
void PlayAWhile(UserDesk& desk, const std::string& main, const std::string& shot, int playMs, int stopMs)
{
    desk.Keys(main, {"F5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(playMs));
    desk.Shot(shot);
    desk.Keys(main, {"F5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
}

// File > Export Animation > GIF Animation, saved as `name` in the home folder; whether a GIF of
// some size came.
bool ExportGif(UserDesk& desk, const std::string& main, const std::string& home, const std::string& name)
{
    if (!SaveGifAs(desk, main, name)) return false;
    const std::string gif = home + "/" + name + ".GIF";
    return Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 1000; }, 60000);
}

} // namespace

// A picture made into a frame, the picture selected, Effect > 2D Form Effect > Water wave with
// "Keyframes Setup" confirmed, "Strength" dragged, the animation played and exported as a GIF.
TEST(NewUserRun, AWaterWaveChosenFromTheEffectMenuRipplesThePictureAndExports)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(463); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const std::string& home = d.home;
    const Rect window = d.window, canvas = d.canvas;
    const QImage selected = d.selected;

    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave", ...
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+c", "Down Right"}));
    desk.Shot("effect-submenu");
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk, "keyframes-setup")) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const QImage rippled = desk.SettledShotShowing(
        "rippled", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, canvas) > 0.02; }, &selected);
    EXPECT_GT(ChangedShare(selected, rippled, canvas), 0.02) << "the picture did not ripple";
    // The settings of Water wave came up on the Tool bar's effect page, below the tool buttons,
    // as the shipped layout places them.
    const Rect page{window.x, window.y + 120, 215, 200};
    EXPECT_GT(ChangedShare(selected, rippled, page), 0.1) << "the effect page did not show in the Tool bar";

    // "Strength" is the first slider: its thumb sits on its track, dragged to the right.
    const int thumbX = window.x + 52, thumbY = window.y + 197;
    desk.Drag({{thumbX, thumbY}, {thumbX + 40, thumbY}, {thumbX + 100, thumbY}});
    const QImage stronger = desk.SettledShotShowing(
        "water-wave", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, canvas) > 0.02; }, &rippled);
    EXPECT_GT(ChangedShare(rippled, stronger, canvas), 0.02) << "dragging Strength changed nothing";

    // Play (F5) and stop again.
    PlayAWhile(desk, main, "playing", 2500, 1000);

    // File > Export Animation > GIF Animation.
    EXPECT_TRUE(ExportGif(desk, main, home, "rippled"));
    desk.Keep({"effect-submenu", "keyframes-setup", "rippled", "water-wave", "playing"});
}

// ---- A mesh effect chosen from the Effect menu and its Degree dragged ------------------------

// A striped picture selected, Effect > 2D Form Effect > Twirl with "Keyframes Setup" confirmed,
// then "Degree" dragged along its track on the Tool bar's effect page: the picture spins. A value
// typed into the field is one step for Undo.
TEST(NewUserRun, TwirlChosenFromTheEffectMenuSpinsThePictureAsDegreeIsDragged)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(551); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const QImage selected = d.selected;

    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave", "Fly", "Skew", "Twirl".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 9, "twirl-in-menu")) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage chosen = desk.SettledShotShowing(
        "twirl-chosen", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, chosen, page), 0.1) << "the effect page did not show Twirl's settings";

    // "Degree" is the first slider: pressed on its track it jumps there, then dragged on.
    const int trackY = window.y + 197;
    desk.Drag({{window.x + 50, trackY}, {window.x + 70, trackY}, {window.x + 90, trackY}});
    const QImage twirled = desk.SettledShotShowing(
        "twirl-degree", screen, [&](const QImage& shot) { return ChangedShare(chosen, shot, canvas) > 0.02; }, &chosen);
    EXPECT_GT(ChangedShare(chosen, twirled, canvas), 0.02) << "dragging Degree changed nothing";

    // 50 typed into Degree's field and taken with Return spins the picture on; Edit > Undo, the
    // menu's Undo, takes the typed value back in one step: the dragged twirl shows again.
    desk.Xdo({"mousemove", std::to_string(window.x + 157), std::to_string(window.y + 178), "windowfocus", main, "sleep", "0.1",
              "click", "--repeat", "3", "1", "sleep", "0.2", "key", "ctrl+a", "type", "50"});
    desk.Xdo({"key", "Return"});  // a separate command: xdotool types every word after "type"
    const QImage typed = desk.SettledShotShowing(
        "twirl-typed", screen, [&](const QImage& shot) { return ChangedShare(twirled, shot, canvas) > 0.02; }, &twirled);
    EXPECT_GT(ChangedShare(twirled, typed, canvas), 0.02) << "the typed Degree changed nothing";
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"}));
    desk.MoreKeys({"u"});
    const QImage undone = desk.SettledShotShowing(
        "twirl-undone", screen, [&](const QImage& shot) { return ChangedShare(twirled, shot, canvas) < 0.01; }, &typed);
    EXPECT_LT(ChangedShare(twirled, undone, canvas), 0.01) << "one Undo did not take the typed Degree back";
    desk.Keep({"twirl-in-menu", "twirl-chosen", "twirl-degree", "twirl-typed", "twirl-undone"});
}

// ---- The frame strip follows an effect replaced on every frame ------------------------------

// A striped picture given Water wave for a stay of 12 frames: the strip's twelfth thumbnail shows
// the rippled stripes. Free form then replaces the ripple on every frame of the picture, and that
// thumbnail, of a frame other than the current one, must follow while the program rests, not keep
// the ripple; Ctrl+Z brings the ripple back to it.
TEST(NewUserRun, TheStripsThumbnailsFollowAnEffectReplacedOnEveryFrameAndItsUndo)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(887); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    // The twelfth frame's thumbnail: the last of the strip's second row.
    const Rect twelfth{window.x + 585, window.y + 652, 30, 24};
    auto striped = [&](const QImage& shot) {
        return ColourShare(shot, twelfth, qRgb(0xE0, 0x30, 0x10)) + ColourShare(shot, twelfth, qRgb(0x20, 0xB0, 0xF0));
    };

    // Effect > 2D Form Effect: "No Form FX", "Free form", "Grid Form", "Morpher", "Water wobble",
    // "Lens Form", "Water wave"; its one field is the stay.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 6, {}, {"ctrl+a", "1", "2", "Return"})) << "no Keyframes Setup";
    const QImage rippled = desk.SettledShotShowing(
        "strip-rippled", screen, [&](const QImage& shot) { return striped(shot) > 0.3; }, &d.selected);
    ASSERT_GT(striped(rippled), 0.3) << "the twelfth thumbnail does not show the picture";
    EXPECT_GT(ChangedShare(d.selected, rippled, canvas), 0.02) << "the picture did not ripple";

    // Free form, as chosen, leaves the picture as it is on every frame.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 1)) << "no Keyframes Setup";
    const QImage replaced = desk.SettledShotShowing(
        "strip-replaced", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, twelfth) > 0.05; }, &rippled);
    EXPECT_GT(ChangedShare(rippled, replaced, twelfth), 0.05) << "the twelfth thumbnail still shows the ripple";
    EXPECT_GT(striped(replaced), 0.3) << "the twelfth thumbnail lost the picture";

    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "strip-undone", screen, [&](const QImage& shot) { return ChangedShare(rippled, shot, twelfth) < 0.02; }, &replaced);
    EXPECT_LT(ChangedShare(rippled, undone, twelfth), 0.02) << "after Ctrl+Z the twelfth thumbnail does not show the ripple again";
    desk.Keep({"strip-rippled", "strip-replaced", "strip-undone"});
}

// ---- The picture laid along a path -------------------------------------------------------

// A new project of 360 x 120 from Project Setup and a wide picture of letter-like bars placed
// on it; Effect > 2D Form Effect > PathForm (the last item) with "Keyframes Setup" given a stay
// of 5 frames: the page shows Position and the six path tools, and the fresh path along the
// picture's middle leaves the picture as it was. With the FFD tool the path's end node is
// dragged up, a node inserted with the insert tool and dragged down, the whole path turned by
// the transform box's rotation handle, the curve closed and opened again; Position keyed 0 at
// the first frame and 100 at the last; played, and exported: giflib reads frames that are what
// the canvas showed at those frames, the picture moved along the path between them.
TEST(NewUserRun, PathFormFromTheEffectMenuShowsItsPathTools)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(690); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect screen{0, 0, 1280, 1024};
    const QImage start = desk.SettledShot("start", window);

    // File > New: the scene is made 360 x 120 in Project Setup's size fields.
    desk.Keys(main, {"ctrl+n"});
    const std::string setup = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "no Project Setup";
    const Rect setupBox = desk.Geometry(setup);
    for (const auto& [y, value] : {std::pair<int, const char*>{71, "360"}, {101, "120"}})
        desk.Xdo({"mousemove", std::to_string(setupBox.x + 150), std::to_string(setupBox.y + y), "click", "--repeat", "3", "1",
                  "sleep", "0.2", "key", "ctrl+a", "type", value});
    desk.MoreKeys({"Tab", "Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000)) << "Project Setup stayed";
    // The black found reaches the window's dark right edge along the canvas's rows, and the new
    // painter's selection outline covers its top and bottom rows: the canvas is as large as the
    // scene, about the middle of the rows found.
    const QImage empty = desk.SettledShot("empty", window, 15000, &start);
    Rect canvas = FindCanvas(empty, window);
    ASSERT_NEAR(canvas.h, 120, 2);
    ASSERT_GE(canvas.w, 360);
    canvas = Rect{canvas.x, canvas.y + canvas.h / 2 - 60, 360, 120};
    EXPECT_GT(ColourShare(empty, canvas, qRgb(0, 0, 0)), 0.95) << "the new scene is not a black 360 x 120 canvas there";

    // A wide picture like a line of text: a red rule along its top and dark bars below it.
    QImage picture(360, 120, QImage::Format_RGB32);
    picture.fill(qRgb(0xFA, 0xF0, 0xC8));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 360; ++x) picture.setPixel(x, y, qRgb(0xC8, 0x1E, 0x1E));
    for (int i = 0; i < 12; ++i)
        for (int y = 24; y <= 96; ++y)
            for (int x = 10 + i * 29; x <= 18 + i * 29 + (i % 3) * 5; ++x) picture.setPixel(x, y, qRgb(0x1E, 0x28, 0x8C));
    const std::string path = folder.File("text.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    ASSERT_TRUE(desk.InsertPicture(main, path));
    desk.SettledShot("picture", window, 15000, &empty);
    desk.Click(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    const QImage selected = desk.SettledShot("selected", window);

    // Effect > 2D Form Effect: up from the first item wraps round to the last, "PathForm".
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+c", "Down Right"}));
    desk.MoreKeys({"Up"});
    desk.Shot("pathform-in-menu");
    desk.MoreKeys({"Return"});
    const std::string keyframes = desk.WaitForWindow("^Keyframes Setup$", 30000);
    ASSERT_FALSE(keyframes.empty()) << "no Keyframes Setup";
    // Stay 5, in 0, out 0, each field's number selected by a triple click and typed over: the
    // picture's frame and five more.
    const Rect keyBox = desk.Geometry(keyframes);
    desk.Xdo({"mousemove", std::to_string(keyBox.x + keyBox.w / 2), std::to_string(keyBox.y + keyBox.h / 2), "windowfocus",
              keyframes, "sleep", "0.2"});
    for (const auto& [y, value] : {std::pair<int, const char*>{15, "5"}, {40, "0"}, {67, "0"}})
        desk.Xdo({"mousemove", std::to_string(keyBox.x + 120), std::to_string(keyBox.y + y), "click", "--repeat", "3", "1",
                  "sleep", "0.2", "key", "ctrl+a", "type", value});
    desk.Shot("pathform-keyframes-setup", keyBox);
    desk.MoreKeys({"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Keyframes Setup$").empty(); }, 30000)) << "Keyframes Setup stayed";
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage chosen = desk.SettledShotShowing(
        "pathform-chosen", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, chosen, page), 0.1) << "the effect page did not show PathForm's settings";
    // Above and below the path's overlay along the middle.
    for (const Rect& part : {Rect{canvas.x + 2, canvas.y + 2, 356, 48}, Rect{canvas.x + 2, canvas.y + 70, 356, 48}})
        EXPECT_LT(ChangedShare(selected, chosen, part), 0.01) << "a fresh path moved the picture";

    // The page's option list: modify, insert, transform, delete, close, full fill, 34 pixels apart.
    const auto tool = [&](int item) { desk.Click(window.x + 24 + 34 * item, window.y + 228); };
    const auto at = [&](int x, int y) { return std::pair<int, int>{canvas.x + x, canvas.y + y}; };
    // Each step waits for the scene around the canvas to change and settle (a tool button's
    // look changing elsewhere is no sign that the canvas has caught up); its lower right corner
    // is the view's grey.
    const Rect around{canvas.x - 30, canvas.y - 70, 430, 230};
    // The FFD button is the fifth of the palette's third row. The path's end node, at the middle
    // of the picture's right edge, is dragged up: the picture follows the slanted path.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    desk.Drag({at(360, 60), at(360, 30), at(360, 0), at(360, -41)});
    const QImage slanted = desk.SettledShotShowing(
        "pathform-end-up", around, [&](const QImage& shot) { return ChangedShare(chosen, shot, canvas) > 0.1; }, &chosen);
    EXPECT_GT(ChangedShare(chosen, slanted, canvas), 0.1) << "dragging the path's end node did not move the picture";

    // The insert tool puts a node where the path is clicked, halfway; with the modify tool the
    // new node is dragged down and the picture sags with the path.
    tool(1);
    desk.Click(at(180, 9).first, at(180, 9).second);
    const QImage inserted = desk.SettledShot("pathform-inserted", around, 15000, &slanted);
    tool(0);
    desk.Drag({at(180, 9), at(180, 40), at(180, 70), at(180, 89)});
    const QImage bent = desk.SettledShotShowing(
        "pathform-bent", around, [&](const QImage& shot) { return ChangedShare(inserted, shot, canvas) > 0.1; }, &inserted);
    EXPECT_GT(ChangedShare(inserted, bent, canvas), 0.1) << "dragging the inserted node did not bend the picture";

    // The transform tool boxes the whole path; its rotation handle, beyond the middle of the
    // box's right edge, is dragged down round the box's centre.
    tool(2);
    const QImage boxed = desk.SettledShot("pathform-box", around, 15000, &bent);
    desk.Drag({at(384, 36), at(382, 60), at(374, 90), at(364, 119)});
    const QImage turned = desk.SettledShotShowing(
        "pathform-turned", around, [&](const QImage& shot) { return ChangedShare(boxed, shot, canvas) > 0.1; }, &boxed);
    EXPECT_GT(ChangedShare(boxed, turned, canvas), 0.1) << "turning the path did not turn the picture";

    // "Close Curve": at Position 100 the picture lies on the closing segment; unticked, it is back.
    tool(4);
    const QImage closed = desk.SettledShotShowing(
        "pathform-closed", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) > 0.1; }, &turned);
    EXPECT_GT(ChangedShare(turned, closed, canvas), 0.1) << "closing the curve did not move the picture";
    tool(4);
    const QImage reopened = desk.SettledShotShowing(
        "pathform-reopened", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) < 0.01; }, &closed);
    EXPECT_LT(ChangedShare(turned, reopened, canvas), 0.01) << "opening the curve again did not bring the picture back";

    // Position typed as 0 at this frame, the picture's first, and as 100 at the last frame.
    tool(0);
    const QImage modify = desk.SettledShot("pathform-modify", around, 15000, &reopened);
    const auto position = [&](const char* value) {
        desk.Xdo({"mousemove", std::to_string(window.x + 199), std::to_string(window.y + 181), "windowfocus", main, "sleep",
                  "0.1", "click", "--repeat", "3", "1", "sleep", "0.2", "key", "ctrl+a", "type", value});
        // A separate command: xdotool types every word after "type".
        desk.Xdo({"key", "Return"});
    };
    position("0");
    const QImage first = desk.SettledShotShowing(
        "pathform-position-0", around, [&](const QImage& shot) { return ChangedShare(modify, shot, canvas) > 0.05; }, &modify);
    EXPECT_GT(ChangedShare(modify, first, canvas), 0.05) << "Position 0 did not move the picture to the path's start";
    desk.Click(window.x + 528, window.y + 557);  // the frame bar's "last frame"
    const QImage lastFrame = desk.SettledShot("pathform-last-frame", screen, 15000, &first);
    position("100");
    const QImage last = desk.SettledShotShowing(
        "pathform-position-100", around, [&](const QImage& shot) { return ChangedShare(first, shot, canvas) > 0.05; }, &lastFrame);
    EXPECT_GT(ChangedShare(first, last, canvas), 0.05) << "the picture did not move along the path";

    PlayAWhile(desk, main, "pathform-playing", 1000, 500);
    desk.Keep({"pathform-in-menu", "pathform-keyframes-setup", "pathform-chosen", "pathform-end-up", "pathform-inserted",
               "pathform-bent", "pathform-box", "pathform-turned", "pathform-closed", "pathform-reopened",
               "pathform-position-0", "pathform-position-100", "pathform-playing"});

    // File > Export Animation > GIF Animation: the project's blank first frame, then the
    // picture's six. Its first and last are what the canvas showed there, but for the path's
    // overlay.
    ASSERT_TRUE(SaveGifAs(desk, main, "path"));
    const std::string gif = home + "/path.GIF";
    std::vector<QImage> frames;
    ASSERT_TRUE(WaitForGifFrames(gif, frames, 7, 7))
        << "giflib read " << frames.size() << " frames";
    const Rect whole{0, 0, 360, 120};
    ASSERT_EQ(frames[1].size(), QSize(360, 120));
    EXPECT_LT(ChangedShare(frames[1], first.copy(canvas.x, canvas.y, 360, 120), whole), 0.04) << "the GIF's first frame";
    EXPECT_LT(ChangedShare(frames[6], last.copy(canvas.x, canvas.y, 360, 120), whole), 0.04) << "the GIF's last frame";
    for (int i = 2; i <= 6; ++i) EXPECT_GT(ChangedShare(frames[i - 1], frames[i], whole), 0.005) << "frame " << i;
}

// ---- Morpher chosen from the Effect menu and a line drawn in its panel -------------------

// A striped picture selected, Effect > 2D Form Effect > Morpher (third in id order) with
// "Keyframes Setup" confirmed: the panel shows the picture twice with the toolbar above; with
// "Add New feature Line" a line is drawn over the upper picture and ended with a right click.
// A green destination picture opened from the toolbar, a line drawn over it, Zoom 200 and
// Progress 50 typed into the panel's fields; exported.
TEST(NewUserRun, MorpherChosenFromTheEffectMenuShowsItsPanelAndTakesALine)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(727); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window;
    const QImage selected = d.selected;

    // "Morpher" follows "No Form FX", "Free form" and "Grid Form".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 3)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 600};
    const QImage panel = desk.SettledShotShowing(
        "morpher-panel", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, panel, page), 0.1) << "the effect page did not show the Morpher's panel";

    // The toolbar's second button, "Add New feature Line", then three clicks over the upper
    // picture and a right click to end the line.
    // The toolbar sits right below the effect list, the upper picture right below it.
    const int barY = window.y + 173, buttonX = window.x + 45;
    desk.Click(buttonX, barY);
    const int viewX = window.x + 30, viewY = window.y + 240;
    desk.Click(viewX, viewY);
    desk.Click(viewX + 60, viewY + 30);
    desk.Click(viewX + 110, viewY);
    desk.Xdo({"mousemove", std::to_string(viewX + 110), std::to_string(viewY), "sleep", "0.1", "click", "3"});
    const Rect upperPicture{window.x, window.y + 190, 190, 200};
    const QImage drawn = desk.SettledShotShowing(
        "morpher-line", screen, [&](const QImage& shot) { return ChangedShare(panel, shot, upperPicture) > 0.001; }, &panel);
    EXPECT_GT(ChangedShare(panel, drawn, upperPicture), 0.001) << "no line showed over the upper picture";

    // The toolbar's first button opens the destination picture, a green one: at the new
    // effect's progress of 4 the canvas shows mostly the destination.
    QImage green(128, 128, QImage::Format_RGB32);
    green.fill(qRgb(0x30, 0xC0, 0x40));
    const std::string destination = folder.File("green.png");
    ASSERT_TRUE(green.save(QString::fromStdString(destination)));
    desk.Click(window.x + 20, barY);
    ASSERT_TRUE(desk.ChooseFile("Image File", destination));
    const Rect middle{d.canvas.x + 64, d.canvas.y + 64, 128, 128};
    const QImage opened = desk.SettledShotShowing(
        "morpher-destination", screen, [&](const QImage& shot) { return ColourShare(shot, middle, qRgb(0x30, 0xC0, 0x40)) > 0.5; }, &drawn);
    EXPECT_GT(ColourShare(opened, middle, qRgb(0x30, 0xC0, 0x40)), 0.5) << "the canvas did not show the destination";

    // A second line drawn over the lower picture, the destination's.
    const int lowerY = window.y + 440;
    desk.Click(viewX, lowerY);
    desk.Click(viewX + 60, lowerY + 30);
    desk.Xdo({"mousemove", std::to_string(viewX + 110), std::to_string(lowerY), "sleep", "0.1", "click", "1", "sleep", "0.2",
              "click", "3"});
    const Rect lowerPicture{window.x, window.y + 380, 190, 180};
    const QImage second = desk.SettledShotShowing(
        "morpher-second-line", screen, [&](const QImage& shot) { return ChangedShare(opened, shot, lowerPicture) > 0.001; }, &opened);
    EXPECT_GT(ChangedShare(opened, second, lowerPicture), 0.001) << "no line showed over the lower picture";

    // Zoom 200 and Progress 50 typed into their fields below the pictures: both pictures grow,
    // and the canvas blends the object into the destination.
    // Each field is clicked, and once it shows that it has the keyboard (its caret) emptied from
    // its end (Ctrl+A belongs to the main window's Select All).
    auto typeInto = [&](int x, int y, const std::vector<std::string>& keys) {
        const Rect field{x - 30, y - 8, 60, 16};
        const QImage unfocused = desk.Shot("morpher-field");
        desk.Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"});
        EXPECT_TRUE(Eventually([&] { return ChangedShare(unfocused, desk.Shot("morpher-field"), field) > 0.0; }, 30000))
            << "the field at " << x << "," << y << " showed no caret";
        std::vector<std::string> words = {"key", "--delay", "80", "End"};
        words.insert(words.end(), 6, "BackSpace");
        words.insert(words.end(), keys.begin(), keys.end());
        words.push_back("Tab");
        desk.Xdo(words);
    };
    typeInto(window.x + 141, window.y + 650, {"2", "0", "0"});
    const QImage zoomed = desk.SettledShotShowing(
        "morpher-zoomed", screen, [&](const QImage& shot) { return ChangedShare(second, shot, upperPicture) > 0.1; }, &second);
    EXPECT_GT(ChangedShare(second, zoomed, upperPicture), 0.1) << "Zoom 200 did not enlarge the pictures";
    typeInto(window.x + 141, window.y + 620, {"5", "0"});
    const QImage half = desk.SettledShotShowing(
        "morpher-progress", screen, [&](const QImage& shot) { return ColourShare(shot, middle, qRgb(0x30, 0xC0, 0x40)) < 0.2; }, &zoomed);
    EXPECT_LT(ColourShare(half, middle, qRgb(0x30, 0xC0, 0x40)), 0.2) << "Progress 50 did not blend in the object";
    // The closed lines cross each other's closing segments: the picture is still covered, with
    // no black left of and below them.
    const Rect upperLeft{d.canvas.x + 8, d.canvas.y + 50, 48, 140};
    EXPECT_LT(ColourShare(half, upperLeft, qRgb(0, 0, 0)), 0.02) << "a hole in the morphed picture";

    // File > Export Animation > GIF Animation.
    EXPECT_TRUE(ExportGif(desk, main, d.home, "morphed"));
    desk.Keep({"morpher-panel", "morpher-line", "morpher-destination", "morpher-second-line", "morpher-zoomed", "morpher-progress"});
}

// ---- An image effect chosen from the Effect menu ------------------------------------------

// The share of the rectangle's pixels whose red, green and blue differ by more than 30.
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

// Effect > Image Effect (after the 2D, 3D and special effects), the entry `downs` below "No Image
// FX" (the effects in the order of their ids: "Light", "Wipe", "Blur", "Color Change", "Gray"
// ... "Crack", "Color Wipe", "Dissolve", "Ripple"), with "Keyframes Setup" confirmed as it
// comes; the menu is shot as `menuShot` when one is named. False when the setup did not come.
bool ChooseImageEffect(UserDesk& desk, const std::string& main, int downs, const std::string& menuShot = {},
                       const std::vector<std::string>& setupKeys = {"Return"})
{
    if (!desk.OpenMenu(main, {"alt+c"})) return false;
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Right"});
    desk.MoreKeys(std::vector<std::string>(static_cast<std::size_t>(downs), "Down"));
    if (!menuShot.empty()) desk.Shot(menuShot);
    desk.MoreKeys({"Return"});
    return ConfirmKeyframesSetup(desk, {}, setupKeys);
}

namespace {

// The largest difference between two channels of one pixel inside r: 0 on grey.
int ChannelSpread(const QImage& picture, Rect r)
{
    int most = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const QRgb p = picture.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qGreen(p)), std::abs(qGreen(p) - qBlue(p)), std::abs(qRed(p) - qBlue(p))});
        }
    return most;
}

} // namespace

// A Brush stroke on the start-up painter, then Paint Filter > Blur: the dialog opens at Degree 1
// over its live preview, and 10 typed into its Degree field previews Degree 10 before OK. Then
// Curve Adjust with its curve dragged up, and Color Emboss, each over its live preview; and a
// negative value typed into Saturation/Hue Adjust's Saturation field.
TEST(NewUserRun, BlurFromThePaintFilterMenuPreviewsOnThePainter)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(741); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto at = [&](int x, int y) { return started.At(x, y); };
    started.Tool(desk, 7, 0);
    desk.Drag({at(60, 80), at(140, 90), at(220, 100)});
    const QImage painted = desk.SettledShot("blur-painted", window);

    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Return"});
    const std::string blur = desk.WaitForWindow("^Blur$", 30000);
    ASSERT_FALSE(blur.empty()) << "no Blur dialog";
    // The Degree field has the focus: 10 typed over the 1, Tab leaves the field.
    desk.Keys(blur, {"ctrl+a", "1", "0", "Tab"});
    const Rect stroke{canvas.x + 40, canvas.y + 50, 200, 80};
    const Rect screen{0, 0, 1280, 1024};
    // The preview showed the blur over the stroke before OK, and the canvas keeps it after OK. A
    // blur of a soft stroke moves each pixel a little: count every visible change.
    auto softened = [&](const QImage& shot) {
        long changed = 0;
        for (int y = stroke.y; y < stroke.y + stroke.h; ++y)
            for (int x = stroke.x; x < stroke.x + stroke.w; ++x) {
                const QRgb p = painted.pixel(x, y), q = shot.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12) ++changed;
            }
        return static_cast<double>(changed) / (static_cast<double>(stroke.w) * stroke.h);
    };
    const QImage previewed =
        desk.SettledShotShowing("blur-preview", screen, [&](const QImage& shot) { return softened(shot) > 0.05; }, &painted);
    // "Ok", 85 x 39 dialog units into the 171 x 52 dialog.
    const Rect box = desk.Geometry(blur);
    desk.Click(box.x + box.w * 85 / 171, box.y + box.h * 39 / 52);
    const QImage applied = desk.SettledShotShowing(
        "blur-applied", screen, [&](const QImage& shot) { return desk.Windows("^Blur$").empty() && softened(shot) > 0.05; }, &previewed);
    EXPECT_GT(softened(previewed), 0.05) << "no preview on the painter";
    EXPECT_GT(softened(applied), 0.05) << "the canvas lost the blur after OK";
    // Color > Curve Adjust (the submenu's second item): the master curve pressed in its middle
    // and dragged up lightens the painter behind the dialog. Cancel.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Right", "Down", "Return"});
    const std::string curve = desk.WaitForWindow("^Curve Adjust$", 30000);
    ASSERT_FALSE(curve.empty()) << "no Curve Adjust dialog";
    // The curve control lies at 4, 20 to 176, 172 of the 180 x 196 dialog units, its curve 8
    // pixels in from the sides and the bottom and 18 from the top: the rising diagonal passes
    // through the middle.
    const Rect c = desk.Geometry(curve);
    const int left = c.x + c.w * 4 / 180 + 8, right = c.x + c.w * 176 / 180 - 8;
    const int top = c.y + c.h * 20 / 196 + 18, bottom = c.y + c.h * 172 / 196 - 8;
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    desk.Drag({{mx, my}, {mx, my - 15}, {mx, my - 30}, {mx, my - 45}, {mx, my - 46}});
    const QImage curved = desk.SettledShotShowing(
        "curve-preview", screen, [&](const QImage& shot) { return ChangedShare(shot, applied, stroke) > 0.02; }, &applied);
    EXPECT_GT(ChangedShare(curved, applied, stroke), 0.02) << "no Curve Adjust preview on the painter";
    desk.Keys(curve, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Curve Adjust$").empty(); }, 10000)) << "Curve Adjust stayed open";

    // Color Emboss (the third item after "Color"): its dialog opens over the relief's preview.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    const std::string emboss = desk.WaitForWindow("^Color Emboss$", 30000);
    ASSERT_FALSE(emboss.empty()) << "no Color Emboss dialog";
    const QImage embossed = desk.SettledShotShowing(
        "emboss-preview", screen, [&](const QImage& shot) { return ChangedShare(shot, applied, stroke) > 0.02; }, &applied);
    EXPECT_GT(ChangedShare(embossed, applied, stroke), 0.02) << "no Color Emboss preview on the painter";
    // The main window's menus still open beside the dialog (their editing commands grey).
    EXPECT_TRUE(desk.OpenMenu(started.main, {"alt+e"})) << "the Edit menu does not open beside Color Emboss";
    desk.Shot("emboss-edit-menu", screen);
    desk.MoreKeys({"Escape"});
    desk.Keys(emboss, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Color Emboss$").empty(); }, 10000)) << "Color Emboss stayed open";

    // Color > Saturation/Hue Adjust (the submenu's first item): -100 typed into the Saturation
    // field, 150 x 43 dialog units into the 180 x 80 dialog, greys the stroke in the preview.
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Right", "Return"});
    const std::string saturation = desk.WaitForWindow("^Saturation/Hue Adjust$", 30000);
    ASSERT_FALSE(saturation.empty()) << "no Saturation/Hue Adjust dialog";
    const QImage adjusting = desk.SettledShot("saturation-opened", screen);
    const Rect s = desk.Geometry(saturation);
    desk.Xdo({"mousemove", std::to_string(s.x + s.w * 150 / 180), std::to_string(s.y + s.h * 43 / 80), "sleep", "0.1",
              "click", "--repeat", "3", "1", "sleep", "0.2", "key", "ctrl+a", "minus", "type", "100"});
    desk.SettledShot("saturation-typed", screen);
    // A separate command: xdotool types every word after "type" (and would read "-100" as an option).
    desk.Xdo({"key", "Tab"});
    const int coloured = ChannelSpread(adjusting, stroke);
    const QImage greyed = desk.SettledShotShowing(
        "saturation-minus-100", screen, [&](const QImage& shot) { return ChannelSpread(shot, stroke) * 4 < coloured; }, &adjusting);
    EXPECT_GT(coloured, 40) << "the stroke shows no colour to take away";
    EXPECT_LT(ChannelSpread(greyed, stroke) * 4, coloured) << "a typed -100 did not grey the stroke";
    desk.Keys(saturation, {"Escape"});
    desk.Keep({"blur-painted", "blur-preview", "blur-applied", "curve-preview", "emboss-preview", "emboss-edit-menu",
               "saturation-opened", "saturation-typed", "saturation-minus-100"});
}


// A new project whose size is typed into Project Setup; an ellipse drawn with the ellipse tool,
// its face made a gradient on the "Gradient" tab of the "Color And Texture" window that the
// decoration panel's Face swatch opens. Effect > Image Effect > Gray with "Keyframes Setup"
// answered in 5, stay 5, out 5 grows the project to 16 frames, the entry starting fully grey.
// Frame 7 chosen with the frame bar's buttons shows the colours (the stay), and the page's
// "Degree" dragged greys them a little. The image effect tool held on the ellipse steps Gray on;
// Ctrl+Z takes the held steps back to the dragged value. The exported GIF, as giflib reads it, has
// the 16 frames, grey inside the ellipse at frame 0 and coloured at frame 7. Light from the same
// menu shows its page.
TEST(NewUserRun, GrayIsKeyedOnAGradientEllipseSteppedWithTheToolUndoneAndExported)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(752); !skip.empty()) GTEST_SKIP() << skip;
    // The shots are kept however far the run gets.
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"gray-setup", "gray-empty", "gray-drawn", "gray-picker", "gray-gradient", "gray-in-menu", "gray-chosen", "gray-frame7",
                       "gray-dragged", "gray-held", "gray-undone", "light-page"});
        }
    } keepShots{desk};
    // An orange face kept from an earlier session, so that the Face swatch can be told from
    // everything else in the Tool bar.
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartWithCanvas(desk, folder, home);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const Rect screen{0, 0, 1280, 1024};

    // File > New: the scene made 300 x 240 in Project Setup's size fields.
    const QImage before = desk.Shot("gray-start");
    desk.Keys(main, {"ctrl+n"});
    const std::string setup = desk.WaitForWindow("^Project Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "no Project Setup";
    const Rect setupBox = desk.Geometry(setup);
    for (const auto& [y, value] : {std::pair<int, const char*>{71, "300"}, {101, "240"}})
        desk.Xdo({"mousemove", std::to_string(setupBox.x + 150), std::to_string(setupBox.y + y), "click", "--repeat", "3", "1",
                  "sleep", "0.2", "key", "ctrl+a", "type", value});
    desk.Shot("gray-setup", setupBox);
    desk.MoreKeys({"Tab", "Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$").empty(); }, 30000)) << "Project Setup stayed";
    const QImage empty = desk.SettledShot("gray-empty", window, 15000, &before);
    // The black found may run on to the window's dark right edge along the canvas's rows: the
    // canvas is as tall as the scene, and as wide from the left of the black.
    Rect canvas = FindCanvas(empty, window);
    ASSERT_NEAR(canvas.h, 240, 2) << "the new scene is not 240 pixels high";
    ASSERT_GE(canvas.w, 300);
    canvas = Rect{canvas.x, canvas.y + canvas.h / 2 - 120, 300, 240};
    EXPECT_GT(ColourShare(empty, canvas, qRgb(0, 0, 0)), 0.95) << "the new scene is not a black 300 x 240 canvas there";
    const int cx = canvas.x + canvas.w / 2, cy = canvas.y + canvas.h / 2;

    // The ellipse (the rectangle button held, its second shape) dragged 200 x 150 about the
    // middle, then selected with the select tool.
    started.Tool(desk, 3, 0);
    const int groupX = window.x + 16 + 3 * 28, groupY = window.y + 54;
    const QImage beforeMenu = desk.Shot("gray-shape-menu");
    desk.Xdo({"mousemove", std::to_string(groupX), std::to_string(groupY), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
    ASSERT_TRUE(Eventually([&] { return ChangedShare(beforeMenu, desk.Shot("gray-shape-menu"), Rect{groupX + 16, groupY - 8, 200, 100}) > 0.1; }, 30000))
        << "holding the rectangle button offered no shapes";
    desk.MoreKeys({"Down", "Down", "Return"});
    desk.Drag({{cx - 100, cy - 75}, {cx, cy}, {cx + 100, cy + 75}});
    started.Tool(desk, 0, 0);
    desk.Click(cx, cy);
    // The middle of the ellipse, well inside its outline.
    const Rect inside{cx - 50, cy - 35, 100, 70};
    const QImage drawn = desk.SettledShot("gray-drawn", window, 15000, &empty);
    ASSERT_GT(ColourShare(drawn, inside, face), 0.9) << "the ellipse does not show";

    // The Skirl tool's button brings the decoration panel; its Face swatch opens "Color And
    // Texture", whose "Gradient" tab (the second, right of "Color" at the window's top) makes the
    // face a gradient.
    started.Tool(desk, 1, 0);
    const QImage panel = desk.SettledShot("gray-panel", window, 15000, &drawn);
    const Rect swatch = FaceSwatch(panel, window, face);
    ASSERT_GE(swatch.w, 10) << "no Face swatch in the decoration panel";
    desk.Click(swatch.x + swatch.w / 2, swatch.y + swatch.h / 2);
    const std::string picker = desk.WaitForWindow("^Color And Texture$", 30000);
    ASSERT_FALSE(picker.empty()) << "the Face swatch opened no colour window";
    const QImage picking = desk.SettledShot("gray-picker", screen);
    const Rect pickerBox = desk.Geometry(picker);
    desk.Click(pickerBox.x + pickerBox.w * 60 / 178, pickerBox.y + pickerBox.h * 9 / 218);
    const QImage gradient = desk.SettledShotShowing(
        "gray-gradient", screen, [&](const QImage& shot) { return ColourShare(shot, inside, face) < 0.2; }, &picking);
    EXPECT_LT(ColourShare(gradient, inside, face), 0.2) << "the face kept its flat colour";
    EXPECT_GT(ColouredShare(gradient, inside), 0.2) << "the gradient ellipse does not show in colour";
    desk.Keys(picker, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Color And Texture$").empty(); }, 10000)) << "the colour window stayed";

    const std::vector<std::string> inStayOut = {"ctrl+a", "5", "Tab", "ctrl+a", "5", "Tab", "ctrl+a", "5", "Return"};
    ASSERT_TRUE(ChooseImageEffect(desk, main, 5, "gray-in-menu", inStayOut)) << "no Keyframes Setup";
    const QImage chosen = desk.SettledShotShowing(
        "gray-chosen", screen, [&](const QImage& shot) { return ColouredShare(shot, inside) < 0.005; }, &gradient);
    EXPECT_LT(ColouredShare(chosen, inside), 0.005) << "the ellipse did not turn grey";

    // Frame 7: the eighth thumbnail of the frame bar, the second of its second row.
    desk.Click(window.x + 336, window.y + 660);
    const QImage frame7 = desk.SettledShot("gray-frame7", screen, 15000, &chosen);
    EXPECT_GT(ColouredShare(frame7, inside), 0.2) << "frame 7 is not in the effect's stay";

    // "Degree" is the page's slider: its thumb, at 0 on the left end of its track, dragged to
    // about 30 (the track is about 2.1 pixels a unit; the drag starts a few pixels in).
    const Rect page{window.x + 4, window.y + 165, 215, 45};
    const int thumbX = window.x + 13, thumbY = window.y + 197;
    desk.Drag({{thumbX, thumbY}, {thumbX + 30, thumbY}, {thumbX + 70, thumbY}});
    const QImage dragged = desk.SettledShotShowing(
        "gray-dragged", screen, [&](const QImage& shot) { return ChangedShare(frame7, shot, page) > 0.0; }, &frame7);
    EXPECT_GT(ChangedShare(frame7, dragged, page), 0.0) << "the Degree slider did not move";
    EXPECT_LT(ChannelSpread(dragged, inside), ChannelSpread(frame7, inside)) << "dragging Degree did not grey the ellipse";

    // The image effect tool (the sixth button of the palette's third row) held on the ellipse:
    // Gray steps on from the dragged value, greying it further. Ctrl+Z takes the held steps
    // back: the ellipse and the page show the dragged value again.
    desk.Click(window.x + 16 + 5 * 28, window.y + 54 + 2 * 28);
    desk.SettledShot("gray-tool", screen);
    desk.Xdo({"mousemove", std::to_string(inside.x + 50), std::to_string(inside.y + 35), "mousedown", "1", "sleep", "1.5", "mouseup", "1"});
    const QImage held = desk.SettledShotShowing(
        "gray-held", screen, [&](const QImage& shot) { return ChangedShare(dragged, shot, page) > 0.0; }, &dragged);
    EXPECT_GT(ChangedShare(dragged, held, page), 0.0) << "holding the tool did not step Gray";
    EXPECT_LT(ChannelSpread(held, inside), ChannelSpread(dragged, inside)) << "the held steps did not grey the ellipse";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "gray-undone", screen, [&](const QImage& shot) { return ChangedShare(dragged, shot, inside) < 0.01; }, &held);
    EXPECT_LT(ChangedShare(dragged, undone, inside), 0.01) << "Undo did not take the held steps back";
    EXPECT_LT(ChangedShare(dragged, undone, page), 0.01) << "the page does not show the dragged Degree again";

    // File > Export Animation > GIF Animation: the 16 frames at the size typed into Project Setup.
    ASSERT_TRUE(ExportGif(desk, main, home, "gray")) << "no GIF written";
    const std::string gif = home + "/gray.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 16, 16)) << frames.size() << " frames";
    if (frames.size() == 16) {
        EXPECT_EQ(frames[0].size(), QSize(300, 240));
        const Rect middle{frames[0].width() / 2 - 50, frames[0].height() / 2 - 35, 100, 70};
        EXPECT_LE(ChannelSpread(frames[0], middle), 6) << "frame 0 is not grey";
        EXPECT_GT(ChannelSpread(frames[7], middle), 20) << "frame 7 is not coloured";
        if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
            fs::copy_file(gif, std::string(keep) + "-gray.gif", fs::copy_options::overwrite_existing);
    }

    // Light, the first effect below "No Image FX", replaces Gray and shows its page.
    ASSERT_TRUE(ChooseImageEffect(desk, main, 1)) << "no Keyframes Setup for Light";
    desk.SettledShot("light-page", screen, 15000, &undone);
}

// The picture selected, Effect > Image Effect > Color Wipe with "Keyframes Setup" confirmed: the
// entry starts fully wiped, so the picture leaves the canvas and the page shows the Color Wipe
// controls; then Wipe from the same menu, whose entry starts fully wiped too.
TEST(NewUserRun, ColorWipeAndWipeFromTheImageEffectMenuStartWiped)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(155); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    const QImage selected = desk.SettledShot("wipe-before", screen);
    ASSERT_GT(ColouredShare(selected, canvas), 0.1) << "the picture does not show in colour";

    // "Color Wipe" is the thirteenth entry of Effect > Image Effect, "Wipe" the third.
    const auto choose = [&](int downs, const std::string& shot, const QImage& before) {
        EXPECT_TRUE(ChooseImageEffect(desk, main, downs)) << "no Keyframes Setup";
        return desk.SettledShot(shot, screen, 15000, &before);
    };
    const QImage colorWipe = choose(12, "color-wipe-chosen", selected);
    EXPECT_LT(ColouredShare(colorWipe, canvas), 0.005) << "Color Wipe did not start wiped";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShot("color-wipe-undone", screen, 15000, &colorWipe);
    EXPECT_GT(ColouredShare(undone, canvas), 0.1) << "Undo did not bring the picture back";
    const QImage wipe = choose(2, "wipe-chosen", undone);
    EXPECT_LT(ColouredShare(wipe, canvas), 0.005) << "Wipe did not start wiped";
    desk.Keep({"wipe-before", "color-wipe-chosen", "color-wipe-undone", "wipe-chosen"});
}

// ---- Free form, Grid Form and Lens Form edited on the canvas with the FFD tool -------------

namespace {

// The first point, from the top, of the box around the pixels of `r` within 30 of `colour`;
// (-1, -1) when there are none.
std::pair<int, int> TopLeftOf(const QImage& shot, const Rect& r, QRgb colour)
{
    const Rect box = ColourBox(shot, r, colour, 30);
    return box.w > 0 ? std::pair{box.x, box.y} : std::pair{-1, -1};
}

}  // namespace

// A striped picture selected, Effect > 2D Form Effect > Free form with "Keyframes Setup"
// confirmed, the FFD button clicked, then the picture pressed and dragged with the Enlarge tool
// (the panel's first choice): the stripes bulge under the tool circle; Undo takes it back.
// Enlarge held down offers its sub-tools, the Drag tool pulls the stripes along and a
// Shift-drag sizes the tool circle. Grid Form from the
// same menu: its panel's counts typed as 6 x 8, handles rubber-banded (the second band with
// Ctrl), scaled and turned about the pivot. Lens Form: two lenses dragged open, the second made
// a shrink lens, the first moved at a later frame (a second key), and the GIF giflib reads
// shows the lens on its way.
TEST(NewUserRun, TheLatticeFormsAreEditedOnTheCanvasWithTheFfdTool)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(660); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    // Effect > 2D Form Effect, in id order: "No Form FX", "Free form", "Grid Form", "Morpher",
    // "Water wobble", "Lens Form"; "Keyframes Setup" confirmed.
    // The effect's panel sits below the Tool bar's buttons and the effect list.
    auto panelAt = [&](int x, int y) { return std::pair{window.x + x, window.y + 156 + y}; };
    const Rect panel{window.x, window.y + 156, 215, 330};

    ASSERT_TRUE(ChooseFormEffect(desk, main, 1)) << "no Keyframes Setup for Free form";
    const Rect screen{0, 0, 1280, 1024};
    const QImage chosen = desk.SettledShot("ffd-chosen", screen, 15000, &d.selected);
    // The FFD button is the fifth of the palette's third row.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    // The menu already made it current: the click may change nothing on the screen.
    const QImage tool = desk.SettledShot("ffd-tool", screen);

    // Held and moved on the picture, Enlarge swells the stripes under the cursor tick by tick.
    const int x = canvas.x + 110, y = canvas.y + 120;
    desk.Xdo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.6", "mousemove",
              std::to_string(x + 20), std::to_string(y + 10), "sleep", "0.6", "mouseup", "1"});
    const QImage sculpted = desk.SettledShotShowing(
        "ffd-sculpted", screen, [&](const QImage& shot) { return ChangedShare(tool, shot, canvas) > 0.003; }, &tool);
    // The tool circle is 50 pixels round: what it swells is a small share of the canvas.
    EXPECT_GT(ChangedShare(tool, sculpted, canvas), 0.003) << "the stroke did not bend the picture";

    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "ffd-undone", screen, [&](const QImage& shot) { return ChangedShare(sculpted, shot, canvas) > 0.005; }, &sculpted);
    EXPECT_GT(ChangedShare(sculpted, undone, canvas), 0.005) << "Undo did not take the stroke back";

    // Enlarge, the third picture of the panel's first row, held down opens its sub-tools at its
    // corner; "Vertical Enlarge", the third, takes the button's picture and caption.
    const auto [enlargeX, enlargeY] = panelAt(109, 24);
    // The button is held until the menu is on the screen, however long a loaded desk takes.
    const std::set<std::string> beforeHold = desk.VisibleWindowsOf(main);
    desk.Xdo({"mousemove", std::to_string(enlargeX), std::to_string(enlargeY), "sleep", "0.2", "mousedown", "1"});
    const bool held = Eventually([&] {
        for (const std::string& id : desk.VisibleWindowsOf(main))
            if (!beforeHold.count(id)) return true;
        return false;
    }, 30000);
    desk.Xdo({"mouseup", "1"});
    ASSERT_TRUE(held) << "no sub-tool menu by the button";
    const QImage subTools = desk.SettledShot("ffd-enlarge-held", screen, 15000, &undone);
    EXPECT_GT(ChangedShare(undone, subTools, Rect{enlargeX, enlargeY - 20, 200, 100}), 0.05) << "no sub-tool menu by the button";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    const QImage vertical = desk.SettledShot("ffd-vertical-enlarge", screen, 15000, &subTools);
    EXPECT_GT(ChangedShare(undone, vertical, Rect{enlargeX - 14, enlargeY - 14, 28, 28}), 0.02) << "the button did not take the sub-tool's picture";

    // The Drag tool, the first button of the panel's first row, pulls the stripes along.
    desk.Click(panelAt(52, 24).first, panelAt(52, 24).second);
    desk.Drag({{x, y}, {x + 10, y + 5}, {x + 20, y + 10}, {x + 30, y + 15}});
    const QImage dragged = desk.SettledShotShowing(
        "ffd-dragged", screen, [&](const QImage& shot) { return ChangedShare(vertical, shot, canvas) > 0.003; }, &vertical);
    EXPECT_GT(ChangedShare(vertical, dragged, canvas), 0.003) << "the Drag tool did not pull the picture";
    // With Shift held a drag sizes the tool circle: "Tool Size" shows the new size.
    desk.Xdo({"mousemove", std::to_string(x), std::to_string(y), "keydown", "shift", "sleep", "0.2", "mousedown", "1",
              "sleep", "0.2", "mousemove", std::to_string(x + 40), std::to_string(y + 40), "sleep", "0.2", "mousemove",
              std::to_string(x + 80), std::to_string(y + 60), "sleep", "0.2", "mouseup", "1", "keyup", "shift"});
    const QImage sized = desk.SettledShotShowing(
        "ffd-tool-size", screen, [&](const QImage& shot) { return ChangedShare(dragged, shot, panel) > 0.0; }, &dragged);
    EXPECT_GT(ChangedShare(dragged, sized, panel), 0.0) << "Tool Size did not follow the Shift-drag";
    EXPECT_LT(ChangedShare(dragged, sized, canvas), 0.003) << "the Shift-drag bent the picture";
    desk.Keep({"ffd-chosen", "ffd-tool", "ffd-sculpted", "ffd-undone", "ffd-enlarge-held", "ffd-vertical-enlarge", "ffd-dragged",
               "ffd-tool-size"});

    // Grid Form: its handles lie over the picture. The counts typed into the panel's fields,
    // each committed with Return while the field keeps the focus, lay a 6 x 8 lattice, and the
    // profile keeps them for the next one.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 2)) << "no Keyframes Setup for Grid Form";
    const QImage grid = desk.SettledShot("grid-chosen", screen, 15000, &sized);
    auto typeCount = [&](int fieldX, const std::string& count, const std::string& kept) {
        const auto [fx, fy] = panelAt(fieldX, 86);
        desk.Xdo({"mousemove", std::to_string(fx), std::to_string(fy), "sleep", "0.2", "click", "--repeat", "3", "--delay",
                  "80", "1", "sleep", "0.3", "windowfocus", main, "sleep", "0.2", "key", "ctrl+a", "type", count});
        // A command of its own: "type" would type the words after it as well.
        desk.Xdo({"key", "Return"});
        EXPECT_TRUE(Eventually([&] { return ReadText(desk.UserFolder() + "/VLM.ini").find(kept) != std::string::npos; }, 15000))
            << "Return did not commit " << kept;
    };
    typeCount(52, "6", "H Count=6");
    typeCount(150, "8", "V Count=8");
    const QImage counted = desk.SettledShotShowing(
        "grid-counts-typed", screen, [&](const QImage& shot) { return ChangedShare(grid, shot, panel) > 0.0; }, &grid);
    EXPECT_GT(ChangedShare(grid, counted, panel), 0.0) << "the fields did not take the counts";

    // A band dragged from a place away from the handles selects those inside it (they fill
    // red); a second band with Ctrl held adds to them.
    const QRgb highlight = qRgb(0xFF, 0, 0);
    const Rect firstBand{canvas.x + 20, canvas.y + 20, 100, 80};
    desk.Drag({{firstBand.x, firstBand.y}, {firstBand.x + 50, firstBand.y + 40}, {firstBand.x + firstBand.w, firstBand.y + firstBand.h}});
    const QImage banded = desk.SettledShot("grid-band", screen, 15000, &counted);
    const double selectedShare = ColourShare(banded, canvas, highlight);
    EXPECT_GT(selectedShare, ColourShare(counted, canvas, highlight)) << "the band selected no handle";
    desk.Xdo({"keydown", "ctrl"});
    desk.Drag({{canvas.x + 150, canvas.y + 150}, {canvas.x + 200, canvas.y + 200}, {canvas.x + 245, canvas.y + 245}});
    desk.Xdo({"keyup", "ctrl"});
    const QImage extended = desk.SettledShotShowing(
        "grid-band-ctrl", screen, [&](const QImage& shot) { return ColourShare(shot, firstBand, highlight) > 0.0; }, &banded);
    EXPECT_GT(ColourShare(extended, canvas, highlight), selectedShare) << "Ctrl did not extend the selection";
    EXPECT_GT(ColourShare(extended, firstBand, highlight), 0.0) << "Ctrl dropped the first band's handles";

    desk.Keep({"grid-chosen", "grid-counts-typed", "grid-band", "grid-band-ctrl"});

    // "Scale Points Tool", the option list's second picture: a selected handle dragged away
    // from the pivot (the picture's middle) spreads the selection; "Rotate Points Tool", the
    // third, turns it about the pivot.
    const auto [hx, hy] = TopLeftOf(extended, firstBand, highlight);
    ASSERT_GE(hx, 0) << "no selected handle in the first band";
    desk.Click(panelAt(103, 28).first, panelAt(103, 28).second);
    const QImage scaleTool = desk.SettledShotShowing(
        "grid-scale-tool", screen, [&](const QImage& shot) { return ChangedShare(extended, shot, panel) > 0.0; }, &extended);
    EXPECT_GT(ChangedShare(extended, scaleTool, panel), 0.0) << "the Scale Points Tool did not show checked";
    desk.Drag({{hx + 3, hy + 3}, {hx - 5, hy - 5}, {hx - 15, hy - 15}, {hx - 25, hy - 25}});
    const QImage scaled = desk.SettledShotShowing(
        "grid-scaled", screen, [&](const QImage& shot) { return ChangedShare(scaleTool, shot, canvas) > 0.01; }, &scaleTool);
    EXPECT_GT(ChangedShare(scaleTool, scaled, canvas), 0.01) << "scaling the handles did not bend the picture";
    const auto [rx, ry] = TopLeftOf(scaled, canvas, highlight);
    ASSERT_GE(rx, 0) << "no selected handle after scaling";
    desk.Click(panelAt(140, 28).first, panelAt(140, 28).second);
    desk.Drag({{rx + 3, ry + 3}, {rx + 13, ry - 5}, {rx + 25, ry - 12}});
    const QImage turned = desk.SettledShotShowing(
        "grid-rotated", screen, [&](const QImage& shot) { return ChangedShare(scaled, shot, canvas) > 0.01; }, &scaled);
    EXPECT_GT(ChangedShare(scaled, turned, canvas), 0.01) << "turning the handles did not bend the picture";
    desk.Keep({"grid-scale-tool", "grid-scaled", "grid-rotated"});

    // Lens Form; the FFD tool stays current. Two rectangles dragged on the picture become
    // enlarge lenses; a click inside the second selects it and the panel's second choice makes
    // it shrink. The selected lens is framed red, the other green.
    ASSERT_TRUE(ChooseFormEffect(desk, main, 5)) << "no Keyframes Setup for Lens Form";
    const QImage lensChosen = desk.SettledShot("lens-chosen", screen, 15000, &turned);
    desk.Drag({{canvas.x + 20, canvas.y + 20}, {canvas.x + 60, canvas.y + 60}, {canvas.x + 110, canvas.y + 110}});
    const QImage lensed = desk.SettledShotShowing(
        "lens-form", screen, [&](const QImage& shot) { return ChangedShare(lensChosen, shot, canvas) > 0.01; }, &lensChosen);
    EXPECT_GT(ChangedShare(lensChosen, lensed, canvas), 0.01) << "the lens did not swell the picture";
    desk.Drag({{canvas.x + 130, canvas.y + 130}, {canvas.x + 180, canvas.y + 180}, {canvas.x + 240, canvas.y + 240}});
    const QImage two = desk.SettledShot("lens-two", screen, 15000, &lensed);
    desk.Click(canvas.x + 185, canvas.y + 185);
    const QImage picked = desk.SettledShotShowing(
        "lens-picked", screen, [&](const QImage& shot) { return ColourShare(shot, canvas, highlight) > 0.0; }, &two);
    EXPECT_GT(ColourShare(picked, canvas, highlight), 0.0) << "the picked lens is not framed red";
    EXPECT_GT(ColourShare(picked, canvas, qRgb(0, 0xFF, 0)), 0.0) << "the other lens is not framed green";
    desk.Click(panelAt(24, 105).first, panelAt(24, 105).second);
    const QImage shrunk = desk.SettledShotShowing(
        "lens-shrink", screen, [&](const QImage& shot) { return ChangedShare(picked, shot, Rect{canvas.x + 130, canvas.y + 130, 110, 110}) > 0.01; }, &picked);
    EXPECT_GT(ChangedShare(picked, shrunk, Rect{canvas.x + 130, canvas.y + 130, 110, 110}), 0.01) << "the lens did not shrink the picture";

    // Four frames on (the frame bar's Next Frame) the first lens moved right and down: a second
    // key. The GIF plays the lens on its way between the two keys.
    for (int k = 0; k < 4; ++k) desk.Click(window.x + 506, window.y + 557);
    const QImage later = desk.SettledShot("lens-later", screen, 15000, &shrunk);
    desk.Drag({{canvas.x + 60, canvas.y + 60}, {canvas.x + 70, canvas.y + 70}, {canvas.x + 90, canvas.y + 80}});
    const QImage moved = desk.SettledShotShowing(
        "lens-moved", screen, [&](const QImage& shot) { return ChangedShare(later, shot, canvas) > 0.01; }, &later);
    EXPECT_GT(ChangedShare(later, moved, canvas), 0.01) << "the lens did not move";
    desk.Keep({"lens-chosen", "lens-form", "lens-two", "lens-picked", "lens-shrink", "lens-later", "lens-moved"});

    ASSERT_TRUE(SaveGifAs(desk, main, "lenses"));
    const std::string gif = d.home + "/lenses.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 6))
        << "giflib read " << frames.size() << " frames";
    if (frames.size() >= 6) {
        const Rect all{0, 0, frames[1].width(), frames[1].height()};
        EXPECT_GT(ChangedShare(frames[1], frames[3], all), 0.005) << "the lens stood still between its keys";
        EXPECT_GT(ChangedShare(frames[3], frames[5], all), 0.005) << "the lens stood still between its keys";
    }
}

// ---- A 3D form effect chosen from the Effect menu and its card turned ---------------------

// A checked picture selected, Effect > 3D Form Effect > Rotate 3D with "Keyframes Setup"
// confirmed, then "Rotate Y" dragged on the effect page: the card turns; dragged on the canvas
// with the FFD tool it turns further, and Undo takes that back. Tile Transition given a second
// picture as its transition image; Cylinder at Degree 0 and 43; played, exported and read back
// by giflib.
TEST(NewUserRun, Rotate3DFromTheEffectMenuTurnsThePictureAsACard)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(561); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartProgram(desk, folder, {"HOME=" + home});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect window = started.window;
    const QImage empty = desk.SettledShot("empty", window);
    const Rect canvas = FindCanvas(empty, window);
    ASSERT_GE(canvas.w, 200) << "no canvas found on the screen";

    // A checked picture with a dark band at its top, so that a turn shows in its outline.
    const int side = 256;
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, y < 40 ? qRgb(0x20, 0x20, 0x60)
                                          : ((x / 32) % 2) ^ ((y / 32) % 2) ? qRgb(0xF0, 0xC0, 0x20) : qRgb(0x30, 0x90, 0xE0));
    const std::string path = folder.File("card.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    ASSERT_TRUE(desk.InsertPicture(main, path));
    desk.SettledShot("picture", window, 15000, &empty);
    desk.Click(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    const QImage selected = desk.SettledShot("selected", window);

    // Effect > 3D Form Effect, in id order: "Flag", "Circle water wave", "Rotate 3D".
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+c"}));
    desk.MoreKeys({"Down", "Down"});
    const size_t open = desk.VisibleWindowsOf(main).size();
    desk.MoreKeys({"Right"});
    ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(main).size() > open; }, 30000)) << "no 3D Form Effect submenu";
    desk.Shot("fx3d-submenu");
    desk.MoreKeys({"Down", "Down", "Return"});
    const std::string setup = desk.WaitForWindow("^Keyframes Setup$", 30000);
    ASSERT_FALSE(setup.empty()) << "no Keyframes Setup";
    desk.SettledShot("fx3d-keyframes-setup", desk.Geometry(setup));
    desk.Keys(setup, {"Return"});
    const Rect screen{0, 0, 1280, 1024};
    // At the first frame the card has turned half a turn about every axis, which is no turn.
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage applied = desk.SettledShotShowing(
        "rotate3d-applied", screen, [&](const QImage& shot) { return ChangedShare(selected, shot, page) > 0.1; }, &selected);
    EXPECT_GT(ChangedShare(selected, applied, page), 0.1) << "the Rotate 3D page did not show";

    // "Rotate Y" is the second slider: dragging its thumb turns the card about the upright axis.
    // Its track runs about 208 pixels from 12 pixels into the window; the thumb stands at 180.
    const int thumbY = window.y + 197 + 40;
    const int thumbX = window.x + 12 + 208 * 180 / 1080;
    desk.Drag({{thumbX, thumbY}, {thumbX + 10, thumbY}, {thumbX + 25, thumbY}});
    const QImage turned = desk.SettledShotShowing(
        "rotate3d-turned", screen, [&](const QImage& shot) { return ChangedShare(applied, shot, canvas) > 0.02; }, &applied);
    EXPECT_GT(ChangedShare(applied, turned, canvas), 0.02) << "the card did not turn";

    // With the FFD button (the fifth of the palette's third row) a drag to the right across the
    // card turns it further about the upright axis; Undo takes the whole drag back.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    const int midX = canvas.x + side / 2, midY = canvas.y + side / 2;
    // Each step waits for the scene around the card to change and settle; the lower right
    // corner of that is the view's grey.
    const Rect around{canvas.x - 20, canvas.y - 20, side + 60, side + 60};
    desk.Drag({{midX - 45, midY}, {midX - 15, midY}, {midX + 15, midY}, {midX + 45, midY}});
    const QImage dragged = desk.SettledShotShowing(
        "rotate3d-dragged", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) > 0.05; }, &turned);
    EXPECT_GT(ChangedShare(turned, dragged, canvas), 0.05) << "dragging on the card did not turn it";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShotShowing(
        "rotate3d-drag-undone", around, [&](const QImage& shot) { return ChangedShare(turned, shot, canvas) < 0.01; }, &dragged);
    EXPECT_LT(ChangedShare(turned, undone, canvas), 0.01) << "Undo did not take the drag's turn back";

    // An item of the 3D Form Effect submenu counted from its end (Up from the first item wraps),
    // with "Keyframes Setup" confirmed.
    const auto chooseFromEnd = [&](int up, const std::string& shot) {
        ASSERT_TRUE(desk.OpenMenu(main, {"alt+c"}));
        desk.MoreKeys({"Down", "Down"});
        const size_t open = desk.VisibleWindowsOf(main).size();
        desk.MoreKeys({"Right"});
        ASSERT_TRUE(Eventually([&] { return desk.VisibleWindowsOf(main).size() > open; }, 30000)) << "no 3D Form Effect submenu";
        desk.MoreKeys(std::vector<std::string>(static_cast<size_t>(up), "Up"));
        desk.Shot(shot);
        desk.MoreKeys({"Return"});
        const std::string stay = desk.WaitForWindow("^Keyframes Setup$", 30000);
        ASSERT_FALSE(stay.empty()) << "no Keyframes Setup after " << shot;
        desk.Keys(stay, {"Return"});
    };

    // Tile Transition, the submenu's last item. Its Degree typed as 50 half turns the tiles;
    // "Transition Image " then puts a second picture on their backs.
    chooseFromEnd(1, "tile-transition-in-menu");
    if (HasFatalFailure()) return;
    const QImage tiles = desk.SettledShot("tile-transition-applied", around, 15000, &undone);
    desk.Xdo({"mousemove", std::to_string(window.x + 176), std::to_string(window.y + 204), "windowfocus", main, "sleep", "0.1",
              "click", "--repeat", "3", "1", "sleep", "0.2", "key", "ctrl+a", "type", "50"});
    desk.Xdo({"key", "Return"});  // a separate command: xdotool types every word after "type"
    const QImage halfway = desk.SettledShot("tile-transition-50", around, 15000, &tiles);
    QImage second(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) second.setPixel(x, y, (x / 64 + y / 64) % 2 ? qRgb(0x20, 0xA0, 0x40) : qRgb(0xF0, 0xF0, 0xF0));
    const std::string secondPath = folder.File("second.png");
    ASSERT_TRUE(second.save(QString::fromStdString(secondPath)));
    desk.Click(window.x + 111, window.y + 336);
    ASSERT_TRUE(desk.ChooseFile("Image File", secondPath));
    const QImage backs = desk.SettledShotShowing(
        "tile-transition-image", around, [&](const QImage& shot) { return ChangedShare(halfway, shot, canvas) > 0.02; }, &halfway);
    EXPECT_GT(ChangedShare(halfway, backs, canvas), 0.02) << "the transition image did not show on the tiles";
    EXPECT_GT(ColourShare(backs, canvas, qRgb(0x20, 0xA0, 0x40)), 0.02) << "no green of the transition image";

    // Cylinder, counted from the submenu's end: Tile Transition, Tile, Sphere, Cylinder. Its
    // Degree is the first slider.
    chooseFromEnd(4, "cylinder-in-menu");
    if (HasFatalFailure()) return;
    const QImage rolled = desk.SettledShot("cylinder-applied", screen, 15000, &backs);
    // A click on the slider's track puts the thumb there: its start is 0, 104 pixels in about 43.
    // With the entry's turn of 45 about x the nearly flat surface swings out of sight at 0.
    const int degreeY = window.y + 197;
    desk.Click(window.x + 12, degreeY);
    const QImage flat = desk.SettledShot("cylinder-0", screen, 15000, &rolled);
    desk.Click(window.x + 12 + 104, degreeY);
    const QImage bent = desk.SettledShotShowing(
        "cylinder-43", screen, [&](const QImage& shot) { return ChangedShare(flat, shot, canvas) > 0.02; }, &flat);
    EXPECT_GT(ChangedShare(flat, bent, canvas), 0.02) << "a Degree of 43 did not roll the picture";

    // Play (F5) and stop again, then export.
    PlayAWhile(desk, main, "rotate3d-playing", 2500, 1000);
    ASSERT_TRUE(SaveGifAs(desk, main, "turned"));
    const std::string gif = home + "/turned.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 3))
        << "giflib read " << frames.size() << " frames";
    // The cylinder rolls on through the frames.
    if (frames.size() > 2) {
        EXPECT_GT(ChangedShare(frames[1], frames[frames.size() / 2], Rect{0, 0, frames[1].width(), frames[1].height()}), 0.02);
    }
    desk.Keep({"fx3d-submenu", "fx3d-keyframes-setup", "rotate3d-applied", "rotate3d-turned", "rotate3d-dragged",
               "rotate3d-drag-undone", "tile-transition-in-menu", "tile-transition-50", "tile-transition-image",
               "cylinder-in-menu", "cylinder-0", "cylinder-43", "rotate3d-playing"});
}

// ---- Fire and Rotate Blur from the Effect menu's special effects ------------------------------

// A striped picture selected, Effect > Special Effect > Fire (the last item) with "Keyframes
// Setup" confirmed: Fire's page shows on the Tool bar; then Rotate Blur (the third item): at the
// first frame the copies are turned by 180 degrees and the picture is smeared round its centre.
TEST(NewUserRun, FireShowsItsPageAndRotateBlurSmearsThePicture)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(140); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    // Effect > Special Effect, two below "2D Form Effect": Rotate Blur, or the last item (Up from
    // the first wraps to the last).
    const auto choose = [&](bool last, const char* shot) {
        EXPECT_TRUE(OpenEffectSubmenu(desk, main, 3)) << "no Special Effect submenu";
        // In id order: Spray Light, Particle, Rotate Blur, Zoom Blur, Fire.
        if (last) desk.MoreKeys({"Up"});
        else desk.MoreKeys({"Down", "Down"});
        desk.Shot(shot);
        desk.MoreKeys({"Return"});
        EXPECT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    };

    choose(true, "fire-in-menu");
    const QImage fire = desk.SettledShotShowing(
        "fire-page", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, fire, page), 0.1) << "the effect page did not show Fire's settings";

    choose(false, "rotate-blur-in-menu");
    const QImage blurred = desk.SettledShotShowing(
        "rotate-blur", screen, [&](const QImage& shot) { return ChangedShare(fire, shot, canvas) > 0.02; }, &fire);
    EXPECT_GT(ChangedShare(fire, blurred, canvas), 0.02) << "Rotate Blur did not smear the picture";
    desk.Keep({"fire-in-menu", "fire-page", "rotate-blur-in-menu", "rotate-blur"});
}

// ---- A lit 3D effect and its lights --------------------------------------------------------------

// A striped picture selected, Effect > 3D Form Effect > Page Curl with "Keyframes Setup"
// confirmed; "Enable Light " ticked, "Modify Light" pressed, light 1 dragged in the eye and light
// dialog and OK pressed: the lit page changes while the dialog is open; Ctrl+Z and Ctrl+Y; the
// GIF exported and read back by giflib.
TEST(NewUserRun, PageCurlIsLitThroughTheEyeAndLightDialog)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(115); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;

    // Effect > 3D Form Effect, in id order: "Flag", "Circle water wave", "Rotate 3D", "Page Curl".
    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 2)) << "no 3D Form Effect submenu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const QImage curled = desk.SettledShotShowing(
        "pagecurl-applied", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, canvas) > 0.02; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, curled, canvas), 0.02) << "the page did not curl";

    // The first frames are still curled away: frame 12, the last of the frame strip's second
    // row, shows most of the page come in.
    desk.Click(window.x + 600, window.y + 665);
    const QImage coming = desk.SettledShotShowing(
        "pagecurl-frame12", screen, [&](const QImage& shot) { return ChangedShare(curled, shot, canvas) > 0.05; }, &curled);
    EXPECT_GT(ChangedShare(curled, coming, canvas), 0.05) << "frame 12 shows no page";
    // The page's "Enable Light " box and "Modify Light" button sit on one row below the three
    // sliders of the Tool bar's effect page.
    const int rowY = window.y + 302;
    desk.Click(window.x + 14, rowY);
    const QImage lit = desk.SettledShotShowing(
        "pagecurl-lit", screen, [&](const QImage& shot) { return ChangedShare(coming, shot, canvas) > 0.002; }, &coming);
    EXPECT_GT(ChangedShare(coming, lit, canvas), 0.002) << "ticking Enable Light changed nothing";
    desk.Keep({"pagecurl-applied", "pagecurl-frame12", "pagecurl-lit"});
    desk.Click(window.x + 176, rowY);
    const std::string lights = desk.WaitForWindow("^Modify  Eye & Light", 30000);
    ASSERT_FALSE(lights.empty()) << "no eye and light dialog";
    const Rect dialog = desk.Geometry(lights);
    const QImage opened = desk.SettledShot("eye-light-dialog", screen, 15000, &lit);
    desk.Keep({"eye-light-dialog"});
    // Light 1 sits a little right of the middle of the light square (x 0.5 of -10..10).
    const int cx = dialog.x + 12 + 105, cy = dialog.y + 24 + 97;
    // The canvas that the dialog leaves in view: the largest strip of it beside the dialog.
    Rect free{};
    for (const Rect& r : {Rect{canvas.x, canvas.y, dialog.x - canvas.x, canvas.h},
                          Rect{dialog.x + dialog.w, canvas.y, canvas.x + canvas.w - dialog.x - dialog.w, canvas.h},
                          Rect{canvas.x, canvas.y, canvas.w, dialog.y - canvas.y},
                          Rect{canvas.x, dialog.y + dialog.h, canvas.w, canvas.y + canvas.h - dialog.y - dialog.h}}) {
        const Rect clipped{r.x, r.y, std::min(r.w, canvas.w), std::min(r.h, canvas.h)};
        if (clipped.w > 0 && clipped.h > 0 && clipped.w * clipped.h > free.w * free.h) free = clipped;
    }
    desk.Drag({{cx + 5, cy}, {cx + 25, cy + 20}, {cx + 60, cy + 60}});
    // The page is lit anew as soon as the light is put down, while the dialog is still open.
    const QImage moved = desk.SettledShotShowing(
        "eye-light-moved", screen,
        [&](const QImage& shot) { return ChangedShare(opened, shot, dialog) > 0.001 && ChangedShare(opened, shot, free) > 0.0; },
        &opened);
    EXPECT_GT(ChangedShare(opened, moved, dialog), 0.001) << "the light did not move in its square";
    EXPECT_GT(free.w * free.h, 2000) << "the dialog hides the canvas";
    // Only an edge of the page shows beside the dialog: any change there is the new light.
    EXPECT_GT(ChangedShare(opened, moved, free), 0.0) << "the moved light did not relight the page before Ok";
    desk.Keys(lights, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Modify  Eye & Light").empty(); }, 30000)) << "the dialog stayed";
    const QImage relit = desk.SettledShotShowing(
        "pagecurl-relit", screen, [&](const QImage& shot) { return ChangedShare(lit, shot, canvas) > 0.002; }, &moved);
    EXPECT_GT(ChangedShare(lit, relit, canvas), 0.002) << "the moved light did not change the lit page";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShot("pagecurl-undone", screen, 15000, &relit);
    // Each move the dialog reported is a step of its own: the last one undone and redone may
    // change no pixel, so the redo is not waited for.
    desk.Keys(main, {"ctrl+y"});
    desk.SettledShot("pagecurl-redone", screen);

    ASSERT_TRUE(SaveGifAs(desk, main, "curl"));
    const std::string gif = d.home + "/curl.GIF";
    EXPECT_TRUE(Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 1000; }, 60000));
    const std::vector<QImage> frames = GifFramesByGiflib(gif);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_GT(ChangedShare(frames.front(), frames[frames.size() / 2], Rect{0, 0, frames[0].width(), frames[0].height()}), 0.05)
        << "the page does not move in the GIF";
    desk.Keep({"pagecurl-applied", "pagecurl-lit", "eye-light-dialog", "eye-light-moved", "pagecurl-relit", "pagecurl-redone"});
}

// ---- Particles from the Special Effect menu ---------------------------------------------------

// A striped picture selected, Effect > Special Effect > Particle with "Keyframes Setup" kept at
// its stay of 20: the page shows the preset tree, "Fire work" is picked in it, and the exported
// GIF read by giflib has 21 frames, each from the second on unlike the one before (the sprites
// move on with every frame rendered).
TEST(NewUserRun, ParticlesChosenFromTheEffectMenuStreamThroughTheExportedFrames)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(125); !skip.empty()) GTEST_SKIP() << skip;
    // The program's own folder (the resources beside it) as it was: the run must write nothing there.
    const auto listing = [] {
        std::string all;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Texture", ec))
            all += f.path().filename().string() + ":" + std::to_string(f.file_size(ec)) + ":" +
                   std::to_string(f.last_write_time(ec).time_since_epoch().count()) + "\n";
        return all;
    };
    const std::string shipped = listing();
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window;

    // Effect > Special Effect, in id order: "Spray Light", then "Particle".
    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 3)) << "no Special Effect submenu";
    desk.MoreKeys({"Down"});
    desk.Shot("particle-menu");
    desk.MoreKeys({"Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage applied = desk.SettledShotShowing(
        "particle-page", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, applied, page), 0.1) << "the Particle page did not show";

    // The tree's first preset, "Fire work", at the top of the page.
    const int treeX = 52, treeY = 165;
    desk.Click(window.x + treeX, window.y + treeY);
    const QImage fireWork = desk.SettledShotShowing(
        "particle-fire-work", screen, [&](const QImage& shot) { return ChangedShare(applied, shot, page) > 0.0; }, &applied);
    EXPECT_GT(ChangedShare(applied, fireWork, page), 0.0) << "picking Fire work changed nothing on the page";
    desk.Keep({"particle-menu", "particle-page", "particle-fire-work"});

    ASSERT_TRUE(SaveGifAs(desk, main, "particles"));
    const std::string gif = d.home + "/particles.GIF";
    ASSERT_TRUE(Eventually([&] { return fs::exists(gif) && fs::file_size(gif) > 1000; }, 60000));
    std::vector<QImage> frames;
    // The picture's own frame and the effect's 21.
    ASSERT_TRUE(WaitForGifFrames(gif, frames, 22, 22, 30000))
        << "giflib read " << frames.size() << " frames";
    for (size_t i = 2; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " is its predecessor";

    // Saved and read back with the program's own reader: the picture keeps Particle with the
    // preset picked in the tree.
    const std::string saved = d.home + "/particles.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 1000; }, 30000));
    int presetId = -1, cycle = 0;
    EXPECT_TRUE(ReadSavedProject(saved, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* particles = dynamic_cast<CParticleEffect*>(scene.GetObjectAt(i)->GetFormEffect())) {
                presetId = particles->GetPreset()->GetId();
                cycle = particles->cycleLength;
            }
    }));
    EXPECT_EQ(presetId, 10);
    EXPECT_EQ(cycle, 100);
    // The preset left behind kept its settings in the user's folder, and only there.
    EXPECT_TRUE(fs::exists(desk.UserFolder() + "/Texture/Heavy fire sparkles.dat"));
    EXPECT_EQ(listing(), shipped);
}

// ---- The particle tree's menu -----------------------------------------------------------------

namespace {

// An emitter's settings as its stored record holds them (what copy and paste carry).
std::vector<BYTE> EmitterSettings(CParticleEmitter& emitter)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        emitter.Serialize(ar);
    }
    return file.Data();
}

// The tree's selected row (the selection's colour) inside `tree`; empty when none shows.
Rect SelectedRow(const QImage& shot, const Rect& tree)
{
    return ColourBox(shot, tree, qRgb(0x30, 0x8D, 0xC7), 30);
}

} // namespace

// A striped picture with Particle: in the preset tree "Fire work" is picked, opened with Right
// and its third emitter chosen with Down. A right-click on the second emitter moves the selection
// there as the tree's menu opens, and "Copy Particle Attributes" is picked; Down chooses the third
// emitter again, Shift+F10 opens the menu again and "Paste Particle Attributes" is picked. The project saved and read back has the third
// emitter's settings equal to the second's, which the shipped preset has apart. Opening the page
// writes nothing about null pixmaps.
TEST(NewUserRun, TheParticleTreesMenuCopiesOneEmittersAttributesToAnother)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(131); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window;
    // The shots are kept however far the session came.
    const struct KeepShots {
        UserDesk& desk;
        ~KeepShots()
        {
            desk.Keep({"tree-page", "tree-fire-work", "tree-second-emitter", "tree-third-chosen", "tree-menu", "tree-third-emitter",
                       "tree-menu-keys"});
        }
    } keep{desk};

    ASSERT_TRUE(OpenEffectSubmenu(desk, main, 3)) << "no Special Effect submenu";
    desk.MoreKeys({"Down", "Return"});
    ASSERT_TRUE(ConfirmKeyframesSetup(desk)) << "no Keyframes Setup";
    const Rect screen{0, 0, 1280, 1024};
    const Rect page{window.x, window.y + 120, 215, 200};
    desk.SettledShotShowing(
        "tree-page", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);

    // "Fire work" at the top of the tree, opened, and its second emitter chosen: the selection
    // moves two rows down.
    const Rect tree{window.x + 4, window.y + 150, 200, 110};
    const int fireY = window.y + 165;
    desk.Click(window.x + 52, fireY);
    QImage shot;
    Rect fireRow;
    ASSERT_TRUE(Eventually([&] {
        shot = desk.Shot("tree-fire-work");
        fireRow = SelectedRow(shot, tree);
        return fireRow.h > 0 && fireRow.y <= fireY && fireY < fireRow.y + fireRow.h;
    }, 30000)) << "picking Fire work did not select its row";
    desk.MoreKeys({"Right", "Down", "Down"});
    Rect second;
    ASSERT_TRUE(Eventually([&] {
        shot = desk.Shot("tree-second-emitter");
        second = SelectedRow(shot, tree);
        return second.h > 0 && second.y >= fireRow.y + 2 * fireRow.h - 2;
    }, 30000)) << "the keys did not choose the second emitter";

    // Down from the second emitter (closed) chooses the third: the second is no longer the
    // selected one.
    const auto downToThird = [&](const std::string& name) {
        desk.MoreKeys({"Down"});
        return Eventually([&] {
            const Rect row = SelectedRow(desk.Shot(name), tree);
            return row.h > 0 && row.y >= second.y + second.h - 2;
        }, 30000);
    };
    ASSERT_TRUE(downToThird("tree-third-chosen")) << "Down did not choose the third emitter";

    // The right button over the second emitter selects it as the menu opens; Copy is the
    // menu's second entry.
    const auto menuOpens = [&](const std::function<void()>& ask, const std::string& name) {
        const std::set<std::string> before = desk.VisibleWindowsOf(main);
        ask();
        const bool opened = Eventually([&] { return desk.VisibleWindowsOf(main).size() > before.size(); }, 30000);
        if (opened) desk.SettledShot(name, screen);
        return opened;
    };
    const auto menuCloses = [&](size_t windows) {
        return Eventually([&] { return desk.VisibleWindowsOf(main).size() <= windows; }, 30000);
    };
    const size_t windows = desk.VisibleWindowsOf(main).size();
    ASSERT_TRUE(menuOpens([&] {
        desk.Xdo({"mousemove", std::to_string(second.x + 60), std::to_string(second.y + second.h / 2), "sleep", "0.1", "click", "3"});
    }, "tree-menu")) << "the right button opened no menu";
    const Rect underMenu = SelectedRow(desk.Shot("tree-menu"), tree);
    EXPECT_TRUE(underMenu.h > 0 && std::abs(underMenu.y - second.y) <= 2)
        << "the right button left the selection at row " << underMenu.y << ", not on the second emitter's row " << second.y;
    desk.MoreKeys({"Down", "Down", "Return"});
    ASSERT_TRUE(menuCloses(windows));

    // Down chooses the third emitter again; Shift+F10 opens the menu below it.
    ASSERT_TRUE(downToThird("tree-third-emitter")) << "Down did not choose the third emitter";
    ASSERT_TRUE(menuOpens([&] { desk.MoreKeys({"shift+F10"}); }, "tree-menu-keys")) << "Shift+F10 opened no menu";
    desk.MoreKeys({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(menuCloses(windows));

    // As shipped the two emitters differ; in the saved project the third has the second's settings.
    std::unique_ptr<CParticlePreset> made = CParticlePresetRegistry::Instance().Create(10);
    ASSERT_NE(made, nullptr);
    CParticlePreset& shipped = *made;
    ASSERT_TRUE(shipped.ReadFile(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Texture/Fire work.dat"));
    ASSERT_NE(EmitterSettings(*shipped.emitters[2]), EmitterSettings(*shipped.emitters[1]));
    const std::string saved = d.home + "/copied.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 1000; }, 30000));
    int presetId = -1;
    std::vector<BYTE> second1, third1;
    std::string thirdSprite;
    EXPECT_TRUE(ReadSavedProject(saved, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* particles = dynamic_cast<CParticleEffect*>(scene.GetObjectAt(i)->GetFormEffect())) {
                CParticlePreset& preset = *particles->GetPreset();
                presetId = preset.GetId();
                if (preset.emitters.size() < 3) continue;
                second1 = EmitterSettings(*preset.emitters[1]);
                third1 = EmitterSettings(*preset.emitters[2]);
                thirdSprite = preset.emitters[2]->textureFile;
            }
    }));
    EXPECT_EQ(presetId, 10);
    EXPECT_EQ(third1, second1) << "the pasted emitter does not have the copied settings";
    EXPECT_EQ(second1, EmitterSettings(*shipped.emitters[1])) << "the copied emitter changed";
    EXPECT_EQ(thirdSprite, shipped.emitters[2]->textureFile);
    EXPECT_EQ(ReadText(folder.File("program.txt")).find("null pixmap"), std::string::npos) << ReadText(folder.File("program.txt"));
}

// ---- Preview mode (F3) ------------------------------------------------------------------------

namespace {

// Three frames of 320 x 240, each a white picture with a square of its own colour in its own
// place, shown for 0.8 s each; written with the program's own writer.
const QRgb kPreviewSquares[3] = {qRgb(0xE0, 0x20, 0x20), qRgb(0x20, 0xB0, 0x40), qRgb(0x20, 0x40, 0xE0)};

bool WritePreviewProject(const CTestFolder& folder, const std::string& path, int delay = 80)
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

// The program started and the three-square project opened through File > Open; its main window,
// or empty when that failed (the failure is reported).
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

}  // namespace

// The three-square project opened; the frame bar's Play clicked: the squares follow each other
// on the canvas while only Play and Record sound are greyed and Stop is live; Stop clicked with
// the mouse ends the playing, back on the first frame, with Play live and Stop greyed again.
TEST(NewUserRun, TheFrameBarsStopTakesAClickWhilePlaying)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(613); !skip.empty()) GTEST_SKIP() << skip;
    const std::string main = StartWithSquaresProject(desk, folder);
    ASSERT_FALSE(main.empty());
    const Rect window = desk.Geometry(main);
    const Rect view{window.x + 220, window.y + 60, window.w - 240, 420};
    // The frame bar's buttons, 23 pixels apart from New Frame's, where the shipped layout puts them.
    const int barY = window.y + 557;
    auto button = [&](int index) { return Rect{window.x + 253 + 23 * index - 9, barY - 9, 18, 18}; };
    const int newFrame = 0, play = 6, record = 7, stop = 8;
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + window.w / 2), std::to_string(window.y + 20)}); };
    away();
    const QImage stopped = desk.SettledShot("bar-stopped", window);
    ASSERT_GT(ColourShare(stopped, view, kPreviewSquares[0]), 0.02) << "the first frame's red square does not show";

    desk.Click(button(play).x + 9, barY);
    away();
    QImage playing;
    EXPECT_TRUE(Eventually([&] {
        playing = desk.Shot("bar-playing");
        return ColourShare(playing, view, kPreviewSquares[1]) > 0.02;
    }, 20000)) << "Play did not play: the green square's frame never showed";
    // Stop changed its look to live; Play and Record sound greyed; New Frame and the strip look as they did.
    EXPECT_GT(ChangedShare(stopped, playing, button(stop)), 0.05) << "Stop does not look live while playing";
    EXPECT_GT(ChangedShare(stopped, playing, button(play)), 0.05) << "Play does not look greyed while playing";
    EXPECT_GT(ChangedShare(stopped, playing, button(record)), 0.05) << "Record sound does not look greyed while playing";
    EXPECT_LT(ChangedShare(stopped, playing, button(newFrame)), 0.01) << "the rest of the bar is greyed while playing";

    // Stop, clicked: the first frame again, Play live and Stop greyed, as before playing.
    desk.Click(button(stop).x + 9, barY);
    away();
    QImage ended;
    EXPECT_TRUE(Eventually([&] {
        ended = desk.Shot("bar-ended");
        return ChangedShare(stopped, ended, button(play)) < 0.01 && ChangedShare(stopped, ended, button(stop)) < 0.01 &&
               ColourShare(ended, view, kPreviewSquares[0]) > 0.02 && ColourShare(ended, view, kPreviewSquares[1]) == 0.0;
    }, 20000)) << "the click on Stop did not stop the playing";
    desk.Keys(main, {"alt+F4"});
    desk.Keep({"bar-stopped", "bar-playing", "bar-ended"});
}

// A project of three frames opened, F3 pressed: the preview shows the frame reduced beside its
// rendering, with the GIF's size, the download time and the modem button. F5 plays it there: the
// squares follow each other in the preview. The palette window comes from the View menu with its
// title and tool bar, and F2 goes back to editing.
TEST(NewUserRun, PreviewModeShowsTheReducedFramesAndPlaysThem)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(600); !skip.empty()) GTEST_SKIP() << skip;
    const std::string main = StartWithSquaresProject(desk, folder);
    ASSERT_FALSE(main.empty());
    const Rect window = desk.Geometry(main);
    const Rect screen{0, 0, 1280, 1024};
    const QImage editing = desk.SettledShot("preview-editing", window);

    // F3: the editor view becomes the preview. The first frame's red square shows twice (the
    // rendering and the reduced frame), and no other square.
    desk.Keys(main, {"F3"});
    const Rect view{window.x + 220, window.y + 60, window.w - 240, 420};
    const QImage preview = desk.SettledShotShowing(
        "preview-mode", window, [&](const QImage& shot) { return ColourShare(shot, view, kPreviewSquares[0]) > 0.02; }, &editing);
    EXPECT_GT(ColourShare(preview, view, kPreviewSquares[0]), 0.02) << "no red square in the preview";
    EXPECT_EQ(ColourShare(preview, view, kPreviewSquares[2]), 0.0);

    // F5 plays the preview: the green and blue squares come, then it stops on the first frame.
    desk.Keys(main, {"F5"});
    bool seen[3] = {false, false, false};
    Eventually([&] {
        const QImage now = desk.Shot("preview-playing");
        for (int i = 0; i < 3; ++i) seen[i] = seen[i] || ColourShare(now, view, kPreviewSquares[i]) > 0.02;
        return seen[1] && seen[2];
    }, 20000);
    EXPECT_TRUE(seen[1]) << "the green square's frame never showed while playing";
    EXPECT_TRUE(seen[2]) << "the blue square's frame never showed while playing";
    // F5 again stops it (the project plays in a loop).
    desk.Keys(main, {"F5"});
    const QImage played = desk.SettledShot("preview-played", window);
    EXPECT_GT(ColourShare(played, view, kPreviewSquares[0]), 0.02) << "back on the first frame";

    // View > "Palette Edit Window" (the menu's tenth row, which has no key of its own): the
    // palette window opens at the preview's top right, with its title and tool bar.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+v"}));
    desk.Click(window.x + 640, window.y + 231);
    const Rect paletteArea{window.x + window.w - 300, window.y + 60, 280, 280};
    const QImage palette = desk.SettledShotShowing(
        "preview-palette", screen, [&](const QImage& shot) { return ChangedShare(played, shot, paletteArea) > 0.3; }, &played);
    EXPECT_GT(ChangedShare(played, palette, paletteArea), 0.3) << "no palette window at the preview's top right";

    desk.Keys(main, {"F2"});
    const QImage back = desk.SettledShotShowing(
        "preview-back", window, [&](const QImage& shot) { return ChangedShare(palette, shot, view) > 0.05; }, &palette);
    EXPECT_GT(ChangedShare(palette, back, view), 0.05) << "F2 did not leave the preview";
    desk.Keys(main, {"alt+F4"});
    desk.Keep({"preview-mode", "preview-played", "preview-palette", "preview-back"});
}

// ---- Print preview and Browser mode -------------------------------------------------------------

namespace {

// Places on the print preview's bar along the window's bottom edge (pixels from the window's
// left and bottom edges).
constexpr int kCloseButtonX = 124;
constexpr int kBarButtonFromBottom = 23;
constexpr int kZoomFieldX = 369;
constexpr int kZoomFieldFromBottom = 28;


}  // namespace

// File > Preview on a project of three frames: the page shows the first frame; the picture is
// dragged towards the page's middle and the Zoom field set to 200; Close brings the editor back.
// F4 then plays the animation on a white page, and F2 returns to editing.
TEST(NewUserRun, PrintPreviewPlacesThePictureAndBrowserModePlaysTheAnimation)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(680); !skip.empty()) GTEST_SKIP() << skip;
    const std::string main = StartWithSquaresProject(desk, folder);
    ASSERT_FALSE(main.empty());
    const Rect window = desk.Geometry(main);
    const QImage editing = desk.SettledShot("pp-editing", window);

    // 1. File > Preview: a white page on the workspace shows the first frame's red square.
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"})) << desk.menuKeyMissed;
    desk.MoreKeys({"v"});
    const QImage preview = desk.SettledShot("pp-preview", window, 15000, &editing);
    const Rect red = ColourBox(preview, window, kPreviewSquares[0]);
    ASSERT_GT(red.w, 0) << "no red square on the previewed page";
    EXPECT_EQ(ColourShare(preview, window, kPreviewSquares[1]), 0.0) << "only the current frame prints";
    const Rect page = ColourBox(preview, Rect{window.x, window.y, window.w, window.h - 60}, qRgb(255, 255, 255));
    ASSERT_GT(page.w, 100) << "no white page";

    // 2. The picture dragged towards the page's middle moves there.
    const int fromX = red.x + red.w / 2, fromY = red.y + red.h / 2;
    const int toX = page.x + page.w / 2, toY = page.y + page.h / 2;
    desk.Drag({{fromX, fromY}, {(fromX + toX) / 2, (fromY + toY) / 2}, {toX, toY}});
    const QImage dragged = desk.SettledShot("pp-dragged", window, 15000, &preview);
    const Rect moved = ColourBox(dragged, window, kPreviewSquares[0]);
    EXPECT_NEAR(moved.x - red.x, toX - fromX, 6);
    EXPECT_NEAR(moved.y - red.y, toY - fromY, 6);

    // The Zoom field on the bar at the bottom: 200 makes the picture 20 times its size about the
    // placed corner. The square lies 20 frame pixels in from the frame's left edge and measures
    // 100, so its left edge moves right by 0.2 x (20 - 1) of its first width (it grows past the
    // page's edge, which cuts its own width).
    desk.Click(window.x + kZoomFieldX, window.y + window.h - kZoomFieldFromBottom);
    desk.MoreKeys({"ctrl+a", "2", "0", "0", "Return"});
    const QImage zoomed = desk.SettledShot("pp-zoomed", window, 15000, &dragged);
    const Rect large = ColourBox(zoomed, window, kPreviewSquares[0]);
    EXPECT_GT(large.w, moved.w * 5) << "the zoom did not grow the picture";
    EXPECT_NEAR(large.x - moved.x, 3.8 * moved.w, 0.4 * moved.w) << "the zoom is not 200";

    // 4. Close: the editor comes back.
    desk.Click(window.x + kCloseButtonX, window.y + window.h - kBarButtonFromBottom);
    const QImage closed = desk.SettledShotShowing(
        "pp-closed", window, [&](const QImage& shot) { return ChangedShare(editing, shot, window) < 0.05; }, &zoomed);
    EXPECT_LT(ChangedShare(editing, closed, window), 0.05) << "Close did not bring the editor back";

    // 5. F4: the animation plays on a white page; two shots a delay apart show different squares.
    desk.Keys(main, {"F4"});
    const QImage browser = desk.SettledShot("pp-browser", window, 15000, &closed);
    auto squareShown = [&](const QImage& shot) {
        for (int i = 0; i < 3; ++i)
            if (ColourShare(shot, window, kPreviewSquares[i]) > 0.005) return i;
        return -1;
    };
    const int first = squareShown(browser);
    EXPECT_GE(first, 0) << "no frame of the animation in Browser mode";
    QImage later;
    EXPECT_TRUE(Eventually([&] {
        later = desk.Shot("pp-browser-later");
        return squareShown(later) >= 0 && squareShown(later) != first;
    }, 10000)) << "the animation did not move on";

    // 6. F2: back to editing.
    desk.Keys(main, {"F2"});
    const QImage back = desk.SettledShotShowing(
        "pp-back", window, [&](const QImage& shot) { return ChangedShare(editing, shot, window) < 0.05; }, &later);
    EXPECT_LT(ChangedShare(editing, back, window), 0.05) << "F2 did not return to the editor";
    desk.Keys(main, {"alt+F4"});
    desk.Keep({"pp-preview", "pp-dragged", "pp-zoomed", "pp-browser", "pp-browser-later", "pp-back"});
}

// ---- The navigator on a large project ---------------------------------------------------------

namespace {

// A project of 2000 x 1500 pixels and three frames, written with the program's own writer: a
// picture of blue and yellow squares on the first frame, a green one filling the second.
const QRgb kFrameTwoGreen = qRgb(0x30, 0xC0, 0x50);

bool WriteLargeProject(const CTestFolder& folder, const std::string& path)
{
    QImage checks(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x) checks.setPixel(x, y, (x / 100 + y / 100) % 2 ? qRgb(0xF0, 0xC0, 0x20) : qRgb(0x20, 0x60, 0xE0));
    QImage green(2000, 1500, QImage::Format_RGB32);
    green.fill(kFrameTwoGreen);
    const std::string checksPath = folder.File("checks.png"), greenPath = folder.File("green.png");
    if (!checks.save(QString::fromStdString(checksPath)) || !green.save(QString::fromStdString(greenPath))) return false;
    return WriteNewProject(path, [&](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 2000;
        scene.GetProjectSet().canvasHeight = 1500;
        scene.GetProjectSet().fillColor = 0xFFFFFFFF;
        CFrameList* frames = scene.GetFrameList();
        frames->InsertBlankFrame(1);
        frames->InsertBlankFrame(2);
        return CreateImageObjectFromFile(checksPath, 0, 1, RECT{}) && CreateImageObjectFromFile(greenPath, 1, 2, RECT{});
    });
}


}  // namespace

// The navigator beside the canvas of a 2000 x 1500 project: a drag in its thumbnail pans the
// canvas, a typed zoom of 50 and the whole-canvas button zoom it, and another frame chosen in
// the strip shows in the thumbnail.
TEST(NewUserRun, TheNavigatorPansAndZoomsALargeProject)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(462); !skip.empty()) GTEST_SKIP() << skip;
    const std::string project = folder.File("large.anb");
    ASSERT_TRUE(WriteLargeProject(folder, project));
    // The shipped layout keeps the navigator hidden; this user showed it in an earlier session.
    fs::create_directories(desk.UserFolder());
    {
        std::ofstream profile(desk.UserFolder() + "/VLM.ini", std::ios::app);
        profile << "[Navigator]\nVisible=1\n";
    }
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "large.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    const std::string navigator = desk.WaitForWindow("^Navigator$", 30000, program);
    ASSERT_FALSE(navigator.empty()) << "the navigator shows as it did at the last exit";
    // Placed at the right of the screen, beside the canvas, as the user would put it.
    Rect nav = desk.Geometry(navigator);
    desk.Xdo({"windowmove", navigator, std::to_string(1280 - nav.w - 10), std::to_string(window.y + 80)});
    Eventually([&] { return desk.Geometry(navigator).x == 1280 - nav.w - 10; }, 10000);
    nav = desk.Geometry(navigator);
    const Rect screen{0, 0, 1280, 1024};
    const QImage start = desk.SettledShot("navigator-start", screen);
    const Rect red0 = ColourBox(start, nav, qRgb(255, 0, 0), 0);
    ASSERT_GT(red0.w, 4) << "no red frame in the navigator";
    EXPECT_LT(red0.w, nav.w) << "at 100 % only part of the canvas shows";

    // 1. The red frame dragged right and down: it follows, and the canvas scrolls.
    const int cx = red0.x + red0.w / 2, cy = red0.y + red0.h / 2;
    desk.Drag({{cx, cy}, {cx + 10, cy + 8}, {cx + 20, cy + 16}, {cx + 30, cy + 24}});
    const QImage panned = desk.SettledShotShowing(
        "navigator-panned", screen, [&](const QImage& shot) { return ColourBox(shot, nav, qRgb(255, 0, 0), 0).x > red0.x + 15; },
        &start);
    const Rect red1 = ColourBox(panned, nav, qRgb(255, 0, 0), 0);
    EXPECT_GT(red1.x, red0.x + 15) << "the frame did not follow the drag";
    EXPECT_GT(red1.y, red0.y + 10);
    EXPECT_GT(ChangedShare(start, panned, Rect{window.x + 300, window.y + 100, 400, 300}), 0.05) << "the canvas did not scroll";

    // 2. 50 typed into the zoom field: twice as much of the canvas shows.
    const double sx = nav.w / 134.0, sy = nav.h / 168.0;  // dialog units of template 1474
    const int fieldX = nav.x + static_cast<int>(130 * sx) - 31, fieldY = nav.y + static_cast<int>(146 * sy) - 24;
    // The field is emptied from its end once its caret shows that it has the keyboard: Ctrl+A
    // would go to the main window's Select All while the navigator is still taking the focus.
    const Rect field{fieldX - 30, fieldY - 8, 60, 16};
    desk.Xdo({"mousemove", std::to_string(fieldX), std::to_string(fieldY), "sleep", "0.1", "click", "1"});
    Eventually([&] { return ChangedShare(panned, desk.Shot("navigator-field"), field) > 0.0; }, 30000);
    {
        std::vector<std::string> words = {"key", "--delay", "80", "End"};
        words.insert(words.end(), 6, "BackSpace");
        words.insert(words.end(), {"5", "0", "Return"});
        desk.Xdo(words);
    }
    const QImage zoomed = desk.SettledShotShowing(
        "navigator-50", screen,
        [&](const QImage& shot) { return ColourBox(shot, nav, qRgb(255, 0, 0), 0).w > red1.w * 3 / 2; }, &panned);
    const Rect red2 = ColourBox(zoomed, nav, qRgb(255, 0, 0), 0);
    EXPECT_GT(red2.w, red1.w * 3 / 2) << "the zoom field did not zoom out";

    // 3. "Visual in full canvas": the whole canvas fits the window, the frame spans the thumbnail.
    desk.Click(nav.x + static_cast<int>(32 * sx), nav.y + static_cast<int>(157 * sy));
    const QImage full = desk.SettledShotShowing(
        "navigator-full", screen, [&](const QImage& shot) { return ColourBox(shot, nav, qRgb(255, 0, 0), 0).w > red2.w; },
        &zoomed);
    const Rect red3 = ColourBox(full, nav, qRgb(255, 0, 0), 0);
    EXPECT_GT(red3.w, red2.w) << "the whole canvas does not show";

    // 4. The second frame, chosen in the strip: its picture shows in the thumbnail. The current
    // frame's cell is marked by bands of pure blue, its caption the lowest (rows of 30 and more
    // blue pixels, which no toolbar picture has).
    const Rect lower{window.x, window.y + window.h / 2, window.w, window.h / 2};
    Rect label = {};
    {
        int left = full.width(), top = full.height(), right = -1, bottom = -1;
        for (int y = lower.y; y < std::min(lower.y + lower.h, full.height()); ++y) {
            int blue = 0, first = -1, last = -1;
            for (int x = lower.x; x < std::min(lower.x + lower.w, full.width()); ++x)
                if ((full.pixel(x, y) & 0xFFFFFF) == 0x0000FF) {
                    ++blue;
                    if (first < 0) first = x;
                    last = x;
                }
            if (blue < 30) continue;
            left = std::min(left, first), right = std::max(right, last);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        if (right >= 0) label = Rect{left, top, right - left + 1, bottom - top + 1};
    }
    ASSERT_GT(label.w, 10) << "the current frame's caption is not in the strip";
    // The next cell's thumbnail, right of the current one and above its caption band.
    desk.Click(label.x + label.w / 2 + label.w + 2, label.y + label.h - 16 - 25);
    const Rect thumb{red3.x + 2, red3.y + 2, std::max(red3.w - 4, 1), std::max(red3.h - 4, 1)};
    const QImage second = desk.SettledShotShowing(
        "navigator-frame2", screen, [&](const QImage& shot) { return ColourShare(shot, thumb, kFrameTwoGreen) > 0.5; }, &full);
    EXPECT_GT(ColourShare(second, thumb, kFrameTwoGreen), 0.5) << "the second frame's picture does not show in the thumbnail";
    desk.Keep({"navigator-start", "navigator-panned", "navigator-50", "navigator-full", "navigator-frame2"});
}

namespace {

struct TextPlace {
    const char* name;
    int x, y;
};

// Where the text page's text box and its "Width" button sit in the shipped layout, from the
// main window's top left.
constexpr int kTextEditX = 60, kTextEditY = 190;
constexpr int kWidthButtonX = 26, kWidthButtonY = 256;

// Six Text objects and one Figure Text in the orange face, written through the program's own
// classes; the vertical text keeps its characters as GBK bytes, as older files stored them.
const TextPlace kTextPlaces[] = {{"centred", 60, 40},  {"justified", 190, 40}, {"circle", 70, 130}, {"curve", 190, 120},
                                 {"vertical", 235, 200}, {"symbol", 140, 215}, {"figure", 60, 215}};

void WriteTextProject(const std::string& path, DWORD face)
{
    CWnd canvas;
    canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0);
    DestroyScene();
    CScene& scene = GetScene();
    scene.Initialize(&canvas);
    scene.DeleteAllObjects();
    auto place = [&](CTextStyle style, const TextPlace& at) {
        auto text = std::make_unique<CTextObject>();
        style.font.face = style.font.face.empty() ? "DejaVu Sans" : style.font.face;
        text->BuildModel(style);
        text->SetPosition(POINT{at.x, at.y});
        auto fill = std::make_unique<CFaceDecoration>();
        fill->fill.color = face;
        text->GetDecorations().Add(std::move(fill));
        text->SetFrame(0, 1);
        return text;
    };
    auto style = [](const char* text, int size) {
        CTextStyle s;
        s.text = text;
        s.font.face = "DejaVu Sans";
        s.font.width = s.font.height = size;
        return s;
    };
    CTextStyle centred = style("Ab\nCdef", 26);
    centred.alignment = 1;
    CTextStyle justified = style("Wide one\nab", 18);
    justified.alignment = 3;
    CTextStyle circle = style("Circle", 26);
    circle.arrangeMode = 1;
    CTextStyle curve = style("Curve", 26);
    curve.arrangeMode = 2;
    for (CFPoint p : {CFPoint(-45, 10), CFPoint(0, -20), CFPoint(45, 10)}) {
        CPathNode n;
        n.point = n.control1 = n.control2 = p;
        curve.pathNodes.Add(n);
    }
    CTextStyle vertical = style("\xD6\xD0\xCE\xC4" "12", 24);
    vertical.font.face = "Droid Sans Fallback";
    vertical.orientation = 1;
    CTextStyle symbol = style("\xB0", 40);
    symbol.symbolMode = 1;
    const CTextStyle styles[] = {centred, justified, circle, curve, vertical, symbol};
    for (int i = 0; i < 6; ++i) scene.AddObject(place(styles[i], kTextPlaces[i]));
    auto source = place(style("Fig", 30), kTextPlaces[6]);
    scene.AddObject(source->ConvertToFigureText());
    scene.SaveFile(path);
    DestroyScene();
    if (GetCanvasWnd() == &canvas) SetCanvasWnd(nullptr);
    canvas.DestroyWindow();
}

}  // namespace

// The text tool picked on the Tool bar, a text typed into its page and a rectangle dragged: the
// text shows in the rectangle. The page's size menu then makes it larger on the canvas.
TEST(NewUserRun, ATypedTextIsDraggedOntoTheCanvasAndTheSizeMenuGrowsIt)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(531); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    ASSERT_TRUE(KeepFaceColour(desk, folder, face));
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    const QImage empty = desk.SettledShot("text-empty", window);

    // The text tool's button, third on the Tool bar; its page comes up below the buttons.
    started.Tool(desk, 2, 0);
    const QImage page = desk.SettledShot("text-page", window, 15000, &empty);
    // The page's text box, as the shipped layout places it: the text typed over "Motion".
    const int editX = window.x + kTextEditX, editY = window.y + kTextEditY;
    desk.Click(editX, editY);
    desk.Xdo({"key", "--delay", "80", "ctrl+a", "sleep", "0.2", "type", "--delay", "60", "Hi"});
    desk.Drag({started.At(40, 40), started.At(120, 80), started.At(220, 130)});
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const Rect band{canvas.x + 40, canvas.y + 40, 180, 90};
    const QImage written = desk.SettledShotShowing(
        "text-written", window, [&](const QImage& shot) { return ColourShare(shot, band, face) > 0.03; }, &page);
    EXPECT_GT(ColourShare(written, band, face), 0.03) << "the text does not show in the dragged rectangle";

    // The text clicked again, and "Width" on the page opens the size menu: "256 x 256".
    desk.Click(canvas.x + 60, canvas.y + 60);
    desk.Click(window.x + kWidthButtonX, window.y + kWidthButtonY);
    desk.Shot("text-size-menu");
    desk.MoreKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                   "Down", "Down", "Return"});
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage grown = desk.SettledShot("text-grown", window, 15000, &written);
    EXPECT_GT(ColourShare(grown, canvas, face), 2.0 * ColourShare(written, canvas, face))
        << "the size menu did not make the text larger";
    desk.Keep({"text-page", "text-written", "text-size-menu", "text-grown"});
}

// A project of texts opened with File > Open shows every text; the circle text converted to
// Figure Text from the Edit menu, undone, redone and saved comes back as Figure Text.
TEST(NewUserRun, TextsOpenShowAndOneConvertsToFigureText)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(461); !skip.empty()) GTEST_SKIP() << skip;
    const QRgb face = qRgb(0xE0, 0x70, 0x20);
    const std::string docs = folder.File("docs");
    fs::create_directories(docs);
    const std::string path = docs + "/texts.anb";
    WriteTextProject(path, 0xFF000000u | face);
    ASSERT_TRUE(fs::exists(path));

    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string main = started.main;
    const Rect window = started.window, canvas = started.canvas;
    ASSERT_TRUE(desk.OpenProject(main, path));
    EXPECT_TRUE(desk.WaitForName(main, "texts.anb - Vexaloom", 30000)) << desk.Name(main);
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage opened = desk.SettledShot("texts", window);
    // Thin anti-aliased strokes: a few dozen pixels of the face itself around each place.
    for (const TextPlace& p : kTextPlaces)
        EXPECT_GT(ColourShare(opened, Rect{canvas.x + p.x - 30, canvas.y + p.y - 20, 60, 40}, face), 0.004)
            << p.name << " does not show";

    // The circle text selected, converted, undone and redone, then saved.
    desk.Click(canvas.x + kTextPlaces[2].x, canvas.y + kTextPlaces[2].y - 10);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"}));
    desk.MoreKeys({"f"});
    desk.SettledShot("converted", window);
    desk.Keys(main, {"ctrl+z"});
    desk.Keys(main, {"ctrl+y"});
    desk.Keys(main, {"ctrl+s"});
    EXPECT_TRUE(Eventually([&] { return CountOf(SavedObjectKinds(path), "Figure Text") == 2; }, 30000))
        << "the converted circle text was not saved as Figure Text";
    ASSERT_TRUE(desk.ChooseExit(main));
    WaitFor(started.pid, 60000);

    std::vector<std::string> texts;
    ReadSavedProject(path, [&](CScene& scene) {
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* t = dynamic_cast<CTextObject*>(scene.GetObjectAt(i))) texts.push_back(t->GetStyle().text);
    });
    const std::vector<std::string> expected = {"Ab\nCdef", "Wide one\nab", "Curve", "\xE4\xB8\xAD\xE6\x96\x87" "12",
                                               "\xB0"};
    EXPECT_EQ(texts, expected);
    desk.Keep({"texts", "converted"});
}

namespace {


}  // namespace

// The selection, fill and colour tools as a new user meets them: two brush strokes picked up by
// the Magic wand (the second with Shift), the marching outline around them, a copy dragged away
// with Shift by the selection move tool, the selection turned by the rotation handle of the
// transform tool's box, a green fill (the colour an earlier session left) that stays inside the
// turned selection, a colour picked from the desktop outside the program, that colour sprayed,
// and three Ctrl+Z that take the spray, the fill and the turn back. The palette shows the
// hovered button's text.
TEST(NewUserRun, TheWandSelectsTwoStrokesThenMoveFillPickFromTheDesktopAndSpray)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(820); !skip.empty()) GTEST_SKIP() << skip;
    // The Fill tool's colour, green, as an earlier session left it in the profile.
    {
        CProfile profile(desk.UserFolder() + "/VLM.ini");
        for (const auto& [key, value] : {std::pair{"Fill Color Alpha", 255}, std::pair{"Fill Color Red", 0},
                                         std::pair{"Fill Color Green", 255}, std::pair{"Fill Color Blure", 0}})
            profile.WriteProfileInt("Paint", key, value);
    }
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect area{started.canvas.x + 10, started.canvas.y + 10, 200, 180};
    // Shots are taken with the pointer off the canvas, where the outline stands still.
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + 130), std::to_string(window.y + 12), "sleep", "0.2"}); };
    auto button = [&](int column, int row) { return std::make_pair(window.x + 16 + column * 28, window.y + 54 + row * 28); };
    // A shot once the program has shown what the check asks for (it may read input late), or
    // the last one taken.
    auto shotWhen = [&](const std::string& name, const std::function<bool(const QImage&)>& shows) {
        QImage shot;
        Eventually([&] { return shows(shot = desk.Shot(name)); }, 15000);
        return shot;
    };

    // The Magic wand's button, hovered, shows its text (as a window manager would, the window
    // the user works in has the focus).
    const auto wandButton = button(3, 1);
    desk.Xdo({"windowfocus", started.main});
    away();
    const QImage plain = desk.Shot("sel-plain");
    desk.Xdo({"mousemove", std::to_string(wandButton.first), std::to_string(wandButton.second), "sleep", "0.1"});
    const Rect tipArea{wandButton.first - 40, wandButton.second + 8, 320, 40};
    EXPECT_TRUE(Eventually([&] { return ChangedShare(plain, desk.Shot("sel-tooltip"), tipArea) > 0.05; }, 10000))
        << "the wand's button shows no tooltip";

    // A paint object and two strokes of the brush's colour.
    started.Tool(desk, 6, 0);
    desk.Drag({at(20, 20), at(120, 100), at(200, 180)});
    started.Tool(desk, 7, 0);
    desk.Drag({at(40, 60), at(70, 61), at(100, 60)});
    desk.Drag({at(40, 130), at(70, 131), at(100, 130)});
    // The wand, a click on the first stroke and a Shift click on the second.
    started.Tool(desk, 3, 1);
    away();
    const QImage strokes = desk.SettledShot("sel-strokes", window);
    desk.Click(at(70, 60).first, at(70, 60).second);
    desk.Xdo({"keydown", "shift", "mousemove", std::to_string(at(70, 130).first), std::to_string(at(70, 130).second), "sleep",
              "0.1", "click", "1", "sleep", "0.1", "keyup", "shift"});
    // Over the canvas the outline marches: two shots a moment apart differ along it.
    const QImage first = desk.Shot("sel-marching");
    EXPECT_TRUE(Eventually([&] { return ChangedShare(first, desk.Shot("sel-marching2"), area) > 0.0; }, 10000))
        << "the selection outline does not march";
    away();
    const QImage outlined = desk.SettledShotShowing(
        "sel-outline", window, [&](const QImage& shot) { return ChangedShare(strokes, shot, area) > 0.003; }, &strokes);
    EXPECT_GT(ChangedShare(strokes, outlined, area), 0.003) << "no selection outline around the strokes";

    // The selection move tool with Shift: a copy of both strokes 110 pixels to the right.
    started.Tool(desk, 1, 1);
    desk.Xdo({"keydown", "shift"});
    desk.Drag({at(70, 60), at(120, 60), at(180, 60)});
    desk.Xdo({"keyup", "shift"});
    away();
    const QImage copied = desk.SettledShotShowing(
        "sel-copied", window, [&](const QImage& shot) { return ChangedShare(outlined, shot, Rect{area.x + 140, area.y + 30, 70, 130}) > 0.02; }, &outlined);
    EXPECT_GT(ChangedShare(outlined, copied, Rect{area.x + 140, area.y + 30, 70, 130}), 0.02) << "no copy at the right";
    // The selection transform tool shows the handle box around the copy.
    started.Tool(desk, 0, 1);
    away();
    const QImage boxed = desk.SettledShotShowing(
        "sel-box", window, [&](const QImage& shot) { return ChangedShare(copied, shot, area) > 0.002; }, &copied);
    EXPECT_GT(ChangedShare(copied, boxed, area), 0.002) << "no handle box";

    // The box's rotation handle is the rightmost mark it adds, 15 pixels right of the box; its
    // corner handles are the leftmost. The handle is dragged a twelfth of a turn (clockwise on
    // the screen) about the box's centre.
    const Rect box = ChangedBox(copied, boxed, Rect{area.x, area.y, area.w + 60, area.h});
    ASSERT_GT(box.w, 30) << "no handle box";
    std::pair<int, int> rotation{box.x + box.w - 4, 0};
    {
        const Rect handle = ChangedBox(copied, boxed, Rect{box.x + box.w - 7, box.y, 7, box.h});
        rotation.second = handle.y + handle.h / 2;
    }
    const double cx = (box.x + box.x + box.w - 1 - 15) / 2.0, cy = rotation.second, radius = rotation.first - cx;
    auto turned = [&](std::pair<int, int> p, double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0, dx = p.first - cx, dy = p.second - cy;
        return std::make_pair(static_cast<int>(std::lround(cx + dx * std::cos(a) - dy * std::sin(a))),
                              static_cast<int>(std::lround(cy + dx * std::sin(a) + dy * std::cos(a))));
    };
    ASSERT_GT(radius, 20.0);
    desk.Drag({rotation, turned(rotation, 10), turned(rotation, 20), turned(rotation, 30)});
    away();
    const QImage rotated = desk.SettledShot("sel-rotated", window, 15000, &boxed);
    // The box is fitted anew around the turned outlines, wider: the handle in the middle of
    // its right side has left its place.
    const Rect oldSide{rotation.first - 18, rotation.second - 3, 7, 7};
    EXPECT_GT(ChangedShare(boxed, rotated, oldSide), 0.1) << "the box did not turn";

    // A green fill inside the copy of the first stroke lands only where the turned selection
    // covers it: on the turned outline's middle line, a little left of its middle, and not at
    // the stroke's left end, which the turn left outside.
    const std::pair<int, int> middle = turned(at(180, 60), 30);
    const std::pair<int, int> seed{middle.first - 10, middle.second - 6};
    const Rect seedBox{seed.first - 2, seed.second - 2, 5, 5}, leftEnd{at(156, 60).first - 2, at(156, 60).second - 2, 5, 5};
    const QRgb green = qRgb(0, 255, 0);
    started.Tool(desk, 5, 1);
    desk.Click(seed.first, seed.second);
    away();
    const QImage filled = shotWhen("sel-filled", [&](const QImage& shot) { return ColourShare(shot, seedBox, green) > 0.5; });
    EXPECT_GT(ColourShare(filled, seedBox, green), 0.5) << "the fill does not show";
    EXPECT_EQ(ChangedShare(rotated, filled, leftEnd), 0.0) << "the fill is not held to the turned selection";

    // The colour picker: pressed on the canvas and released over the desktop, whose colour it
    // takes. The desktop's colour is set while the program runs (the server keeps it then).
    const QRgb desktop = qRgb(0x33, 0x66, 0xcc);
    ASSERT_TRUE(desk.Run({FindProgram("xsetroot"), "-solid", "#3366cc"}));
    const Rect panel{window.x, window.y + 120, 240, 400};
    std::pair<int, int> outside{window.x + window.w + 10, window.y + 200};
    if (outside.first >= 1275) outside = {window.x + 200, window.y + window.h + 10};
    ASSERT_LT(outside.second, 1020) << "the window covers the desktop";
    started.Tool(desk, 0, 2);
    away();
    const QImage picker = desk.SettledShot("sel-picker", window);
    EXPECT_EQ(ColourShare(picker, panel, desktop), 0.0);
    desk.Drag({at(120, 100), {outside.first - 20, outside.second}, outside});
    away();
    const QImage picked = desk.SettledShotShowing(
        "sel-picked", window, [&](const QImage& shot) { return ColourShare(shot, panel, desktop) > 0.0005; }, &picker);
    EXPECT_GT(ColourShare(picked, panel, desktop), 0.0005) << "the page's swatch does not show the desktop's colour";

    // The spray gun sprays the picked colour, inside the turned selection, while the button is
    // held: the user holds it until the dots show, however late a loaded program ticks.
    const Rect sprayArea{area.x + 150, area.y + 30, 60, 60};
    started.Tool(desk, 6, 1);
    desk.Xdo({"mousemove", std::to_string(seed.first), std::to_string(seed.second), "sleep", "0.1", "mousedown", "1"});
    shotWhen("sel-spraying", [&](const QImage& shot) { return ColourShare(shot, sprayArea, desktop) > 0.01; });
    desk.Xdo({"mouseup", "1"});
    away();
    const QImage sprayed = desk.SettledShotShowing(
        "sel-sprayed", window, [&](const QImage& shot) { return ColourShare(shot, sprayArea, desktop) > 0.01; }, &picked);
    EXPECT_GT(ColourShare(sprayed, sprayArea, desktop), 0.01) << "no sprayed dots of the picked colour";

    // Two Ctrl+Z: the spray and the fill go, the turn stays.
    desk.Keys(started.main, {"ctrl+z", "ctrl+z"});
    away();
    const QImage undone = desk.SettledShot("sel-undone", window, 15000, &sprayed);
    EXPECT_EQ(ColourShare(undone, sprayArea, desktop), 0.0) << "the spray stayed";
    const QImage unfilled = shotWhen("sel-unfilled", [&](const QImage& shot) { return ColourShare(shot, seedBox, green) == 0.0; });
    EXPECT_EQ(ColourShare(unfilled, seedBox, green), 0.0) << "the fill stayed";
    // A third takes the turn back: the box comes back where it was before the drag.
    desk.Keys(started.main, {"ctrl+z"});
    started.Tool(desk, 0, 1);
    away();
    const QImage unturned = shotWhen("sel-unturned", [&](const QImage& shot) { return ChangedShare(boxed, shot, oldSide) < 0.05; });
    EXPECT_LT(ChangedShare(boxed, unturned, oldSide), 0.05) << "the turn was not undone";

    // The icon extract page, the second tool of the control maker's group held down: its "..."
    // button stands whole inside the panel, right of the path field.
    const auto group = button(2, 2);
    desk.Xdo({"mousemove", std::to_string(group.first), std::to_string(group.second), "mousedown", "1", "sleep", "1.2", "mouseup", "1"});
    desk.MoreKeys({"Down", "Down", "Return"});
    away();
    const QImage iconPage = desk.SettledShotShowing(
        "sel-iconpage", window, [&](const QImage& shot) { return ChangedShare(unturned, shot, panel) > 0.01; }, &unturned);
    EXPECT_GT(ChangedShare(unturned, iconPage, panel), 0.01) << "the icon extract page did not show";

    // Exit without keeping the project.
    ASSERT_TRUE(desk.ExitWithoutSaving(started.main, started.pid));
    EXPECT_TRUE(ExitedWithZero(started.pid, folder));
    desk.Keep({"sel-tooltip", "sel-strokes", "sel-marching", "sel-outline", "sel-copied", "sel-box", "sel-rotated", "sel-filled",
               "sel-picked", "sel-sprayed", "sel-undone", "sel-unturned", "sel-iconpage"});
}

// ---- Screen capture and recording --------------------------------------------------------------

// The screen as a new user captures it: F6 takes the desktop as a picture; F11 hides the program
// behind the recording icon's stand-in; from its menu the user selects a region over another
// program's window that animates, starts with F9 and stops with F9; "Return Main Applicatin"
// brings the program back with the recorded frames, and the exported GIF holds one frame for
// the first picture and one per change.
TEST(NewUserRun, TheDesktopAndARecordedRegionBecomePicturesAndAGif)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(800); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartWithCanvas(desk, folder, home);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    const Rect window = started.window;
    const QImage empty = desk.SettledShot("capture-empty", window);
    const int px = 1100, py = 880, pw = 120, ph = 90;
    DeskPatternWindow animation;
    ASSERT_TRUE(animation.Show(desk.DisplayName(), px, py, pw, ph, 1));

    // F6: the program steps aside for the picture and comes back with it on the canvas.
    desk.Keys(main, {"F6"});
    const QImage desktop = desk.SettledShotShowing(
        "capture-desktop", window, [&](const QImage& shot) { return ChangedShare(empty, shot, window) > 0.0; }, &empty);
    EXPECT_GT(ChangedShare(empty, desktop, window), 0.0) << "F6 added nothing";

    // F11, confirmed: the program hides and the icon's stand-in shows the recording icon.
    desk.Keys(main, {"F11"});
    const std::string question = desk.WaitForWindow("^Vexaloom$", 30000, program);
    ASSERT_FALSE(question.empty()) << "F11 asked nothing";
    desk.Keys(question, {"Return"});
    const std::string standIn = desk.WaitForWindow("^Vexaloom - Record Dynamic Screen$", 30000, program);
    ASSERT_FALSE(standIn.empty()) << "no recording icon";
    EXPECT_TRUE(Eventually([&] { return desk.Windows(" - Vexaloom$", program).empty(); }, 30000));
    const Rect icon = desk.Geometry(standIn);
    QImage tray;
    EXPECT_TRUE(Eventually([&] {
        tray = desk.Shot("capture-tray");
        return ColourShare(tray, icon, qRgb(200, 40, 40)) > 0.03;
    }, 15000)) << "the icon's stand-in does not show the recording icon";

    // The icon's menu: "Select Capture Source" (the last item but one), the dialog's defaults
    // (Region) taken, and the region dragged over the window.
    const auto iconMenu = [&](const std::vector<std::string>& keys) {
        const size_t shown = desk.VisibleWindowsOf(standIn).size();
        desk.Xdo({"mousemove", std::to_string(icon.x + icon.w / 2), std::to_string(icon.y + icon.h / 2), "sleep", "0.1",
                  "click", "3"});
        if (!Eventually([&] { return desk.VisibleWindowsOf(standIn).size() > shown; }, 30000)) return false;
        desk.MoreKeys(keys);
        return true;
    };
    ASSERT_TRUE(iconMenu({"Up", "Up", "Return"})) << "no menu on the icon";
    const std::string source = desk.WaitForWindow("^Select Capture Source$", 30000, program);
    ASSERT_FALSE(source.empty()) << "no Select Capture Source";
    desk.Shot("capture-source");
    desk.Keys(source, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Select Capture Source$", program).empty(); }, 30000));
    ASSERT_TRUE(animation.WaitForCursor("vexaloom-pick", 30000)) << "the region pick did not take the pointer";
    desk.Drag({{px, py}, {px + pw / 2, py + ph / 2}, {px + pw, py + ph}});
    desk.Xdo({"mousemove", "640", "10"});  // the pointer rests outside the region

    // F9 starts; the window changes four times, slowly enough for any picture to be taken; F9
    // stops.
    const int changes = 4;
    desk.MoreKeys({"F9"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (int i = 1; i <= changes; ++i) {
        animation.Paint(1 + i);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    desk.MoreKeys({"F9"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // "Return Main Applicatin" (the last item): the program with its new frames in the strip.
    ASSERT_TRUE(iconMenu({"Up", "Return"}));
    ASSERT_FALSE(desk.WaitForWindow(" - Vexaloom$", 30000, program).empty()) << "the program did not come back";
    const QImage strip = desk.SettledShot("capture-strip", window, 15000, &desktop);
    desk.Keep({"capture-desktop", "capture-tray", "capture-source", "capture-strip"});

    ASSERT_TRUE(SaveGifAs(desk, main, "recorded"));
    const std::string gif = home + "/recorded.GIF";
    std::vector<QImage> frames;
    EXPECT_TRUE(WaitForGifFrames(gif, frames, 1 + changes, 1 + changes)) << "giflib read " << frames.size() << " frames";
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " is its predecessor";
}

// ---- The movie tool ----------------------------------------------------------------------

// The image group's second tool, chosen from its held button, shows the movie page. A press on
// the canvas without a video asks for one; the drag that follows shows the video's first frame,
// and a start frame typed on the page shows a later frame in its place.
TEST(NewUserRun, AMovieIsDraggedOutAndItsStartFrameTypedOnThePage)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(790); !skip.empty()) GTEST_SKIP() << skip;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "clip.avi", 20, 160, 120, 25);
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    // The image group is the sixth button of the first row.
    QImage beforeMenu;
    EXPECT_TRUE(HoldToolGroup(desk, window, 5, 0, "movie-menu", 60, &beforeMenu)) << "holding the image button offered no tools";
    // Its second entry, "Create Movie Object".
    desk.MoreKeys({"Down", "Down", "Return"});
    const QImage page = desk.SettledShot("movie-page", window, 15000, &beforeMenu);

    desk.Click(started.At(60, 60).first, started.At(60, 60).second);
    ASSERT_TRUE(desk.ChooseFile("Movie File", movie));
    desk.Drag({started.At(40, 40), started.At(120, 100), started.At(200, 160)});
    const Rect inner{canvas.x + 60, canvas.y + 60, 120, 80};
    const QImage first = desk.SettledShotShowing(
        "movie-first", window, [&](const QImage& shot) { return ColourShare(shot, inner, qRgb(0, 255, 0)) > 0.5; }, &page);
    EXPECT_GT(ColourShare(first, inner, qRgb(0, 255, 0)), 0.5) << "the movie's first (green) frame does not show";

    // "Start Frame" on the page: 5 and Return.
    desk.Click(window.x + 150, window.y + 214);
    // (Ctrl+A would reach the main window's Select All.)
    desk.Xdo({"key", "--delay", "120", "End", "BackSpace", "BackSpace", "5", "Return"});
    const QImage fifth = desk.SettledShotShowing(
        "movie-start5", window, [&](const QImage& shot) { return ColourShare(shot, inner, movietest::FrameColour(5) & 0xFFFFFFu) > 0.5; }, &first);
    EXPECT_GT(ColourShare(fifth, inner, movietest::FrameColour(5) & 0xFFFFFFu), 0.5) << "the typed start frame does not show";
    desk.Keep({"movie-page", "movie-first", "movie-start5"});
}

// "Restore to Original Image Size" on the Movie and Image pages: a 64 x 48 movie and a 60 x 40
// picture, each dragged out on the 256 x 256 canvas at three and two and a half times their
// size, come back to their own size around the centre they had, on the canvas as the user sees
// it (the selected object's handles add a pixel or two around it).
TEST(NewUserRun, RestoreToOriginalImageSizeKeepsTheCentreOfAMovieAndAPicture)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(797); !skip.empty()) GTEST_SKIP() << skip;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "small.avi", 10, 64, 48, 25);
    const std::string picture = folder.File("small.png");
    {
        QImage red(60, 40, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(red.save(QString::fromStdString(picture)));
    }
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto centreOf = [](const Rect& r) { return std::pair<double, double>{r.x + r.w / 2.0, r.y + r.h / 2.0}; };

    const struct {
        const char* name;
        int entry;           // the tool's place in the image button's list
        const char* dialog;  // the file dialog the first press on the canvas brings
        std::string file;
        int w, h;
        QRgb colour;
        std::pair<int, int> from, to;  // the drag on the canvas
        int restoreY;                  // the page's button, from the window's top
    } kinds[] = {
        {"movie", 2, "Movie File", movie, 64, 48, qRgb(0, 255, 0), {40, 40}, {232, 184}, 249},
        {"image", 1, "Image File", picture, 60, 40, qRgb(255, 0, 0), {20, 150}, {170, 250}, 281},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string n = kind.name;
        QImage beforeMenu;
        ASSERT_TRUE(HoldToolGroup(desk, window, 5, 0, n + "-menu", 60, &beforeMenu)) << "holding the image button offered no tools";
        std::vector<std::string> keys(static_cast<std::size_t>(kind.entry), "Down");
        keys.push_back("Return");
        desk.MoreKeys(keys);
        const QImage page = desk.SettledShot(n + "-page", window, 15000, &beforeMenu);
        if (kind.entry == 2) {
            // The movie tool asks for its video at the first press, before anything is drawn.
            desk.Click(started.At(kind.from.first, kind.from.second));
            ASSERT_TRUE(desk.ChooseFile(kind.dialog, kind.file));
            desk.Drag({started.At(kind.from.first, kind.from.second), started.At(kind.to.first, kind.to.second)});
        } else {
            // The image tool draws first and then asks for the picture.
            desk.Drag({started.At(kind.from.first, kind.from.second), started.At(kind.to.first, kind.to.second)});
            ASSERT_TRUE(desk.ChooseFile(kind.dialog, kind.file));
        }
        const Rect dragged{canvas.x + kind.from.first, canvas.y + kind.from.second, kind.to.first - kind.from.first,
                           kind.to.second - kind.from.second};
        const QImage drawn = desk.SettledShotShowing(n + "-drawn", window, [&](const QImage& shot) {
            return ColourShare(shot, dragged, kind.colour) > 0.8;
        }, &page);
        const Rect large = ColourBox(drawn, canvas, kind.colour);
        EXPECT_NEAR(large.w, dragged.w, 6) << "the object was not drawn over the dragged area";
        EXPECT_NEAR(large.h, dragged.h, 6);

        desk.Click(window.x + 100, window.y + kind.restoreY);
        const QImage restored = desk.SettledShotShowing(n + "-restored", window, [&](const QImage& shot) {
            return ColourBox(shot, canvas, kind.colour).w < large.w / 2;
        }, &drawn);
        const Rect small = ColourBox(restored, canvas, kind.colour);
        EXPECT_NEAR(small.w, kind.w, 5) << "not restored to the original width";
        EXPECT_NEAR(small.h, kind.h, 5) << "not restored to the original height";
        EXPECT_NEAR(centreOf(small).first, centreOf(large).first, 2) << "the centre moved across";
        EXPECT_NEAR(centreOf(small).second, centreOf(large).second, 2) << "the centre moved down";
        desk.Keep({n + "-page", n + "-drawn", n + "-restored"});
    }
}

// ---- The audio page records a narration while the frames play ---------------------------------

// The three-square project of 1.5 s a frame opened; Record sound on the frame bar; the audio page
// asks for the file, and records while the frames play, showing the running time and the
// waveform; when the last frame's time has passed the recording is complete. ALSA's "default"
// device is a file plugin of the test: its input is tone bursts made by ffmpeg (the
// microphone), its output goes nowhere.
TEST(NewUserRun, RecordSoundRecordsANarrationOnTheAudioPageWhileTheFramesPlay)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(790); !skip.empty()) GTEST_SKIP() << skip;
    const std::string mic = folder.File("mic.raw");
    const std::string tones = "ffmpeg -v error -y -f lavfi -i \"aevalsrc=0.6*sin(2*PI*440*t)*lt(mod(t\\,0.5)\\,0.3):s=44100:d=12\" "
                              "-f s16le -ac 2 -ar 44100 \"" + mic + "\" 2>/dev/null";
    if (std::system(tones.c_str()) != 0 || !fs::exists(mic)) GTEST_SKIP() << "ffmpeg makes the microphone's sound";
    const std::string conf = folder.File("asound.conf");
    std::ofstream(conf) << "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" << mic
                        << "\" format \"raw\" }\n";
    const std::string project = folder.File("squares.anb");
    ASSERT_TRUE(WritePreviewProject(folder, project, 150));
    const StartedProgram started = StartProgram(desk, folder, {"ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + conf});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "squares.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    const QImage before = desk.SettledShot("audio-before", window);

    // Record sound, the eighth button of the frame bar; the page asks where to record.
    desk.Click(window.x + 414, window.y + 557);
    const std::string wave = folder.File("narration.wav");
    ASSERT_TRUE(desk.ChooseFile("Save As", wave));
    // While it records the page shows the time running and the waveform, left of the canvas.
    const Rect page{window.x, window.y + 54, 215, 480};
    QImage recording;
    EXPECT_TRUE(Eventually([&] {
        recording = desk.Shot("audio-recording");
        return ChangedShare(before, recording, page) > 0.01;
    }, 10000)) << "the audio page shows nothing of the recording";
    // The frames play once, 4.5 s; then the file is complete: its header tells its length.
    EXPECT_TRUE(Eventually([&] { return fs::exists(wave) && fs::file_size(wave) > 44100 * 4; }, 60000))
        << "no recording of more than a second";
    EXPECT_TRUE(Eventually([&] {
        const std::string header = ReadText(wave);
        if (header.size() < 44) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(header.data());
        const std::uint32_t data = b[40] | b[41] << 8 | b[42] << 16 | static_cast<std::uint32_t>(b[43]) << 24;
        return header.compare(0, 4, "RIFF") == 0 && data + 44 == header.size();
    }, 30000)) << "the recording was not completed";
    desk.SettledShot("audio-after", window);

    ASSERT_TRUE(desk.ChooseExit(main));
    // The sound path changed the project: not saved.
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000, program); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(ExitedWithZero(program, folder));
    desk.Keep({"audio-before", "audio-recording", "audio-after"});
}

// A machine with no sound card: ALSA knows no device at all (its configuration is an empty
// file), so the "default" input the program records from cannot be opened. The audio tool's
// "..." names the file; the frame bar's Record sound then says in a box which input could not
// be opened and why, at once, without playing; Ctrl+C copies what the box says. Once it is
// dismissed the frame bar is as it was: Play plays the frames.
TEST(NewUserRun, RecordSoundWithoutASoundCardSaysWhyAndTheFrameBarStaysUsable)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(795); !skip.empty()) GTEST_SKIP() << skip;
    const std::string noCards = folder.File("no-cards.conf");
    std::ofstream(noCards) << "";
    const std::string project = folder.File("squares.anb");
    ASSERT_TRUE(WritePreviewProject(folder, project));
    const StartedProgram started = StartProgram(desk, folder, {"ALSA_CONFIG_PATH=" + noCards});
    ASSERT_TRUE(started.error.empty()) << started.error;
    const pid_t program = started.pid;
    const std::string& main = started.main;
    ASSERT_TRUE(desk.OpenProject(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "squares.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    const Rect view{window.x + 220, window.y + 60, window.w - 240, 420};
    const int barY = window.y + 557;
    auto button = [&](int index) { return Rect{window.x + 253 + 23 * index - 9, barY - 9, 18, 18}; };
    const int play = 6, record = 7, stop = 8;
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + window.w / 2), std::to_string(window.y + 20)}); };

    // The audio tool, the last of the Tool bar's third row: its page comes beside the canvas.
    const QImage before = desk.SettledShot("nocard-before", window);
    started.Tool(desk, 7, 2);
    away();
    const Rect page{window.x, window.y + 120, 215, 400};
    const QImage audioPage = desk.SettledShot("nocard-audio-page", window, 15000, &before);
    EXPECT_GT(ChangedShare(before, audioPage, page), 0.02) << "the audio page did not come";
    // "..." under the "Audio File" field names the file to record into.
    desk.Click(window.x + 22, window.y + 180);
    const std::string wave = folder.File("narration.wav");
    ASSERT_TRUE(desk.ChooseFile("Save As", wave));
    away();
    const QImage named = desk.SettledShot("nocard-named", window);

    // Record sound: a box says why nothing can be recorded.
    desk.Click(button(record).x + 9, barY);
    const std::string box = desk.WaitForWindow("^Vexaloom$", 15000, program);
    ASSERT_FALSE(box.empty()) << "Record sound without a sound card said nothing";
    desk.SettledShot("nocard-box", desk.Geometry(box));
    desk.SettledShot("nocard-screen", window);
    desk.Keys(box, {"ctrl+c"});
    std::string said;
    EXPECT_TRUE(Eventually([&] {
        said = ReadDeskSelection(desk.DisplayName(), "CLIPBOARD", 2000);
        return !said.empty();
    }, 15000)) << "Ctrl+C on the box copied nothing";
    EXPECT_NE(said.find("Record sound: The sound input \"default\" could not be opened: No such file or directory."),
              std::string::npos)
        << said;
    desk.Keys(box, {"Return"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", program).empty(); }, 30000)) << "the box stayed";

    // The frame bar as it was before Record sound: Play and Record sound live, Stop grey.
    away();
    QImage after;
    EXPECT_TRUE(Eventually([&] {
        after = desk.Shot("nocard-after");
        return ChangedShare(named, after, button(play)) < 0.01 && ChangedShare(named, after, button(record)) < 0.01 &&
               ChangedShare(named, after, button(stop)) < 0.01;
    }, 20000)) << "the frame bar's buttons did not come back as they were";
    // Nothing was played: the first frame's red square shows.
    EXPECT_GT(ColourShare(after, view, kPreviewSquares[0]), 0.02);
    // And the bar is usable: Play plays the frames.
    desk.Click(button(play).x + 9, barY);
    away();
    EXPECT_TRUE(Eventually([&] { return ColourShare(desk.Shot("nocard-playing"), view, kPreviewSquares[1]) > 0.02; }, 20000))
        << "Play did not play after the box";
    desk.Click(button(stop).x + 9, barY);
    ASSERT_TRUE(desk.ChooseExit(main));
    // The named sound file changed the project: not saved.
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000, program); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(ExitedWithZero(program, folder));
    desk.Keep({"nocard-audio-page", "nocard-named", "nocard-box", "nocard-screen", "nocard-after", "nocard-playing"});
}

// ---- Feature Form: lines drawn on the canvas with the FFD tool, their form moved ----------

// A checked picture selected, Effect > 2D Form Effect > Feature Form with "Keyframes Setup"
// confirmed. With the FFD tool three clicks and a right click draw a feature line; with "Form
// (Dynamic) Line Define" its middle point is dragged and the picture follows; a Tab-click
// closes the line and an M-click makes it a mask, so that only its inside stays; exported.
TEST(NewUserRun, FeatureFormLinesAreDrawnAndMovedOnTheCanvasWithTheFfdTool)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(871); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};

    // "Feature Form" is the twelfth item, after "Illusion".
    ASSERT_TRUE(ChooseFormEffect(desk, main, 11)) << "no Keyframes Setup";
    const Rect page{window.x, window.y + 120, 215, 200};
    const QImage chosen = desk.SettledShotShowing(
        "feature-chosen", screen, [&](const QImage& shot) { return ChangedShare(d.selected, shot, page) > 0.1; }, &d.selected);
    EXPECT_GT(ChangedShare(d.selected, chosen, page), 0.1) << "the effect page did not show Feature Form's settings";
    EXPECT_LT(ChangedShare(d.selected, chosen, canvas), 0.02) << "a new Feature Form moved the picture";

    // The menu made the FFD tool current. In the new-lines state three clicks on the picture
    // and a right click draw an open feature line. The shots settle over the canvas and the
    // desk around it, whose light grey shows that the canvas has been painted.
    // It ends at the window's right edge: beyond it lies the bare black root window.
    const Rect stage{canvas.x - 60, canvas.y - 20, std::min(canvas.w + 120, window.x + window.w - (canvas.x - 60)), canvas.h + 80};
    const std::pair<int, int> left{canvas.x + 50, canvas.y + 90}, middle{canvas.x + 128, canvas.y + 130},
        right{canvas.x + 206, canvas.y + 90};
    for (const auto& p : {left, middle, right}) desk.Click(p.first, p.second);
    desk.Xdo({"mousemove", std::to_string(right.first), std::to_string(right.second), "sleep", "0.1", "click", "3"});
    const QImage drawn = desk.SettledShotShowing(
        "feature-line", stage, [&](const QImage& shot) { return ChangedShare(chosen, shot, canvas) > 0.001; }, &chosen);
    EXPECT_GT(ChangedShare(chosen, drawn, canvas), 0.001) << "no feature line showed on the canvas";
    EXPECT_LT(ChangedShare(chosen, drawn, canvas), 0.05) << "drawing a feature line moved the picture";

    // "Form(Dynamic) Line Define", then the line's middle point dragged down: the picture bends.
    desk.Click(window.x + 20, window.y + 191);
    const QImage formSet = desk.SettledShot("feature-form-set", stage, 15000);
    desk.Drag({{middle.first, middle.second}, {middle.first, middle.second + 20}, {middle.first, middle.second + 50}});
    const QImage bent = desk.SettledShotShowing(
        "feature-bent", stage, [&](const QImage& shot) { return ChangedShare(formSet, shot, canvas) > 0.02; }, &formSet);
    EXPECT_GT(ChangedShare(formSet, bent, canvas), 0.02) << "dragging the form point did not bend the picture";

    // Tab held while the left point is clicked closes the line; M held while a point is
    // clicked makes it a mask line: outside it the picture goes.
    for (const char* key : {"Tab", "m"})
        desk.Xdo({"mousemove", std::to_string(left.first), std::to_string(left.second), "sleep", "0.1", "keydown", key, "sleep",
                  "0.1", "click", "1", "sleep", "0.1", "keyup", key});
    const QImage masked = desk.SettledShotShowing(
        "feature-masked", stage, [&](const QImage& shot) { return ChangedShare(bent, shot, canvas) > 0.2; }, &bent);
    EXPECT_GT(ChangedShare(bent, masked, canvas), 0.2) << "the mask line did not hide the picture outside it";
    // Inside the closed line, below its upper edge, the picture still shows.
    EXPECT_LT(ChangedShare(bent, masked, Rect{middle.first - 10, left.second + 8, 20, 20}), 0.5);

    // File > Export Animation > GIF Animation.
    EXPECT_TRUE(ExportGif(desk, main, d.home, "featured"));
    desk.Keep({"feature-chosen", "feature-line", "feature-form-set", "feature-bent", "feature-masked"});
}

// ---- Tooltips of the tool palette and the menu items' prompts in the status bar ----------

// The pointer resting on a palette button brings up its tooltip; a menu item highlighted with
// the keyboard shows its prompt in the status bar's message pane, a second item its own, and
// closing the menu brings the idle text back.
TEST(NewUserRun, APaletteButtonShowsItsTooltipAndAHighlightedMenuItemItsPrompt)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(881); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window;
    const QImage idle = desk.SettledShot("prompt-idle", window);

    // The fourth button of the palette's first row: the group of the rectangle, the ellipse, the
    // star and the special graphics, found by its tooltip.
    const int buttonX = window.x + 16 + 3 * 28, buttonY = window.y + 54;
    const std::set<std::string> before = desk.VisibleWindowsOf(started.main);
    desk.Xdo({"mousemove", std::to_string(buttonX - 4), std::to_string(buttonY - 4), "sleep", "0.1", "mousemove",
              std::to_string(buttonX), std::to_string(buttonY)});
    std::string tip;
    EXPECT_TRUE(Eventually([&] {
        for (const std::string& id : desk.VisibleWindowsOf(started.main))
            if (!before.count(id) && desk.IsPopup(id)) tip = id;
        return !tip.empty();
    }, 20000)) << "no tooltip came up over the palette button";
    if (!tip.empty()) {
        const Rect box = desk.Geometry(tip);
        desk.Shot("palette-tooltip");
        // Right of and below the pointer, and wide enough for its long text.
        EXPECT_GT(box.w, 200) << Describe(box);
        EXPECT_GE(box.x + box.w, buttonX);
        EXPECT_GE(box.y + box.h, buttonY);
    }

    // The status bar's message pane: the left third of the window's bottom 22 pixels.
    const Rect pane{window.x + 2, window.y + window.h - 22, window.w / 3, 20};
    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+f"})) << "the File menu did not open";
    const QImage first = desk.SettledShotShowing(
        "prompt-new", pane, [&](const QImage& shot) { return ChangedShare(idle, shot, pane) > 0.01; }, &idle, 20000);
    EXPECT_GT(ChangedShare(idle, first, pane), 0.01) << "the highlighted New shows no prompt";
    desk.MoreKeys({"Down"});
    const QImage second = desk.SettledShotShowing(
        "prompt-open", pane, [&](const QImage& shot) { return ChangedShare(first, shot, pane) > 0.01; }, &first, 20000);
    EXPECT_GT(ChangedShare(first, second, pane), 0.01) << "the highlighted Open shows the same text as New";
    desk.MoreKeys({"Escape", "Escape"});
    const QImage closed = desk.SettledShotShowing(
        "prompt-closed", pane, [&](const QImage& shot) { return ChangedShare(idle, shot, pane) == 0.0; }, &second, 20000);
    EXPECT_EQ(ChangedShare(idle, closed, pane), 0.0) << "the idle text did not come back when the menu closed";
    desk.Keep({"prompt-idle", "palette-tooltip", "prompt-new", "prompt-open", "prompt-closed"});
}

// An 800 x 600 painter of white bars on black, opened from a file and clicked with the select
// tool; Paint Filter > Blur. The Degree slider's thumb pressed and dragged right in steps with the
// button held: the canvas blurs further while the thumb moves, and after the release it shows
// what the last value gives, the same pixels that OK then keeps on the painter.
TEST(NewUserRun, TheBlurSliderDraggedOnALargePainterIsFollowedByTheCanvas)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(917); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"slider-opened", "slider-degree1", "slider-held", "slider-released", "slider-applied"}); }
    } keepShots{desk};
    const std::string project = folder.File("bars.anb");
    ASSERT_TRUE(WriteNewProject(project, [](CScene& scene) {
        scene.GetProjectSet().canvasWidth = 800;
        scene.GetProjectSet().canvasHeight = 600;
        CreateEmptyPainter(0, 0xFF000000u);
        auto* painter = dynamic_cast<CPainter*>(scene.GetCurrentObject());
        if (!painter || !painter->GetImage()) return false;
        CArgbImage& image = *painter->GetImage();
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (x % 96 < 24) image.pixels[static_cast<std::size_t>(y) * image.Width() + x] = 0xFFFFFFFFu;
        return true;
    }));
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window;
    const QImage empty = desk.SettledShot("slider-empty", window);
    ASSERT_TRUE(desk.OpenProject(started.main, project)) << "the project did not open";
    desk.SettledShot("slider-loaded", window, 15000, &empty);
    // The black between the bars is found as an empty canvas's black is; a click on it with the
    // select tool makes the painter the one the filters work on.
    const Rect found = FindCanvas(desk.SettledShot("slider-loaded", window), window);
    ASSERT_GE(found.w, 300) << "no picture found on the screen";
    ASSERT_GE(found.h, 200) << "no picture found on the screen";
    // Inside the canvas window's frame, which changes its colour as the dialog comes and goes.
    const Rect canvas{found.x + 8, found.y + 8, found.w - 16, found.h - 16};
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x + 60, canvas.y + canvas.h / 2);
    const QImage opened = desk.SettledShot("slider-opened", window);

    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Return"});
    const std::string blur = desk.WaitForWindow("^Blur$", 30000);
    ASSERT_FALSE(blur.empty()) << "no Blur dialog";
    const Rect box = desk.Geometry(blur);
    // The canvas as far as the dialog leaves it in view.
    auto changed = [&](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return 1.0;
        long count = 0, all = 0;
        for (int y = canvas.y; y < canvas.y + canvas.h; ++y)
            for (int x = canvas.x; x < canvas.x + canvas.w; ++x) {
                if (x >= box.x - 4 && x < box.x + box.w + 4 && y >= box.y - 4 && y < box.y + box.h + 4) continue;
                ++all;
                if (ClearlyDiffers(a.pixel(x, y), b.pixel(x, y))) ++count;
            }
        return all ? static_cast<double>(count) / static_cast<double>(all) : 0.0;
    };
    const Rect screen{0, 0, 1280, 1024};
    // Degree 1 softens only the bars' edges.
    const QImage degree1 = desk.SettledShot("slider-degree1", screen);

    // The slider lies at 84, 10 to 164, 24 of the 171 x 52 dialog units; its thumb is the black
    // triangle under the scale line, at its left end for the minimum.
    const Rect slider{box.x + box.w * 84 / 171, box.y + box.h * 10 / 52, box.w * 80 / 171, box.h * 16 / 52};
    int left = -1, right = -1, bottom = -1;
    for (int y = slider.y; y < slider.y + slider.h; ++y)
        for (int x = slider.x; x < slider.x + slider.w; ++x)
            if ((degree1.pixel(x, y) & 0xFFFFFF) == 0) bottom = y;
    for (int x = slider.x; bottom >= 0 && x < slider.x + slider.w; ++x)
        if ((degree1.pixel(x, bottom - 1) & 0xFFFFFF) == 0) {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GE(left, 0) << "no slider thumb in the Blur dialog";
    const int thumbX = (left + right) / 2, thumbY = bottom - 3;
    const int track = slider.w - 14;
    auto moveTo = [&](int x) { desk.Xdo({"mousemove", std::to_string(x), std::to_string(thumbY), "sleep", "0.08"}); };
    moveTo(thumbX);
    desk.Xdo({"mousedown", "1", "sleep", "0.15"});
    // Halfway along with the button still down: the canvas has followed.
    for (int step = 1; step <= 5; ++step) moveTo(thumbX + track * step / 10);
    const QImage held = desk.SettledShotShowing(
        "slider-held", screen, [&](const QImage& shot) { return changed(degree1, shot) > 0.05; }, &degree1);
    EXPECT_GT(changed(degree1, held), 0.05) << "the canvas did not follow the thumb while it was held";
    for (int step = 6; step <= 9; ++step) moveTo(thumbX + track * step / 10);
    desk.Xdo({"mouseup", "1", "sleep", "0.1"});
    const QImage released = desk.SettledShotShowing(
        "slider-released", screen, [&](const QImage& shot) { return changed(held, shot) > 0.02; }, &held);
    EXPECT_GT(changed(held, released), 0.02) << "the canvas stopped following before the thumb did";
    EXPECT_GT(changed(opened, released), changed(opened, held)) << "the blur did not widen as the thumb moved right";

    // OK applies the value the thumb was left at: the painter keeps what the canvas showed.
    desk.Click(box.x + box.w * 85 / 171, box.y + box.h * 39 / 52);
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Blur$").empty(); }, 30000)) << "the Blur dialog stayed";
    const QImage applied = desk.SettledShot("slider-applied", screen);
    EXPECT_LT(changed(released, applied), 0.001) << "the canvas after the drag was not the last value's blur";
}

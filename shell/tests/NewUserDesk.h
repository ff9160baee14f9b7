#pragma once

// A new user's sessions with the real program: the `vexaloom` binary started with its own
// profile folder on an X server of 1280 x 1024 x 24, driven only by real pointer and key input
// (xdotool) and judged as the user sees it: screenshots of the screen (read through the X connection),
// the window's title and geometry, and the files the program writes. The screenshots worth
// looking at are kept as "<$VEXALOOM_KEEP_SCREENSHOT>-<name>.png" when that variable is set.
//
// There is no window manager: windows are moved and resized through the X server as a window
// manager would, and the keyboard goes to the window under the pointer.
//
// What the sessions share: one user's desk (the X server, the program's processes, the input and
// the screenshots), the pixel judges, the program started on a canvas, saved projects and GIFs
// read back, and the form effects chosen from the menu. The sessions are grouped by what the user
// does, one file per group (shell/tests/NewUser*Test.cpp); a helper only one group uses stays in
// that group's file.

#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"
#include "shell/tests/DeskClock.h"
#include "shell/tests/DeskScreen.h"
#include "shell/tests/DeskSelection.h"
#include "shell/tests/DeskWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class CScene;

namespace new_user {

using namespace child_process;
namespace fs = std::filesystem;

std::string ReadText(const std::string& path);

// Whether `condition` came true within the deadline (scaled by $VEXALOOM_TEST_DEADLINE_SCALE),
// asked again every twentieth of a second.
bool Eventually(const std::function<bool()>& condition, int timeoutMs);

// The pauses an xdotool command line asks for, in seconds: its sleeps and the delays between
// its keys, typed characters and repeated clicks.
double AskedPause(const std::vector<std::string>& args);

// The patterns used here: "^name$", "^start" and "end$".
bool NameMatches(const std::string& name, const std::string& pattern);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

bool ClearlyDiffers(QRgb p, QRgb q);

// Of the pixels of `r` (screen coordinates), the share that differs clearly between two shots.
// A pixel outside the shots counts as unchanged.
double ChangedShare(const QImage& a, const QImage& b, Rect r);

// The box around the pixels of `r` that differ clearly between two shots of one size; empty
// when none do.
Rect ChangedBox(const QImage& a, const QImage& b, const Rect& r);

// Whether `a` and `b` differ over `r` at most by a text caret blinking: a field with the
// keyboard would never look settled otherwise.
bool OnlyACaretBlinked(const QImage& a, const QImage& b, Rect r);

bool Near(QRgb p, QRgb colour, int within);

// Of the pixels of `r`, the share close to `colour` (0xRRGGBB); a pixel outside the shot is not.
double ColourShare(const QImage& shot, Rect r, QRgb colour);
// The share of the rectangle's pixels whose red, green and blue differ by more than 30.
double ColouredShare(const QImage& shot, Rect r);
// The share of the rectangle's pixels that are light (red, green and blue all above 0xC0): a
// dialog's face or a white list once the window has painted, where the desk under a window not
// painted yet (the canvas, its grey surround) is darker.
double LightShare(const QImage& shot, Rect r);
// The share of the rectangle's pixels that are dark (red, green and blue all below 0x50): the
// names of an enabled menu bar, which turn grey while a modal dialog holds the window.
double DarkShare(const QImage& shot, Rect r);
// Whether a slider's thumb, the black triangle on its track, stands with its middle at x, where
// y is the row it is grabbed by. After a drag the thumb stands where the pointer let it go only
// once the program has read the whole drag: a loaded program may show the first steps and rest
// a while, which looks settled.
bool ThumbStandsAt(const QImage& shot, int x, int y);

// The box around the pixels of `r` whose channels differ from `colour` by at most `tolerance`
// in all (0: the colour exactly); empty when there are none.
Rect ColourBox(const QImage& shot, const Rect& r, QRgb colour, int tolerance = 39);

// One user at one X server: the program's processes, the input and the screenshots.
class UserDesk {
public:
    explicit UserDesk(const CTestFolder& folder) : m_folder(folder) { DeskClock::Get(); }
    ~UserDesk()
    {
        std::printf("%s\n", DeskClock::Get().Account().c_str());
        // A session that failed keeps the last shot of every name, for the one who reads why.
        if (::testing::Test::HasFailure()) {
            std::vector<std::string> names;
            for (const auto& [name, shot] : m_shots) names.push_back(name);
            Keep(names, "failed-");
        }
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
        DeskWorking starting(DeskWork::OtherPrograms);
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
        // The address sanitizer hands freed memory back to the system as each thread ends; on a
        // loaded machine that once held a graphics driver's thread, and with it the program's
        // exit, for over two minutes. A session has no use for the memory back.
        env.insert(env.end(), {"XDG_CONFIG_HOME=" + Config(), "QT_QPA_PLATFORM=xcb",
                               "ASAN_OPTIONS=detect_leaks=0:allocator_release_to_os_interval_ms=-1"});
        // Start-up ends in the sample list; the sessions about other things go straight on.
        if (!showStartDialog) env.push_back("VEXALOOM_TEST_NO_START_DIALOG=1");
        std::vector<std::string> command = {VEXALOOM_PROGRAM_PATH};
        command.insert(command.end(), programArguments.begin(), programArguments.end());
        const pid_t pid = Spawn(command, Env(env), m_folder.File(name + ".txt"), m_folder.File(name + ".txt"));
        m_programs.push_back(pid);
        return pid;
    }

    // Whether started programs show the Load Sample dialog at the end of start-up.
    bool showStartDialog = false;
    // What started programs are given on their command line (a project to open).
    std::vector<std::string> programArguments;

    // File > New (Ctrl+N) answered as a user who keeps the settings: Escape on "Project Setup".
    bool NewProject(const std::string& main)
    {
        Keys(main, {"ctrl+n"});
        const std::string setup = WaitForWindow("^Project Setup$", 30000);
        if (setup.empty()) return false;
        Keys(setup, {"Escape"});
        return Eventually([&] { return Windows("^Project Setup$").empty(); }, 30000);
    }

    // A double click's words for Xdo. Both clicks go out in one burst: the toolkit counts a double
    // click by the X server's time stamps, and on a loaded machine xdotool can sleep far longer
    // than a pause asked between the clicks, so that they arrive as two single clicks.
    static std::vector<std::string> DoubleClick() { return {"click", "--repeat", "2", "--delay", "0", "1"}; }
    // A triple click, which selects a field's whole text, goes out in one burst for the same reason.
    static std::vector<std::string> TripleClick() { return {"click", "--repeat", "3", "--delay", "0", "1"}; }

    // Xdo's words from parts, a gesture such as TripleClick() among them.
    static std::vector<std::string> Words(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> words;
        for (const std::vector<std::string>& part : parts) words.insert(words.end(), part.begin(), part.end());
        return words;
    }

    // Runs xdotool; its standard output.
    std::string Xdo(const std::vector<std::string>& args)
    {
        DeskWorking running(DeskWork::InputStart);
        DeskClock::Get().Count(DeskWork::InputStart);
        struct Paced {
            double seconds;
            ~Paced()
            {
                DeskClock::Get().Switch(DeskWork::InputStart);
                DeskClock::Get().Move(DeskWork::InputStart, DeskWork::InputPace, seconds);
            }
        } paced{AskedPause(args)};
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
        DeskWorking running(DeskWork::OtherPrograms);
        const pid_t pid = Spawn(args, Env({}), m_folder.File("run.txt"), m_folder.File("run.txt"));
        return pid > 0 && WaitFor(pid, 30000) == 0;
    }

    // The visible windows whose name matches the pattern, optionally of one process. Menus,
    // completion lists and tooltips are left out: the toolkit names a window that has no title
    // of its own after the program, so an open menu or a file dialog's closing completion list
    // is a "Vexaloom" window too, and a message box looked for by that name must not be one.
    std::vector<std::string> Windows(const std::string& pattern, pid_t pid = 0)
    {
        std::vector<std::string> ids;
        for (const std::string& id : m_windows.Viewable(m_server.Name(), pid))
            if (NameMatches(Name(id), pattern) && !IsPopup(id)) ids.push_back(id);
        return ids;
    }

    // A window the window manager never sees (override-redirect): a menu, a popup list or a tooltip.
    bool IsPopup(const std::string& window) { return m_windows.IsPopup(m_server.Name(), window); }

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

    std::string Name(const std::string& window) { return m_windows.Name(m_server.Name(), window); }

    bool WaitForName(const std::string& window, const std::string& name, int timeoutMs)
    {
        return Eventually([&] { return Name(window) == name; }, timeoutMs);
    }

    // The window's place and size as xdotool gives them (see DeskWindows::Geometry), read in
    // this process: a session asks before every key it sends.
    Rect Geometry(const std::string& window)
    {
        const DeskWindows::Box b = m_windows.Geometry(m_server.Name(), window, true);
        return Rect{b.x, b.y, b.w, b.h};
    }

    // The whole screen as the user sees it, kept as `name`.png in the test folder.
    QImage Shot(const std::string& name, const Rect& part = {})
    {
        DeskWorking shooting(DeskWork::Shots);
        DeskClock::Get().Count(DeskWork::Shots);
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
        return StillShot(name, area, last, timeoutMs);
    }

    // Looks again every kStillLookMs until what is looked at has stayed the same for a while:
    // while every program of the desk and the X server were seen waiting at each look, for
    // kIdleStillMs (input not yet read, a due timer or painting not yet done leave a thread
    // ready to run, even on busy processors), else for `stillMs` whatever they were doing (a
    // program that keeps a thread busy). The program's own delayed work after input (the
    // thumbnails it renders once the user pauses) starts well within kIdleStillMs. `unchanged`
    // takes the new look and says whether it is the same as the one it compares with (it keeps
    // that, and takes the new one in its place when it differs).
    static constexpr int kIdleStillMs = 200, kStillLookMs = 40;
    void UntilStill(const std::function<bool()>& unchanged, int stillMs, int timeoutMs)
    {
        using Clock = std::chrono::steady_clock;
        DeskWorking waiting(DeskClock::Get().Waiting());
        auto changed = Clock::now(), busy = changed;
        const auto end = changed + std::chrono::milliseconds(ScaledDeadline(timeoutMs));
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kStillLookMs));
            const bool same = unchanged(), asleep = DeskAsleep();
            const auto now = Clock::now();
            if (!same) changed = busy = now;
            else if (!asleep) busy = now;
            if (now - changed >= std::chrono::milliseconds(stillMs)) return;
            if (asleep && now - busy >= std::chrono::milliseconds(kIdleStillMs)) return;
        }
    }

    // A shot once `area` has stopped changing (a caret may blink), from `first` on.
    QImage StillShot(const std::string& name, const Rect& area, QImage first, int timeoutMs)
    {
        QImage last = first;
        UntilStill([&] {
            last = Shot(name);
            if (!last.isNull() && !first.isNull() && OnlyACaretBlinked(first, last, area)) return true;
            first = last;
            return false;
        }, 300, timeoutMs);
        return last;
    }

    // Whether every program started on the desk and the X server wait for something now.
    bool DeskAsleep() const
    {
        if (m_server.Pid() > 0 && !ProcessAsleep(m_server.Pid())) return false;
        for (pid_t pid : m_programs)
            if (pid > 0 && ::kill(pid, 0) == 0 && !ProcessAsleep(pid)) return false;
        return true;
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

    // The milliseconds between one key's press and the next key's press. The X server queues
    // the keys in order for the program however fast they come, and the focus given before them
    // goes ahead of them in the same queue; only the time stamps must differ, as the toolkit
    // takes a release and a press of one key with the same stamp for the key held down.
    static constexpr const char* kKeyDelay = "30";

    // Keys go to the window given the focus, as a window manager gives it to the window the
    // user works in; the pointer rests over it.
    void Keys(const std::string& window, const std::vector<std::string>& keys)
    {
        const Rect over = Geometry(window);
        std::vector<std::string> args = {"mousemove", std::to_string(over.x + over.w / 2), std::to_string(over.y + over.h / 2),
                                         "windowfocus", window, "key", "--delay", kKeyDelay};
        args.insert(args.end(), keys.begin(), keys.end());
        Xdo(args);
    }

    // Keys to whatever has the keyboard now (an open menu holds it).
    void MoreKeys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"key", "--delay", kKeyDelay};
        args.insert(args.end(), keys.begin(), keys.end());
        Xdo(args);
    }

    // The windows of the process that owns `window` that are on the screen: its main window,
    // its dialogs, each open menu and any tooltip.
    std::set<std::string> VisibleWindowsOf(const std::string& window)
    {
        const long pid = m_windows.Pid(m_server.Name(), window);
        std::set<std::string> ids;
        if (pid <= 0) return ids;
        for (const std::string& id : m_windows.Viewable(m_server.Name(), pid)) ids.insert(id);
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

    // The press comes after the move in the program's queue, at a later time stamp.
    void Click(int x, int y) { Xdo({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.02", "click", "1"}); }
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
    // false when the menu or the box did not come, with `exitMissed` saying which.
    std::string exitMissed;
    bool ExitWithoutSaving(const std::string& main, pid_t pid)
    {
        exitMissed.clear();
        if (!ChooseExit(main)) return exitMissed = "the File menu did not open", false;
        if (!Eventually([&] { return !Windows("^Vexaloom$", pid).empty(); }, 60000))
            return exitMissed = "File > Exit brought no box asking to save", false;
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
        const long pid = m_windows.Pid(m_server.Name(), dialog);
        // The dialog goes before its completion list does, and the list holds the keyboard until
        // it has gone too: keys typed in between would be lost to it.
        auto closed = [&] {
            if (!Eventually([&] { return Windows(pattern).empty(); }, 20000)) return false;
            Eventually([&] {
                if (pid <= 0) return true;
                for (const std::string& id : m_windows.Viewable(m_server.Name(), pid))
                    if (!shown.count(id) && IsPopup(id)) return false;
                return true;
            }, 10000);
            return true;
        };
        Xdo({"mousemove", std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2), "windowfocus", dialog, "sleep", "0.3",
             "type", "--delay", "6", path});
        // While the name is typed the dialog may list the folders that complete it; Return would
        // go to that list. The list closes once the typed name matches nothing.
        ListSettled(dialog, shown);
        Xdo({"key", "Return"});
        if (closed()) return true;
        // A dialog still reading its folder when the name was typed may have emptied the name
        // field once the folder came in; the user sees the empty field and types the name again.
        Xdo({"windowfocus", dialog, "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "6", path});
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
        DeskWorking starting(DeskWork::OtherPrograms);
        fs::create_directories(m_folder.File("openbox"));
        const pid_t pid = Spawn({openbox, "--sm-disable"}, Env({"XDG_CONFIG_HOME=" + m_folder.File("openbox")}),
                                m_folder.File("openbox.txt"), m_folder.File("openbox.txt"));
        if (pid <= 0) return "openbox did not start";
        m_programs.push_back(pid);
        m_windowManager = pid;
        m_xprop = xprop;
        if (!Eventually([&] { return Property("-root", "_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; },
                        30000))
            return "openbox did not take the screen: " + ReadText(m_folder.File("openbox.txt"));
        return {};
    }

    // Ends the window manager; the windows it framed stay, unframed, as on a desk without one.
    void StopWindowManager()
    {
        if (m_windowManager <= 0) return;
        ::kill(m_windowManager, SIGTERM);
        WaitFor(m_windowManager, 30000);
        m_windowManager = -1;
    }

    // xprop's line for one property of a window ("-root" for the root window).
    std::string Property(const std::string& window, const std::string& name)
    {
        DeskWorking running(DeskWork::InputStart);
        DeskClock::Get().Count(DeskWork::InputStart);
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
        const DeskWindows::Box b = m_windows.Geometry(m_server.Name(), window, false);
        return Rect{b.x, b.y, b.w, b.h};
    }

    // The window's geometry once a window manager has placed it: still (see UntilStill).
    Rect PlacedGeometry(const std::string& window)
    {
        Rect last = ScreenGeometry(window);
        UntilStill([&] {
            const Rect now = ScreenGeometry(window);
            const bool same = now.x == last.x && now.y == last.y && now.w == last.w && now.h == last.h;
            last = now;
            return same;
        }, 400, 15000);
        return last;
    }

    // A dialog once it can take what the user types, as a user sees it before typing: placed, its
    // light face painted, and given the keyboard. A busy program maps a dialog a while before it
    // paints it and takes the keyboard; keys typed before go to the window that still has it.
    // Its rectangle, empty when it did not get there within the deadline.
    Rect ReadyDialog(const std::string& window)
    {
        Rect box;
        const bool painted = Eventually([&] {
            box = PlacedGeometry(window);
            return LightShare(Shot("dialog-ready"), box) > 0.5;
        }, 30000);
        if (!painted) return {};
        Xdo({"windowfocus", window});
        return box;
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

    // How the splash goes once the main window is there: the user clicks it away, as most do,
    // or waits the five seconds until it closes by itself.
    enum class SplashEnd { ClickedAway, WaitedOut };

    // Waits for the splash to have closed and the main window to be there; its id.
    std::string WaitForMainWindow(pid_t pid, SplashEnd end = SplashEnd::ClickedAway)
    {
        DeskWorking starting(DeskWork::ProgramStart);
        DeskClock::Get().Count(DeskWork::ProgramStart);
        const std::string main = WaitForWindow(" - Vexaloom$", 90000, pid);
        // The first window of that name is the splash (a message box comes later). A press on
        // it ends it and is spent there. The middle button's: should the splash close by itself
        // just before, the click reaches the window below, where that button means nothing.
        if (const std::vector<std::string> splash = Windows("^Vexaloom$", pid);
            !main.empty() && !splash.empty() && end == SplashEnd::ClickedAway) {
            const Rect r = Geometry(splash.front());
            Xdo({"mousemove", std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2), "click", "2"});
        }
        Eventually([&] { return Windows("^Vexaloom$", pid).empty(); }, 30000);
        return main;
    }

    // The text the desk's programs offer as the X selection `which` ("PRIMARY": the text
    // selected last; "CLIPBOARD": the text copied last); empty when there is none.
    std::string Selection(const std::string& which) { return ReadDeskSelection(m_server.Name(), which); }

    // What a program that did not come or did not go was doing, for the failure message: the
    // names of its windows on the screen and every thread's stack (when gdb is there). The
    // screen is kept as "<what>-stuck".
    std::string WhyStuck(pid_t pid, const std::string& what);

    // The process that owns `window`; 0 when the window has gone.
    pid_t PidOf(const std::string& window) { return static_cast<pid_t>(std::max(0L, m_windows.Pid(m_server.Name(), window))); }

    void Keep(const std::vector<std::string>& names, const std::string& prefix = {}) const
    {
        const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT");
        if (!keep) return;
        for (const std::string& name : names)
            if (const auto shot = m_shots.find(name); shot != m_shots.end())
                shot->second.save(QString::fromStdString(std::string(keep) + "-" + prefix + name + ".png"));
    }

private:
    pid_t m_windowManager = -1;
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
    DeskWindows m_windows;
    // The last shot of each name, for Keep.
    std::map<std::string, QImage> m_shots;
    std::string m_xdotool, m_xprop;
    std::vector<pid_t> m_programs;
};

// The "[section]" entry `key` of the profile file.
std::string ProfileValue(const std::string& path, const std::string& section, const std::string& key);

// The size of the first pane that a splitter's profile entry "-1 a -1 b" holds.
int FirstPaneSize(const std::string& profile);

// The program's exit code after it was told to exit: 0, or a failure with its output (`log`.txt)
// and, when it did not end in time, what it was doing.
testing::AssertionResult ExitedWithZero(UserDesk& desk, pid_t pid, const CTestFolder& folder, const std::string& log = "program");

// A saved project opened with the program's own reader and handed to `read`; false when it
// cannot be read.
bool ReadSavedProject(const std::string& path, const std::function<void(CScene&)>& read);

// A new project made by `build` on a fresh scene and saved with the program's own writer; false
// when `build` fails or the file cannot be written.
bool WriteNewProject(const std::string& path, const std::function<bool(CScene&)>& build);

// The kinds of the objects of a saved project.
std::vector<std::string> SavedObjectKinds(const std::string& path);

int CountOf(const std::vector<std::string>& kinds, const std::string& kind);

// The left edge of the editor's view on the screen: the column right of the vertical ruler's
// dark edge line, which runs down the whole view. The "Tool" bar left of it is as wide as its
// widest page, so nothing right of it stands at a fixed distance from the window's edge; the
// frame bar and the strip begin with the ruler, kRulerWidth left of the view. -1 when no ruler
// shows.
int ViewLeft(const QImage& shot, const Rect& window);
constexpr int kRulerWidth = 18;

// The canvas on the screen: the black square (the empty project's background) in the view.
Rect FindCanvas(const QImage& shot, const Rect& window);

// Whether `canvas` stands in the middle of the view, as the view places a canvas smaller than
// itself. A new canvas size is first drawn from the old canvas's corner and only then centred,
// so a canvas of the new size alone does not tell that the view has finished its layout.
bool CanvasCentred(const QImage& shot, const Rect& canvas);

// A new scene's w x h canvas on the shot. The black found may run on to the window's dark right
// edge along the canvas's rows: the canvas is as wide as the scene from the left of the black,
// about the middle of the rows found.
Rect SceneCanvas(const QImage& shot, const Rect& window, int w, int h);

// Whether the shot shows a new scene's w x h canvas laid out: of its height, in the middle of
// the view.
bool ShowsNewCanvas(const QImage& shot, const Rect& window, int w, int h);

// The program started as "program" with its main window up and its canvas found on the
// screen; `error` says what did not come.
struct StartedProgram {
    pid_t pid = 0;
    std::string main;
    Rect window, canvas;
    // ViewLeft of the first shot (StartWithCanvas); -1 before.
    int viewLeft = -1;
    std::string error;

    // A point of the canvas, and a click on a button of the "Tool" bar as the shipped layout
    // places them, 28 pixels apart.
    std::pair<int, int> At(int x, int y) const { return {canvas.x + x, canvas.y + y}; }
    void Tool(UserDesk& desk, int column, int row) const { desk.Click(window.x + 16 + column * 28, window.y + 54 + row * 28); }
};

// The face colour of new shapes as an earlier session left it in the user's profile.
bool KeepFaceColour(const UserDesk& desk, const CTestFolder& folder, QRgb face);

// The Face page's swatch: the bounds of the face colour in the Tool bar (215 pixels wide in the
// shipped layout) below its buttons, above the frame strip's thumbnails; empty when none shows.
Rect FaceSwatch(const QImage& shot, const Rect& window, QRgb face);

// A home folder of the user's own ("home" in the test folder), where the save dialogs open.
std::string MakeHome(const CTestFolder& folder);

// The program started as "program" with `env` and its main window up (the canvas not looked for).
StartedProgram StartProgram(UserDesk& desk, const CTestFolder& folder, std::vector<std::string> env = {});

StartedProgram StartWithCanvas(UserDesk& desk, const CTestFolder& folder, const std::string& home = {});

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
                   QImage* before = nullptr);

// The GIF's frames as a viewer shows them (each image over what the previous ones left, an
// image to be disposed to the background cleared to black after it was shown), read by
// giflib; empty when giflib cannot read the file.
std::vector<QImage> GifFramesByGiflib(const std::string& path);

// File > Export Animation > GIF Animation with `name` typed into its save dialog; false when the
// menu or the dialog did not take it.
bool SaveGifAs(UserDesk& desk, const std::string& main, const std::string& name);

// The frames giflib reads from `gif` once there are `least` to `most` of them (the file is
// being written meanwhile); false when that did not come within `timeoutMs`, with the last
// frames read in `frames`.
bool WaitForGifFrames(const std::string& gif, std::vector<QImage>& frames, std::size_t least,
                      std::size_t most = std::numeric_limits<std::size_t>::max(), int timeoutMs = 60000);

std::string Describe(const Rect& r);

// The program on the desk with a 256 x 256 picture of stripes across and down (a ripple or a
// twirl bends them where it shows) placed and selected.
struct StripedPictureDesk {
    std::string home, main;
    Rect window, canvas;
    int viewLeft = -1;
    QImage selected;
};

void StartWithStripedPictureSelected(UserDesk& desk, CTestFolder& folder, StripedPictureDesk& out);

// "Keyframes Setup", which comes as an effect is chosen, answered with `keys` (Return takes it as
// it is; for a form effect the dialog's one field is the stay); shot first as `shot` when one is
// named. A failure when it did not come, saying what was on the screen instead.
testing::AssertionResult ConfirmKeyframesSetup(UserDesk& desk, const std::string& shot = {}, const std::vector<std::string>& keys = {"Return"});

// Whether the main window shows its menu bar enabled (black names) within the deadline: once a
// modal dialog has gone, before the next click or key is sent to the main window.
bool MainWindowEnabledAgain(UserDesk& desk);

// The main window's menu bar (its left 600 pixels), where it stands on the screen.
Rect MenuBarOf(const Rect& main);

// Effect > 2D Form Effect, the entry `downs` below "No Form FX" (the effects in id order), with
// "Keyframes Setup" confirmed as it comes; the menu is shot as `menuShot` when one is named. A
// failure when a menu or the setup did not come, saying which and what was on the screen.
testing::AssertionResult ChooseFormEffect(UserDesk& desk, const std::string& main, int downs, const std::string& menuShot = {},
                      const std::vector<std::string>& setupKeys = {"Return"});

// A failure naming the key after which the menu path opened no menu, and what was on the screen:
// for the message of a session whose OpenMenu failed.
testing::AssertionResult MenuMissed(UserDesk& desk, const std::string& main);

// Effect, then the submenu `downs` below the first entry opened with Right: whether the menu and
// then the submenu came.
bool OpenEffectSubmenu(UserDesk& desk, const std::string& main, int downs);

// F5 plays the animation for `playMs`, shot as `shot` meanwhile; F5 again stops it, and the
// program is given `stopMs` at most to come to rest (its window still).
void PlayAWhile(UserDesk& desk, const std::string& main, const std::string& shot, int playMs, int stopMs);

// File > Export Animation > GIF Animation, saved as `name` in the home folder; whether a GIF of
// some size came.
bool ExportGif(UserDesk& desk, const std::string& main, const std::string& home, const std::string& name);

// Three frames of 320 x 240, each a white picture with a square of its own colour in its own
// place, shown for 0.8 s each; written with the program's own writer.
const QRgb kPreviewSquares[3] = {qRgb(0xE0, 0x20, 0x20), qRgb(0x20, 0xB0, 0x40), qRgb(0x20, 0x40, 0xE0)};

bool WritePreviewProject(const CTestFolder& folder, const std::string& path, int delay = 80);

// The program started and the three-square project opened through File > Open; its main window,
// or empty when that failed (the failure is reported).
std::string StartWithSquaresProject(UserDesk& desk, const CTestFolder& folder);

}  // namespace new_user

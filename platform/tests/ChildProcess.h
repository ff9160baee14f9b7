#pragma once

// Child programs for the tests that run a real binary or an X server: find a program on the
// PATH, start one with extra environment entries and optional output files, and wait for it with
// a time limit.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace child_process {

// Every deadline a test sets on a child program, an X server or a window it waits for is
// multiplied by $VEXALOOM_TEST_DEADLINE_SCALE (a number, 1 unless set; scripts/test documents
// it). The deadlines are set for a loaded two-core machine; a slower or busier one raises them
// all at once instead of a test at a time. A deadline only caps the waiting: a test waits for
// what it checks and goes on as soon as that comes.
inline double DeadlineScale()
{
    static const double scale = [] {
        const char* text = std::getenv("VEXALOOM_TEST_DEADLINE_SCALE");
        const double value = text ? std::atof(text) : 1.0;
        return value > 0 ? value : 1.0;
    }();
    return scale;
}

inline int ScaledDeadline(int timeoutMs) { return static_cast<int>(timeoutMs * DeadlineScale()); }

// The full path of a program on the PATH; empty when there is none.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return {};
}

// Starts args[0] with this process's environment, where each "NAME=value" of extraEnv replaces
// the entry of that name; standard output and error go to the files given. -1 when it failed.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::string& outPath = {}, const std::string& errPath = {})
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // CTest runs a test program in parts through these; a child run of a test program runs
        // exactly the tests its filter names.
        if (entry.rfind("GTEST_TOTAL_SHARDS=", 0) == 0 || entry.rfind("GTEST_SHARD_INDEX=", 0) == 0) continue;
        bool replaced = false;
        for (const std::string& x : extraEnv)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outPath.empty()) posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errPath.empty()) posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// The exit code, -1 when killed by a signal, -2 when it did not end in time (then it is killed).
inline int WaitFor(pid_t pid, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledDeadline(timeoutMs));
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -2;
}

// Whether every thread of the process is waiting (for input, a timer, a lock) rather than
// running or ready to run: a program with input or a due timer not yet handled has a thread
// ready to run, even while the processors are busy elsewhere. False when the process is gone.
inline bool ProcessAsleep(pid_t pid)
{
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::filesystem::directory_iterator it(tasks, error);
    if (error) return false;
    for (const auto& task : it) {
        std::ifstream in(task.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "tid (name) state ...": the name may hold spaces and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) continue;  // the thread has just ended
        const char state = stat[close + 2];
        if (state == 'R' || state == 'D') return false;
    }
    return true;
}

// A private X server (Xvfb) for one test, stopped when it goes out of scope. The display is the
// first free number from `firstDisplay` on, offset by the process id so that tests running at the
// same time pick different ones.
class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // False when Xvfb is missing or its socket did not appear within 30 seconds (scaled): a server
    // starting beside a compile on the same cores can take several.
    bool Start(int firstDisplay, const std::string& screen)
    {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return false;
        // Tests start their servers in parallel: two may pick the same free number at once. The
        // one that loses exits, while the socket of the winner is there; a server counts as ours
        // only when the lock file names its process.
        const int from = firstDisplay + static_cast<int>(::getpid() % 50);
        for (int display = from; display < firstDisplay + 130; ++display) {
            const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) || std::filesystem::exists(lock))
                continue;
            m_name = ":" + std::to_string(display);
            // -noreset: by default the server resets when its last client leaves, and a program
            // connecting in that moment is refused (a session between two xdotool calls).
            m_pid = Spawn({xvfb, m_name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {});
            if (m_pid <= 0) return false;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledDeadline(30000));
            while (std::chrono::steady_clock::now() < end) {
                if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;  // lost the number to another server
                    break;
                }
                if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) && LockOwner(lock) == m_pid)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (m_pid > 0) {
                Stop();
                return false;
            }
        }
        return false;
    }

    // The process named in an X server's lock file, or -1.
    static pid_t LockOwner(const std::string& lock)
    {
        std::ifstream in(lock);
        long pid = -1;
        return in >> pid ? static_cast<pid_t>(pid) : -1;
    }

    void Stop()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // The DISPLAY value, ":N".
    const std::string& Name() const { return m_name; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// Runs one test of this test program again, in a child on a private Xvfb display, and tells it
// through the environment variable `shotVariable` to save its main window as `shot`. Returns the
// child's exit code, or -1 with `skip` set when Xvfb is missing or won't start. A copy of the
// picture goes to $VEXALOOM_KEEP_SCREENSHOT when that is set.
inline int RerunOnXvfb(int display, const std::string& testFilter, const std::string& shotVariable,
                       const std::string& shot, const std::string& outFile, const std::string& errFile,
                       std::string& skip)
{
    if (FindProgram("Xvfb").empty()) return skip = "Xvfb shows the program; it is missing", -1;
    XvfbServer server;
    if (!server.Start(display, "1280x1024x24")) return skip = "Xvfb did not start", -1;
    // The program on a real display takes the one-copy lock in its user folder: each run gets a
    // folder of its own beside its output, or two runs at once would take each other for a
    // second copy and one would end at once.
    const std::string config = std::filesystem::path(outFile).parent_path().string() + "/xvfb-config";
    std::filesystem::create_directories(config);
    // The child keeps no shader cache: its exit() would join the graphics driver's cache writer,
    // which the driver runs at the lowest priority, and beside a busy neighbour that thread waited
    // minutes for a processor.
    const pid_t run = Spawn({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + testFilter},
                            {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config,
                             shotVariable + "=" + shot, "MESA_SHADER_CACHE_DISABLE=true"},
                            outFile, errFile);
    const int code = run > 0 ? WaitFor(run, 180000) : -1;
    server.Stop();
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"); keep && std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    return code;
}

}  // namespace child_process

// The random walk through the running program (MonkeyWalk.h), each walk in a child process of
// this test program: a hang or a sanitizer's report ends the child, not the test. A walk that
// fails is shrunk to the fewest steps that still fail the same check, and printed as steps a
// person can follow. The walks a person saved (monkey-seeds/, each once a failure) are replayed
// and must hold every check; a few fixed seeds walk for a bounded time. scripts/monkey walks as
// long as asked.

#include "platform/tests/ChildProcess.h"
#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kRunVariable = "VEXALOOM_MONKEY_RUN";
const char* const kLogVariable = "VEXALOOM_MONKEY_LOG";
// The steps each fixed seed walks in the test command: more than the release build walked in
// 20 s when the fixed walks still ran for a time, so that no build walks a seed less far. The
// three walks take about 100 s on two cores of the test build.
constexpr int kFixedSeedSteps = 1000;

// What a child's walk did and where it failed.
struct WalkResult {
    int exitCode = 0;
    std::vector<std::string> steps;  // up to and with the step that failed
    std::string check;               // the check that failed; empty when all held
    std::string what;
    std::string inventory;
    std::string end;                 // "steps=N seconds=S digest=D"
    std::vector<std::string> slow;   // steps the loop came back from only after the deadline
    bool Failed() const { return !check.empty(); }
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first lines of a sanitizer's report on standard error (empty when there is none).
std::string SanitizerReport(const std::string& err)
{
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "ERROR: UndefinedBehaviorSanitizer"}) {
        const size_t at = err.find(mark);
        if (at == std::string::npos) continue;
        const size_t from = err.rfind('\n', at);
        const size_t start = from == std::string::npos ? 0 : from + 1;
        size_t end = start;
        for (int lines = 0; lines < 6 && end != std::string::npos; ++lines) end = err.find('\n', end + 1);
        return err.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return {};
}

WalkResult RunChild(const fs::path& dir, const MonkeyOptions& o)
{
    fs::create_directories(dir);
    const fs::path run = dir / "run.txt", log = dir / "log.txt", out = dir / "out.txt", err = dir / "err.txt";
    {
        std::ofstream f(run);
        f << "seed " << o.seed << "\nseconds " << o.seconds << "\nmaxsteps " << o.maxSteps << "\ntickms " << o.tickMs << "\n";
        for (const std::string& c : o.checks) f << "check " << c << "\n";
        for (const std::string& s : o.replay) f << "replay " << s << "\n";
    }
    fs::remove(log);
    // Every walk starts from a new user's settings: what one walk changed there (a layout, a
    // setting of a dialog) would make the next one, and a replay, start elsewhere.
    const fs::path config = dir / "config";
    fs::remove_all(config);
    fs::create_directories(config);
    // The walk draws offscreen and names no display: the screen captures and the recording then
    // stand greyed, as in CI. Given the desktop of whoever runs the walk, they would grab what
    // other programs show and make frames at the wall's pace, and a seed would not be one walk.
    const pid_t pid = child_process::Spawn({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=MonkeyRun.InThisProcess"},
                                           {std::string(kRunVariable) + "=" + run.string(), std::string(kLogVariable) + "=" + log.string(),
                                            "XDG_CONFIG_HOME=" + config.string(), "HOME=" + config.string(), "DISPLAY=",
                                            "WAYLAND_DISPLAY="},
                                           out.string(), err.string());
    WalkResult r;
    // A walk of a count of steps gets a second a step, several times what the sanitized build needs.
    const double walkSeconds = !o.replay.empty() ? 0.2 * o.replay.size() : o.seconds > 0 ? o.seconds : 1.0 * o.maxSteps;
    const int budgetMs = static_cast<int>(walkSeconds * 1000) + 120000;
    r.exitCode = pid > 0 ? child_process::WaitFor(pid, budgetMs) : -3;
    std::istringstream lines(ReadText(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("step ", 0) == 0 && !r.Failed()) r.steps.push_back(line.substr(5));
        else if (line.rfind("fail ", 0) == 0 && !r.Failed()) {
            const size_t colon = line.find(": ");
            r.check = line.substr(5, colon - 5);
            r.what = colon == std::string::npos ? "" : line.substr(colon + 2);
        } else if (line.rfind("inventory ", 0) == 0) r.inventory = line.substr(10);
        else if (line.rfind("end ", 0) == 0) r.end = line.substr(4);
        else if (line.rfind("slow ", 0) == 0) r.slow.push_back(line.substr(5));
    }
    if (!r.Failed() && r.exitCode != 0) {
        const std::string errText = ReadText(err);
        if (const std::string report = SanitizerReport(errText); !report.empty()) {
            r.check = "sanitizers";
            r.what = report;
        } else if (r.exitCode == -2) {
            r.check = "loop-returns";
            r.what = "the walk did not end in time";
        } else {
            r.check = "exit";
            r.what = "the walk's process ended with " + std::to_string(r.exitCode) + ": " +
                     errText.substr(errText.size() > 1500 ? errText.size() - 1500 : 0);
        }
    }
    return r;
}

// The fewest steps (of those given, in their order) that still fail the same check: delta
// debugging over the steps, each try a replay in a child, until the time is up.
std::vector<std::string> Shrink(const fs::path& dir, std::vector<std::string> steps, const std::string& check, double seconds,
                                const std::vector<std::string>& checks = {})
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int tries = 0;
    auto fails = [&](const std::vector<std::string>& s) {
        MonkeyOptions o;
        o.replay = s;
        o.checks = checks;
        ++tries;
        return RunChild(dir / "shrink", o).check == check;
    };
    // Most failures come of the last few steps: the shortest tail that fails is tried first,
    // doubling, which is cheaper than halving a long walk.
    for (size_t tail = 1; tail < steps.size() && Clock::now() < end; tail *= 2) {
        std::vector<std::string> last(steps.end() - static_cast<long>(tail), steps.end());
        if (fails(last)) {
            steps = last;
            break;
        }
    }
    size_t n = 2;
    while (steps.size() >= 2 && Clock::now() < end) {
        const size_t chunk = (steps.size() + n - 1) / n;
        bool reduced = false;
        for (size_t i = 0; i * chunk < steps.size() && Clock::now() < end; ++i) {
            std::vector<std::string> rest(steps.begin(), steps.begin() + static_cast<long>(i * chunk));
            rest.insert(rest.end(), steps.begin() + static_cast<long>(std::min(steps.size(), (i + 1) * chunk)), steps.end());
            if (!rest.empty() && fails(rest)) {
                steps = rest;
                n = std::max<size_t>(n - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (n >= steps.size()) break;
            n = std::min(steps.size(), n * 2);
        }
    }
    std::printf("shrunk to %zu steps in %d replays\n", steps.size(), tries);
    return steps;
}

std::string Describe(const std::vector<std::string>& steps)
{
    std::string out;
    for (size_t i = 0; i < steps.size(); ++i) out += "  " + std::to_string(i + 1) + ". " + DescribeMonkeyStep(steps[i]) + "\n";
    return out;
}

// A walk's steps as a file: a person reads the comments, the replay the lines.
void Save(const fs::path& file, const std::vector<std::string>& steps, const WalkResult& found, std::uint32_t seed)
{
    fs::create_directories(file.parent_path());
    std::ofstream f(file);
    std::string what = found.what;
    for (size_t at = what.find('\n'); at != std::string::npos; at = what.find('\n', at + 3)) what.replace(at, 1, "\n# ");
    f << "# Found by the random walk of seed " << seed << ": " << found.check << ": " << what << "\n";
    f << "# From a fresh start (the start-up list of samples answered with Exit):\n";
    for (size_t i = 0; i < steps.size(); ++i) f << "# " << i + 1 << ". " << DescribeMonkeyStep(steps[i]) << "\n";
    for (const std::string& s : steps) f << s << "\n";
}

std::vector<std::string> LoadSteps(const fs::path& file)
{
    std::vector<std::string> steps;
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') steps.push_back(line);
    return steps;
}

fs::path WorkFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("vexaloom-monkey-" + std::to_string(::getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

fs::path SeedFolder() { return fs::path(VEXALOOM_SOURCE_DIR) / "shell" / "tests" / "monkey-seeds"; }

// A walk of a seed, for that long or (seconds 0) that many steps, that must hold its checks (all
// when none are named); a failure is shrunk and reported. False when no walk could be started.
bool WalkSeed(std::uint32_t seed, double seconds, int steps, double shrinkSeconds, const fs::path& saveIn, int* foundCount = nullptr,
              const std::vector<std::string>& checks = {})
{
    MonkeyOptions o;
    o.seed = seed;
    o.seconds = seconds;
    o.maxSteps = steps;
    o.checks = checks;
    const fs::path dir = WorkFolder("seed" + std::to_string(seed));
    const WalkResult r = RunChild(dir, o);
    std::printf("seed %u: %s; %s\n", seed, r.end.empty() ? "(no end)" : r.end.c_str(),
                r.Failed() ? (r.check + ": " + r.what).c_str() : "every check held");
    if (!r.inventory.empty()) std::printf("inventory: %s\n", r.inventory.c_str());
    // Slow is not a failure: the test build's sanitizers slow everything several times over.
    for (const std::string& s : r.slow) std::printf("slow: %s\n", s.c_str());
    // This program's file was replaced (rebuilt while it walks): no child starts any more, and
    // every further seed would "fail" at once.
    if (r.exitCode == -3) {
        ADD_FAILURE() << "seed " << seed << ": the walk's process could not be started";
        return false;
    }
    if (!r.Failed()) return true;
    if (foundCount) ++*foundCount;
    const std::vector<std::string> shrunk = r.steps.empty() ? r.steps : Shrink(dir, r.steps, r.check, shrinkSeconds, checks);
    const fs::path file = saveIn / (r.check + "-seed" + std::to_string(seed) + ".steps");
    Save(file, shrunk, r, seed);
    ADD_FAILURE() << "seed " << seed << " failed " << r.check << " after " << r.steps.size() << " steps: " << r.what
                  << "\nshrunk to these steps (saved as " << file.string() << "):\n"
                  << Describe(shrunk);
    return true;
}

double EnvNumber(const char* name, double fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

} // namespace

// The walk itself, when a test of this program starts it as its child.
TEST(MonkeyRun, InThisProcess)
{
    const char* run = std::getenv(kRunVariable);
    if (!run) GTEST_SKIP() << "a walk runs here when a walk test starts this program as its child";
    MonkeyOptions o;
    std::istringstream lines(ReadText(run));
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "seed") o.seed = static_cast<std::uint32_t>(std::stoul(value));
        else if (key == "seconds") o.seconds = std::atof(value.c_str());
        else if (key == "maxsteps") o.maxSteps = std::atoi(value.c_str());
        else if (key == "tickms") o.tickMs = std::max(1, std::atoi(value.c_str()));
        else if (key == "check") o.checks.push_back(value);
        else if (key == "replay") o.replay.push_back(value);
    }
    const char* log = std::getenv(kLogVariable);
    o.logPath = log ? log : "";
    // What the walk saves or exports without a folder of its own lands beside its log.
    std::error_code ec;
    fs::current_path(fs::path(run).parent_path(), ec);
    EXPECT_EQ(RunMonkeyWalk(o), 0);
}

// CTest runs this program in parts (VEXALOOM_TEST_PART of VEXALOOM_TEST_PARTS); each part walks
// every n-th of the saved walks and fixed seeds, the fixed seeds first, so that the parts take
// about the same time.
bool InThisPart(size_t index)
{
    const auto parts = static_cast<size_t>(std::max(1.0, EnvNumber("VEXALOOM_TEST_PARTS", 1)));
    const auto part = static_cast<size_t>(std::max(0.0, EnvNumber("VEXALOOM_TEST_PART", 0)));
    return index % parts == part % parts;
}

constexpr std::uint32_t kFixedSeeds[] = {2u, 3u, 4u};

// Every walk saved in the tree once failed; each must now hold every check.
TEST(Monkey, SavedWalksHoldEveryCheck)
{
    std::vector<fs::path> files;
    if (fs::is_directory(SeedFolder()))
        for (const auto& e : fs::directory_iterator(SeedFolder()))
            if (e.path().extension() == ".steps") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size(); ++i) {
        // The parts with a fixed seed take their saved walks after those that have none.
        if (!InThisPart(i + std::size(kFixedSeeds))) continue;
        const fs::path& file = files[i];
        MonkeyOptions o;
        o.replay = LoadSteps(file);
        const WalkResult r = RunChild(WorkFolder("saved-" + file.stem().string()), o);
        std::printf("%s: %zu steps, %s\n", file.filename().c_str(), o.replay.size(), r.Failed() ? r.check.c_str() : "held");
        EXPECT_FALSE(r.Failed()) << file.filename().string() << " failed " << r.check << ": " << r.what << "\n"
                                 << Describe(o.replay);
    }
}

// A few fixed seeds walk a fixed count of steps (VEXALOOM_MONKEY_CI_STEPS each) with every check:
// a count, not a time, so that a seed is the same walk in every build and on every machine, and
// its digest says so.
TEST(Monkey, FixedSeedsHoldTheirChecks)
{
    const int steps = static_cast<int>(EnvNumber("VEXALOOM_MONKEY_CI_STEPS", kFixedSeedSteps));
    std::vector<std::string> checks = {"loop-returns"};
    for (const MonkeyCheck& c : MonkeyChecks()) checks.push_back(c.name);
    for (size_t i = 0; i < std::size(kFixedSeeds); ++i)
        if (InThisPart(i)) WalkSeed(kFixedSeeds[i], 0, steps, 120, WorkFolder("found"), nullptr, checks);
}

// A seed walked for a count is one walk however busy the machine. A clock that ticks every
// millisecond finds a tick waiting wherever the toolkit's loop runs (after each of a step's test
// events, in the pumps of the handlers they reach), as a busy machine's now and then does; it
// must walk where the quiet clock walks. It takes the part that walks no fixed seed.
TEST(Monkey, ASeedWalksTheSameAtAnyPaceOfItsClock)
{
    if (!InThisPart(std::size(kFixedSeeds))) GTEST_SKIP() << "another part walks it";
    std::string digests[2];
    for (int fast = 0; fast < 2; ++fast) {
        MonkeyOptions o;
        o.seed = 4;
        o.seconds = 0;
        o.maxSteps = 600;
        o.checks = {"loop-returns"};
        o.tickMs = fast ? 1 : 20;
        const WalkResult r = RunChild(WorkFolder(fast ? "fast-clock" : "quiet-clock"), o);
        ASSERT_FALSE(r.Failed()) << r.check << ": " << r.what;
        const size_t at = r.end.find("digest=");
        ASSERT_NE(at, std::string::npos) << r.end;
        digests[fast] = r.end.substr(at + 7);
    }
    EXPECT_EQ(digests[1], digests[0]) << "the walk went elsewhere when its clock ticked every millisecond";
}

// scripts/monkey: walks for VEXALOOM_MONKEY_SECONDS from seed VEXALOOM_MONKEY_SEED on, a new
// seed after each failure, and saves each failure shrunk in VEXALOOM_MONKEY_SAVE. With
// VEXALOOM_MONKEY_STEPS instead it walks that one seed for that many steps.
TEST(Monkey, WalkAsAsked)
{
    const double total = EnvNumber("VEXALOOM_MONKEY_SECONDS", 0);
    const int steps = static_cast<int>(EnvNumber("VEXALOOM_MONKEY_STEPS", 0));
    if (total <= 0 && steps <= 0) GTEST_SKIP() << "scripts/monkey sets VEXALOOM_MONKEY_SECONDS or VEXALOOM_MONKEY_STEPS";
    auto seed = static_cast<std::uint32_t>(EnvNumber("VEXALOOM_MONKEY_SEED", 1));
    const char* save = std::getenv("VEXALOOM_MONKEY_SAVE");
    const double shrink = EnvNumber("VEXALOOM_MONKEY_SHRINK_SECONDS", 300);
    // VEXALOOM_MONKEY_CHECKS names the checks to hold, comma-separated (every one unless set), so a
    // person chasing one kind of fault is not stopped by another.
    // "all" names every check. A name that is no check's would hold none of them, and the walk
    // would report every seed as clean: the run stops there instead.
    std::vector<std::string> checks;
    if (const char* named = std::getenv("VEXALOOM_MONKEY_CHECKS")) {
        std::vector<std::string> known = {"loop-returns"};
        for (const MonkeyCheck& c : MonkeyChecks()) known.push_back(c.name);
        std::istringstream list(named);
        for (std::string c; std::getline(list, c, ',');) {
            if (c.empty()) continue;
            if (c == "all") {
                checks.clear();
                break;
            }
            ASSERT_NE(std::find(known.begin(), known.end(), c), known.end()) << "VEXALOOM_MONKEY_CHECKS names no check called " << c;
            checks.push_back(c);
        }
    }
    const auto end = Clock::now() + std::chrono::duration<double>(total);
    int found = 0;
    // A saved walk (VEXALOOM_MONKEY_REPLAY) is replayed first and, when it fails, shrunk further.
    if (const char* replay = std::getenv("VEXALOOM_MONKEY_REPLAY")) {
        MonkeyOptions o;
        o.replay = LoadSteps(replay);
        o.checks = checks;
        const fs::path dir = WorkFolder("replay");
        const WalkResult r = RunChild(dir, o);
        std::printf("%s: %zu steps, %s\n", replay, o.replay.size(), r.Failed() ? (r.check + ": " + r.what).c_str() : "held");
        if (r.Failed()) {
            const std::vector<std::string> shrunk = Shrink(dir, r.steps, r.check, shrink, checks);
            Save(fs::path(save ? save : WorkFolder("found").c_str()) / (r.check + "-" + fs::path(replay).stem().string() + ".steps"),
                 shrunk, r, 0);
            std::printf("shrunk to these steps:\n%s", Describe(shrunk).c_str());
        }
    }
    if (steps > 0) WalkSeed(seed, 0, steps, shrink, save ? fs::path(save) : WorkFolder("found"), &found, checks);
    while (steps <= 0 && Clock::now() < end) {
        const double left = std::chrono::duration<double>(end - Clock::now()).count();
        if (!WalkSeed(seed++, std::max(5.0, left), 0, shrink, save ? fs::path(save) : WorkFolder("found"), &found, checks)) break;
    }
    std::printf("found %d\n", found);
}

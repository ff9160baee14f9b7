// The real player program: damaged packages end it before any window or temporary file, and
// on an X server (Xvfb) a package glides in, plays, closes with its shaped picture and ends at
// a click or Esc, leaving no sound file behind.

#include "platform/ExeResources.h"
#include "platform/TestFolder.h"
#include "player/tests/PlayerTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: it brings Xlib, whose macros clash with the headers above.
#include "player/tests/PlayerXServer.h"


using namespace playertest;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Resource {
    std::string type, name;
    Bytes data;
};

// A package: a copy of the player with the resources added.
std::string MakePackage(const CTestFolder& folder, const std::string& name, const std::vector<Resource>& resources)
{
    const std::string path = folder.File(name);
    std::filesystem::copy_file(VEXAPLAY_PATH, path, std::filesystem::copy_options::overwrite_existing);
    for (const Resource& r : resources) {
        HANDLE_UPDATE update = BeginUpdateResourceA(path.c_str(), FALSE);
        EXPECT_TRUE(update);
        EXPECT_TRUE(UpdateResourceA(update, r.type.c_str(), r.name.c_str(), 1033, r.data.data(),
                                    static_cast<DWORD>(r.data.size())));
        EXPECT_TRUE(EndUpdateResourceA(update, FALSE));
    }
    return path;
}

const std::vector<std::string> kQuiet = {"ASAN_OPTIONS=detect_leaks=0"};

// CPU time a process has used, in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

}  // namespace

TEST(PlayerProgram, DamagedPackagesEndBeforeAnyWindow)
{
    CTestFolder folder;
    const std::string tmp = folder.File("tmp");
    std::filesystem::create_directory(tmp);
    const Bytes good = FrameBlock(8, 4, 16, 3);
    const Bytes goodBlob = Blob(8, 4, {{good}});
    Bytes truncated = goodBlob;
    truncated.resize(truncated.size() - 5);
    Bytes badColours = good;
    Set32(badColours, 0, 3);
    Settings s;
    Bytes longText = Attrib(s);
    longText[124] = 40;
    struct Case {
        const char* what;
        Bytes frames;
        Bytes attrib;
        bool withAttrib = true;
    };
    const Case cases[] = {
        {"truncated blob", truncated, Attrib(s)},
        {"frame count larger than the records", Blob(8, 4, {{good}}, 2), Attrib(s)},
        {"packed size past the end", Blob(8, 4, {{good, -1, 5000}}), Attrib(s)},
        {"raw size not matching", Blob(8, 4, {{good, 10}}), Attrib(s)},
        {"stream that does not inflate", Blob(8, 4, {{good, -1, -1, true}}), Attrib(s)},
        {"three colours", Blob(8, 4, {{badColours}}), Attrib(s)},
        {"no settings", goodBlob, {}, false},
        {"text length past the end", goodBlob, longText},
    };
    for (const Case& c : cases) {
        std::vector<Resource> resources = {{"IMAGE_DATA", "IDR_IMAGE_DATA1", c.frames}};
        if (c.withAttrib) resources.push_back({"IMAGE_DATA", "IDR_ANIM_ATTRIB", c.attrib});
        resources.push_back({"WAVE", "IDR_WAVE", {1, 2, 3}});
        const std::string package = MakePackage(folder, "bad", resources);
        const std::string err = folder.File("err.txt");
        // No display at all: reaching for a window would fail loudly instead of passing.
        std::vector<std::string> env = {"TMPDIR=" + tmp, "QT_QPA_PLATFORM=xcb", "DISPLAY=:4099"};
        env.insert(env.end(), kQuiet.begin(), kQuiet.end());
        const pid_t pid = Spawn({package}, env, {}, err);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(1, WaitFor(pid, 60000)) << c.what << ": " << ReadText(err);
        EXPECT_NE(std::string::npos, ReadText(err).find("cannot be played")) << c.what;
        EXPECT_EQ(0, SoundFilesIn(tmp)) << c.what;
    }
    // Without frames at all.
    const std::string package = MakePackage(folder, "empty", {{"IMAGE_DATA", "IDR_ANIM_ATTRIB", Attrib(s)}});
    const pid_t pid = Spawn({package}, {"TMPDIR=" + tmp, "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(1, WaitFor(pid, 60000));
    EXPECT_EQ(0, SoundFilesIn(tmp));
}

TEST(PlayerProgram, TheProgramCarriesThePlayer)
{
    CResourceTable table;
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(VEXALOOM_PATH));
    const ResourceEntry* player = table.Find("EXERES", "IDR_EXERES");
    ASSERT_TRUE(player);
    EXPECT_EQ(1033, player->language);
    std::ifstream in(VEXAPLAY_PATH, std::ios::binary);
    const Bytes built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(player->data == built) << "the program carries the player as built";
}

// ---- on an X server ----------------------------------------------------------------------------

namespace {

// Frames of 400 x 300 in two colours: palette entry i is (red i, green 255 - i, blue 7).
// The sound of a package: none, a WAVE, or an MP3 (made by the ffmpeg program from the WAVE).
enum class Sound { none, wave, mp3 };

Bytes Mp3Bytes(const CTestFolder& folder)
{
    const std::string wav = folder.File("mp3-source.wav"), mp3 = folder.File("mp3-source.mp3");
    const Bytes wave = SmallWave();
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    const std::string command = "ffmpeg -loglevel error -y -i '" + wav + "' '" + mp3 + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(mp3, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ShowPackage(const CTestFolder& folder, const std::string& name, Sound sound, const Bytes& mp3)
{
    Settings s;
    s.startPos = 3;  // top middle, then down to the centre
    s.endPos = 9;
    s.loops = 2;
    s.closing = 1;
    s.sizeMode = 0;
    s.sound = sound != Sound::none ? 1 : 0;
    s.soundIsWave = sound == Sound::wave ? 1 : 0;
    s.text = "Hi\r\n\r\nBye";
    s.fontWidth = 12;
    s.fontHeight = 24;
    s.bold = 1;
    s.textColor = 0x0000FF;
    // Palette entry 1 of the closing picture is the transparent colour (B 1, G 254, R 7).
    s.transColor = 0xFF01FE07;
    std::vector<Resource> r = {
        {"IMAGE_DATA", "IDR_IMAGE_DATA1", Blob(400, 300, {{FrameBlock(400, 300, 16, 40, 3)}, {FrameBlock(400, 300, 16, 40, 9)}})},
    };
    // A closing picture of 200 x 120: its right half transparent.
    Bytes closing = FrameBlock(200, 120, 256, 0, 0);
    for (int y = 0; y < 120; ++y)
        for (int x = 100; x < 200; ++x) closing[8 + 1024 + static_cast<std::size_t>(y) * 200 + x] = 1;
    r.push_back({"IMAGE_DATA", "IDR_IMAGE_DATA2", Blob(200, 120, {{closing}})});
    if (sound != Sound::none) r.push_back({"WAVE", "IDR_WAVE", sound == Sound::wave ? SmallWave() : mp3});
    r.push_back({"IMAGE_DATA", "IDR_ANIM_ATTRIB", Attrib(s)});
    return MakePackage(folder, name, r);
}

}  // namespace

// Each sound a package may carry is a run of its own: the glide, the frames and the closing take
// their ticks whatever the machine, and separate runs go side by side.
class PlayerProgramShow : public ::testing::TestWithParam<Sound> {};

TEST_P(PlayerProgramShow, OnAnXServer)
{
    CXServer x;
    if (!x.Start()) GTEST_SKIP() << "Xvfb could not be started";
    CTestFolder folder;
    const std::string tmp = folder.File("tmp");
    std::filesystem::create_directory(tmp);
    const char* shots = std::getenv("VEXAPLAY_SHOT_FOLDER");

    const Sound kind = GetParam();
    const Bytes mp3 = kind == Sound::mp3 ? Mp3Bytes(folder) : Bytes{};
    if (kind == Sound::mp3 && mp3.empty()) GTEST_SKIP() << "no MP3 encoder here";
    const bool sound = kind == Sound::wave;
    SCOPED_TRACE(kind == Sound::wave ? "with a WAVE sound" : kind == Sound::mp3 ? "with an MP3 sound" : "without sound");
    const std::string package = ShowPackage(folder, "show", kind, mp3);
    std::vector<std::string> env = {"TMPDIR=" + tmp, "DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb"};
    env.insert(env.end(), kQuiet.begin(), kQuiet.end());
    const pid_t pid = Spawn({package}, env, {}, folder.File("err.txt"));
    ASSERT_GT(pid, 0);
    Window w = 0;
    ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow("Vexaloom Executable Package")) != 0; }, 20000))
        << ReadText(folder.File("err.txt"));
    EXPECT_EQ(1, SoundFilesIn(tmp)) << "the sound file exists while the player runs";
    for (const auto& e : std::filesystem::directory_iterator(tmp)) {
        if (e.path().filename().string().rfind("VL", 0) != 0) continue;
        // The MP3 is played from its file; every package writes one, empty without MP3.
        EXPECT_EQ(kind == Sound::mp3 ? mp3.size() : (kind == Sound::wave ? SmallWave().size() : 0u),
                  std::filesystem::file_size(e.path()));
        EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                  std::filesystem::status(e.path()).permissions());
    }

    // After the glide: at the centre with the frames' size, showing frame pixels. The glide
    // walks the line without its end point, so it stops one pixel above the centre place.
    int gx = 0, gy = 0, gw = 0, gh = 0;
    ASSERT_TRUE(WaitUntil([&] { return x.Geometry(w, gx, gy, gw, gh) && gx == 312 && gy == 233; }, 30000))
        << gx << "," << gy << " " << ReadText(folder.File("err.txt"));
    EXPECT_EQ(400, gw);
    EXPECT_EQ(300, gh);
    const auto isFramePixel = [](unsigned long p) { return p == 0x07FC03 || p == 0x07F609; };
    EXPECT_TRUE(WaitUntil([&] { return isFramePixel(x.Pixel(312 + 200, 233 + 150)); }, 5000))
        << std::hex << x.Pixel(312 + 200, 233 + 150);
    if (shots && sound) x.SaveScreen(std::string(shots) + "/package-frames.png");

    // The closing: 200 x 120 at the centre, its transparent half showing the black root.
    ASSERT_TRUE(WaitUntil([&] { return x.Geometry(w, gx, gy, gw, gh) && gw == 200 && gh == 120; }, 30000))
        << gw << " x " << gh;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(412, gx);
    EXPECT_EQ(324, gy);
    EXPECT_EQ(0x000000u, x.Pixel(gx + 150, gy + 60)) << "outside the shape the root shows";
    EXPECT_EQ(0x07FF00u, x.Pixel(gx + 50, gy + 100)) << "the picture shows";
    // The text is red, drawn from y = 10 on the picture's opaque half.
    // The text comes with the last growth step, which grows nothing.
    const auto messageShows = [&] {
        for (int yy = gy + 10; yy < gy + 40; ++yy)
            for (int xx = gx; xx < gx + 60; ++xx)
                if (x.Pixel(xx, yy) == 0xFF0000) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil(messageShows, 10000)) << "the message is drawn";
    if (shots && sound) x.SaveScreen(std::string(shots) + "/package-closing.png");
    // Waiting for the click costs no work: the complete picture is not painted over and over.
    const long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_LT(CpuTicks(pid) - before, sysconf(_SC_CLK_TCK) / 4) << "the waiting player is busy";

    x.Click(w, 20, 20);
    EXPECT_EQ(0, WaitFor(pid, 60000)) << ReadText(folder.File("err.txt"));
    EXPECT_EQ(std::string::npos, ReadText(folder.File("err.txt")).find("Sanitizer"));
    EXPECT_EQ(0, SoundFilesIn(tmp));

    // Esc ends a second run at once, in the middle of the frames.
    const pid_t again = Spawn({package}, env, {}, folder.File("err2.txt"));
    ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow("Vexaloom Executable Package")) != 0; }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return x.Geometry(w, gx, gy, gw, gh) && gy == 233; }, 30000));
    x.Key(w, XK_Escape);
    EXPECT_EQ(0, WaitFor(again, 3000));
    EXPECT_EQ(std::string::npos, ReadText(folder.File("err2.txt")).find("Sanitizer")) << ReadText(folder.File("err2.txt"));
    EXPECT_EQ(0, SoundFilesIn(tmp));
}

INSTANTIATE_TEST_SUITE_P(PlayerProgram, PlayerProgramShow, ::testing::Values(Sound::wave, Sound::none, Sound::mp3),
                         [](const ::testing::TestParamInfo<Sound>& info) {
                             return info.param == Sound::wave ? "WithAWaveSound" : info.param == Sound::mp3 ? "WithAnMp3Sound" : "WithoutSound";
                         });

// Started from a file manager, a package that cannot be played says why in a box (and still
// on stderr), and ends once the box is answered.
TEST(PlayerProgram, ADamagedPackageSaysWhyInABoxOnAScreen)
{
    CXServer x;
    if (!x.Start()) GTEST_SKIP() << "Xvfb could not be started";
    CTestFolder folder;
    const std::string tmp = folder.File("tmp");
    std::filesystem::create_directory(tmp);
    const Bytes good = FrameBlock(8, 4, 16, 3);
    const std::string package = MakePackage(folder, "nosettings", {{"IMAGE_DATA", "IDR_IMAGE_DATA1", Blob(8, 4, {{good}})}});
    std::vector<std::string> env = {"TMPDIR=" + tmp, "DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb"};
    env.insert(env.end(), kQuiet.begin(), kQuiet.end());
    const std::string err = folder.File("err.txt");
    const pid_t pid = Spawn({package}, env, {}, err);
    ASSERT_GT(pid, 0);
    Window box = 0;
    const bool shown = WaitUntil([&] { return (box = x.FindWindow("Vexaloom Executable Package")) != 0; }, 30000);
    if (const char* shots = std::getenv("VEXAPLAY_SHOT_FOLDER"); shots && shown)
        x.SaveScreen(std::string(shots) + "/package-refused.png");
    EXPECT_TRUE(shown) << "no box: " << ReadText(err);
    int status = 0;
    bool ended = false;
    const auto exited = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
    for (KeySym key : {XK_Return, XK_Escape}) {
        if (!box) break;
        x.Key(box, key);
        if ((ended = WaitUntil(exited, 10000))) break;
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the answered box did not end the player";
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1) << ReadText(err);
    EXPECT_NE(std::string::npos, ReadText(err).find("cannot be played: the package has no settings"));
    EXPECT_EQ(0, SoundFilesIn(tmp));
}

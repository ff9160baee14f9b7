// Starting a program of the system: found on PATH, started with exactly its argument list, never
// through a shell.

#include "platform/StartProgram.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// PATH set for one test and put back after.
struct PathFor {
    explicit PathFor(const std::string& path) : had(std::getenv("PATH") != nullptr), saved(had ? std::getenv("PATH") : "")
    {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathFor()
    {
        if (had) ::setenv("PATH", saved.c_str(), 1);
        else ::unsetenv("PATH");
    }
    bool had;
    std::string saved;
};

// A fake program that writes each argument it got on a line of `out`.
std::string WriteRecorder(const std::string& folder, const std::string& name, const std::string& out)
{
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << ".part'\nmv '" << out
                        << ".part' '" << out << "'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

} // namespace

TEST(StartProgram, TheProgramOnPathGetsExactlyItsArgumentsWithNoShellBetween)
{
    CTestFolder root;
    const std::string folder = root.File("my tools; rm -rf x");
    const std::string out = root.File("args.txt");
    const std::string program = WriteRecorder(folder, "fakemixer", out);
    PathFor path(root.File("empty") + ":" + folder + ":/usr/bin:/bin");
    EXPECT_EQ(FindProgramOnPath("fakemixer"), program);
    const std::vector<std::string> arguments{"sound", "two words", "$HOME;echo hi", ""};
    ASSERT_TRUE(StartProgramDetached("fakemixer", arguments));
    // The program runs on its own; wait for its record (it renames it into place when done).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "sound\ntwo words\n$HOME;echo hi\n\n");
}

TEST(StartProgram, ANameNotOnPathOrWithASlashStartsNothing)
{
    CTestFolder root;
    const std::string out = root.File("ran.txt");
    const std::string program = WriteRecorder(root.File("bin"), "fakemixer", out);
    std::filesystem::create_directories(root.File("plain"));
    std::ofstream(root.File("plain/notrun")) << "#!/bin/sh\n";  // not executable
    PathFor path(root.File("plain"));
    std::vector<std::string> started;
    SetStartProgramHandler([&](const std::string& p, const std::vector<std::string>&) {
        started.push_back(p);
        return true;
    });
    const struct {
        const char* name;
    } cases[] = {{"fakemixer"}, {"notrun"}, {""}, {"../bin/fakemixer"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindProgramOnPath(c.name), "") << c.name;
        EXPECT_FALSE(StartProgramDetached(c.name, {})) << c.name;
    }
    // A full path is not looked up either: only programs the user's PATH offers are started.
    EXPECT_FALSE(StartProgramDetached(program, {}));
    SetStartProgramHandler({});
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(std::filesystem::exists(out));
}

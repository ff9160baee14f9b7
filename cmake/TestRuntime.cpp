// Linked into every test and corpus-replay program: the headless defaults they run with, and
// the leak reports of system libraries that hold their allocations until exit by design.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libQt6\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libemf2svg.so\n";  // a few bytes of its own on every conversion
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

namespace {

// Tests run without a display unless they start one of their own; the caller's settings win.
const bool g_headless = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return true;
}();

// Each test program keeps its settings in a folder of its own, removed at exit: what one test
// writes there (the system set, presets, tool records) never reaches another test running beside
// it or after it, nor the settings of the user who runs the tests. A caller's own folder wins.
const bool g_privateSettings = [] {
    if (std::getenv("XDG_CONFIG_HOME")) return false;
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "vexaloom-test-config-XXXXXX").string();
    if (ec || !::mkdtemp(folder.data())) return false;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    static const std::string made = folder;
    static const pid_t owner = ::getpid();
    // A forked child that exits leaves the folder to the process that made it.
    std::atexit([] {
        if (::getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return true;
}();

}  // namespace

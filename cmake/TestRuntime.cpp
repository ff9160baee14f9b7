// Linked into every test and corpus-replay program: the headless defaults they run with, and
// the leak reports of system libraries that hold their allocations until exit by design.

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr char kMadeVariable[] = "VEXALOOM_TEST_MADE_CONFIG=";
char g_madeFolder[4096];

bool Starts(const char* entry, const char* prefix) { return std::strncmp(entry, prefix, std::strlen(prefix)) == 0; }

// Tests run without a display unless they start one of their own; the caller's settings win.
//
// Each test program keeps its settings in a folder of its own, removed at exit: what one test
// writes there (the system set, presets, tool records) never reaches another test running beside
// it or after it, nor the settings of the user who runs the tests. A caller's own folder wins.
//
// The libraries' own static objects (effect registrations reading the profile) look at these
// variables while they are made, and a test build links the program's code as shared libraries,
// whose constructors run before any of the program's own. Changes to the environment made that
// early do not last (the C library takes its environment from the stack once it starts), so the
// program runs itself again at once with the entries added, before any library has started. CTest
// starts the test programs through cmake/RunTest.sh, which sets all three first. Only the C
// library is used here.
void SetUpTestEnvironment(int, char** argv, char** envp)
{
    bool qt = false, egl = false, config = false;
    std::size_t count = 0;
    for (char** e = envp; *e; ++e, ++count) {
        qt = qt || Starts(*e, "QT_QPA_PLATFORM=");
        egl = egl || Starts(*e, "EGL_PLATFORM=");
        config = config || Starts(*e, "XDG_CONFIG_HOME=");
        if (Starts(*e, kMadeVariable)) std::snprintf(g_madeFolder, sizeof(g_madeFolder), "%s", *e + std::strlen(kMadeVariable));
    }
    if (qt && egl && config) return;
    static char made[4200], configEntry[4200];
    char** env = static_cast<char**>(std::calloc(count + 5, sizeof(char*)));
    if (!env) return;
    std::size_t n = 0;
    for (char** e = envp; *e; ++e) env[n++] = *e;
    if (!qt) env[n++] = const_cast<char*>("QT_QPA_PLATFORM=offscreen");
    if (!egl) env[n++] = const_cast<char*>("EGL_PLATFORM=surfaceless");
    if (!config) {
        const char* temp = nullptr;
        for (char** e = envp; *e; ++e)
            if (Starts(*e, "TMPDIR=") && (*e)[7]) temp = *e + 7;
        char folder[4096];
        const int length = std::snprintf(folder, sizeof(folder), "%s/vexaloom-test-config-XXXXXX", temp ? temp : "/tmp");
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(folder) || !::mkdtemp(folder)) return;
        std::snprintf(configEntry, sizeof(configEntry), "XDG_CONFIG_HOME=%s", folder);
        std::snprintf(made, sizeof(made), "%s%s", kMadeVariable, folder);
        env[n++] = configEntry;
        env[n++] = made;
    }
    env[n] = nullptr;
    ::execve("/proc/self/exe", argv, env);
    // Could not run again: the tests go on with the caller's environment.
}

[[gnu::used, gnu::section(".preinit_array")]] void (*g_setUp)(int, char**, char**) = &SetUpTestEnvironment;

// The folder made for this run goes at exit. Programs this one starts inherit its settings folder
// but not the duty to remove it.
const bool g_removeAtExit = [] {
    if (!g_madeFolder[0]) return false;
    ::unsetenv("VEXALOOM_TEST_MADE_CONFIG");
    static const pid_t owner = ::getpid();
    // A forked child that exits leaves the folder to the process that made it.
    std::atexit([] {
        if (::getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(g_madeFolder, ignored);
    });
    return true;
}();

}  // namespace

// Leaks inside system libraries that the leak checker cannot tell from ours: fontconfig and the
// D-Bus connection of Qt's X11 platform keep their state for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

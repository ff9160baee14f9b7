// Leaks inside system libraries that the leak checker cannot tell from ours: fontconfig keeps
// its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

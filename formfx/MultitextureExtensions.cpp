/*
 * Checks that three entry points can be found and remembers success; a failure is not stored, so
 * the next call looks again.
 */
#include "formfx/MultitextureExtensions.h"

#include "platform/GLPlatform.h"

#include <cstdio>

namespace {
int g_loaded = 0;
bool g_failForTest = false;
} // namespace

int LoadMultitextureExtensions()
{
    if (g_loaded) return 1;
    static const struct {
        const char* name;
        const char* report;
    } entries[] = {{"glActiveTextureARB", "Ext not support:glActiveTextureARB \n"},
                   {"glMultiTexCoord2fARB", "Ext not support:glMultiTexCoord2fARB  \n"},
                   {"glClientActiveTextureARB", "Ext not support:glClientActiveTextureARB\n"}};
    for (const auto& entry : entries) {
        // The addresses are only tested, not kept.
        if (g_failForTest || !GLGetProcAddress(entry.name)) {
            std::fputs(entry.report, stderr);
            return 0;
        }
    }
    std::fputs("All Ext support ok!\n", stderr);
    g_loaded = 1;
    return 1;
}

int MultitextureLoaded() { return g_loaded; }

void SetMultitextureLookupFailsForTest(bool fail)
{
    g_failForTest = fail;
    // Without this an earlier success would return 1 before the test flag is read.
    g_loaded = 0;
}

#pragma once

// The three multitexturing entry points Feature Form draws its mask with, looked up once for the
// process. The first one missing is reported on standard error and stops the lookup.

// 1 when all three are available (looked up on the first call that finds them missing).
int LoadMultitextureExtensions();
// 1 when an earlier lookup found all three.
int MultitextureLoaded();
// Test hook: with fail set every lookup reports the first entry point missing; clears what
// an earlier lookup found.
void SetMultitextureLookupFailsForTest(bool fail);

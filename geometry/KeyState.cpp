#include "geometry/KeyState.h"

namespace {

short NoKeysDown(int)
{
    return 0;
}

KeyStateQuery g_keyStateQuery = &NoKeysDown;

} // namespace

void SetPathKeyStateQuery(KeyStateQuery query)
{
    g_keyStateQuery = query ? query : &NoKeysDown;
}

bool IsPathKeyDown(int virtualKey)
{
    return g_keyStateQuery(virtualKey) < 0;
}

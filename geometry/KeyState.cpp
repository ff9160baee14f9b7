/*
 * Answers whether a key is held through a replaceable query that is never null.
 */
#include "geometry/KeyState.h"

#include "platform/WinUser.h"

namespace {

KeyStateQuery g_keyStateQuery = &GetKeyState;

} // namespace

void SetPathKeyStateQuery(KeyStateQuery query)
{
    g_keyStateQuery = query ? query : &GetKeyState;
}

bool IsPathKeyDown(int virtualKey)
{
    return g_keyStateQuery(virtualKey) < 0;
}

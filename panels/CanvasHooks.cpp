/*
 * Hands out one shared table of hooks, created on the first call, so a hook installed through the
 * returned reference is seen by later callers.
 */
#include "panels/CanvasHooks.h"

CCanvasHooks& GetCanvasHooks()
{
    static CCanvasHooks hooks;
    return hooks;
}

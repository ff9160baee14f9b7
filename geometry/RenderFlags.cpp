/*
 * Holds process-wide render state; GetRenderFlags hands out the array itself, so writes through it
 * last.
 */
#include "geometry/RenderFlags.h"

namespace {
int g_renderFlags[2] = {1, 0};
}

int DisplayWidth = 0;
int DisplayHeight = 0;

int* GetRenderFlags()
{
    return g_renderFlags;
}

void SetRenderClearFlag(int value)
{
    g_renderFlags[0] = value;
}

void SetOffscreenRenderFlag(int value)
{
    g_renderFlags[1] = value;
}

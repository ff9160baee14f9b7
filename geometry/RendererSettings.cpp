#include "geometry/RendererSettings.h"

namespace {
int g_independentRenderDevice = 0;
int g_displayGridPattern = 0;
}

int GetIndependentRenderDevice() { return g_independentRenderDevice; }
void SetIndependentRenderDevice(int on) { g_independentRenderDevice = on; }
int GetDisplayGridPattern() { return g_displayGridPattern; }
void SetDisplayGridPattern(int on) { g_displayGridPattern = on; }

#include "geometry/RendererSettings.h"

#include "model/Scene.h"
#include "model/SystemSet.h"

namespace {
int g_independentRenderDevice = CSystemSet{}.independentRenderDevice;
int g_displayGridPattern = CSystemSet{}.displayGrid;
}

int GetIndependentRenderDevice()
{
    const std::int32_t* flag = GetIndependentRenderDeviceFlag();
    return flag ? *flag : g_independentRenderDevice;
}

void SetIndependentRenderDevice(int on)
{
    g_independentRenderDevice = on;
}

int GetDisplayGridPattern()
{
    const std::int32_t* flag = GetDisplayGridFlag();
    return flag ? *flag : g_displayGridPattern;
}

void SetDisplayGridPattern(int on)
{
    g_displayGridPattern = on;
}

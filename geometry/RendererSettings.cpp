/*
 * Each getter asks its installed source first and falls back to a local value when there is no
 * source or it gives null. The setters change only that local value, so they have no visible
 * effect while a source answers.
 */
#include "geometry/RendererSettings.h"

namespace {
// The settings record's defaults, until model/Scene.cpp installs its own.
int g_independentRenderDevice = 1;
int g_displayGridPattern = 0;
// Constant-initialised, so sources installed during program load are not overwritten afterwards.
RendererSettingSource g_independentSource = nullptr;
RendererSettingSource g_gridSource = nullptr;
}

int GetIndependentRenderDevice()
{
    const std::int32_t* flag = g_independentSource ? g_independentSource() : nullptr;
    return flag ? *flag : g_independentRenderDevice;
}

void SetIndependentRenderDevice(int on)
{
    g_independentRenderDevice = on;
}

int GetDisplayGridPattern()
{
    const std::int32_t* flag = g_gridSource ? g_gridSource() : nullptr;
    return flag ? *flag : g_displayGridPattern;
}

void SetDisplayGridPattern(int on)
{
    g_displayGridPattern = on;
}

void SetRendererSettingSources(RendererSettingSource independentRenderDevice, RendererSettingSource displayGrid)
{
    g_independentSource = independentRenderDevice;
    g_gridSource = displayGrid;
}

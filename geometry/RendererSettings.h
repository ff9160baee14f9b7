#pragma once

// The two system settings the renderer reads on every pass: "Create Independent Render
// Device" (off-screen renders get a surface of their own instead of the canvas's back buffer)
// and "Display Grid  Pattern on the Canvas ". They come from the scene's system settings; before
// a scene exists (and in tests) from values of their own, which start at the settings record's
// defaults and which the setters change.

#include <cstdint>

int GetIndependentRenderDevice();
void SetIndependentRenderDevice(int on);
int GetDisplayGridPattern();
void SetDisplayGridPattern(int on);

// Where the scene's own values are read: each source gives null while there is no scene. The
// scene lives above this folder; model/Scene.cpp installs the sources and the settings record's
// defaults when the program loads.
using RendererSettingSource = const std::int32_t* (*)();
void SetRendererSettingSources(RendererSettingSource independentRenderDevice, RendererSettingSource displayGrid);

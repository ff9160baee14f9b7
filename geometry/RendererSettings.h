#pragma once

// The two system settings the renderer reads on every pass: "Create Independent Render
// Device" (off-screen renders get a surface of their own instead of the canvas's back buffer)
// and "Display Grid  Pattern on the Canvas ". Both are off by default, as in a fresh settings
// record; the scene sets them whenever it loads or edits its system settings.
int GetIndependentRenderDevice();
void SetIndependentRenderDevice(int on);
int GetDisplayGridPattern();
void SetDisplayGridPattern(int on);

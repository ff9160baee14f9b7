/*
 * Keeps the print zoom and offset as process-wide values, stored exactly as given.
 */
#include "shell/PrintPlacement.h"

namespace {
float g_zoom = 10.0f;
POINT g_offset{0, 0};
} // namespace

float GetPrintZoom() { return g_zoom; }
void SetPrintZoom(float zoom) { g_zoom = zoom; }
POINT GetPrintOffset() { return g_offset; }
void SetPrintOffset(POINT offset) { g_offset = offset; }

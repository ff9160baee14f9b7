/*
 * Keeps one global host pointer, stored without taking ownership of it.
 */
#include "panels/EditorHost.h"

namespace {
CEditorHost* g_host = nullptr;
}  // namespace

void SetEditorHost(CEditorHost* host) { g_host = host; }

CEditorHost* GetEditorHost() { return g_host; }

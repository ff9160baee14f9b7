#pragma once

// Connects the tool manager to the windows that use it (the canvas reaches the current tool
// through its own scene tool port): the scene's paint asks it for the tools' overlays and
// brush, and the canvas lets it arm the selection's handles and show an object's bounds. Start-up installs it once the palette exists; RemoveToolServices undoes it.

void InstallToolServices();
void RemoveToolServices();

// Every object that is visible in the timeline and exists at the current frame draws what the
// current tool shows of its edit handles, bottom object first; then the painter selection's
// outline.
void DrawObjectsToolOverlay();

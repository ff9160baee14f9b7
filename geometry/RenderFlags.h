#pragma once

// Two process-wide switches that tell the OpenGL layer how a drawing pass begins:
// [0] clear the frame (1 at start), [1] the scene is drawn into an image at output size rather
// than onto the canvas (0 at start). Their owners set them around their renders.
int* GetRenderFlags();
void SetRenderClearFlag(int value);
void SetOffscreenRenderFlag(int value);

// The display mode recorded at start-up; 0 until recorded. The renderer's hidden surfaces are
// at least this large (1024 x 768 while nothing is recorded).
extern int DisplayWidth;
extern int DisplayHeight;

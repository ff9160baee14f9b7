#pragma once

// While it lives, the camera and the view transform stand for scene space: the camera set up as
// for a frame rendered at the canvas's own size (the canvas at the view's origin, filling it), the
// view transform the identity. A 3D form effect places its mesh through the camera, which
// otherwise holds what the last drawing pass left there (the canvas window, panned and zoomed, or
// a frame render); an extent measured in here is the same after any pass. Both are put back as
// they were when it ends.

#include "geometry/GLCamera.h"

class CSceneSpaceCamera {
public:
    // The canvas's size in scene pixels; with no width or height, nothing is changed.
    CSceneSpaceCamera(int canvasWidth, int canvasHeight);
    ~CSceneSpaceCamera();
    CSceneSpaceCamera(const CSceneSpaceCamera&) = delete;
    CSceneSpaceCamera& operator=(const CSceneSpaceCamera&) = delete;

private:
    bool m_set = false;
    CGLCamera m_camera;
    int m_identity = 0;
};

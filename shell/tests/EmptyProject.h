#pragma once

// Start-up leaves one empty painter (and the undo step that added it) in the project. Tests of
// commands on objects they add themselves begin from an empty project instead.

#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "shell/SkarvelDoc.h"

inline void EmptyTheStartingProject()
{
    GetScene().ResetProject(0);
    GetComandManager().Clear();
    PumpWaitingMessages();
    // The test's project starts here, as if saved: only what the test does to it is asked about.
    MarkProjectClean();
}

// The same, with a canvas and an output of width x height.
inline void EmptyTheStartingProject(int width, int height)
{
    EmptyTheStartingProject();
    CScene& scene = GetScene();
    scene.SetCanvasSize(width, height);
    scene.GetProjectSet().outputWidth = width;
    scene.GetProjectSet().outputHeight = height;
    MarkProjectClean();
}

#pragma once

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/TestFolder.h"
#include "geometry/CanvasWindow.h"
#include "platform/Wnd.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <memory>

// Every test starts from a fresh scene in a temporary data folder and ends with DestroyScene.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyScene(); }
    void TearDown() override
    {
        DestroyScene();
        // The scene made the canvas the process-wide one; it dies with this fixture.
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        if (m_canvas.GetSafeHwnd()) m_canvas.DestroyWindow();
    }

    // A scene with its renderer and frame list on a canvas window, as after start-up.
    CScene& InitializedScene()
    {
        if (!m_canvas.GetSafeHwnd()) m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0);
        CScene& s = GetScene();
        s.Initialize(&m_canvas);
        return s;
    }

    // Adds an object with the range [start, end) and returns it.
    static CGraphObj* Add(CScene& s, int start, int end, int selected = 0)
    {
        auto o = std::make_unique<CGraphObj>();
        o->SetFrameRange(start, end);
        o->SetSelected(selected);
        CGraphObj* raw = o.get();
        s.AddObject(std::move(o));
        return raw;
    }

    CTestFolder m_folder;
    CWnd m_canvas;
};

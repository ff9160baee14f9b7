#pragma once

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

class CWnd;

// Every test starts from a fresh scene in a temporary data folder and ends with DestroyScene.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyScene(); }
    void TearDown() override { DestroyScene(); }

    // A scene with its frame list, as after start-up.
    CScene& InitializedScene()
    {
        CScene& s = GetScene();
        s.Initialize(reinterpret_cast<CWnd*>(&m_canvasStandIn));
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

private:
    int m_canvasStandIn = 0;  // the canvas is only remembered here, never used
};

#pragma once

#include <filesystem>
#include <string>

// A fresh scene on a canvas window in a temporary folder, with helpers to post mouse input.

#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/Ellipse.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A tool that records the calls the framework makes.
class RecordingTool : public CNamedTool {
public:
    explicit RecordingTool(int id, std::string name = "REC", std::vector<std::string>* log = nullptr)
        : CNamedTool(id, name, "Caption " + name, "Hint " + name), m_log(log)
    {
    }
    void Activate() override { Note("activate"); }
    void Deactivate() override
    {
        Note("deactivate");
        CNamedTool::Deactivate();
    }
    void OnLButtonDown(UINT flags, CPoint* point) override
    {
        Note("down " + std::to_string(flags) + " " + std::to_string(point->x) + "," + std::to_string(point->y));
    }
    void OnSceneChanged() override { Note("scene"); }
    void Note(const std::string& what)
    {
        if (m_log) m_log->push_back(GetName() + " " + what);
    }

private:
    std::vector<std::string>* m_log;
};

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tools' pages show shipped pictures of the program's folder.
        for (const char* sub : {"Data", "cursors", "bitmaps"})
            std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/" + sub, m_folder.File(sub),
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        DestroyScene();
        ResetMessageQueue();
        ClearKeyStateOverrides();
        CModalScript::Reset();
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
        SetCanvasWnd(&m_canvas);
        GetScene().Initialize(&m_canvas);
        GetScene().GetFrameList()->SetFrameCount(3, 0, 0);
        // Scene and view coincide.
        GetViewTransform().SetZoom(1.0f);
        GetViewTransform().SetOffset(CFPoint(0.0f, 0.0f));
        GetViewTransform().SetOrigin(CFPoint(0.0f, 0.0f));
        SetDynamicRecord(0);
    }
    void TearDown() override
    {
        SetDynamicRecord(0);
        ClearKeyStateOverrides();
        DestroyScene();
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        if (m_canvas.GetSafeHwnd()) m_canvas.DestroyWindow();
        ResetMessageQueue();
        CModalScript::Reset();
    }
    void Post(UINT message, int x, int y, WPARAM keys = 0)
    {
        ::PostMessage(m_canvas.m_hWnd, message, keys, MAKELPARAM(x, y));
    }
    // An ellipse of the size with its box's top-left corner at (x, y), on every frame.
    static CEllipse* AddEllipse(int x, int y, int w = 40, int h = 30)
    {
        auto e = std::make_unique<CEllipse>();
        e->width = w;
        e->height = h;
        e->BuildPath();
        e->SetFrameRange(0, 3);
        CEllipse* raw = e.get();
        GetScene().AddObject(std::move(e));
        const RECT b = raw->GetOutline()->GetBounds();
        raw->TransformField().position = CFPoint(static_cast<float>(x - b.left), static_cast<float>(y - b.top));
        // The anchor (and with it the motion path's node) at the middle of the box.
        raw->TransformField().anchor =
            CFPoint(static_cast<float>(b.left + b.right) / 2.0f, static_cast<float>(b.top + b.bottom) / 2.0f);
        raw->SetFrame(0, 1);
        return raw;
    }

    CTestFolder m_folder;
    CWnd m_canvas;
};

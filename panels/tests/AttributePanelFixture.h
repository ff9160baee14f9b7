#pragma once

// The attribute panel as the program makes it, for the tests of its pages: the shipped pictures
// in the test's own folder, a scene on a hidden canvas window, and a tool palette on a parent
// window, which makes the panel with every page.

#include "ControlTestSupport.h"

#include "geometry/CanvasWindow.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "tools/ToolPaletteDlg.h"

#include <filesystem>
#include <string>

class AttributePanelFixture : public ControlTest {
protected:
    explicit AttributePanelFixture(int frames) : m_frames(frames) {}

    void SetUp() override
    {
        ControlTest::SetUp();
        BeforePanel();
        for (const char* sub : {"Data", "cursors", "bitmaps"})
            std::filesystem::copy(std::string(VEXALOOM_SOURCE_RESOURCES) + "/" + sub, m_folder.File(sub),
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        DestroyScene();
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
        SetCanvasWnd(&m_canvas);
        GetScene().Initialize(&m_canvas);
        GetScene().GetFrameList()->SetFrameCount(m_frames, 0, 0);
        ASSERT_TRUE(m_parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 400, 900, nullptr, 0));
        ASSERT_TRUE(m_palette.Create(&m_parent));
    }
    void TearDown() override
    {
        if (m_palette.GetSafeHwnd()) m_palette.DestroyWindow();
        if (m_parent.GetSafeHwnd()) m_parent.DestroyWindow();
        DestroyScene();
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        if (m_canvas.GetSafeHwnd()) m_canvas.DestroyWindow();
        ControlTest::TearDown();
    }
    // What the pages find when they are made (devices, stand-ins), set before the palette.
    virtual void BeforePanel() {}

    CAttributePanel& Panel() { return *m_palette.GetAttributePanel(); }

    CWnd m_canvas;
    CWnd m_parent;
    CToolPaletteDlg m_palette;

private:
    int m_frames;
};

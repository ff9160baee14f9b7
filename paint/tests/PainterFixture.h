#pragma once

// A fresh scene in a temporary data folder for each painter test, with the view, the feather
// width and the key state as at start-up; everything is put back afterwards.

#include "geometry/KeyState.h"
#include "geometry/ViewTransform.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline bool& ShiftHeldForTest()
{
    static bool held = false;
    return held;
}

inline bool& EscapeHeldForTest()
{
    static bool held = false;
    return held;
}

inline short KeysForPainterTest(int key)
{
    if (key == kPathKeyShift && ShiftHeldForTest()) return static_cast<short>(0x8000);
    if (key == 0x1B && EscapeHeldForTest()) return static_cast<short>(0x8000);
    return 0;
}

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyScene();
        ShiftHeldForTest() = false;
        EscapeHeldForTest() = false;
        SetPathKeyStateQuery(&KeysForPainterTest);
        ResetView();
    }
    void TearDown() override
    {
        SetPathKeyStateQuery(nullptr);
        CPainter::SetEditQuery(nullptr);
        CSelectionArea::SetAnimate(0);
        ResetView();
        DestroyScene();
    }
    static void ResetView()
    {
        CViewTransform& v = GetViewTransform();
        v.SetZoom(1.0f);
        v.SetOrigin(CFPoint(0, 0));
        v.SetOffset(CFPoint(0, 0));
        v.SetIdentity(0);
    }
    static CSelectionArea& Area() { return GetScene().GetSelectionArea(); }
    static void SetFeather(int f) { GetScene().GetSystemSet().featherWidth = f; }

    // A painter of w x h pixels, each from f(x, y), placed at the position.
    template <class F>
    static std::unique_ptr<CPainter> MakePainter(int w, int h, CFPoint position, F f)
    {
        auto p = std::make_unique<CPainter>();
        DWORD* px = new DWORD[static_cast<std::size_t>(w) * h];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * w + x] = f(x, y);
        p->SetPixels(px, w, h);
        p->GetTransform()->position = position;
        return p;
    }
    static DWORD Pattern(int x, int y) { return 0xFF000000u | static_cast<DWORD>(x * 7 + 1) << 8 | static_cast<DWORD>(y * 5 + 3); }

    // Pixel at painter-local (x, y).
    static DWORD At(const CPainter& p, int x, int y)
    {
        const CArgbImage& im = *p.GetImage();
        return im.pixels[static_cast<std::size_t>(y - im.rect.top) * im.Width() + (x - im.rect.left)];
    }

    static int MaskAt(const CMaskImage& m, int x, int y)
    {
        if (x < m.x || y < m.y || x >= m.x + m.width || y >= m.y + m.height) return 0;
        return m.bits[static_cast<std::size_t>(y - m.y) * m.width + (x - m.x)];
    }

    CTestFolder m_folder;
};

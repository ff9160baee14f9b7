// "Scroll With Rotate 3D": the window the picture slides through, the key and presets, the
// record, the turn drag and the overlay.

#include "../../formfx/tests/EffectTestUtil.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/Rotate3DMesh.h"
#include "fx3d/ScrollRotateForm.h"
#include "geometry/GLCamera.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>

class ScrollRotateMeshTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        BeginImage(kWidth, kHeight);
    }
    std::unique_ptr<CScrollRotateMesh> Build(float length, float position, int direction)
    {
        auto mesh = std::make_unique<CScrollRotateMesh>();
        mesh->SetSize(40, 30);
        mesh->SetScroll(length, position, direction);
        mesh->Build();
        return mesh;
    }
};

TEST_F(ScrollRotateMeshTest, TheWindowAndWhatShowsInIt)
{
    // Left to right, length 50 %: the window is the left half of the object.
    struct Case {
        float position;
        float left, right;  // of the quad, in W
        float u0, u1;       // texture across it
    } cases[] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, -0.5f, 0.0f, 0.25f, 0.75f}, {1.0f, -0.5f, -0.5f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        auto mesh = Build(0.5f, c.position, CScrollRotateMesh::kLeftToRight);
        const float W = mesh->GetWorldWidth();
        ASSERT_EQ(mesh->GetVertexCount(), 4);
        EXPECT_NEAR(mesh->Vertex(0).position.x, c.left * W, 1e-4f) << c.position;
        EXPECT_NEAR(mesh->Vertex(1).position.x, c.right * W, 1e-4f) << c.position;
        EXPECT_NEAR(mesh->Vertex(0).uv.x, c.u0, 1e-5f) << c.position;
        EXPECT_NEAR(mesh->Vertex(1).uv.x, c.u1, 1e-5f) << c.position;
        EXPECT_NEAR(mesh->Vertex(0).position.z, -mesh->GetEyeDepth(), 1e-4f);
    }
    // Every direction and position keeps the quad inside the window along its axis.
    for (int direction = 0; direction < 4; ++direction)
        for (float length : {0.2f, 0.5f, 1.0f})
            for (float position = 0.0f; position <= 1.0f; position += 0.125f) {
                auto mesh = Build(length, position, direction);
                const bool across = direction < 2;
                const float S = across ? mesh->GetWorldWidth() : mesh->GetWorldHeight();
                for (int i = 0; i < 4; ++i) {
                    const float along = across ? mesh->Vertex(i).position.x : mesh->Vertex(i).position.y;
                    EXPECT_GE(along, -S / 2.0f - 1e-4f);
                    EXPECT_LE(along, -S / 2.0f + length * S + 1e-4f);
                }
            }
    // Right to left runs the picture the other way: position 0 shows its left end.
    auto back = Build(0.5f, 0.0f, CScrollRotateMesh::kRightToLeft);
    EXPECT_NEAR(back->Vertex(1).uv.x, 1.0f, 1e-5f);
    // No width: nothing.
    auto empty = std::make_unique<CScrollRotateMesh>();
    empty->SetSize(0, 30);
    empty->Build();
    EXPECT_EQ(empty->GetVertexCount(), 0);
}

TEST_F(ScrollRotateMeshTest, TheOverlayDrawsTheWindowInRed)
{
    GetViewTransform().SetIdentity(1);
    CScrollRotateForm effect;
    effect.SetRect(RECT{8, 6, 48, 36});
    effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect.Params().position = 0.0f; // the overlay shows the window at 50 % whatever the key
    GetGLCamera()->SetOrtho();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    effect.DrawEditOverlay();
    const std::vector<DWORD> frame = Frame();
    // The window's left edge at x = 8 and its right edge at the object's middle, x = 28.
    auto red = [&](int x, int y) { return frame[static_cast<size_t>(y * kWidth + x)] == 0xFFFF0000u; };
    EXPECT_TRUE(red(8, 20) || red(9, 20));
    EXPECT_TRUE(red(28, 12) || red(27, 12));
    EXPECT_FALSE(red(40, 12));
    GetViewTransform().SetIdentity(0);
}

TEST(ScrollRotateTest, KeyPresetsStepRecordAndDrag)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(30);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Scroll With Rotate 3D");
    EXPECT_EQ(info->category, 2);
    CScrollRotateForm effect;
    EXPECT_EQ(effect.HasStayOnly(), 1);
    EXPECT_EQ(effect.Params().position, 50.0f);
    const float presets[3] = {100.0f, 100.0f, 0.0f};
    for (int kind = 0; kind < 3; ++kind) {
        effect.Params().SetPreset(kind);
        EXPECT_EQ(effect.Params().position, presets[kind]);
    }
    const float steps[][2] = {{100.0f, 0.0f}, {99.5f, 100.5f}, {3.0f, 4.0f}};
    for (const auto& s : steps) {
        effect.Params().position = s[0];
        effect.Step();
        EXPECT_EQ(effect.Params().position, s[1]);
    }

    effect.centre = CFPoint(10.0f, 20.0f);
    effect.direction = 3;
    effect.length = 30.0f;
    effect.Params().rotation.Set(1.0f, 2.0f, 3.0f);
    effect.Params().position = 40.0f;
    std::vector<BYTE> record = StoreEffect(effect);
    ASSERT_EQ(record.size(), 32u);
    CScrollRotateForm read;
    LoadEffect(read, record);
    EXPECT_EQ(read.centre, CFPoint(10.0f, 20.0f));
    EXPECT_EQ(read.direction, 3);
    EXPECT_EQ(read.length, 30.0f);
    EXPECT_EQ(read.Params().IsEqual(effect.Params()), 1);
    // A direction no version wrote scrolls the first way; a short record stops the read.
    record[8] = 9;
    LoadEffect(read, record);
    EXPECT_EQ(read.direction, 0);
    EXPECT_THROW(LoadEffect(read, std::vector<BYTE>(record.begin(), record.begin() + 20)), CArchiveException);

    // The turn drag: 30 object pixels to the right turn 30 degrees about y.
    ResetMessageQueue();
    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
    PumpWaitingMessages();
    effect.Params().rotation.Set(0.0f, 0.0f, 0.0f);
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 10));
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
    EXPECT_EQ(effect.TrackPreview(MK_LBUTTON, &canvas, 10, 10), 1);
    EXPECT_FLOAT_EQ(effect.Params().rotation.y, 30.0f);
    EXPECT_FLOAT_EQ(effect.Params().rotation.x, 0.0f);
    canvas.DestroyWindow();
    ResetMessageQueue();
}

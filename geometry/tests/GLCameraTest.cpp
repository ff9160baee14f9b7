/*
 * Checks how the camera maps between screen points and eye space, and which OpenGL viewport it
 * sets. The mapping tests need no OpenGL context; the viewport test draws on the renderer fixture
 * and reads the state back. Off screen, the viewport also depends on the output scale of the
 * shared view transform.
 */
#include "geometry/GLCamera.h"
#include "geometry/Vector3f.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// The viewport's bottom serves as the window height, so the viewport starts at y = 0 in OpenGL's
// upward coordinates.
CGLCamera DefaultCamera(const RECT& viewport, float aspect = 1.0f)
{
    CGLCamera camera;
    CGLLens lens;
    lens.aspect = aspect;
    camera.SetProjection(lens);
    camera.SetViewport(viewport, viewport.bottom);
    return camera;
}

class GLCameraDrawTest : public GLFixture {
protected:
    // The view transform is shared, so a scale left here would change the viewports of later
    // tests.
    void TearDown() override
    {
        GetViewTransform().SetOutputScale(1.0f);
        GLFixture::TearDown();
    }

    std::array<GLint, 4> Viewport()
    {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }
};

} // namespace

TEST(GLCameraTest, ProjectionAndUnprojectionAgree)
{
    const CGLCamera camera = DefaultCamera({0, 0, 200, 200});
    EXPECT_NEAR(camera.GetDepthFactor(), -2.00020002f, 1e-6f);

    // The caller puts the distance into z as a positive number and gets the point back at -8,
    // because the eye looks along negative z.
    CVector3f centre(0.0f, 0.0f, 8.0f);
    camera.Unproject(CFPoint(100.0f, 100.0f), centre);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    EXPECT_EQ(centre.z, -8.0f);
    CFPoint back;
    camera.Project(back, CVector3f(0.0f, 0.0f, -8.0f));
    EXPECT_NEAR(back.x, 100.0f, 1e-4f);
    EXPECT_NEAR(back.y, 100.0f, 1e-4f);

    CVector3f left(0.0f, 0.0f, 8.0f);
    // 3.3134 / 8 is about tan 22.5 degrees, so the lens opens about 45 degrees.
    camera.Unproject(CFPoint(0.0f, 100.0f), left);
    EXPECT_NEAR(left.x, -3.3134f, 1e-3f);
    EXPECT_NEAR(left.y, 0.0f, 1e-6f);
    camera.Project(back, left);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 100.0f, 1e-3f);

    // Half a viewport width spans as much eye space as the centre-to-edge distance.
    EXPECT_NEAR(camera.ScreenToWorldLength(100.0f, 8.0f), 3.3134f, 1e-3f);
}

// Zero width, zero height and both: dividing by the missing extent must not produce NaN or
// infinity, and the depth must still be set.
TEST(GLCameraTest, AViewportWithoutExtentUnprojectsOntoTheAxis)
{
    for (const RECT& r : {RECT{10, 0, 10, 50}, RECT{0, 20, 50, 20}, RECT{5, 5, 5, 5}}) {
        const CGLCamera camera = DefaultCamera(r);
        CVector3f p(0.0f, 0.0f, 8.0f);
        camera.Unproject(CFPoint(3.0f, 4.0f), p);
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_EQ(p.z, -8.0f);
    }
}

TEST_F(GLCameraDrawTest, OffscreenViewportsFollowTheOutputScale)
{
    SetOffscreenRenderFlag(1);
    CGLCamera camera;
    camera.SetViewSize(256.0f, 256.0f);
    GetViewTransform().SetOutputScale(2.0f);
    camera.SetOrtho();
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 512, 512}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Drawing code that follows expects to change the modelview matrix, not the projection.
    EXPECT_EQ(mode, GL_MODELVIEW);

    struct Case {
        float scale;
        GLint width, height;
    };
    // The 100 by 80 viewport at 1.5 gives 150 by 120 plus one pixel each way. A scale as near to 1
    // as 1.00005 counts as 1 and gets no extra pixel.
    const Case cases[] = {{1.5f, 151, 121}, {1.00005f, 100, 80}, {1.0f, 100, 80}};
    for (const Case& c : cases) {
        camera.SetViewport({10, 20, 110, 100}, 300);
        GetViewTransform().SetOutputScale(c.scale);
        camera.SetPerspective();
        // The offsets are not scaled: x = left, y = window height - bottom.
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{10, 200, c.width, c.height})) << c.scale;
    }

    // On screen the output scale does not apply.
    SetOffscreenRenderFlag(0);
    GetViewTransform().SetOutputScale(2.0f);
    // Ortho uses the view size set at the start, not the rectangle the loop has set since.
    camera.SetOrtho();
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 256, 256}));
}

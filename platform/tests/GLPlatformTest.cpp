/*
 * Checks that OpenGL contexts draw into surfaces that need no window, and that the list of
 * TrueType families is sorted without repeats. The drawing test chooses one pixel format, sets it,
 * and makes its surfaces and contexts from it. The current context decides where each gl call
 * goes, so the order of the GLMakeCurrent calls matters.
 */
#include "platform/FontFamilies.h"
#include "platform/GLPlatform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// Frees its pair when the scope ends, also when a failed ASSERT returns early.
struct Made {
    HGLSURFACE surface = nullptr;
    HGLRC context = nullptr;
    ~Made()
    {
        GLDeleteContext(context);
        GLDestroySurface(surface);
    }
};

} // namespace

TEST(GLPlatformTest, SurfacelessContextsDrawAndReadBack)
{
    const int format = GLChoosePixelFormat(0x2021);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(GLSetPixelFormat(format));
    EXPECT_FALSE(GLSetPixelFormat(format + 1000));
    Made a;
    a.surface = GLCreateSurface(format, 8, 4);
    a.context = GLCreateContext(format, nullptr);
    ASSERT_NE(a.surface, nullptr);
    ASSERT_NE(a.context, nullptr);
    EXPECT_EQ(GLSurfaceWidth(a.surface), 8);
    ASSERT_TRUE(GLMakeCurrent(a.surface, a.context));
    EXPECT_EQ(GLGetCurrentContext(), a.context);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The clear colour is blue, so byte 2 of the RGBA pixel is 255 and byte 0, red, is 0.
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[0], 0);
    EXPECT_GE(GLMaxSurfaceSide(), 1024);
    EXPECT_NE(GLGetProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_NE(GLGetProcAddress("glMultiTexCoord2fARB"), nullptr);
    GLActiveTextureARB(GL_TEXTURE0 + 1);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0 + 1);
    GLActiveTextureARB(GL_TEXTURE0);

    // A shared context sees the first one's textures; an unshared one does not.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; glIsTexture is true once a bind has made the object.
    glBindTexture(GL_TEXTURE_2D, texture);
    Made shared, alone;
    shared.surface = GLCreateSurface(format, 2, 2);
    shared.context = GLCreateContext(format, a.context);
    alone.surface = GLCreateSurface(format, 2, 2);
    alone.context = GLCreateContext(format, nullptr);
    ASSERT_TRUE(GLMakeCurrent(shared.surface, shared.context));
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(GLMakeCurrent(alone.surface, alone.context));
    EXPECT_FALSE(glIsTexture(texture));

    // Current contexts are per thread.
    std::thread([] { EXPECT_EQ(GLGetCurrentContext(), nullptr); }).join();
    // Two nulls release the thread's context before the Made destructors delete it.
    ASSERT_TRUE(GLMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(GLGetCurrentContext(), nullptr);
    EXPECT_FALSE(GLMakeCurrent(a.surface, nullptr));
}

TEST(GLPlatformTest, TrueTypeFamiliesAreListedOnceAndSorted)
{
    const std::vector<std::string> names = ListTrueTypeFontFamilies();
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // In a sorted list equal names are neighbours, so adjacent_find catches any repeat.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

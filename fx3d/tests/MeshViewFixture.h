#pragma once

// The off-screen view the 3D meshes are built and placed in: a GL context with an image of the
// fixture's size and the view transform's identity switch on.

#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"

class MeshViewFixture : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        GetViewTransform().SetIdentity(1);
        BeginImage(kWidth, kHeight);
    }
    void TearDown() override
    {
        GetViewTransform().SetIdentity(0);
        GLFixture::TearDown();
    }
};

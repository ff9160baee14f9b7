#pragma once

// The lit looks "3D Style" (kind 2), "Drill" (3) and "Emboss" (4): a height profile over the
// decoration's area lit by up to three lights and seen from an eye point.

#include "formfx/Light.h"
#include "geometry/Vector3f.h"
#include "model/SurfaceStyle.h"
#include "platform/WinTypes.h"

class CLightingStyle : public CSurfaceStyle {
public:
    // The defaults of the given kind (2, 3 or 4); "Drill" starts with profile 1, both first
    // lights low at (0.5, -8, 1000) and the third light on.
    explicit CLightingStyle(int lightingKind);

    std::unique_ptr<CSurfaceStyle> Clone() const override;
    // Kind, profile, reserved, width, height, eye, focus, specular, then the three lights.
    void Serialize(CArchive& ar) override;
    // Only between two lighting styles of one kind: every field from a, then width, height, eye,
    // the lights' positions and colours and the specular colour blend towards b.
    void Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t) override;

    // 0 "Liner", 1 "Circle Up", 2 "Circle Down", 3 "Smooth".
    std::int32_t profile = 0;
    std::int32_t reserved = 0;  // not edited; stored and copied
    float width = 90.0f;
    float height = 30.0f;
    CVector3f eye{0.5f, 0.5f, 100.0f};
    float focus = 30.0f;
    DWORD specular = 0xffa0a0a0;
    CLight lights[3];
};

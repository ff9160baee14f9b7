#pragma once

// The blurs that draw the object's picture many times with partial opacity, each copy turned
// (Rotate Blur) or scaled (Zoom Blur) a little further about the picture's centre. The key-framed
// Degree sets how far; "Compensate Color" weights the copies so that each contributes the same
// share and the picture keeps its overall colour. The copies are compiled into one display list
// with the object's opacity baked in.

#include "formfx/FormEffect.h"
#include "formfx/ScalarEffectParams.h"

#include <cstdint>
#include <vector>

// Records from this build on carry "Compensate Color" behind the Degree: the undo and copy records
// keep it, and an effect read from a project file keeps the state it was made with.
constexpr int kBlurCompensateBuild = 67;

class CCopyBlurEffect : public CFormEffect {
public:
    // Where one copy goes: turned by `angle` degrees or scaled by `scale` about the centre.
    struct Copy {
        float opacity = 0.0f;
        float angle = 0.0f;
        CFPoint scale{1.0f, 1.0f};
    };
    // A stored Degree cannot ask for more copies than this.
    static constexpr int kMaxCopies = 10000;

    int GetCategory() const override { return 3; }
    int HasStayOnly() const override { return 0; }
    // A capture loop: every mouse move raises the Degree by 1, wrapping past the largest to 0,
    // and repaints; the left button going up, the right one going down or the capture being lost
    // end it. A quit taken inside stays queued for the loop outside.
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    void Draw(int alpha) override;
    // The Degree (4 bytes), then "Compensate Color" from build 67 on (older files keep the value
    // made at construction).
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    // The copies drawn over a w x h picture at an opacity of 0..255, the last drawn on top.
    std::vector<Copy> PlanCopies(int width, int height, int alpha) const;
    // The opacities of n copies drawn in order with source-alpha blending: each A / n, or with
    // compensation such that each copy ends up contributing 1 / n of the result.
    static std::vector<float> CopyOpacities(int n, float opacity, bool compensate);

    float& Degree() { return m_params.Value(); }
    float GetDegree() const { return m_params.GetValue(); }
    // The slider's top; the preview wraps past it to 0.
    virtual float GetMaxDegree() const = 0;

    int32_t compensateColor = 0;

protected:
    CCopyBlurEffect(int32_t typeId, const CScalarEffectParams::Presets& presets);

    virtual int CopyCount(int width, int height) const = 0;
    virtual void PlaceCopy(int index, int count, int width, int height, Copy& copy) const = 0;

    CScalarEffectParams m_params;
};


#pragma once

// The fill of a graphic object, a decoration or a brush: a plain colour, a colour ramp or a
// picture file, followed by a procedural texture effect. Held by value and copied deeply.
//
// The type alone decides what is rendered; the content (gradient or image) stays attached when
// the type changes, so the last gradient comes back when the type is switched back to it.

#include "paint/TextureEffectRef.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CArchive;
class CFillLayer;
class CFillObject;
class CGradient;
class CTransformedFillLayer;

class CFillStyle {
public:
    enum Type { kColor = 0, kGradient = 1, kImage = 2 };

    CFillStyle();
    CFillStyle(const CFillStyle& other);
    ~CFillStyle();

    CFillStyle& operator=(const CFillStyle& other);
    bool operator==(const CFillStyle& other) const;
    bool operator!=(const CFillStyle& other) const { return !(*this == other); }

    // Type 2 with an image content of exactly that path.
    bool IsImageFile(const std::string& path) const;
    // The content becomes a gradient fill holding a copy of the ramp; the type stays.
    void SetGradient(const CGradient& gradient);
    // The content becomes (or stays) an image fill of that path; an image fill already held by
    // a type-2 fill keeps its crop and adjustments. The type stays.
    void SetImageFile(const std::string& path);
    // Copies the ramp of a gradient content; false (out untouched) without one.
    bool GetGradient(CGradient& out) const;
    bool GetImageFile(std::string& out) const;
    void FreeObjects();

    // Type, colour, the two extra layers and the content, each behind a presence flag, then
    // the texture effect (read from build 61 on). A damaged record fails through the archive's
    // error and leaves the fill as it was.
    void Serialize(CArchive& ar);

    // out = the blend of a and b at t (a at t = 0): colours and ramps are blended, other pairs
    // of different types give a.
    static void Tween(const CFillStyle& a, const CFillStyle& b, CFillStyle& out, float t);

    CFillObject* GetContent() const { return m_content.get(); }
    CFillLayer* GetLayer() const { return m_layer.get(); }
    CTransformedFillLayer* GetTransformedLayer() const { return m_transformedLayer.get(); }

    int type = kColor;
    DWORD color = 0xffaf8f00;
    CTextureEffectRef textureEffect;

private:
    void Swap(CFillStyle& other);
    // The first ramp of the gradient content (made when there is none), the second ramp kept.
    void SetRamp(const CGradient& gradient);

    std::unique_ptr<CFillLayer> m_layer;
    std::unique_ptr<CTransformedFillLayer> m_transformedLayer;
    std::unique_ptr<CFillObject> m_content;
};

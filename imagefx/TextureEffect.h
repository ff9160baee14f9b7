#pragma once

// A procedural texture effect: after a fill has been rendered, the fill's effect runs over its
// pixels and lightens or darkens the colour channels with a computed pattern. Each effect is
// registered by name (see CTextureEffectRegistry) and carries its own parameters and stream
// layout. Apply also runs on painter-filter preview threads, so it must only touch the image and
// the effect's own parameters.

#include <memory>

class CArchive;
class CArgbImage;
class CTextureSetupPage;
class CWnd;

class CTextureEffect {
public:
    CTextureEffect() = default;
    virtual ~CTextureEffect() = default;
    CTextureEffect(const CTextureEffect&) = delete;
    CTextureEffect& operator=(const CTextureEffect&) = delete;

    // Stores or loads the parameters in the texture's own layout.
    virtual void Serialize(CArchive& ar) = 0;
    // Copies the parameters of another effect of the same class.
    virtual void CopyFrom(const CTextureEffect& other) = 0;
    // True when the other effect is of the same class with the same parameters.
    virtual bool IsEqual(const CTextureEffect& other) const = 0;
    // Processes the image's pixels in place.
    virtual void Apply(CArgbImage& image) = 0;
    // The texture's setup page as a visible child of parent, showing this effect's parameters.
    // A texture without a page of its own gets the empty "NoEffect" page.
    virtual std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent);
};

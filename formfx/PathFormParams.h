#pragma once

// The key-framed values of "PathForm": the position along the path and the path's nodes.

#include "formfx/EffectParams.h"
#include "formfx/PathFormKey.h"

class CPathFormParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_key.typeId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CPathFormParams>(); }
    void Copy(const CEffectParams& other) override;
    // Node count, every point, handle and flag, the position and the type exactly equal.
    int IsEqual(const CEffectParams& other) const override;
    // The position always; the nodes only between keys of one node count, point by point.
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Position, node count, then the node records. A count that is negative or does not fit in
    // the bytes left fails the read and leaves the key as it was.
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override;

    CPathFormKey& Key() { return m_key; }
    const CPathFormKey& Key() const { return m_key; }

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CPathFormParams>(); }

private:
    CPathFormKey m_key;
};

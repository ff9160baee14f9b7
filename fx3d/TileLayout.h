#pragma once

// What "Tile" and "Tile Transition" share: the key-framed Degree, the way the tiles take their
// turn, and the number of tiles across and down. Both effects carry it, so that one settings
// page serves both.

#include "formfx/ScalarEffectParams.h"

#include <cstdint>
#include <functional>
#include <memory>

class CArchive;

class CTileLayout {
public:
    static constexpr int32_t kMinBlocks = 1;
    static constexpr int32_t kMaxBlocks = 10;

    explicit CTileLayout(int32_t typeId);
    virtual ~CTileLayout() = default;

    // A new key value: the Degree in percent, 4 when new, compared exactly, stored with its id,
    // none before and after the effect and whole when fully applied.
    static std::unique_ptr<CEffectParams> CreateParams(int32_t typeId);

    float& Degree() { return m_params.Value(); }
    float GetDegree() const { return m_params.GetValue(); }
    CScalarEffectParams& Params() { return m_params; }
    // One more percent while below 100, then back to 0.
    void StepDegree();
    // Style, tiles across and down (int32 each), then whatever `middle` stores, then the key
    // value; on load nothing changes until all is read, and counts from a damaged file are kept
    // within 1 .. 10.
    void SerializeLayout(CArchive& ar, const std::function<void(CArchive&)>& middle = nullptr);

    int32_t style = 0;
    int32_t columns = 1; // "Horizon Block Count"
    int32_t rows = 3;    // "Vertical Block Count"

private:
    CScalarEffectParams m_params;
};

#pragma once

// "Wipe" (id 101): hides the object in the order of an 8-bit wipe mask as the key-framed Degree
// runs from 0 to 100. The mask is random soft-edged blocks or a gradient (line, circle, arc or a
// clock sweep); Edge widens the soft rim. The mask is built for the object's size at the first
// draw and kept until the size changes or the settings change, so a random mask stays the same
// over an animation.

#include "imagefx/PixelEffect.h"
#include "imagefx/WipeTable.h"

#include <vector>

class CWipeFx : public CPixelEffect<CScalarEffectParams> {
public:
    static constexpr int32_t kTypeId = 101;
    static constexpr int kTemplateId = 1340;

    enum Type : int32_t { kRandom = 0, kLine = 1, kCircle = 2, kArc = 3, kClock = 4, kReverseClock = 5 };

    CWipeFx();

    std::string GetName() const override { return "Wipe"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) override;
    // Type, Block Size, Direction, Frequency, Edge, then Degree alone.
    void Serialize(CArchive& ar) override;
    BOOL Prepare(const DWORD* source, const SIZE& size, int reserved) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override;
    std::vector<CSliderField> GetSliderFields() override;

    float& Degree() { return m_params.Value(); }
    float GetDegree() const { return m_params.GetValue(); }

    // The mask is built again at the next draw.
    void FreeMask();
    const std::vector<BYTE>& Mask() const { return m_mask; }
    SIZE MaskSize() const { return m_maskSize; }
    // The random mask's cell side and its blur radius for the current Block Size and Edge.
    int RandomCellSize() const;
    int RandomBlurRadius() const;
    // Per mask value, the factor of the current Degree and Edge (kWipeKeep keeps the pixel).
    WipeTable Table() const;

    int32_t type = kRandom;
    int32_t edge = 0;
    float direction = 45.0f;
    int32_t frequency = 1;
    int32_t blockSize = 1;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    int BlockSizeInUse() const { return blockSize < 1 ? 1 : blockSize; }
    int RandomMargin() const;
    void BuildRandomMask(int w, int h);
    void BuildGradientMask(int w, int h);

    std::vector<BYTE> m_mask;
    SIZE m_maskSize{0, 0};
};

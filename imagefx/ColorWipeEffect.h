#pragma once

// "Color Wipe" (id 3001): wipes the object in the order of a grey-level mask picture from the
// "Wipe" folder as the key-framed Degree runs from 0 to 100; low mask values go first, high ones
// with Reverse. With Replace Color the wiped part shows a fill instead of turning transparent.
// The picture is read again after every edit; without a readable picture the object is copied.

#include "imagefx/PixelEffect.h"
#include "imagefx/WipeTable.h"
#include "geometry/ArgbImage.h"
#include "paint/FillStyle.h"

#include <string>
#include <vector>

class CColorWipeEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 3001;
    static constexpr int kTemplateId = 1418;

    CColorWipeEffect();

    std::string GetName() const override { return "Color Wipe"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) override;
    // Mask, Edge, Reverse, Replace Color, the fill, then the key. A read Mask is looked up by its
    // file name in the "Wipe" folders when its path does not exist.
    void Serialize(CArchive& ar) override;
    // Reads and scales the mask picture when the size changed or an edit dropped it. FALSE when
    // there is no mask to wipe by; an unreadable picture is reported once in the status bar.
    BOOL Prepare(const DWORD* source, const SIZE& size, int reserved) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    // The mask picture (one the project named and no folder holds is named as it was stored) and
    // the picture of an image fill.
    void ListReferencedFiles(ReferencedFiles& out) const override;
    std::vector<CSliderField> GetSliderFields() override
    {
        return {CSliderField::Float(991, 0, 100, Degree()), CSliderField::Float(998, 0, 100, edge)};
    }

    // The mask and the fill picture are made again at the next draw.
    void FreeMask();
    bool HasMask() const { return !m_mask.empty(); }
    const std::vector<BYTE>& Mask() const { return m_mask; }
    // Per mask value, the factor of the current Degree and Edge after Reverse (kWipeKeep keeps).
    WipeTable Table() const;

    // How many times a mask picture was decoded (tests).
    static int DecodeCountForTesting();

    std::string mask;
    float edge = 20.0f;
    int32_t reverse = 1;
    int32_t replaceColor = 0;
    CFillStyle color;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    std::vector<BYTE> m_mask;
    CArgbImage m_fill;
    SIZE m_size{0, 0};
    // The path the record named when no folder held its file (the mask is then ""); a record read
    // again (an undo, another project) sets it anew.
    std::string m_unfoundMask;
};

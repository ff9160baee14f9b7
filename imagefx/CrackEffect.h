#pragma once

// "Crack" (id 3000): the object's image cut into random rectangles by recursive splits, each
// piece flying up to Radius pixels away as the key-framed Progress runs from 0 to 100. The only
// image effect whose output is larger than its input: Radius on the left and top, Radius + 1 on
// the right and bottom, so pieces may leave the object's outline. The pattern is built from the
// clock's second with a generator of its own, so two builds in one second agree.

#include "imagefx/PixelEffect.h"

#include <vector>

// The pieces of one crack pattern and how they are drawn.
class CCrackPattern {
public:
    struct Piece {
        RECT own;        // in output coordinates
        RECT displaced;  // own moved by the piece's random offset
    };

    // Splits the w x h source (placed at radius, radius in the output) depth times and gives each
    // piece a random offset of -radius .. radius - 1 in x and in y.
    void Build(const DWORD* source, int w, int h, int radius, int depth, std::uint32_t seed);
    // Clears the W x H destination and draws every piece moved `distance` pixels towards its
    // displaced place, later pieces over earlier ones.
    void Draw(const DWORD* source, DWORD* destination, int W, int H, int distance) const;

    // In drawing order.
    const std::vector<Piece>& Pieces() const { return m_pieces; }

private:
    template <class Random>
    void Split(const DWORD* source, RECT r, int depth, bool acrossX, Random& random);

    int m_width = 0, m_height = 0, m_radius = 1;
    std::vector<Piece> m_pieces;
};

class CCrackEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 3000;
    static constexpr int kTemplateId = 1417;
    static constexpr int kMaxRadius = 400;

    CCrackEffect() : CScalarPixelEffect(kTypeId, kTemplateId) {}

    std::string GetName() const override { return "Crack"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) override;
    // Radius, Crack Degree, then the key. A stored Radius outside 1..400 is brought into it.
    void Serialize(CArchive& ar) override;
    BOOL Prepare(const DWORD* source, const SIZE& size, int reserved) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    SIZE& GetOutputSize(SIZE& out) const override;
    std::vector<CSliderField> GetSliderFields() override
    {
        return {CSliderField::Float(786, 0, 100, Degree()), CSliderField::Int(759, 1, kMaxRadius, radius),
                CSliderField::Int(794, 2, 32, crackDegree)};
    }

    // The pattern is built again at the next draw.
    void SetDirty() { m_dirty = true; }
    const CCrackPattern& Pattern() const { return m_pattern; }

    int32_t radius = 60;
    int32_t crackDegree = 25;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    int RadiusInUse() const;

    int m_width = 0, m_height = 0;
    CCrackPattern m_pattern;
    bool m_dirty = true;
};

#pragma once

// "Cellular": Worley's cellular texture. The plane is cut into unit cells, each holding feature
// points placed by the shape; a pixel brightens with its distance to the nearest point, so a
// fill shows cells, scales or stones. A cell's points are a pure function of the cell (its own
// generator is seeded from the cell's coordinates), so nothing is stored per cell.

#include "imagefx/TextureEffect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

enum class CellShape : std::int32_t { Random = 0, Square = 1, Hexagonal = 2, Octagonal = 3, Triangular = 4 };

class CCellularTexture : public CTextureEffect {
public:
    static constexpr int kCountTableSize = 8192;
    static constexpr int kMaxCellPoints = 9;
    using CountTable = std::array<std::uint8_t, kCountTableSize>;

    // A cell's feature points: in-cell positions and weights.
    struct CellPoints {
        int count = 0;
        float m[kMaxCellPoints];
        float n[kMaxCellPoints];
        float w[kMaxCellPoints];
    };
    class CellCache;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    bool IsEqual(const CTextureEffect& other) const override;
    void Apply(CArgbImage& image) override;
    std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent) override;

    // The texture's value at (x, y): the weighted distance to the nearest feature point of the
    // cell and its eight neighbours, plus the angle and edge terms. 0 with no point around.
    float Evaluate(float x, float y) const { return Evaluate(x, y, nullptr); }
    // Evaluate summed over the octaves 1, 2, 4, ... up to limit, each divided by its octave.
    float EvaluateOctaves(float x, float y, float limit) const { return EvaluateOctaves(x, y, limit, nullptr); }
    // The feature points of cell (c, d).
    void GetCellPoints(int c, int d, CellPoints& points) const;
    // How many points a "Random" cell has, by 13 random bits: a Poisson count of mean 2.5.
    const CountTable& Counts() const;

    float scale = 4.0f;
    float stretch = 50.0f;
    float direction = 0.0f;
    float turbulence = 10.0f;
    float random = 50.0f;
    float strength = 50.0f;
    // Weights of the angle and the edge terms, in percent; fixed, never stored or shown.
    float angleWeight = 50.0f;
    float edgeWeight = 10.0f;
    std::int32_t shape = static_cast<std::int32_t>(CellShape::Octagonal);

private:
    float Evaluate(float x, float y, CellCache* cache) const;
    float EvaluateOctaves(float x, float y, float limit, CellCache* cache) const;

    // Built at the first evaluation, once even when two threads apply the effect together.
    mutable std::once_flag m_countsOnce;
    mutable std::unique_ptr<CountTable> m_counts;
};

// The count table as the cumulative Poisson distribution of mean 2.5 lays it out (in double
// precision); the entries past P(9), which it leaves unset, hold 9.
CCellularTexture::CountTable BuildCellCountTable();

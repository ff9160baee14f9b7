/*
 * Keeps the key-framed Degree with the tile style and counts, and moves them to and from an
 * archive. A stored layout is read into locals and assigned in one go at the end, so an archive
 * that throws midway leaves the old values in place.
 */
#include "fx3d/TileLayout.h"

#include "fx3d/Mesh3DForm.h"
#include "platform/Archive.h"

#include <algorithm>

namespace {
constexpr float kNewDegree = 4.0f;
}

CTileLayout::CTileLayout(int32_t typeId)
    : m_params(typeId, kNewDegree, CScalarEffectParams::Compare::exact, CScalarEffectParams::Storage::idAndValue,
               CScalarEffectParams::kRising)
{
}

std::unique_ptr<CEffectParams> CTileLayout::CreateParams(int32_t typeId)
{
    return std::make_unique<CScalarEffectParams>(typeId, kNewDegree, CScalarEffectParams::Compare::exact,
                                                 CScalarEffectParams::Storage::idAndValue,
                                                 CScalarEffectParams::kRising);
}

void CTileLayout::StepDegree()
{
    StepPercent(Degree());
}

void CTileLayout::SerializeLayout(CArchive& ar, const std::function<void(CArchive&)>& middle)
{
    if (ar.IsStoring()) {
        ar << style << columns << rows;
        if (middle) middle(ar);
        m_params.Serialize(ar);
        return;
    }
    int32_t s = 0, h = 0, v = 0;
    ar >> s >> h >> v;
    if (middle) middle(ar);
    CScalarEffectParams read = m_params;
    read.Serialize(ar);
    // The style is not clamped: the mesh builders treat an unknown value in their own way, with
    // hidden tiles or flat pictures.
    style = s;
    columns = std::clamp(h, kMinBlocks, kMaxBlocks);
    rows = std::clamp(v, kMinBlocks, kMaxBlocks);
    m_params = read;
}

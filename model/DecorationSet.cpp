/*
 * Edits, copies, blends and stores an owned list of decorations together with one background fill
 * and two textures. The list edits leave current alone, so it keeps its number even when
 * decorations shift under it. CopyFrom and the reading half of Serialize build their decorations
 * aside before replacing the old list, while Tween works in place on a set that already holds a
 * copy of the start.
 */
#include "model/DecorationSet.h"

#include "geometry/FileVersion.h"
#include "media/ImagePaths.h"
#include "model/BrushDecoration.h"
#include "model/EdgeDecoration.h"
#include "model/ShadowDecoration.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <utility>

namespace {

// The smallest stored decoration: the kind word of the set, then kind, softness, show, style
// kind, the style's kind and a fill of five words.
constexpr std::size_t kMinDecorationRecord = 44;

}  // namespace

CDecorationSet::CDecorationSet()
{
    background.type = 0;
    background.color = 0;
}

// Delegating to the default constructor first gives the background its type and colour. The vector
// is taken unchecked, and later methods dereference its entries, so it must hold no null.
CDecorationSet::CDecorationSet(std::vector<std::unique_ptr<CDecoration>> decorations) : CDecorationSet()
{
    m_decorations = std::move(decorations);
}

CDecorationSet::~CDecorationSet() = default;

void CDecorationSet::InsertAt(int index, std::unique_ptr<CDecoration> decoration)
{
    if (!decoration) return;
    // With 3 decorations, index 3 is a plain append, and -1 or 7 becomes 3 as well.
    if (index < 0 || index > GetCount()) index = GetCount();
    m_decorations.insert(m_decorations.begin() + index, std::move(decoration));
}

void CDecorationSet::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) return;
    m_decorations.erase(m_decorations.begin() + index);
}

// Only the owning pointers change places, so a CDecoration* held elsewhere stays valid.
void CDecorationSet::MoveUp(int index)
{
    if (index >= 1 && index < GetCount()) std::swap(m_decorations[index], m_decorations[index - 1]);
}

void CDecorationSet::MoveDown(int index)
{
    if (index >= 0 && index < GetCount() - 1) std::swap(m_decorations[index], m_decorations[index + 1]);
}

// The pointers are borrowed: they dangle once the set drops or replaces a decoration.
void CDecorationSet::GetReversed(std::vector<CDecoration*>& out) const
{
    out.clear();
    for (auto it = m_decorations.rbegin(); it != m_decorations.rend(); ++it) out.push_back(it->get());
}

int CDecorationSet::UsesImageFile(const std::string& path) const
{
    if (background.IsImageFile(path)) return 1;
    for (const auto& d : m_decorations)
        if (d->fill.IsImageFile(path)) return 1;
    return 0;
}

// Appends to out without clearing it, and a picture used by two fills is listed twice.
void CDecorationSet::ListReferencedFiles(ReferencedFiles& out) const
{
    std::string path;
    if (background.GetImageFile(path) && !path.empty()) out.push_back({ReferencedFileKind::FillPicture, path});
    for (const auto& d : m_decorations) {
        if (d->fill.GetImageFile(path) && !path.empty()) out.push_back({ReferencedFileKind::FillPicture, path});
        // A brush keeps its texture names as stored; its engine looks them up in their folders.
        if (const auto* brushed = dynamic_cast<const CBrushDecoration*>(d.get())) {
            const CPaintBrush& brush = brushed->brush;
            if (!brush.shapeTexture.path.empty()) out.push_back({ReferencedFileKind::BrushShapeTexture, brush.shapeTexture.path});
            if (!brush.texture.path.empty()) out.push_back({ReferencedFileKind::MaterialTexture, brush.texture.path});
            if (!brush.tone.path.empty()) out.push_back({ReferencedFileKind::ToneTexture, brush.tone.path});
        }
    }
    const std::string& mask = m_mask.path.empty() ? m_unfoundMask : m_mask.path;
    if (!mask.empty()) out.push_back({ReferencedFileKind::MaskTexture, mask});
    const std::string& material = m_material.path.empty() ? m_unfoundMaterial : m_material.path;
    if (!material.empty()) out.push_back({ReferencedFileKind::MaterialTexture, material});
}

void CDecorationSet::CopyFrom(const CDecorationSet& other)
{
    if (this == &other) return;
    // Cloning into a local list first means that a Clone that throws leaves this set as it was.
    std::vector<std::unique_ptr<CDecoration>> clones;
    clones.reserve(other.m_decorations.size());
    for (const auto& d : other.m_decorations) clones.push_back(d->Clone());
    m_decorations = std::move(clones);
    current = other.current;
    background = other.background;
    mode = other.mode;
}

void CDecorationSet::Tween(const CDecorationSet& start, const CDecorationSet& end, float t)
{
    CFillStyle blended;
    CFillStyle::Tween(start.background, end.background, blended, t);
    background = blended;

    std::vector<const CDecoration*> s, e;
    for (const auto& d : start.m_decorations) s.push_back(d.get());
    for (const auto& d : end.m_decorations) e.push_back(d.get());

    // One decoration present on one side only is bridged by a faded copy of it on the other.
    std::unique_ptr<CDecoration> extra;
    // Adding to the shorter side keeps the unsigned sizes from wrapping below zero. The longer
    // side then holds at least one entry, so back() is valid.
    const bool startShorter = s.size() + 1 == e.size();
    const bool endShorter = e.size() + 1 == s.size();
    if (startShorter || endShorter) {
        // With 2 decorations at the start and 3 at the end, the third end decoration is cloned and
        // faded to serve as the start's third. Edges and shadows fade by a length of 0, other
        // kinds by clearing the colour's top byte: 0x80112233 becomes 0x00112233.
        extra = (startShorter ? e.back() : s.back())->Clone();
        if (auto* edge = dynamic_cast<CEdgeDecoration*>(extra.get()))
            edge->length = 0.0f;
        else if (auto* shadow = dynamic_cast<CShadowDecoration*>(extra.get()))
            shadow->length = 0.0f;
        else
            extra->fill.color &= 0x00ffffff;
        if (startShorter) {
            s.push_back(extra.get());
            // This set is a copy of the shorter start, so it needs a slot of its own for the
            // blended result. Every such call appends one, hence the need for a fresh copy each
            // time.
            m_decorations.push_back(extra->Clone());
        } else {
            e.push_back(extra.get());
        }
    }
    if (s.size() != e.size()) return;
    const std::size_t n = std::min(s.size(), m_decorations.size());
    for (std::size_t i = 0; i < n; ++i) m_decorations[i]->Tween(*s[i], *e[i], t);
}

void CDecorationSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_decorations.size());
        for (const auto& d : m_decorations) {
            ar << d->kind;
            d->Serialize(ar);
        }
        background.Serialize(ar);
        ar << mode;
        m_mask.Serialize(ar);
        m_material.Serialize(ar);
        return;
    }
    // Passing the smallest record size bounds the count by the bytes left, so a damaged count
    // cannot drive the reserve below.
    const std::size_t n = ar.ReadInt32Count(kMinDecorationRecord);
    std::vector<std::unique_ptr<CDecoration>> decorations;
    decorations.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t kind = 0;
        ar >> kind;
        decorations.push_back(ReadDecoration(ar, kind));
    }
    CFillStyle readBackground = background;
    readBackground.Serialize(ar);
    std::int32_t readMode = mode;
    // Records from before build 44 have no mode word; reading one would eat into the mask's
    // record, so the set keeps its present mode.
    if (GetFileBuild() >= kDecorationModeBuild) ar >> readMode;
    CTextureRef mask = m_mask, material = m_material;
    mask.Serialize(ar);
    material.Serialize(ar);
    // A stored path may name a file that has moved; only its last component is looked up in the
    // program's folders.
    const std::string storedMask = mask.path, storedMaterial = material.path;
    mask.path = ResolveDataPath(mask.path, "\\Mask\\");
    material.path = ResolveDataPath(material.path, "\\Material\\");

    // Nothing above has changed a member, so a read that throws leaves the set whole; members may
    // be assigned only from here on.
    m_decorations = std::move(decorations);
    background = std::move(readBackground);
    mode = readMode;
    m_mask = std::move(mask);
    m_material = std::move(material);
    m_unfoundMask = m_mask.path.empty() ? storedMask : std::string();
    m_unfoundMaterial = m_material.path.empty() ? storedMaterial : std::string();
}

#pragma once

// The decorations of a graphic object in list order, with a background fill, an anti-alias mode
// and the mask and material textures. The set owns its decorations.

#include "model/Decoration.h"
#include "model/ReferencedFile.h"
#include "model/TextureRef.h"
#include "paint/FillStyle.h"

#include <memory>
#include <string>
#include <vector>

class CArchive;

class CDecorationSet {
public:
    // 0 "Small Text Process", 1 "Normal Anti-Alias", 2 "Sharp", 3 "Smooth".
    enum Mode { kSmallText = 0, kNormalAntiAlias = 1, kSharp = 2, kSmooth = 3 };

    // Empty, a transparent colour background, mode 3, no decoration selected.
    CDecorationSet();
    // Built around existing decorations, which it owns from now on.
    explicit CDecorationSet(std::vector<std::unique_ptr<CDecoration>> decorations);
    ~CDecorationSet();
    CDecorationSet(const CDecorationSet&) = delete;
    CDecorationSet& operator=(const CDecorationSet&) = delete;

    int GetCount() const { return static_cast<int>(m_decorations.size()); }
    CDecoration* GetAt(int index) const { return m_decorations[index].get(); }

    void DeleteAll() { m_decorations.clear(); }
    // An index outside 0..count is taken as count (append).
    void InsertAt(int index, std::unique_ptr<CDecoration> decoration);
    void Add(std::unique_ptr<CDecoration> decoration) { InsertAt(GetCount(), std::move(decoration)); }
    // Destroys the decoration at index; an index outside the list does nothing.
    void RemoveAt(int index);
    // Exchanges the decoration with the one before (after) it; nothing at the ends.
    void MoveUp(int index);
    void MoveDown(int index);

    CTextureRef& GetMaskRef() { return m_mask; }
    CTextureRef& GetMaterialRef() { return m_material; }
    const CTextureRef& GetMaskRef() const { return m_mask; }
    const CTextureRef& GetMaterialRef() const { return m_material; }

    // The decorations in reverse list order, as the renderer walks them.
    void GetReversed(std::vector<CDecoration*>& out) const;
    // Nonzero when the background or a decoration's fill is an image fill of that file.
    int UsesImageFile(const std::string& path) const;
    // The pictures of the image fills, the background's first, with the textures of the brush
    // decorations; then the mask and material textures, a texture the project named and no
    // folder holds by its stored name.
    void ListReferencedFiles(ReferencedFiles& out) const;

    // Clones of the other set's decorations, its current index, background and mode; the mask
    // and material stay this set's own.
    void CopyFrom(const CDecorationSet& other);
    // This set (a copy of the start set) between start and end: the background blends, and the
    // decorations blend pairwise when the counts agree or differ by one, in which case the
    // missing decoration fades in or out. Counts further apart leave the decorations alone.
    void Tween(const CDecorationSet& start, const CDecorationSet& end, float t);

    // Count, each decoration's kind and record, background, mode (from build 44), mask, material.
    // A read fails on a count beyond the bytes left, a decoration kind outside 0..5 or a style
    // kind outside 0..7 and leaves the set as it was; the texture paths read are resolved in the
    // "Mask" and "Material" folders.
    void Serialize(CArchive& ar);

    CFillStyle background;
    std::int32_t mode = kSmooth;
    std::int32_t current = -1;  // the decoration selected in the editor

private:
    std::vector<std::unique_ptr<CDecoration>> m_decorations;
    CTextureRef m_mask;
    CTextureRef m_material;
    // The paths the record named when no folder held their files (the textures' paths are then
    // ""), kept only so that the file can be told of; a record read again sets them anew.
    std::string m_unfoundMask;
    std::string m_unfoundMaterial;
};

constexpr int kDecorationModeBuild = 44;

#pragma once

// "Morpher" (id 2): the object's picture morphed into a second picture read from a file. Lines
// drawn over both pictures in the panel say which places correspond; at a progress p both
// pictures are warped onto the lines blended at t = 1 - p / 100 and the destination is drawn over
// the source with opacity t. With "Warp" only the source is warped.

#include "formfx/FeatureLineEditor.h"
#include "formfx/FormEffectWithDialog.h"
#include "formfx/MeshFormEffect.h"
#include "formfx/MorpherDlg.h"
#include "formfx/MorpherKey.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLTexture.h"

#include <memory>
#include <string>

class CMesh2D;

class CMorpher : public CFormEffectWithDialog<CMeshFormEffect, CMorpherDlg> {
public:
    CMorpher();
    ~CMorpher() override;

    std::string GetName() const override { return "Morpher"; }
    int GetCategory() const override { return 1; }
    void SetRect(const RECT& rect) override;
    int OnSetCursor(CWnd*, const POINT&) override { return 0; }
    void DrawEditOverlay() override;
    void Draw(int alpha) override;
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_key; }
    void SetSourceImage(CArgbImage* image) override;
    void SourceImageReplaced(CArgbImage* image) override;
    std::unique_ptr<CMesh> CreateMesh() override { return nullptr; }
    void ListReferencedFiles(ReferencedFiles& out) const override;
    // Before the first draw there is no mesh: the texture rectangle under the transform.
    RECT& GetBounds(RECT& out, const CObjectTransform& transform) override;
    void OnGridChanged() override { Refresh(); }

    void Refresh();
    void SetDestinationPath(const std::string& path, bool fromPanel = false);
    const std::string& GetDestinationPath() const { return m_path; }
    // The destination picture at the source picture's size, or null. Failures are reported in
    // a box when the panel asked, else once per path in the status bar; the path is cleared.
    std::unique_ptr<CArgbImage> LoadDestinationImage(bool fromPanel);
    HBITMAP GetSourceBitmap();
    HBITMAP GetDestinationBitmap();
    SIZE GetBitmapSize() const;
    void DeleteSelectedBoth();
    void CopySelectedPoints(int toDestination);
    std::unique_ptr<CMesh2D> BuildMorphMesh(const CFeatureLineEditor& lines, float t) const;

    CMorpherKey& Key() { return m_key; }
    CFeatureLineEditor& SourceLines() { return m_source; }
    CFeatureLineEditor& DestinationLines() { return m_destination; }
    CLinePointRefArray& Selection() { return m_selection; }
    int32_t GetWarpOnly() const { return m_warpOnly; }
    void SetWarpOnly(int32_t warp) { m_warpOnly = warp; }
    const CGLTexture* GetDestinationTexture() const { return m_destTexture.get(); }
    int32_t GetDestinationContext() const { return m_destContext; }
    CFeatureLineListener& GetListener() { return m_listener; }

private:
    class Listener : public CFeatureLineListener {
    public:
        explicit Listener(CMorpher& owner) : m_owner(owner) {}
        void OnHoverPoint() override;
        void OnDeleteSelection() override;
        void OnPointInserted(CFeatureLineEditor& editor, const CFeatureLineHit& hit) override;
        void OnLineGrown(CFeatureLineEditor& editor) override;
        void OnRedraw() override { m_owner.Refresh(); }

    private:
        CMorpher& m_owner;
    };

    CFeatureLineEditor& OtherSet(const CFeatureLineEditor& edited)
    {
        return &edited == &m_source ? m_destination : m_source;
    }
    void MakeDestinationTexture(bool fromPanel);
    void DeleteBitmaps();
    CMorpherDlg* Panel() const;
    // The picture named by path could not be read: a box now when the user chose it on the panel,
    // else once the draw is over.
    void ReportLoadFailure(const std::string& path, bool fromPanel);

    Listener m_listener{*this};
    CLinePointRefArray m_selection;
    CMorpherKey m_key;
    std::string m_path;
    CFeatureLineEditor m_source;
    CFeatureLineEditor m_destination;
    std::unique_ptr<CGLTexture> m_destTexture;
    int32_t m_destContext = 0;
    int32_t m_warpOnly = 0;
    HBITMAP m_sourceBitmap = nullptr;
    HBITMAP m_destBitmap = nullptr;
    RECT m_previousRect{};
};

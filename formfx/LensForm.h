#pragma once

// "Lens Form" (id 4): elliptical lenses placed on the object. Each lens is a rectangle in scene
// coordinates dragged on the canvas; its inscribed ellipse pushes the picture outward (enlarge)
// or pulls it inward (shrink). The lenses deform a fixed 25 x 25 lattice each time the mesh is
// built. The key value is the list of lenses, so their rectangles animate between keys.

#include "formfx/EffectParams.h"
#include "formfx/EffectSettingsDlg.h"
#include "formfx/MeshFormEffect.h"
#include "geometry/AffineMatrix.h"
#include "geometry/FRect.h"

#include <functional>
#include <vector>

class CLensRect {
public:
    enum Kind : int32_t { kEnlarge = 0, kShrink = 1 };
    enum Zone : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3, kInside = 4, kOutside = 5 };

    CLensRect() { m_view.SetIdentity(); }
    virtual ~CLensRect() = default;
    CLensRect(const CLensRect&) = default;
    CLensRect& operator=(const CLensRect&) = default;

    // The corner boxes first (each inflated by the handle size in view pixels), then inside.
    int HitTest(const POINT& p) const;
    // The sizing cursors on corners, the move cursor inside: 1; elsewhere the arrow and 0.
    virtual int OnSetCursor(CWnd* canvas, const POINT& p);
    // Canvas-window pixels to scene coordinates.
    void SetViewMatrix(const CAffineMatrix& m) { m_view = m; }
    // The drag of a corner, the whole lens, or (create) the right and bottom edges from the
    // pressed point; the rectangle is normalised after every move and the callback runs.
    void Track(UINT flags, CWnd* canvas, int x, int y, int create, const std::function<void()>& changed);
    // Applies one mouse position during a drag of the zone.
    void DragTo(int zone, const POINT& q, const POINT& previous);
    void Normalize();
    void Draw(DWORD colour) const;

    CFRect rect;
    int32_t handleSize = 4;
    int32_t kind = kEnlarge;

private:
    POINT Corner(int index) const;
    POINT MapMouse(int x, int y) const;

    CAffineMatrix m_view;
};

// Pushes (enlarge) or pulls (shrink) the points inside the ellipse of the rectangle.
void ApplyLens(std::vector<CFPoint>& points, const CFRect& rect, int kind);

// The key value: the lenses in creation order.
class CLensList : public CEffectParams {
public:
    int32_t GetType() const override { return 4; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CLensList>(); }
    void Copy(const CEffectParams& other) override;
    // Same length and every rectangle exactly equal; kinds are not compared.
    int IsEqual(const CEffectParams& other) const override;
    // a's length; lenses paired by index over the common prefix, a's rectangles beyond it.
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // The count, then per lens left, right, top, bottom and kind.
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override { return kind; }

    std::vector<CLensRect> lenses;
};

class CLensForm : public CMeshFormEffect {
public:
    static constexpr int32_t kLatticeCount = 25;

    CLensForm();
    ~CLensForm() override;

    int32_t GetType() const override { return 4; }
    std::string GetName() const override { return "Lens Form"; }
    void SetRect(const RECT& rect) override;
    // Resizes or moves the lens under the press, else creates one; 1.
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    // The lens zones' cursors; cursor 245 (create a lens) elsewhere.
    int OnSetCursor(CWnd* canvas, const POINT& point) override;
    // Every lens: red when selected, green otherwise.
    void DrawEditOverlay() override;
    // The lattice, then the lens list.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_lenses; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override;
    // The lattice deformed by every lens in scene space, as a patch mesh.
    std::unique_ptr<CMesh> CreateMesh() override;
    void OnGridChanged() override { SetDirty(1); }
    void SetGridSize(float) override {}
    void EnsureGridCount(int32_t, int32_t) override {}

    CLensList& Lenses() { return m_lenses; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int index) { m_selected = index; }
    bool HasValidSelection() const { return m_selected >= 0 && m_selected < static_cast<int>(m_lenses.lenses.size()); }
    // The lattice deformed by the lenses (local coordinates).
    std::vector<CFPoint> DeformedLattice() const;

private:
    void Changed() const
    {
        if (m_changeCallback) m_changeCallback();
    }

    CLensList m_lenses;
    int m_selected = -1;
};

// Lens Form's panel (template 1153): the kind of new lenses, and deleting lenses.
class CLensFormPanel : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1153;
    enum : int { kEnlarge = 653, kShrink = 659, kDeleteSelected = 670, kDeleteAll = 675 };

    CLensFormPanel() : CEffectSettingsDlg(kTemplateId) {}
    void UpdateFromEffect() override;
    void OnKind();
    void OnDeleteSelected();
    void OnDeleteAll();

    int m_kind = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CLensForm* Effect() const;
};

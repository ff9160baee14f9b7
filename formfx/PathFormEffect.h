#pragma once

// "PathForm" (id 20000): the object's image laid as a band, as high as the image, along a Bezier
// path that the user edits on the canvas. When the path is longer than the image is wide the
// key-framed Position slides the image from the path's start to its end; on a closed path it
// wraps around the start. The key holds the path too, so the path animates between keys.

#include "formfx/FormEffect.h"
#include "formfx/PathFormParams.h"

#include <memory>

class CEditablePath;
class CMesh2D;

// The path tools' modes: the edit modes of the editable path.
enum PathFormToolMode : int {
    kPathToolModify = 1,
    kPathToolInsert = 2,
    kPathToolTotal = 3,
};

// The settings page lives with the option-list control above this folder; it installs its
// maker here when the program starts. Without one the effect has no page.
using PathFormDialogFactory = std::unique_ptr<CEffectSettingsDlg> (*)();
void SetPathFormDialogFactory(PathFormDialogFactory factory);

class CPathFormEffect : public CFormEffect {
public:
    static constexpr int32_t kTypeId = 20000;
    // Cursors over the path: a node, a handle, a segment that takes a new node.
    static constexpr UINT kNodeCursor = 122;
    static constexpr UINT kHandleCursor = 120;
    static constexpr UINT kInsertCursor = 180;

    CPathFormEffect();
    ~CPathFormEffect() override;

    int32_t GetType() const override { return kTypeId; }
    std::string GetName() const override { return "PathForm"; }
    int GetCategory() const override { return 1; }
    int HasStayOnly() const override { return 0; }
    // A path of at most one node gets a straight one along the middle of the rectangle, so a new
    // effect shows the image undeformed; a rectangle without width seeds nothing yet.
    void SetRect(const RECT& rect) override;
    // Edits the path with the mouse in the path's own drag loop, then writes it back to the key.
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    int OnSetCursor(CWnd* canvas, const POINT& point) override;
    void DrawEditOverlay() override;
    void Draw(int alpha) override { DrawStandard2D(alpha, false); }
    // Closed, tool mode, full fill, then the key.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override;
    std::unique_ptr<CMesh> CreateMesh() override;

    CPathFormParams& Params() { return m_params; }
    // The key's nodes as a control polygon: 3m + 1 points for the m segments of the path.
    std::unique_ptr<CFPoint[]> ControlPolygon(int& count) const;
    // The share of the path the image covers, as the last mesh build found it: start, end,
    // whether it wraps around the start, and the image's share F on the part after start.
    struct Coverage {
        float start = 0.0f, end = 1.0f, share = 1.0f;
        bool whole = true, wrapped = false;
    };
    const Coverage& GetCoverage() const { return m_coverage; }

    // Makes the editable path on first use; the overlay, cursor and drag all work on it.
    CEditablePath& EnsurePath();
    CEditablePath* GetEditablePath() const { return m_path.get(); }
    // The path takes the key's nodes mapped onto the canvas, unless a drag is running.
    void LoadPathFromKey();

    int m_closed = 0;
    int m_fullFill = 0;
    int m_toolMode = kPathToolModify;

private:
    std::unique_ptr<CMesh2D> BuildStrip(const CFPoint* points, int count, float uMin, float uMax) const;

    std::unique_ptr<CEditablePath> m_path;
    CPathFormParams m_params;
    int m_editing = 0;
    CObjectTransform m_lastTransform;
    Coverage m_coverage;
};

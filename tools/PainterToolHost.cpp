/*
 * Binds the painter tools to the live scene. A press is resolved to the painter picked for
 * editing, and a stroke object then carries that painter's pixels, selection mask, coordinate
 * mapping and two undo commands until it is destroyed. The tools work through the abstract stroke
 * and host, so they never touch the scene's objects here directly. One pointer in this unit may
 * put another host in force; while it is null, a single static scene host answers.
 */
#include "tools/PainterToolHost.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/MaskImage.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/PaintComand.h"
#include "paint/Painter.h"
#include "platform/Tablet.h"
#include "platform/WinUser.h"
#include "tools/GraphHandles.h"

#include <algorithm>

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A stroke into a painter of the scene. The "after" command is made before the "before" one and
// destroyed after it: that order records the undo pair.
class CScenePainterStroke : public CPainterStroke {
public:
    CScenePainterStroke(CPainter& painter, bool line)
        : m_painter(painter),
          m_after(std::make_unique<CPaintComand>(&painter, 0, line ? 1 : 0)),
          m_before(std::make_unique<CPaintComand>(&painter, 1, line ? 1 : 0))
    {
        // Has to run before the first GetPaintMask, which hands out whatever mask the painter
        // holds at that moment.
        painter.BuildSelectionMask();
    }
    ~CScenePainterStroke() override
    {
        // A stroke that changed no pixel (an eraser over pixels already clear, a brush where the
        // selection lets nothing through) is no undo step.
        if (m_before->ImageUnchanged()) {
            // Both commands are discarded while still alive, because the resets below are what
            // records the pair.
            m_before->Discard();
            m_after->Discard();
        }
        m_before.reset();
        m_after.reset();
    }

    CArgbImage* GetPaintImage() override { return m_painter.GetImage(); }
    const BYTE* GetPaintMask() override
    {
        // A painter without a selection mask gives a null pointer, not an empty mask.
        const CMaskImage* mask = m_painter.GetSelectionMask();
        return mask ? mask->bits : nullptr;
    }
    CFPoint CanvasToObject(const CFPoint& p) override
    {
        // Two steps: the inverse view transform takes the canvas point to the scene, then the
        // painter takes it to its own pixels.
        CAffineMatrix inverse;
        GetViewTransform().GetInverseMatrix(inverse);
        return m_painter.SceneToLocal(inverse.MapPointValue(p));
    }
    void ReportBefore(const RECT& r) override { m_before->AddRect(r); }
    void ReportAfter(const RECT& r) override { m_after->AddRect(r); }
    RECT RestoreBefore() override { return m_before->RestoreTiles(); }
    void SetTextureRect(const RECT& r) override
    {
        // Several segments may change the image before the canvas uploads it again: the upload
        // must cover all of them.
        const RECT pending = m_painter.GetTextureRect();
        // An empty rectangle must not enter the union: {0,0,0,0} joined with {50,50,60,60} would
        // upload everything from the origin to 60,60.
        if (IsEmpty(pending) || IsEmpty(r)) {
            m_painter.SetTextureRect(IsEmpty(r) ? pending : r);
            return;
        }
        m_painter.SetTextureRect(RECT{std::min(pending.left, r.left), std::min(pending.top, r.top),
                                      std::max(pending.right, r.right), std::max(pending.bottom, r.bottom)});
    }
    void MarkChanged() override { m_painter.SetDirty(1); }
    void Invalidate() override
    {
        m_painter.Invalidate(1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }

private:
    CPainter& m_painter;
    // Members are built in declaration order, so m_after has to stay above m_before whatever the
    // initialiser list says.
    std::unique_ptr<CPaintComand> m_after;
    std::unique_ptr<CPaintComand> m_before;
};

class CScenePainterHost : public CPainterToolHost {
public:
    std::unique_ptr<CPainterStroke> BeginPainterStroke(POINT canvasPoint, bool line) override
    {
        // The cast also gives null for a picked object that is not a painter, so callers must test
        // the result before painting.
        auto* painter = dynamic_cast<CPainter*>(PickObjectForEdit(CPoint(canvasPoint.x, canvasPoint.y), TRUE));
        if (!painter || !painter->GetImage() || !painter->GetImage()->pixels) return nullptr;
        return std::make_unique<CScenePainterStroke>(*painter, line);
    }
    CWnd* GetCanvas() override { return GetCanvasWnd(); }
    void RedrawCanvas() override { RedrawCanvasCallback(); }
    void ShowStatus(const std::string& text) override { SetStatusText(text); }
    bool WaitTabletPacket(int timeoutMs, float& pressure) override
    {
        // On failure `pressure` is left as the caller set it; a packet's value is limited to 0 to
        // 1.
        CTablet* tablet = GetScene().GetTablet();
        CTabletSample sample;
        if (!tablet || !tablet->WaitPacket(sample, timeoutMs)) return false;
        pressure = std::clamp(sample.pressure, 0.0f, 1.0f);
        return true;
    }
    void UpdateBrushCursor(POINT) override { GetScene().UpdateBrushCursor(1); }
};

CPainterToolHost* g_host = nullptr;

}  // namespace

bool EndsStroke(UINT m)
{
    return m == WM_LBUTTONUP || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP;
}

void SetPainterToolHost(CPainterToolHost* host)
{
    // The pointer is kept, not owned: the host must outlive its use here or be taken out with
    // null.
    g_host = host;
}

CPainterToolHost* GetPainterToolHost()
{
    static CScenePainterHost sceneHost;
    return g_host ? g_host : &sceneHost;
}

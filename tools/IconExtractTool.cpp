/*
 * Places the icon selected on the options page on the canvas as a new painter object. A press
 * tracks a rubber band, whose top-left corner alone decides the position; the size comes from the
 * icon. The image then passes to a painter, and the finished painter to AddCreatedObject.
 */
#include "tools/IconExtractTool.h"

#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/StatusProgress.h"
#include "geometry/ViewTransform.h"
#include "paint/Painter.h"
#include "platform/MessageBox.h"
#include "tools/CanvasRubberBand.h"
#include "tools/IconExtractDlg.h"
#include "tools/ShapeDrag.h"

#include <algorithm>
#include <memory>

CIconExtractTool::CIconExtractTool()
    : CNamedTool(kId, "IE", "Icon Extract Tool", "Extract Icon from EXE or DLL file, Draw icon on the Canvas")
{
}

void CIconExtractTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CIconExtractTool::CreateOptionsPanel()
{
    return MountOptionsPage(std::make_unique<CIconExtractDlg>());
}

BOOL CIconExtractTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(155);
}

void CIconExtractTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    RECT band{};
    TrackCanvasRubberBand(band, 0, *point);
    // The band may be dragged in any direction, so its corners are put in order before the
    // top-left is used.
    const RECT normal{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
                      std::max(band.top, band.bottom)};
    RECT bounds = GetViewTransform().ViewToSceneRect(normal);
    bounds.left -= 8;
    bounds.top -= 8;
    auto* page = dynamic_cast<CIconExtractDlg*>(GetOptionsPanel());
    std::unique_ptr<CArgbImage> image = page ? page->GetSelectedIconImage() : nullptr;
    if (!image) {
        // The band goes from the canvas before the box comes up, not after it is answered.
        RedrawCanvas();
        AfxMessageBox("There is not Icon");
        return;
    }
    const int w = image->Width(), h = image->Height();
    // With the band's scene corner at (100, 60), the shift by 8 puts a 32 by 32 icon at 92, 52,
    // 124, 84. This is set before SetImage takes the image over.
    image->rect = RECT{bounds.left, bounds.top, bounds.left + w, bounds.top + h};
    auto painter = std::make_unique<CPainter>();
    painter->SetImage(std::move(image));
    SetStatusProgressRange(2, "Create objects!");
    SetStatusProgressPos(1);
    if (!painter->OnAfterLoad()) {
        // The progress display is ended on this path too; the painter is destroyed on return and
        // never reaches the scene.
        EndStatusProgress();
        return;
    }
    EndStatusProgress();
    AddCreatedObject(std::move(painter));
}

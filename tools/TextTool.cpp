/*
 * A drag on the canvas passes through here on its way to becoming a text object. The style comes
 * from the mounted page, or from the saved favourite attributes when there is no page; it is
 * scaled to the rectangle if the flag asks for it, written back to the page and used to build the
 * object. The scaling lays the text out once in a throwaway object, measures it and applies the
 * ratio to the font. The flag is read from the profile at construction, copied to and from the
 * page, and written back at destruction.
 */
#include "tools/TextTool.h"

#include "geometry/TextModel.h"
#include "geometry/TextStyle.h"
#include "geometry/ViewTransform.h"
#include "model/DecorationSet.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "platform/Profile.h"
#include "tools/CanvasRubberBand.h"
#include "tools/GraphHandles.h"
#include "tools/RectTool.h"
#include "tools/ShapeDrag.h"
#include "tools/TextPage.h"
#include "tools/TrackHelpers.h"

#include <algorithm>
#include <memory>

namespace {

// Fonts below this size get the small-text decoration mode.
constexpr int kSmallTextSize = 48;

// The size that stretches `extent` (spacing included) to `target`, at least 4.
int FittedSize(int target, int extent, int spacing, int size)
{
    // Spacing does not grow with the font, so it is taken out of both sides of the ratio. With
    // target 408, extent 208, spacing 8 and size 40, the result is 400 * 40 / 200 = 80.
    int d = extent - spacing;
    if (d == 0) d = 1;
    return std::max(4, (target - spacing) * size / d);
}

}  // namespace

void FitTextFont(CTextStyle& style, const TextFit& fit)
{
    // There is one gap fewer than there are glyphs or lines: five glyphs with a letter spacing of
    // 2 carry 8 units of spacing.
    const int ls = static_cast<int>(style.letterSpacing), ks = static_cast<int>(style.lineSpacing);
    const int a = (fit.maxLineLength - 1) * ls;
    const int b = (fit.lineCount - 1) * ks;
    // Vertical text runs down the rectangle, so the font width is fitted to its height and the
    // font height to its width.
    if (style.orientation == static_cast<int>(TextOrientation::Vertical)) {
        style.font.width = FittedSize(fit.rectHeight, fit.modelHeight, a, style.font.width);
        style.font.height = FittedSize(fit.rectWidth, fit.modelWidth, b, style.font.height);
    } else {
        style.font.width = FittedSize(fit.rectWidth, fit.modelWidth, a, style.font.width);
        style.font.height = FittedSize(fit.rectHeight, fit.modelHeight, b, style.font.height);
    }
}

void FitTextFontToRect(CTextStyle& style, int rectWidth, int rectHeight)
{
    // The probe is laid out at the style's present font size, and the ratio is taken from that, so
    // the style must be changed only after measuring.
    CTextObject probe;
    probe.BuildModel(style);
    CTextModel* model = probe.GetModel();
    if (!model) return;
    const RECT b = model->GetBounds();
    TextFit fit;
    fit.maxLineLength = model->GetMaxLineLength();
    fit.lineCount = model->GetLineCount();
    fit.modelWidth = b.right - b.left;
    fit.modelHeight = b.bottom - b.top;
    fit.rectWidth = rectWidth;
    fit.rectHeight = rectHeight;
    FitTextFont(style, fit);
}

CTextTool::CTextTool()
    : CNamedTool(kId, "TEXT", "Create Text Object", "Create text object"),
      m_recalcFontSize(GetAppProfile().GetProfileInt("Text Tool", "Recaclulate Font Size", 0))
{
}

CTextTool::~CTextTool()
{
    // The key must match the constructor's letter for letter, or the next start falls back to 0.
    GetAppProfile().WriteProfileInt("Text Tool", "Recaclulate Font Size", m_recalcFontSize);
}

void CTextTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CTextTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CTextPage>();
    // Ownership moves into the mount call, which destroys the page if it fails, so this pointer
    // may be used only when the mount returned non-null.
    CTextPage* shown = page.get();
    page->m_recalcFontSize = m_recalcFontSize;
    CWnd* mounted = MountOptionsPage(std::move(page));
    // A selected text shows its own style.
    if (mounted) shown->UpdateFromObject(GetScene().GetCurrentObject());
    return mounted;
}

void CTextTool::OnOptionsChanged(CGraphObj*)
{
    if (auto* page = dynamic_cast<CTextPage*>(GetOptionsPanel())) m_recalcFontSize = page->GetRecalcFontSize();
}

void CTextTool::OnLButtonDown(UINT flags, CPoint* point)
{
    RECT band{};
    TrackCanvasRubberBand(band, static_cast<int>(flags), *point);
    // Normalized again after the conversion, because the width test, the fit and the placement
    // below all count on left and top being the smaller edges.
    const RECT r = NormalizedRect(GetViewTransform().ViewToSceneRect(NormalizedRect(band)));
    if (r.right - r.left <= 1) {
        SelectByClick(flags, *point);
        return;
    }
    auto* page = dynamic_cast<CTextPage*>(GetOptionsPanel());
    CTextStyle style;
    // The tick as the page shows it now: with nothing selected no options-changed call brings it.
    if (page) m_recalcFontSize = page->GetRecalcFontSize();
    if (page) page->GetStyle(style);
    else LoadTextAttrib(style);
    // New texts start in lines, whatever arrangement the page last showed.
    style.arrangeMode = static_cast<int>(TextArrangeMode::Normal);
    style.pathNodes.SetSize(0);

    if (!style.text.empty() && m_recalcFontSize) {
        FitTextFontToRect(style, r.right - r.left, r.bottom - r.top);
    }
    // The page receives the fitted font and the normal arrangement, so it shows the style the new
    // object is built with.
    if (page) page->SetStyle(style);

    auto text = std::make_unique<CTextObject>();
    text->BuildModel(style);
    if (style.font.width < kSmallTextSize || style.font.height < kSmallTextSize)
        text->GetDecorations().mode = CDecorationSet::kSmallText;
    text->OnAfterLoad();
    // The bounds of the text as made (after any fit) start at the rectangle's corner.
    RECT b{0, 0, 0, 0};
    if (CTextModel* model = text->GetModel()) b = model->GetBounds();
    // Layout bounds need not start at 0: with b.left at -3 and r.left at 100 the position becomes
    // 103, which puts the visible edge at 100.
    text->SetPosition(POINT{r.left - b.left, r.top - b.top});
    CGraphObj* created = AddCreatedObject(std::move(text));
    if (CGraphHandles* handles = created ? created->GetHandles() : nullptr) handles->SetupEditors(1);
    ShowAfterCreateWizard();
}

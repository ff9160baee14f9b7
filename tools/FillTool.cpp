/*
 * Flood fills from a clicked pixel, either to recolour a painter's image or to build a selection
 * outline. Both tools map the click through the painter's transform to an image pixel. The fill
 * then writes into the image through the selection mask, while the wand fills a byte mask, traces
 * it into contours and hands those to the scene's selection area. Settings live in the tools, are
 * loaded from the profile on construction and written back on destruction. The options pages
 * report edits through a callback that captures the tool, so it must be cleared before the tool
 * goes or its page is replaced.
 */
#include "tools/FillTool.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/KeyState.h"
#include "geometry/MaskImage.h"
#include "geometry/RegionBooleans.h"
#include "geometry/SpanFiller.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/SelectionAreaComand.h"
#include "paint/FillStyle.h"
#include "paint/FloodFill.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "platform/Profile.h"
#include "tools/GraphHandles.h"
#include "tools/PaintColorPages.h"
#include "tools/PainterToolHost.h"
#include "tools/SelectAreaTool.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolMenuItems.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kSection = "Paint";
constexpr int kDefaultTolerance = 36;
// The traced mask gets this margin of empty pixels, so that a region touching the image border
// is closed along it.
constexpr int kTraceMargin = 8;

// Points at the m_colour of a living fill tool, so a write through it changes the next fill's
// colour without passing through the page.
DWORD* g_fillColour = nullptr;

int ReadTolerance(const char* key)
{
    return std::clamp(GetAppProfile().GetProfileInt(kSection, key, kDefaultTolerance), 0, 255);
}

void Redraw() { GetPainterToolHost()->RedrawCanvas(); }

using Contours = std::vector<std::unique_ptr<CPointArray>>;

// The outlines of a region mask (width x height), each corner moved by `offset`.
Contours TraceRegion(const BYTE* region, int width, int height, POINT offset)
{
    std::unique_ptr<BYTE[]> padded = PadMask(region, width, height, kTraceMargin);
    Contours contours;
    TraceMaskOutlines(padded.get(), width + 2 * kTraceMargin, height + 2 * kTraceMargin, contours);
    for (auto& c : contours)
        for (POINT& p : *c) {
            // Padding shifted every mask pixel by the margin, which is taken off again here. With
            // an offset of 10, an edge at mask column 0 is traced at 8 and ends at 8 + 10 - 8 =
            // 10.
            p.x += offset.x - kTraceMargin;
            p.y += offset.y - kTraceMargin;
        }
    return contours;
}

}  // namespace

DWORD* GetFillToolColor()
{
    return g_fillColour;
}

CFillTool::CFillTool() : CTool(kPaletteId)
{
    SetupToolButton(kIconName);
    CFillStyle picker;
    GetPickerFill(picker);
    const CProfile& profile = GetAppProfile();
    // Each channel falls back on its own, so one missing key takes only that channel from the
    // picker: for 0xff204060 and shift 8 the fallback is 0x40. The mask keeps a stored value from
    // spilling into the neighbouring channel; 300 becomes 44.
    const auto byte = [&](const char* key, int shift) {
        const int fallback = static_cast<int>((picker.color >> shift) & 0xffu);
        return static_cast<DWORD>(profile.GetProfileInt(kSection, key, fallback) & 0xff) << shift;
    };
    m_colour = byte("Fill Color Alpha", 24) | byte("Fill Color Red", 16) | byte("Fill Color Green", 8) |
               byte("Fill Color Blure", 0);
    m_tolerance = ReadTolerance("Fill");
    g_fillColour = &m_colour;
}

CFillTool::~CFillTool()
{
    if (CFillToolPage* page = GetPage()) page->onChanged = nullptr;
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt(kSection, "Fill", m_tolerance);
    profile.WriteProfileInt(kSection, "Fill Color Alpha", static_cast<int>((m_colour >> 24) & 0xffu));
    profile.WriteProfileInt(kSection, "Fill Color Red", static_cast<int>((m_colour >> 16) & 0xffu));
    profile.WriteProfileInt(kSection, "Fill Color Green", static_cast<int>((m_colour >> 8) & 0xffu));
    profile.WriteProfileInt(kSection, "Fill Color Blure", static_cast<int>(m_colour & 0xffu));
    // Cleared only while it still points at this tool, so that a fill tool constructed later keeps
    // its own published colour.
    if (g_fillColour == &m_colour) g_fillColour = nullptr;
}

CFillToolPage* CFillTool::GetPage()
{
    return dynamic_cast<CFillToolPage*>(GetOptionsPanel());
}

void CFillTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CFillTool::CreateOptionsPanel()
{
    if (CFillToolPage* old = GetPage()) old->onChanged = nullptr;
    auto made = std::make_unique<CFillToolPage>();
    CFillToolPage* page = made.get();
    if (!MountOptionsPage(std::move(made))) return nullptr;
    // The page now belongs to the panel and is reached through the raw pointer. Its fields are
    // loaded before the callback is attached, so that loading them cannot write half-set values
    // back into the tool.
    page->SetColor(m_colour);
    page->SetTolerance(m_tolerance);
    page->onChanged = [this] { OnOptionsChanged(GetScene().GetCurrentObject()); };
    return page;
}

void CFillTool::OnOptionsChanged(CGraphObj*)
{
    CFillToolPage* page = GetPage();
    if (!page || !page->GetSafeHwnd()) return;
    m_colour = page->GetColor();
    m_tolerance = std::clamp(page->GetTolerance(), 0, 255);
}

BOOL CFillTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

void CFillTool::GetMenuItems(CMenuItemList* items)
{
    AddColorMenuItem(items, [this] {
        if (CFillToolPage* page = GetPage())
            if (auto* swatch = dynamic_cast<CColorIconCtrl*>(page->GetDlgItem(CFillToolPage::kColourId)))
                swatch->OpenEditor(1);
    });
}

void CFillTool::FillAt(CPainter& painter, const POINT& canvasPoint, DWORD colour, int tolerance)
{
    CArgbImage* image = painter.GetImage();
    if (!image || !image->pixels) return;
    const CFPoint local = painter.GetTransform()->MapFPoint(CFPoint(canvasPoint), true);
    const int x = static_cast<int>(local.x - static_cast<float>(image->rect.left));
    const int y = static_cast<int>(local.y - static_cast<float>(image->rect.top));
    // The fill compares colours against this copy and paints into the image itself. Without the
    // copy, pixels already painted would take part in the comparison and change the extent of the
    // region.
    std::vector<DWORD> work(image->pixels, image->pixels + image->PixelCount());
    const CMaskImage* mask = painter.GetSelectionMask();
    // The mask is addressed by the image's own pixel positions, so it is used only when both sizes
    // match; otherwise the fill gets a null mask.
    const BYTE* bits = mask && mask->width == image->Width() && mask->height == image->Height() ? mask->bits : nullptr;
    FloodFillColor(work.data(), image->pixels, bits, image->Width(), image->Height(), x, y, colour, tolerance);
    painter.SetDirty(1);
    // The texture's rectangle counts from the image's top-left pixel, not in object space.
    painter.SetTextureRect(RECT{0, 0, image->Width(), image->Height()});
}

void CFillTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    auto* painter = dynamic_cast<CPainter*>(PickObjectForEdit(*point, TRUE));
    if (!painter) {
        GetPainterToolHost()->ShowStatus(kNoPainterMessage);
        return;
    }
    { CModifyObjectComand before(painter, 0, 0); }
    // FillAt reads the mask from the painter, so it has to be built from the current selection
    // first.
    painter->BuildSelectionMask();
    FillAt(*painter, *point, m_colour, m_tolerance);
    painter->Invalidate(1);
    Redraw();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    { CModifyObjectComand after(painter, 1, 0); }
}

CMagicWandTool::CMagicWandTool() : CTool(kPaletteId)
{
    SetupToolButton(kIconName);
    m_tolerance = ReadTolerance("MagicWood");
}

CMagicWandTool::~CMagicWandTool()
{
    if (CMagicWandToolPage* page = GetPage()) page->onChanged = nullptr;
    GetAppProfile().WriteProfileInt(kSection, "MagicWood", m_tolerance);
}

CMagicWandToolPage* CMagicWandTool::GetPage()
{
    return dynamic_cast<CMagicWandToolPage*>(GetOptionsPanel());
}

void CMagicWandTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CMagicWandTool::CreateOptionsPanel()
{
    if (CMagicWandToolPage* old = GetPage()) old->onChanged = nullptr;
    auto made = std::make_unique<CMagicWandToolPage>();
    CMagicWandToolPage* page = made.get();
    if (!MountOptionsPage(std::move(made))) return nullptr;
    page->SetTolerance(m_tolerance);
    page->onChanged = [this] { OnOptionsChanged(GetScene().GetCurrentObject()); };
    return page;
}

void CMagicWandTool::OnOptionsChanged(CGraphObj*)
{
    CMagicWandToolPage* page = GetPage();
    if (!page || !page->GetSafeHwnd()) return;
    m_tolerance = std::clamp(page->GetTolerance(), 0, 255);
}

BOOL CMagicWandTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

void CMagicWandTool::GetMenuItems(CMenuItemList* items)
{
    AddSelectionAreaMenuItems(items);
}

void CMagicWandTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    auto* painter = dynamic_cast<CPainter*>(PickObjectForEdit(*point, FALSE));
    if (!painter || !painter->GetImage() || !painter->GetImage()->pixels) {
        GetPainterToolHost()->ShowStatus(CFillTool::kNoPainterMessage);
        return;
    }
    CSelectionArea& area = GetScene().GetSelectionArea();
    { CSelectionAreaComand before(0); }
    CSelectionArea::SetAnimate(0);
    // With Shift the old selection is put aside before Clear, and the Select methods join it to
    // the new region through MergeWithSaved. Without Shift the saved one is dropped, so that the
    // merge does not bring back an earlier selection.
    if (IsPathKeyDown(kPathKeyShift))
        area.SaveForRestore();
    else
        area.ClearSaved();
    area.Clear();
    const CArgbImage& image = *painter->GetImage();
    const CFPoint local = painter->GetTransform()->MapFPoint(CFPoint(*point), true);
    const int x = ImagePixelOf(local.x - static_cast<float>(image.rect.left));
    const int y = ImagePixelOf(local.y - static_cast<float>(image.rect.top));
    // The flood fill starts only from a pixel inside the image. The width and height themselves
    // are already outside, as pixels count from 0.
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height())
        area.BuildMask(1);
    else if (painter->IsUntransformed())
        SelectUntransformed(*painter, x, y);
    else
        SelectTransformed(*painter, x, y);
    Redraw();
    // Every click ends with the outline marching again, as the selection tools leave it.
    CSelectionArea::SetAnimate(1);
    { CSelectionAreaComand after(1); }
}

void CMagicWandTool::SelectUntransformed(CPainter& painter, int x, int y)
{
    const CArgbImage& image = *painter.GetImage();
    const int w = image.Width(), h = image.Height();
    std::vector<BYTE> region(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    FloodFill(image.pixels, w, h, region.data(), x, y, m_tolerance);
    // Without scale or rotation a shift is enough to reach scene pixels, so the contours stay
    // whole numbers. With rect.left -50 and an offset of 200, image column 0 lies at 150.
    const POINT p = painter.GetPixelOffset();
    const Contours contours = TraceRegion(region.data(), w, h, POINT{image.rect.left + p.x, image.rect.top + p.y});
    CSelectionArea& area = GetScene().GetSelectionArea();
    area.SetFromContours(contours, CFPoint(0.0f, 0.0f));
    area.MergeWithSaved();
    area.BuildMask(1);
}

// Traces the region in object space and maps every corner through the local matrix, since scale or
// rotation can put corners between whole pixels. The points therefore become floats, and the holes
// are cut out by polygon subtraction before the area gets the result.
void CMagicWandTool::SelectTransformed(CPainter& painter, int x, int y)
{
    const CArgbImage& image = *painter.GetImage();
    const int w = image.Width(), h = image.Height();
    std::vector<BYTE> region(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    FloodFill(image.pixels, w, h, region.data(), x, y, m_tolerance);
    const Contours contours = TraceRegion(region.data(), w, h, POINT{image.rect.left, image.rect.top});
    CAffineMatrix toScene;
    painter.GetTransform()->GetLocalMatrix(toScene);
    CSelectionPolygonList polygons;
    for (const auto& c : contours) {
        auto f = std::make_unique<CFPointArray>();
        for (const POINT& pt : *c) f->Add(toScene.MapPointValue(CFPoint(pt)));
        polygons.push_back(std::move(f));
    }
    CSelectionPolygonList result;
    // The first contour is taken as the outer outline and the others as its holes, which relies on
    // the order in which the tracing delivers them. An empty trace leaves the result empty. The
    // moved-from front entry is null and must be erased before the rest is converted.
    if (!polygons.empty()) {
        std::unique_ptr<CFPointArray> outer = std::move(polygons.front());
        polygons.erase(polygons.begin());
        CAreaPolygonList holes;
        ToAreaPolygonsReversed(polygons, holes);
        CAreaPolygon outerArea(outer->GetData(), outer->GetSize());
        // The list of holes is also the output: after the call it holds the outer area without the
        // holes, which is what gets converted back.
        SubtractPolygons(holes, outerArea);
        FromAreaPolygons(holes, result);
    }
    CSelectionArea& area = GetScene().GetSelectionArea();
    area.SetPolygons(result);
    area.MergeWithSaved();
    area.BuildMask(0);
}

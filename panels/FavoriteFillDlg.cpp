/*
 * Keeps a grid of fill thumbnails in step with the list of fills that belongs to one file name, a
 * list other dialogs may share. Grid and list are matched by index alone, so adding, removing or
 * replacing touches both at the same position and then saves the file. LoadFavorites works out the
 * picture size and sets up the grid before RefreshThumbnails fills it. Menu commands arrive in
 * OnCommand, while OnNotify opens the popup menu or hands a chosen fill to the parent window. Set
 * fileName first: while it is empty the list is empty and nothing is saved.
 */
#include "panels/FavoriteFillDlg.h"

#include "geometry/StatusReport.h"
#include "paint/FillRender.h"
#include "paint/Gradient.h"
#include "paint/ImageFill.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ImageListCtrl.h"
#include "platform/Menu.h"
#include "platform/Messages.h"

#include <algorithm>
#include <exception>

CFavoriteFillDlg::CFavoriteFillDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CFavoriteFillDlg::~CFavoriteFillDlg() { SaveFavorites(); }

std::vector<CFillStyle>& CFavoriteFillDlg::Favorites()
{
    static std::vector<CFillStyle> none;
    if (fileName.empty()) {
        none.clear();
        return none;
    }
    return GetFavoriteFills(fileName).fills;
}

CImageListCtrl* CFavoriteFillDlg::List() const
{
    // Null before the window exists or when the control is of another class; callers take that as
    // having no grid.
    return m_hWnd ? dynamic_cast<CImageListCtrl*>(GetDlgItem(kFavoritesListId)) : nullptr;
}

void CFavoriteFillDlg::SaveFavorites()
{
    if (!fileName.empty()) SaveFavoriteFills(fileName);
}

void CFavoriteFillDlg::RenderThumbnail(const CFillStyle& fill, CArgbImage& out) const
{
    const int w = std::max(1, thumbWidth), h = std::max(1, thumbHeight);
    // The checkerboard goes straight into the result, and the fill is drawn on a separate layer
    // that starts fully transparent. Whatever the fill leaves uncovered therefore shows the
    // checkerboard, also when no gradient can be obtained.
    MakeFillCheckerboard(w, h, out);
    CArgbImage layer;
    layer.Create(RECT{0, 0, w, h});
    std::fill(layer.pixels, layer.pixels + layer.PixelCount(), 0u);
    if (fill.type == CFillStyle::kImage) {
        try {
            RenderFillSimple(fill, layer);
        } catch (const std::exception&) {
            // A picture that cannot be rendered leaves the bare checkerboard as its thumbnail, so
            // the grid still gets an entry for it and later indices stay aligned with the list.
            std::string file;
            fill.GetImageFile(file);
            ReportFileErrorOnce(file, "NormalRender exception");
            return;
        }
    } else if (fill.type == CFillStyle::kGradient) {
        CGradient ramp;
        if (fill.GetGradient(ramp))
            if (auto pixels = RenderGradient(w, h, ramp)) std::copy(pixels.get(), pixels.get() + layer.PixelCount(), layer.pixels);
    } else {
        std::fill(layer.pixels, layer.pixels + layer.PixelCount(), fill.color);
    }
    LayOverCheckerboard(out, layer);
}

void CFavoriteFillDlg::AppendThumbnail(const CFillStyle& fill)
{
    CImageListCtrl* list = List();
    if (!list) return;
    CArgbImage thumb;
    RenderThumbnail(fill, thumb);
    list->InsertPixels(-1, thumb);
}

void CFavoriteFillDlg::LoadFavorites(int cols)
{
    columns = std::max(1, cols);
    CImageListCtrl* list = List();
    if (list) {
        CRect rc;
        list->GetClientRect(&rc);
        // The pictures share the list's width in `columns` squares, at least one pixel each. A
        // strip lower than such a square (the colour page's holds one row) gets pictures as high
        // as it is: a square row there never shows whole, only its lower or its upper part.
        thumbWidth = std::max(1, static_cast<int>((rc.Width() - 15) / columns));
        thumbHeight = std::max(1, std::min(thumbWidth, static_cast<int>(list->PictureArea().Height())));
        list->columns = columns;
        list->contextMenu = kFavoritesListMenuId;
        // The callback looks the list up afresh for each drag and returns a pointer into it, good
        // only until the list changes. Without a valid selection the dialog's own current fill is
        // dragged. It captures this dialog, which must outlive its use by the grid.
        list->dragSource = [this](CImageListCtrl* grid) -> const CFillStyle* {
            std::vector<CFillStyle>& fills = Favorites();
            const int sel = grid->GetCurSel();
            if (sel >= 0 && sel < static_cast<int>(fills.size())) return &fills[static_cast<std::size_t>(sel)];
            return &current;
        };
    }
    RefreshThumbnails();
}

void CFavoriteFillDlg::RefreshThumbnails()
{
    CImageListCtrl* list = List();
    if (!list) return;
    // Read before the pictures are set up again, so that the selection can be put back; with none,
    // the first favourite is selected.
    const int sel = list->GetCurSel();
    list->SetImageSize(thumbWidth, thumbHeight);
    for (const CFillStyle& fill : Favorites()) AppendThumbnail(fill);
    list->SetCurSel(sel < 0 ? 0 : sel);
}

void CFavoriteFillDlg::AddCurrent()
{
    // Must come first: the stored copy and the thumbnail are both made from `current`.
    SyncCurrent();
    Favorites().push_back(current);
    AppendThumbnail(current);
    SaveFavorites();
}

void CFavoriteFillDlg::RemoveSelected()
{
    CImageListCtrl* list = List();
    std::vector<CFillStyle>& fills = Favorites();
    // With three favourites one can still go; with two the call does nothing.
    if (!list || fills.size() <= 2) return;
    const int sel = list->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(fills.size())) return;
    fills.erase(fills.begin() + sel);
    list->RemoveImage(sel);
    SaveFavorites();
}

void CFavoriteFillDlg::ReplaceSelected()
{
    CImageListCtrl* list = List();
    std::vector<CFillStyle>& fills = Favorites();
    if (!list) return;
    const int sel = list->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(fills.size())) return;
    fills[static_cast<std::size_t>(sel)] = current;
    SyncCurrent();
    CArgbImage thumb;
    RenderThumbnail(current, thumb);
    list->ReplacePixels(sel, thumb);
    SaveFavorites();
}

// The base class, which would end the dialog, is not called: OK only reads the controls into the
// members, and Cancel only writes the members back to the controls.
void CFavoriteFillDlg::OnOK() { UpdateData(TRUE); }

void CFavoriteFillDlg::OnCancel() { UpdateData(FALSE); }

BOOL CFavoriteFillDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (IsPage() && header && header->idFrom == kFavoritesListId) {
        if (header->code == ILN_EDIT) {
            CMenu menu;
            if (menu.LoadMenu(kFavoritesMenuId))
                if (CMenu* popup = menu.GetSubMenu(0)) {
                    POINT at;
                    ::GetCursorPos(&at);
                    // The parent owns the popup and so receives its commands; this dialog takes
                    // them itself only when it has no parent.
                    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, GetParent() ? GetParent() : this);
                }
            return TRUE;
        }
        if (header->code == ILN_APPLY) {
            std::vector<CFillStyle>& fills = Favorites();
            CImageListCtrl* list = List();
            const int sel = list ? list->GetCurSel() : -1;
            if (sel >= 0 && sel < static_cast<int>(fills.size()))
                if (CWnd* parent = GetParent())
                    parent->SendMessage(WM_NOTIFY, reinterpret_cast<WPARAM>(&fills[static_cast<std::size_t>(sel)]), lParam);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CFavoriteFillDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The grid's own menu passes Replace and Remove here; they act on the selected favourite.
    if (lParam == 0 && HIWORD(wParam) == 0) {
        if (LOWORD(wParam) == ID_FAVORITE_REMOVE) {
            RemoveSelected();
            return TRUE;
        }
        if (LOWORD(wParam) == ID_FAVORITE_REPLACE) {
            ReplaceSelected();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

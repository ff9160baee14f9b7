/*
 * Shows a library of decoration sets as a grid of thumbnails and copies sets between it and the
 * scene's current object. The grid's pictures and m_favorites run in parallel, so an index from
 * the grid selects the set, and each edit must change both. OnInitDialog reads the library and
 * prepares the grid, but pictures appear only once LoadThumbnails is called. Menu commands and
 * grid notifications lead to the same handlers. Edits stay in memory until SaveLibrary writes
 * them.
 */
#include "panels/FavoriteStylePage.h"

#include "geometry/KeptFile.h"
#include "geometry/StatusReport.h"
#include "model/FavoriteThumbnail.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/DecorationPanel.h"
#include "panels/ImageListCtrl.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/WinUser.h"


BEGIN_MESSAGE_MAP(CFavoriteStylePage, CScenePage)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CFavoriteStylePage::CFavoriteStylePage(CWnd* parent) : CScenePage(kTemplateId, parent)
{
    // Registered ahead of Create, because a dialog's controls can only be made from window classes
    // that already exist.
    RegisterCustomControls(nullptr);
    RegisterImageListCtrl(nullptr);
}

CFavoriteStylePage::~CFavoriteStylePage()
{
    // Skipped once SaveLibrary has run, even if it failed, so the user does not get the same error
    // message twice.
    if (!m_saved) SaveLibrary();
}

BOOL CFavoriteStylePage::Create(CWnd* parent)
{
    CDialog::Create(kTemplateId, parent);
    return GetSafeHwnd() != nullptr;
}

CImageListCtrl* CFavoriteStylePage::GetGrid() const
{
    // Null before the window exists, so handlers that can run that early test the result.
    return m_hWnd ? dynamic_cast<CImageListCtrl*>(GetDlgItem(static_cast<int>(kGridId))) : nullptr;
}

BOOL CFavoriteStylePage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // A library that does not read is started afresh: the next write replaces the file.
    int error = 0;
    if (!LoadFavoriteStyles(m_favorites, &error)) {
        const std::string path = GetFavoriteStylePath();
        // A nonzero error code gives a message naming the cause; with zero only the general text
        // is shown.
        ReportFileErrorOnce(path, error ? KeptFileUnreadableText("The favorite decorations", path, error, "the list starts empty.")
                                        : std::string("The favorite decorations could not be read"));
    }
    if (CImageListCtrl* grid = GetGrid()) {
        // The size must match the cards made by MakeThumbnail, which use the same constant.
        grid->SetImageSize(kThumbnailSize, kThumbnailSize);
        grid->contextMenu = kGridMenu;
    }
    return TRUE;
}

bool CFavoriteStylePage::SaveLibrary()
{
    m_saved = true;
    if (SaveFavoriteStyles(m_favorites)) return true;
    AfxMessageBox("The favorite decorations could not be saved to \"" + GetFavoriteStylePath() + "\".", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

CArgbImage CFavoriteStylePage::MakeThumbnail(const CDecorationSet& set)
{
    CArgbImage card;
    card.Create(RECT{0, 0, kThumbnailSize, kThumbnailSize});
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // COLORREF keeps red in its lowest byte, while the card's pixels keep blue there, so the
    // channels are swapped and full alpha is added: RGB(1, 2, 3), stored as 0x00030201, becomes
    // 0xFF010203.
    card.Fill(0xFF000000u | (static_cast<DWORD>(GetRValue(face)) << 16) | (static_cast<DWORD>(GetGValue(face)) << 8) | GetBValue(face));
    RenderFavoriteThumbnail(set, card);
    return card;
}

void CFavoriteStylePage::LoadThumbnails()
{
    CImageListCtrl* grid = GetGrid();
    if (!grid) return;
    // Emptied first, so that a second call does not show every favourite twice.
    grid->RemoveAll();
    for (const auto& set : m_favorites) grid->InsertPixels(-1, MakeThumbnail(*set));
    // Each append scrolls to the new card; the library opens at its first row.
    grid->ScrollTo(0);
}

void CFavoriteStylePage::OnApply()
{
    CImageListCtrl* grid = GetGrid();
    const int index = grid ? grid->GetCurSel() : -1;
    if (index < 0 || index >= GetCount()) return;
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!IsVectorObject(object)) return;
    { CModifyObjectComand before(object, 0, 0); }
    object->SetDecorations(*GetAt(index));
    object->Invalidate(1);
    if (CWnd* canvas = scene.GetCanvas(); canvas && canvas->GetSafeHwnd()) canvas->Invalidate(FALSE);
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    { CModifyObjectComand after(object, 1, 0); }
}

// The result is a separate set owned by the caller, so later changes to the object do not reach
// the library.
std::unique_ptr<CDecorationSet> CFavoriteStylePage::CopyOfCurrentSet()
{
    CGraphObj* object = GetScene().GetCurrentObject();
    if (!IsVectorObject(object)) {
        AfxMessageBox("There is not Selected Vector Object!", MB_OK);
        return nullptr;
    }
    auto set = std::make_unique<CDecorationSet>();
    set->CopyFrom(object->GetDecorations());
    return set;
}

void CFavoriteStylePage::OnAddToFavorites()
{
    std::unique_ptr<CDecorationSet> set = CopyOfCurrentSet();
    if (!set) return;
    // The thumbnail is made before the set is moved into the library, since the pointer is empty
    // after the move.
    if (CImageListCtrl* grid = GetGrid()) grid->InsertPixels(-1, MakeThumbnail(*set));
    m_favorites.push_back(std::move(set));
}

void CFavoriteStylePage::OnRemove()
{
    CImageListCtrl* grid = GetGrid();
    const int index = grid ? grid->GetCurSel() : -1;
    // The library keeps at least two styles.
    if (GetCount() < 3 || index < 0 || index >= GetCount()) return;
    grid->RemoveImage(index);
    m_favorites.erase(m_favorites.begin() + index);
}

void CFavoriteStylePage::OnReplace()
{
    CImageListCtrl* grid = GetGrid();
    const int index = grid ? grid->GetCurSel() : -1;
    // Tested before the object is looked at, so without a selected favourite the command ends
    // quietly, with no message about the object.
    if (index < 0 || index >= GetCount()) return;
    std::unique_ptr<CDecorationSet> set = CopyOfCurrentSet();
    if (!set) return;
    grid->ReplacePixels(index, MakeThumbnail(*set));
    // Assigning the new pointer frees the old set, so any pointer obtained earlier from GetAt for
    // this index is then invalid.
    m_favorites[static_cast<std::size_t>(index)] = std::move(set);
}

BOOL CFavoriteStylePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(static_cast<DWORD>(wParam))) {
    case kAddToFavorites: OnAddToFavorites(); return TRUE;
    case kRemove: OnRemove(); return TRUE;
    case kReplace: OnReplace(); return TRUE;
    case kApply: OnApply(); return TRUE;
    default: break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CFavoriteStylePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kGridId) {
        // Handled notifications still go on to the base class, which sets the return value.
        if (header->code == ILN_APPLY) {
            OnApply();
        } else if (header->code == ILN_EDIT) {
            CMenu menu;
            if (menu.LoadMenu(kEditMenu))
                if (CMenu* popup = menu.GetSubMenu(0)) {
                    POINT at{};
                    GetCursorPos(&at);
                    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
                }
        }
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}

void CFavoriteStylePage::OnSize(UINT, int cx, int cy)
{
    // The grid covers the whole page. A size message can arrive before the controls are made,
    // which is why the grid is tested.
    if (CImageListCtrl* grid = GetGrid()) grid->MoveWindow(0, 0, cx, cy, TRUE);
}

void CFavoriteStylePage::OnShowWindow(BOOL show, UINT status)
{
    CScenePage::OnShowWindow(show, status);
    // Set only when the page is shown; hiding it leaves the state unchanged.
    if (show) m_observer.SetPlacementState(1);
}

#pragma once

// The base of the colour and texture window's pages and of the colour pick dialogs: a dialog
// with a favourites grid (control 870) over the shared list of one favourites file, its
// thumbnails, its menu (Add, Remove, Replace) and the applying of a favourite.

#include "geometry/ArgbImage.h"
#include "paint/FillStyle.h"
#include "panels/FavoriteFills.h"
#include "platform/Dialog.h"

#include <string>
#include <vector>

class CImageListCtrl;

constexpr UINT kFavoritesListId = 870;
constexpr UINT kFavoritesMenuId = 1208;
constexpr UINT kFavoritesListMenuId = 1217;
constexpr UINT ID_FAVORITE_ADD = 1544;
constexpr UINT ID_FAVORITE_REMOVE = 1543;
constexpr UINT ID_FAVORITE_REPLACE = 1542;
constexpr UINT NM_APPLYFAVORITE = 2070;

class CFavoriteFillDlg : public CDialog {
public:
    CFavoriteFillDlg(UINT templateId, CWnd* parent);
    ~CFavoriteFillDlg() override;

    // Fills `current` from the page's own controls.
    virtual void SyncCurrent() {}
    // Appends `current` (after SyncCurrent) as a favourite with its thumbnail.
    virtual void AddCurrent();
    // Removes the selected favourite while more than 2 remain.
    void RemoveSelected();
    // The selected favourite becomes `current` (after SyncCurrent); nothing without a selection.
    void ReplaceSelected();

    // Reads the shared list (once per run) and shows it in the grid with `columns` columns.
    void LoadFavorites(int columns);
    // Shows the shared list again (another dialog may have changed it).
    void RefreshThumbnails();
    std::vector<CFillStyle>& Favorites();
    CImageListCtrl* List() const;
    // The thumbnail of a fill over the checkerboard, thumbWidth x thumbHeight.
    void RenderThumbnail(const CFillStyle& fill, CArgbImage& out) const;
    // Writes the shared list now.
    void SaveFavorites();
    // The form: true for a child page of the colour and texture window.
    virtual bool IsPage() const { return true; }

    std::string fileName;
    int thumbWidth = 32;
    int thumbHeight = 32;
    int columns = 3;
    CFillStyle current;

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void AppendThumbnail(const CFillStyle& fill);
};

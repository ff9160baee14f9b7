#pragma once

// The favourite decoration sets below the decoration panel, each shown as a thumbnail. A double
// click gives the current object a copy of the chosen set; commands add the object's set,
// replace a favourite or remove one. The library is read from "Favorate.Sys" when the page is
// made and written back when it goes.

#include "model/FavoriteStyleFile.h"
#include "geometry/ArgbImage.h"
#include "panels/ScenePage.h"

class CImageListCtrl;

class CFavoriteStylePage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 872;
    static constexpr UINT kGridId = 870;
    static constexpr UINT kGridMenu = 1215;
    static constexpr UINT kEditMenu = 226;
    static constexpr int kThumbnailSize = 68;
    enum CommandId : UINT { kReplace = 1542, kRemove = 1543, kAddToFavorites = 1544, kApply = 1738 };

    explicit CFavoriteStylePage(CWnd* parent = nullptr);
    ~CFavoriteStylePage() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // Renders every favourite's thumbnail into the grid; the main window calls it once, when the
    // panels and the renderer exist.
    void LoadThumbnails();
    void OnApply();
    void OnAddToFavorites();
    void OnRemove();
    void OnReplace();
    // Writes the library now (the destructor does too); false when the file could not be
    // written, after telling the user once.
    bool SaveLibrary();

    int GetCount() const { return static_cast<int>(m_favorites.size()); }
    CDecorationSet* GetAt(int index) const { return m_favorites[static_cast<std::size_t>(index)].get(); }
    CImageListCtrl* GetGrid() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    // The grid's picture of a set: a "T" wearing it, on a card in the button-face colour (the
    // bare card without a renderer).
    static CArgbImage MakeThumbnail(const CDecorationSet& set);
    // A copy of the current vector object's set; none, after telling the user, without one.
    std::unique_ptr<CDecorationSet> CopyOfCurrentSet();

    FavoriteStyleList m_favorites;
    bool m_saved = false;
};

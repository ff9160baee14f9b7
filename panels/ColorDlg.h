#pragma once

// "Color Pick": one ARGB colour edited through the HSV field and strip, four channel sliders
// with their edits, a swatch and the favourite colours ("Color.dat"). It relays every picker's
// colour to the others and reports it to its parent: NM_COLORTRACK while dragging,
// NM_FILLCHANGE when a change is complete. Three forms: the "Color" page of the colour and
// texture window (133), the modeless popup of colour-popup swatches (1317) and a modal dialog
// (1366).

#include "panels/FavoriteFillDlg.h"

#include <string>
#include <vector>

class CColorIconCtrl;

class CColorDlg : public CFavoriteFillDlg {
public:
    static constexpr UINT kPageTemplate = 133;
    static constexpr UINT kPopupTemplate = 1317;
    static constexpr UINT kModalTemplate = 1366;
    static constexpr UINT kFieldId = 242;
    static constexpr UINT kStripId = 249;
    static constexpr UINT kSwatchId = 284;
    static constexpr UINT kAlphaSliderId = 465;
    static constexpr UINT kRedSliderId = 293;
    static constexpr UINT kGreenSliderId = 337;
    static constexpr UINT kBlueSliderId = 289;
    static constexpr UINT kAlphaEditId = 340;
    static constexpr UINT kRedEditId = 343;
    static constexpr UINT kGreenEditId = 365;
    static constexpr UINT kBlueEditId = 369;
    static constexpr UINT kOkId = 824;

    // The page form, starting from the last picked colour.
    explicit CColorDlg(CWnd* parent = nullptr);
    CColorDlg(DWORD colour, CWnd* parent, UINT templateId);

    BOOL CreatePage(CWnd* parent);
    BOOL CreatePopup(CWnd* parent);
    // Modal, its top-left corner at its parent's bottom-left corner.
    INT_PTR DoModal() override;

    void SetColor(DWORD colour);
    DWORD GetColor() const { return colour; }
    void SyncCurrent() override;
    // A colour already among the favourites is only selected.
    void AddCurrent() override;
    bool IsPage() const override { return GetTemplateId() == kPageTemplate; }
    // The swatch the popup serves (its notifications go there).
    void SetTarget(CColorIconCtrl* swatch);
    CColorIconCtrl* GetTarget() const { return target; }

    DWORD colour = 0xFF000000;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // NM_SETCOLOR to every child but the four edits (and `except`).
    void Broadcast(int keepMarker, HWND except = nullptr);
    void SendTrack();
    void SendFillChange();
    CWnd* NotifyTarget();
    bool IsEdit(int id) const;

    CColorIconCtrl* target = nullptr;
};

// The colour every handled notification of a colour dialog stores; new pages start from it.
DWORD& LastPickedColour();
// The 142 default favourites: 16 greys, then HSV rows for values 1, 0.75, 0.5 and 0.25.
std::vector<CFillStyle> DefaultFavoriteColours();
// "R = %x,G = %x,B = %x,Alpha = %x,Double Click to appliy it".
std::string FavoriteColourTip(DWORD colour);
// The one modeless "Color Pick" popup of the colour-popup swatches (its window made on first use).
CColorDlg& GetColorPickPopup();

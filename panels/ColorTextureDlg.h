#pragma once

// The one floating colour and texture window ("Color And Texture"): a fill of type colour,
// gradient or picture, edited on the "Color", "Gradient" and "Image" tabs. It sends every change
// to the fill swatch that opened it last, and the painters read its fill (GetPickerFill).
// Its own state survives the run in "Material.dat" and the records "Palette_Rect" and
// "Palette_Visible".

#include "paint/FillStyle.h"
#include "paint/Gradient.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CColorIconCtrl;
class CColorDlg;
class CVaryColorDlg;
class CImageTextureDlg;
class CFavoriteFillDlg;

class CColorTextureDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1158;
    static constexpr UINT kTabId = 427;
    static constexpr UINT kPagePlaceId = 450;

    CColorTextureDlg();
    ~CColorTextureDlg() override;

    // The swatch that gets the window's changes (none: null), then a refresh from it.
    void Bind(CColorIconCtrl* swatch);
    CColorIconCtrl* GetBoundSwatch() const { return m_boundSwatch; }
    // Takes the bound swatch's fill when the swatch has a window.
    void RefreshFromSwatch();
    // Copies the fill, selects its tab and shows its page; sends nothing.
    virtual void SetFill(const CFillStyle& fill);
    const CFillStyle& GetFill() const { return m_fill; }
    // Shows the page of a fill type and hands it the fill's colour, ramp or picture.
    void ShowPage(int type);
    // Sends the fill to the bound swatch.
    void NotifySwatch();
    // The colour page's "Add" with that colour (a colour already there is only selected).
    void AddCurrentColorToLibrary(DWORD colour);

    CColorDlg* ColorPage() const { return m_colorPage.get(); }
    CVaryColorDlg* GradientPage() const { return m_gradientPage.get(); }
    CImageTextureDlg* ImagePage() const { return m_imagePage.get(); }
    CFavoriteFillDlg* CurrentPage() const;

    // "Material.dat": the fill, the last ramp, the colour once more and the last picture.
    static std::string MaterialPath();
    bool ReadMaterial(const std::vector<BYTE>& bytes);
    std::vector<BYTE> WriteMaterial();
    void LoadMaterial();
    // Written whole or not at all; a failure shows the system's error text when `report`.
    bool SaveMaterial(bool report = true);

    CGradient m_gradient;
    std::string m_imageFile;

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

    CFillStyle m_fill;
    CColorIconCtrl* m_boundSwatch = nullptr;

private:
    void PlacePages();
    // The tabs: the one of a fill type (0..2) alone, or all three for -1.
    void ShowTabsFor(int allowedType);
    void SelectTab(int type);
    void HideToClose();

    std::unique_ptr<CColorDlg> m_colorPage;
    std::unique_ptr<CVaryColorDlg> m_gradientPage;
    std::unique_ptr<CImageTextureDlg> m_imagePage;
    bool m_materialRead = false;
    // The fill type each tab stands for, in tab order.
    std::vector<int> m_tabTypes{0, 1, 2};
};

// "Material.dat" read into the three values; false (all three untouched) for damaged bytes.
bool ReadMaterialRecord(const std::vector<BYTE>& bytes, CFillStyle& fill, CGradient& gradient, std::string& imageFile);

// The window object, made on first use (its window is made at start-up).
CColorTextureDlg& GetColorTextureDlg();
// Creates the window as a popup owned by the main window and hides it.
BOOL CreateColorTextureWindow(CWnd* parent);
// The picker's fill; unchanged before the window exists.
void GetPickerFill(CFillStyle& out);
void SetPickerFill(const CFillStyle& fill);

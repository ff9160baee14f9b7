#pragma once

// "Set Decorate Attribute": the decorations of the current object's set in list order, added,
// deleted and reordered with the button row, the selected decoration on its kind page and its
// border on a border page, the set's background, mask and texture, the object's skirl and
// trapezia, and below a divider the favourite styles. Every change goes to the attribute panel
// as notification 100; most are one undo step each.

#include "panels/DecorationPage.h"
#include "panels/OptionListCtrl.h"
#include "panels/PageVisitor.h"
#include "panels/ScenePage.h"
#include "panels/SurfaceStylePage.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"

#include <array>
#include <memory>

class CDecoration;
class CDecorationSet;
class CFavoriteStylePage;

class CDecorationPanel : public CScenePage {
public:
    static constexpr UINT kTemplateId = 253;
    static constexpr UINT kAddMenuId = 382;
    enum ControlId : UINT {
        kBorderCombo = 207, kList = 430, kButtonRow = 1081, kBackground = 732, kMask = 700, kMaskTransparency = 1018,
        kTexture = 703, kTextureTransparency = 193, kBorderArea = 203, kKindArea = 480, kSkirlX = 1021, kSkirlY = 1022,
        kTrapeziaT = 1023, kTrapeziaB = 1025, kAntiAlias = 779, kDivider = 969,
    };
    enum CommandId : UINT {
        kAdd = 452, kDelete = 456, kMoveFront = 458, kMoveBack = 460,
        kAddFace = 1557, kAddEdge = 1558, kAddShadow = 1549, kAddBrush = 1671, kAddPipe = 1726, kAddFrame = 1727,
    };

    explicit CDecorationPanel(CWnd* parent = nullptr);
    ~CDecorationPanel() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnObjectChanged(CGraphObj* object) override;

    void SetDecorationSet(CDecorationSet* set);
    void ClearPanel();
    // Empties the skirl and trapezia fields.
    void EmptySkewFields();
    void NotifyChanged();

    void OnAddMenu();
    void AddDecoration(int kind);
    void OnDelete();
    void OnMoveFront();
    void OnMoveBack();
    void OnSelectDecoration();
    void RecreateBorderPage();
    void OnBorderKindChange();
    void OnAntiAliasChange();

    CDecorationSet* GetTarget() const { return m_target; }
    CDecorationPage* GetKindPage() const { return m_kindPage.get(); }
    CSurfaceStylePage* GetBorderPage() const { return m_borderPage.get(); }
    CFavoriteStylePage* GetFavoritesPage() const { return m_favorites.get(); }
    CListBox& GetList() { return m_list; }
    CComboBox& GetBorderCombo() { return m_borderCombo; }

    // The kind's name as the Add menu shows it.
    static const char* KindName(int kind);
    // Every kind page and every border page the panel can show, one at a time; the pages shown
    // now stay as they are.
    void VisitEveryPage(const PageVisitor& visit);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void LoadControls();
    void SaveControls();
    void PlaceOver(CWnd* page, UINT areaId);
    void PlaceFavorites();
    void EnableEditing(BOOL enable);
    CDecoration* SelectedDecoration() const;

    CComboBox m_borderCombo;
    CListBox m_list;
    COptionListCtrl m_buttons;
    std::array<CToolButtonInfo, 4> m_buttonItems;
    CDecorationSet* m_target = nullptr;
    std::unique_ptr<CDecorationPage> m_kindPage;
    std::unique_ptr<CSurfaceStylePage> m_borderPage;
    std::unique_ptr<CFavoriteStylePage> m_favorites;
    bool m_vectorObject = true;
};

// Whether the object's outline takes decorations: not a movie, image, painter object, group
// or simulated control.
bool IsVectorObject(const CGraphObj* object);

// The favourite styles of the decoration panel, for the canvas and the main window; null
// before the panel made them.
CFavoriteStylePage* GetFavoriteStylePage();

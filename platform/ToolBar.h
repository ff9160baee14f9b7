#pragma once

// Tool bars of picture buttons that carry command ids: push buttons, check boxes and check
// groups, updated at idle time by the commands' update handlers.

#include "platform/ControlBar.h"

#include <string>
#include <vector>

constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_PRESSED = 0x0200;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_INDETERMINATE = 0x1000;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

class CToolBarRowFilter;

class CToolBar : public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // A bar that is not docked in a frame and has TBSTYLE_WRAPABLE (in either style: a plain
    // child bar's low style bits are the control's own) lays its buttons out in rows as wide as
    // the bar; a docked bar keeps one row or column.
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  RECT borders = RECT{}, UINT id = AFX_IDW_TOOLBAR);
    // The buttons of a TOOLBAR resource and their pictures (resources/bitmaps/<id>.bmp or .png,
    // one image a button, left to right); without a picture a button shows its command's text.
    BOOL LoadToolBar(UINT resourceId);
    BOOL LoadBitmap(UINT resourceId);
    // One picture per button, each its own resource (resources/bitmaps/<id>.png or .bmp).
    BOOL LoadButtonBitmaps(const UINT* ids, int count);
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);
    // The size the buttons need laid out in one row (or column).
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    CSize GetButtonSize() const { return m_buttonSize; }
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, RECT* rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void SetButtonText(int index, const std::string& text);
    void SetButtonToolTip(int index, const std::string& text);
    std::string GetButtonToolTip(int index) const;
    // The size of the picture file a button was given; (0, 0) when it has none.
    CSize GetButtonPictureSize(int index) const;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    bool IsWrapping() const { return m_wrap; }
    // Runs the button's command as a click on it does (a check button toggles first).
    void ClickButton(int index);

private:
    friend class CToolBarRowFilter;
    struct Button {
        UINT id = 0;
        UINT style = TBBS_BUTTON;
        void* action = nullptr; // the button's Qt action
        void* widget = nullptr; // a wrapping bar's button widget
    };
    void Rebuild();
    void LayOutRows();
    void ApplyState(Button& button);
    std::vector<Button> m_buttons;
    std::vector<void*> m_images; // QImage per picture
    std::vector<CSize> m_pictureSizes; // as read, per picture
    CSize m_buttonSize{23, 22};
    CSize m_imageSize{16, 15};
    bool m_wrap = false;
    std::vector<void*> m_rowObjects; // a wrapping bar's actions and button widgets
};

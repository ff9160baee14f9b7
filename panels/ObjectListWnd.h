#pragma once

// The object list: the left-hand pane of the timeline panel. It lays the timeline rows out, draws
// each shown row's buttons and caption on alternating stripes, and turns clicks into scene
// changes: expanding rows, showing, hiding and locking objects, showing key marks, selecting
// objects and key rows, stepping to keys, adding keys and deleting an attribute's keys. Its menu
// orders objects, marks tween objects and opens the align-time dialog. It tells its parent the
// height of its content (WM_NOTIFY code 100).

#include "model/SceneObserver.h"
#include "platform/Font.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

#include <string>

class CDC;
class CTCItem;

constexpr UINT kContentHeightNotify = 100;
constexpr UINT kTimeLinePanNotify = 101;

// A pane's notification to the panel: the header, then one value (the content height for 100,
// the timeline's horizontal offset for 101).
struct NMPANEVALUE {
    NMHDR hdr;
    int value = 0;
};

// Sends the pane's parent the notification with its value.
void NotifyPaneValue(CWnd* pane, UINT code, int value);

class CObjectListWnd : public CWnd {
public:
    CObjectListWnd();
    ~CObjectListWnd() override;

    void SetOrigin(int x, int y)
    {
        m_originX = x;
        m_originY = y;
    }
    BOOL Create(const char* name, const RECT& rect, CWnd* parent, UINT id);
    void Redraw();
    RECT GetContentRect();
    // The row under the point and what of it: a button kind 0-7, 8 the caption, 9 nothing.
    CTCItem* HitTest(POINT point, int& kind, int& index);
    void NotifyHeight();
    void PressKeyButton(CTCItem* row, int kind, int index);
    void SetPaneScrollOffset(int x, int y);
    void GetPaneScrollOffset(int& x, int& y) const
    {
        x = m_scrollX;
        y = m_scrollY;
    }
    int GetContentHeight() const { return m_contentHeight; }
    CFont* GetCaptionFont();
    // The tooltip of a button kind, empty for the caption and for nothing.
    static const char* GetButtonTip(int kind);
    const std::string& GetTipText() const { return m_tipText; }
    BOOL PreTranslateMessage(MSG* msg) override;

    class CObserver : public CSceneObserver {
    public:
        explicit CObserver(CObjectListWnd* owner) : m_owner(owner) {}
        void OnUpdate() override { m_owner->Redraw(); }

    private:
        CObjectListWnd* m_owner;
    };
    CObserver m_observer{this};

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMenuCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutRows();
    void ZOrder(UINT id);

    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_originX = 9;
    int m_originY = 9;
    CFont m_captionFont;
    int m_contentHeight = 0;
    std::string m_tipText;
};

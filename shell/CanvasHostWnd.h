#pragma once

// The child of the editor view that holds the canvas (control id 1234). In its least form it
// gives its one child window the whole client area; the canvas issue adds the rulers and
// scroll bars.

#include "platform/Wnd.h"

class CCanvasHostWnd : public CWnd {
public:
    ~CCanvasHostWnd() override;
    BOOL CreateHost(CWnd* parent, UINT id);
    void SetChild(CWnd* child);
    CWnd* GetChild() const { return m_child; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_child = nullptr;
};

#pragma once

// The arrangement tool of the "TEXT" group: on a Text laid out along a circle or a curve it drags
// the nodes of the arrangement path, one undo step per press, and the text follows the edited
// path. The pen mode (modify points, insert point, total modify) is the arrangement editor's
// edit mode, shared by every object's edit handles; the tool sets it to "modify points" when it
// is made.

#include "tools/Tool.h"

class CTextObject;

class CArtTextTool : public CNamedTool {
public:
    static constexpr int kId = 328;

    CArtTextTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
};

// The pen mode shared by the tool, its page and the arrangement editors (1 modify, 2 insert,
// 3 total modify).
int GetArtTextPenMode();
void SetArtTextPenMode(int mode);

// The current object when it is a Text laid out along a circle or a curve; null otherwise.
CTextObject* CurrentArrangedText();

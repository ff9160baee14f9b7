/*
 * Lays out one checkable picture button per shape and reports a new choice to the tool manager. A
 * button's id is kFirstShapeId plus the shape's index, and OnShape reverses that sum to get
 * m_current. The preview bitmaps are borrowed handles that this code does not free.
 */
#include "tools/ShapePickerPage.h"

#include "model/Scene.h"
#include "platform/WinUser.h"
#include "tools/ToolManager.h"

#include <algorithm>

CShapePickerPage::CShapePickerPage(int current, std::vector<HBITMAP> previews)
    : CScenePage(kTemplateId), m_current(current), m_previews(std::move(previews))
{
}

BOOL CShapePickerPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // Stays empty without the placeholder; the column count is then held at 1, which also prevents
    // a division by zero. A width of 100 gives 3 columns, so shape 7 lands in column 1, row 2, at
    // an offset of (32,64).
    RECT area{};
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(kPlaceholderId))) {
        placeholder->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    // 32-pixel buttons wrapping over the placeholder, one checked at a time.
    const int columns = std::max(1, static_cast<int>((area.right - area.left) / 32));
    for (int i = 0; i < kShapeCount; ++i) {
        const UINT id = kFirstShapeId + static_cast<UINT>(i);
        const LONG x = area.left + (i % columns) * 32, y = area.top + (i / columns) * 32;
        const RECT r{x, y, x + 32, y + 32};
        DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_BITMAP;
        // The group style on the first button alone puts all of them in one radio group, so that
        // checking one clears the rest.
        if (i == 0) style |= WS_GROUP;
        CButton& button = m_buttons[static_cast<std::size_t>(i)];
        if (!button.Create("", style, r, this, id)) continue;
        // A shape without a picture keeps an empty button.
        if (static_cast<std::size_t>(i) < m_previews.size() && m_previews[static_cast<std::size_t>(i)])
            button.SetBitmap(m_previews[static_cast<std::size_t>(i)]);
        button.SetCheck(i == m_current ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

BOOL CShapePickerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (id >= kFirstShapeId && id < kFirstShapeId + kShapeCount && code == BN_CLICKED) {
        OnShape(id);
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CShapePickerPage::OnShape(UINT id)
{
    // Set before the tool manager is called, so that whatever the update reads from this page is
    // already the new shape.
    m_current = static_cast<int>(id - kFirstShapeId);
    for (int i = 0; i < kShapeCount; ++i)
        CheckDlgButton(static_cast<int>(kFirstShapeId) + i, i == m_current ? BST_CHECKED : BST_UNCHECKED);
    GetScene().GetToolManager().UpdateCurrentTool();
}

#pragma once

#include "panels/TimeLineSelection.h"

// One row of the timeline tree: the project root, an object row, a group row ("Transform") or a
// key row that shows one key track. Rows are linked as a tree; deleting a row deletes its whole
// subtree, and a row that is still linked is unlinked first.

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;
class CGraphObj;
class CKey;
class CKeyTrack;

class CTCItem {
public:
    enum RowType { kObjectRow = 1, kKeyRow = 3, kGroupRow = 4, kRootRow = 6 };
    enum ButtonKind {
        kExpandButton = 0,
        kVisibleButton = 1,
        kLockButton = 2,
        kKeysShownButton = 3,
        kPrevKeyButton = 4,
        kNextKeyButton = 5,
        kAddKeyButton = 6,
        kDeleteKeysButton = 7,
    };
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 32;

    struct Button {
        int* flag = nullptr;  // the row flag the button shows
        RECT rect{};          // the button's last computed rectangle
        int kind = 0;
    };

    // An object row: collapsed, visible, unlocked, with the expand, visible and lock buttons.
    CTCItem();
    // A row from a caption, the keys-shown flag, the track it shows (or null) and its row type;
    // expanded.
    CTCItem(std::string caption, int keysShown, CKeyTrack* track, int rowType);
    virtual ~CTCItem();
    CTCItem(const CTCItem&) = delete;
    CTCItem& operator=(const CTCItem&) = delete;

    // Clears the selected mark of every row below this one (not of this row).
    virtual int ClearSelection();
    // The first selected row with a track below this one, skipping those under collapsed rows.
    virtual CTCItem* FindSelected();

    void SetupButtons();
    void SetCaption(const std::string& text) { caption = text; }

    void SetChildren(CTCItem* const* rows, int count);
    void InsertChild(CTCItem* row, int index);
    void AppendChild(CTCItem* row) { InsertChild(row, -1); }
    CTCItem* GetChild(int index) const;
    int GetChildCount() const;
    int IndexOfChild(const CTCItem* row) const;
    bool RemoveChild(int index, int deleteRow);
    bool RemoveChildItem(CTCItem* row, int deleteRow);
    CTCItem* DetachChildAt(int index);
    void MoveChildUp(CTCItem* row);
    void MoveChildDown(CTCItem* row);
    void MoveChildToFirst(CTCItem* row);
    void MoveChildToLast(CTCItem* row);
    // Joins the row's neighbours and moves the parent's first-child link when needed; deletes the
    // row's subtree when asked.
    static void Unlink(CTCItem* row, int deleteRow);
    // Deletes the children's subtrees first, then the row (unlinking it when it is still linked).
    static void DeleteTree(CTCItem* row);

    // Appends every selected key of the tracks shown below this row, with its row, in row order.
    void CollectSelectedKeys(std::vector<CTimeLineSelection::KeyEntry>& keys) const;

    // The object of the row or of the nearest ancestor that has one.
    CGraphObj* GetObject() const;

    // Lays the subtree out from the running y downwards, one row every 18 pixels.
    void Layout(int& y);

    // Geometry in the object list's client coordinates, measured on a DC with the caption font
    // selected.
    POINT GetCaptionAnchor() const;
    // The caption as drawn: rows with an object add their length in frames.
    std::string GetCaptionText() const;
    RECT GetButtonRect(CDC* dc, int index) const;
    RECT GetCaptionRect(CDC* dc) const;
    RECT GetBounds(CDC* dc) const;
    // The right edge of the widest caption of this row and every row below it, shown or not.
    int GetMaxCaptionRight(CDC* dc) const;
    // The kind of the button under the point (index out: its position), 8 on the caption, else 9.
    int HitTestButtons(CDC* dc, POINT point, int& index);
    // The caption, the object's thumbnail and the buttons, each button's rectangle stored.
    void DrawCaption(CDC* dc);
    void DrawButton(CDC* dc, int index, int edged);

    // The timeline side, x in window coordinates (content x less the horizontal offset).
    void DrawTimeline(CDC* dc, int scrollX, int scale);
    void DrawDurationBar(CDC* dc, int a, int b, int root);
    // The key index under the point (part 3) or -1; bar parts 0, 1 and 2 on object rows. The part
    // is left alone when nothing is hit.
    int HitTestTimeline(POINT point, int& part, int scrollX, int scale) const;
    void SelectKeysInRect(const RECT& rect, int scrollX, int scale, CTimeLineSelection& selection);

    // Searches through expanded rows only.
    CTCItem* FindRowOfKey(const CKey* key);
    // The shown key row with this identity and caption.
    CTCItem* FindRow(std::int32_t rowId, const std::string& text);

    // The identity the key clipboard records: drawn from a per-process counter that starts at a
    // random value, never an address.
    static std::int32_t NextRowId();

    std::string caption;
    std::string className = "CTCItem";
    int rowType = kObjectRow;
    int x = 0;
    int y = 0;
    int visible = 1;
    int locked = 0;
    int selected = 0;
    int expanded = 0;
    int keysShown = 0;
    int prevUp = 1;
    int nextUp = 1;
    int addUp = 1;
    int deleteUp = 1;
    int dragPart = 3;
    CGraphObj* object = nullptr;
    CKeyTrack* track = nullptr;
    CTCItem* prevSibling = nullptr;
    CTCItem* nextSibling = nullptr;
    CTCItem* firstChild = nullptr;
    CTCItem* parent = nullptr;
    int buttonCount = 0;
    Button buttons[8];
    std::int32_t id = NextRowId();

private:
    void LinkAfter(CTCItem* row, CTCItem* before);
};

/*
 * Keeps the timeline rows as a tree of parent, first-child and doubly linked sibling pointers, and
 * edits, searches and lays out that tree. Changes of order are built from two steps, Unlink and
 * then LinkAfter, so the links are mended in one place. A parent owns its children, while a row
 * taken out without deletion belongs to the caller. Layout sets the positions that drawing and hit
 * testing read, so it has to run again after rows are added, moved, expanded or collapsed.
 */
#include "panels/TCItem.h"

#include "model/KeyTrack.h"

CTCItem::CTCItem()
{
    SetupButtons();
}

CTCItem::CTCItem(std::string text, int keys, CKeyTrack* keyTrack, int type)
    : caption(std::move(text)), rowType(type), expanded(1), keysShown(keys), track(keyTrack)
{
    SetupButtons();
}

CTCItem::~CTCItem()
{
    // Children go with their parent; a row deleted while still linked leaves the tree first.
    while (firstChild) DeleteTree(firstChild);
    // A child deleted by the loop above unlinks itself here, which moves its parent's firstChild
    // on and lets that loop end. The 0 is needed because the deletion is already under way.
    if (parent || prevSibling || nextSibling) Unlink(this, 0);
}

void CTCItem::SetupButtons()
{
    static const int objectKinds[] = {kExpandButton, kVisibleButton, kLockButton};
    static const int keyKinds[] = {kKeysShownButton, kPrevKeyButton, kNextKeyButton, kAddKeyButton, kDeleteKeysButton};
    for (auto& b : buttons) b = Button{};
    auto bind = [this](int i, int kind) {
        // Each flag pointer aims at a member of this same row, so a row copied member by member
        // would show and switch the flags of the original.
        buttons[i].kind = kind;
        switch (kind) {
        case kExpandButton: buttons[i].flag = &expanded; break;
        case kVisibleButton: buttons[i].flag = &visible; break;
        case kLockButton: buttons[i].flag = &locked; break;
        case kKeysShownButton: buttons[i].flag = &keysShown; break;
        case kPrevKeyButton: buttons[i].flag = &prevUp; break;
        case kNextKeyButton: buttons[i].flag = &nextUp; break;
        case kAddKeyButton: buttons[i].flag = &addUp; break;
        default: buttons[i].flag = &deleteUp; break;
        }
    };
    if (rowType == kObjectRow) {
        buttonCount = 3;
        for (int i = 0; i < 3; ++i) bind(i, objectKinds[i]);
    } else if (rowType == kKeyRow) {
        buttonCount = 5;
        for (int i = 0; i < 5; ++i) bind(i, keyKinds[i]);
    } else {
        buttonCount = 1;
        bind(0, kExpandButton);
    }
}

int CTCItem::ClearSelection()
{
    for (CTCItem* c = firstChild; c; c = c->nextSibling) {
        c->selected = 0;
        c->ClearSelection();
    }
    return 1;
}

CTCItem* CTCItem::FindSelected()
{
    for (CTCItem* c = firstChild; c; c = c->nextSibling) {
        if (c->selected && c->track) {
            // A selected track row counts only while this row is expanded; otherwise it is passed
            // over together with its children.
            if (expanded) return c;
            continue;
        }
        if (CTCItem* found = c->FindSelected()) return found;
    }
    return nullptr;
}

// The row must already be unlinked, as its old links are overwritten without mending its former
// neighbours. A null before makes it the first child.
void CTCItem::LinkAfter(CTCItem* row, CTCItem* before)
{
    row->parent = this;
    row->prevSibling = before;
    if (before) {
        row->nextSibling = before->nextSibling;
        if (before->nextSibling) before->nextSibling->prevSibling = row;
        before->nextSibling = row;
    } else {
        row->nextSibling = firstChild;
        if (firstChild) firstChild->prevSibling = row;
        firstChild = row;
    }
}

// Earlier children are dropped from the list without being deleted or unlinked, so the caller must
// still hold them. Entries must not be null; a count of 0 leaves the row without children.
void CTCItem::SetChildren(CTCItem* const* rows, int count)
{
    firstChild = nullptr;
    CTCItem* last = nullptr;
    for (int i = 0; i < count; ++i) {
        CTCItem* r = rows[i];
        r->parent = this;
        r->prevSibling = last;
        r->nextSibling = nullptr;
        if (last) last->nextSibling = r; else firstChild = r;
        last = r;
    }
}

void CTCItem::InsertChild(CTCItem* row, int index)
{
    if (!row) return;
    CTCItem* before = nullptr;  // the child the row goes after
    // With three children, index 1 places the row after child 0, while -1, 3 or more append it.
    if (index < 0 || index >= GetChildCount()) {
        for (CTCItem* c = firstChild; c; c = c->nextSibling) before = c;
    } else {
        before = index == 0 ? nullptr : GetChild(index - 1);
    }
    LinkAfter(row, before);
}

CTCItem* CTCItem::GetChild(int index) const
{
    if (index < 0) return nullptr;
    CTCItem* c = firstChild;
    for (int i = 0; c && i < index; ++i) c = c->nextSibling;
    return c;
}

int CTCItem::GetChildCount() const
{
    int n = 0;
    for (CTCItem* c = firstChild; c; c = c->nextSibling) ++n;
    return n;
}

int CTCItem::IndexOfChild(const CTCItem* row) const
{
    int i = 0;
    for (CTCItem* c = firstChild; c; c = c->nextSibling, ++i)
        if (c == row) return i;
    return -1;
}

bool CTCItem::RemoveChild(int index, int deleteRow)
{
    CTCItem* c = GetChild(index);
    if (!c) return false;
    Unlink(c, deleteRow);
    return true;
}

bool CTCItem::RemoveChildItem(CTCItem* row, int deleteRow)
{
    if (!row || row->parent != this) return false;
    Unlink(row, deleteRow);
    return true;
}

// The caller owns the returned row, which keeps its own children; null means there is no child at
// that index.
CTCItem* CTCItem::DetachChildAt(int index)
{
    CTCItem* c = GetChild(index);
    if (c) Unlink(c, 0);
    return c;
}

void CTCItem::MoveChildUp(CTCItem* row)
{
    if (!row || row->parent != this || !row->prevSibling) return;
    // Read before Unlink clears the links. In A, B, C, moving C up finds A here and gives A, C, B;
    // moving B up finds null, so B becomes first.
    CTCItem* before = row->prevSibling->prevSibling;
    Unlink(row, 0);
    LinkAfter(row, before);
}

void CTCItem::MoveChildDown(CTCItem* row)
{
    if (!row || row->parent != this || !row->nextSibling) return;
    CTCItem* after = row->nextSibling;
    Unlink(row, 0);
    LinkAfter(row, after);
}

void CTCItem::MoveChildToFirst(CTCItem* row)
{
    if (!row || row->parent != this) return;
    Unlink(row, 0);
    LinkAfter(row, nullptr);
}

void CTCItem::MoveChildToLast(CTCItem* row)
{
    if (!row || row->parent != this) return;
    Unlink(row, 0);
    InsertChild(row, -1);
}

void CTCItem::Unlink(CTCItem* row, int deleteRow)
{
    if (!row) return;
    if (row->parent && row->parent->firstChild == row) row->parent->firstChild = row->nextSibling;
    if (row->prevSibling) row->prevSibling->nextSibling = row->nextSibling;
    if (row->nextSibling) row->nextSibling->prevSibling = row->prevSibling;
    // Cleared before the deletion, so that the destructor finds no links and doesn't unlink a
    // second time. The row's own children stay attached.
    row->parent = row->prevSibling = row->nextSibling = nullptr;
    if (deleteRow) DeleteTree(row);
}

void CTCItem::DeleteTree(CTCItem* row)
{
    delete row;  // the destructor deletes the children first and unlinks a linked row
}

CGraphObj* CTCItem::GetObject() const
{
    for (const CTCItem* r = this; r; r = r->parent)
        if (r->object) return r->object;
    return nullptr;
}

// On return runningY holds the y of the last row placed. A root at y 9 with two collapsed children
// puts them at 27 and 45. Rows under a collapsed one keep their old positions.
void CTCItem::Layout(int& runningY)
{
    y = runningY;
    if (!firstChild || !expanded) return;
    for (CTCItem* c = firstChild; c; c = c->nextSibling) {
        // The root's children stand at the root's own x; each level below them moves 32 pixels to
        // the right.
        c->x = parent ? x + kIndent : x;
        runningY += kRowHeight;
        c->Layout(runningY);
    }
}

void CTCItem::CollectSelectedKeys(std::vector<CTimeLineSelection::KeyEntry>& keys) const
{
    for (const CTCItem* row = firstChild; row; row = row->nextSibling) {
        if (row->track)
            for (int i = 0; i < row->track->GetKeyCount(); ++i)
                if (CKey* key = row->track->GetKey(i); key && key->selected)
                    keys.push_back({const_cast<CTCItem*>(row), key});
        // Collapsed rows are searched too, as expanded is not looked at, so hidden selected keys
        // are collected as well.
        row->CollectSelectedKeys(keys);
    }
}

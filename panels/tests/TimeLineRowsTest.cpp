/*
 * Checks the tree of timeline rows by itself, without a scene, a window or a device context. Tree
 * builds a small fixed hierarchy whose links, layout, selection and visiting order are then
 * tested. Rows hang together by firstChild and nextSibling, and Layout passes a running y through
 * them, adding one row height for each shown row. Coordinates are stored in the rows and are
 * therefore only as fresh as the last Layout.
 */
#include "panels/ObjectVisitor.h"
#include "panels/TCItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<CTCItem*> Children(CTCItem& p)
{
    std::vector<CTCItem*> v;
    for (CTCItem* c = p.firstChild; c; c = c->nextSibling) v.push_back(c);
    return v;
}

// A root with two object rows; the first has a "Transform" group with two key rows and one more
// key row.
struct Tree {
    CTCItem* root = new CTCItem("Project [1]", 0, nullptr, CTCItem::kRootRow);
    CTCItem* obj1 = new CTCItem();
    CTCItem* obj2 = new CTCItem();
    CTCItem* group = new CTCItem("Transform", 0, nullptr, CTCItem::kGroupRow);
    CTCItem* pos = new CTCItem("Position", 1, nullptr, CTCItem::kKeyRow);
    CTCItem* rot = new CTCItem("Rotate", 1, nullptr, CTCItem::kKeyRow);
    CTCItem* alpha = new CTCItem("Transparency", 1, nullptr, CTCItem::kKeyRow);
    Tree()
    {
        // The root's x is the base from which the indents of the rows below it are counted.
        root->x = 9;
        root->AppendChild(obj1);
        root->AppendChild(obj2);
        obj1->AppendChild(group);
        obj1->AppendChild(alpha);
        group->AppendChild(pos);
        group->AppendChild(rot);
    }
    // Frees whatever hangs under the root at that time, so rows that a test links in must not be
    // deleted again while still linked.
    ~Tree() { CTCItem::DeleteTree(root); }
};

}  // namespace

TEST(TimeLineRows, ButtonsByRowType)
{
    struct Case {
        int type;
        int count;
        int firstKind;
    };
    const Case cases[] = {{CTCItem::kObjectRow, 3, 0}, {CTCItem::kKeyRow, 5, 3}, {CTCItem::kGroupRow, 1, 0}, {CTCItem::kRootRow, 1, 0}};
    for (const Case& c : cases) {
        CTCItem row("r", 0, nullptr, c.type);
        EXPECT_EQ(row.buttonCount, c.count);
        EXPECT_EQ(row.buttons[0].kind, c.firstKind);
    }
    CTCItem object;
    // The button holds the address of the row's own member, so it switches that flag directly and
    // is valid only as long as the row.
    EXPECT_EQ(object.buttons[1].flag, &object.visible);
    EXPECT_EQ(object.buttons[2].flag, &object.locked);
}

TEST(TimeLineRows, ChildOperations)
{
    Tree t;
    auto* extra = new CTCItem();
    t.root->InsertChild(extra, 99);
    EXPECT_EQ(Children(*t.root).back(), extra) << "an index past the end appends";
    EXPECT_FALSE(t.root->RemoveChild(7, 1));
    // Unlinking does not delete the row: it is still owned by the test and is inserted again
    // below.
    CTCItem::Unlink(t.obj1, 0);
    EXPECT_EQ(t.root->firstChild, t.obj2) << "unlinking the first child moves the parent's link";
    t.root->InsertChild(t.obj1, 0);

    t.root->MoveChildDown(t.obj1);
    EXPECT_EQ(Children(*t.root), (std::vector<CTCItem*>{t.obj2, t.obj1, extra}));
    t.root->MoveChildUp(t.obj1);
    EXPECT_EQ(Children(*t.root), (std::vector<CTCItem*>{t.obj1, t.obj2, extra}));
    t.root->MoveChildToLast(t.obj1);
    EXPECT_EQ(Children(*t.root), (std::vector<CTCItem*>{t.obj2, extra, t.obj1}));
    t.root->MoveChildToFirst(t.obj1);
    EXPECT_EQ(Children(*t.root), (std::vector<CTCItem*>{t.obj1, t.obj2, extra}));

    // A linked row that is deleted leaves the tree first.
    delete extra;
    EXPECT_EQ(Children(*t.root), (std::vector<CTCItem*>{t.obj1, t.obj2}));
}

TEST(TimeLineRows, LayoutIndentsAttributeRowsAndSkipsCollapsedOnes)
{
    Tree t;
    t.obj1->expanded = 1;
    // Layout advances y by 18 for each shown row: root 9, first object 27, group 45, then 63, 81
    // and 99 for the key rows and 117 for the second object.
    int y = 9;
    t.root->Layout(y);
    EXPECT_EQ(t.obj1->x, 9) << "the root's children are not indented";
    EXPECT_EQ(t.group->x, 9 + 32);
    EXPECT_EQ(t.pos->x, 9 + 64);
    EXPECT_EQ(t.obj1->y, 27);
    EXPECT_EQ(t.group->y, 45);
    EXPECT_EQ(t.pos->y, 63);
    EXPECT_EQ(t.alpha->y, 99);
    EXPECT_EQ(t.obj2->y, 117);

    t.obj1->expanded = 0;
    EXPECT_EQ(t.pos->y, 63) << "rows keep their place until the next layout";
    // y was advanced by the first layout and must be set back to the top.
    y = 9;
    t.root->Layout(y);
    EXPECT_EQ(t.obj2->y, 45) << "four hidden rows move the next row up by 72";
    // A hidden row is not touched by the layout and keeps its old place, so its y means nothing
    // while a parent is collapsed.
    EXPECT_EQ(t.pos->y, 63);
}

TEST(TimeLineRows, SelectionSearchAndObjects)
{
    Tree t;
    int marker = 0;
    // Only the address matters here: the rows pass the pointer on and compare it, and nothing may
    // read through it.
    auto* obj = reinterpret_cast<CGraphObj*>(&marker);
    t.obj1->object = obj;
    EXPECT_EQ(t.pos->GetObject(), obj) << "the nearest ancestor's object";

    auto* track = reinterpret_cast<CKeyTrack*>(&marker);
    t.pos->track = track;
    t.pos->selected = 1;
    t.rot->track = track;
    t.rot->selected = 1;
    t.group->expanded = 0;
    EXPECT_EQ(t.root->FindSelected(), nullptr) << "selected key rows under collapsed parents are skipped";
    t.group->expanded = 1;
    // Both key rows are selected, and the search returns the first one in display order.
    EXPECT_EQ(t.root->FindSelected(), t.pos);

    t.root->selected = 1;
    t.root->ClearSelection();
    EXPECT_EQ(t.pos->selected, 0);
    EXPECT_EQ(t.root->selected, 1) << "only the descendants are cleared";
}

TEST(TimeLineRows, VisitorsVisitCollapsedRows)
{
    Tree t;
    struct Counter : CObjectVisitor {
        using CObjectVisitor::CObjectVisitor;
        void Apply(CTCItem*) override { ++visited; }
        int visited = 0;
    } counter(t.root);
    t.obj1->expanded = 0;
    counter.Run();
    // Seven is the whole tree: the root, two objects, the group and three key rows, although the
    // first object is collapsed.
    EXPECT_EQ(counter.visited, 7);
}

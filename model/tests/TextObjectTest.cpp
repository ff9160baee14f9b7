// Text and Figure Text objects: the model centred and given default paths, their records, undo,
// copy and paste, tweening, and the conversion of one into the other in the scene.
#include "ComandFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/TextModel.h"
#include "geometry/tests/GLFixture.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/FaceDecoration.h"
#include "model/FigureText.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectClipboard.h"
#include "model/ObjectEntry.h"
#include "model/ObjectFactory.h"
#include "model/TextObject.h"
#include "panels/TCItem.h"

#include <cmath>

namespace {

// Leaves pathNodes empty, so a style with arrangeMode 1 or 2 makes BuildModel supply a default
// path unless the test adds nodes itself.
CTextStyle Style(const std::string& text, int arrangeMode = 0)
{
    CTextStyle s;
    s.text = text;
    s.font.face = "DejaVu Sans";
    s.font.width = s.font.height = 48;
    s.arrangeMode = arrangeMode;
    return s;
}

// Follows the same order as loading does: the model exists first, then OnAfterLoad runs on the
// finished object.
std::unique_ptr<CTextObject> MakeText(const CTextStyle& s)
{
    auto t = std::make_unique<CTextObject>();
    t->BuildModel(s);
    t->OnAfterLoad();
    return t;
}

// Every outline point of a shape set, in order.
std::vector<CFPoint> Points(const CShapeSet& set)
{
    std::vector<CFPoint> out;
    for (int i = 0; i < set.GetOutlineCount(); ++i) {
        const CShapeOutline& o = set.GetOutline(i);
        for (int k = 0; k < o.GetCount(); ++k) out.push_back((*o.nodes)[k].point);
    }
    return out;
}

// The entry holds the type as well as the fields, so ReadEntry can create the right class without
// being told which one it is.
std::vector<BYTE> EntryBytes(CGraphObj& o)
{
    CMemFile file;
    {
        // The archive buffers its output, so it is closed, and its scope ended, before Detach
        // takes the bytes out of the file.
        CArchive ar(&file, CArchive::store);
        WriteObjectEntry(ar, o);
        ar.Close();
    }
    return file.Detach();
}

// ReadObjectEntry only creates and fills the object. OnAfterLoad has to follow before a test uses
// outlines or the timeline item.
std::unique_ptr<CGraphObj> ReadEntry(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CGraphObj> o = ReadObjectEntry(ar);
    o->OnAfterLoad();
    return o;
}

// Varies the flags independently of each other: selected is set on odd indices, curve on 1, 4, 7
// and so on. Point i lies at (base + 10i, base - 5i), so with base 100 point 2 is (120, 90).
// Swapped flags, coordinates or outlines would show up in a comparison.
COutlineArray Outline(int n, float base)
{
    COutlineArray o;
    for (int i = 0; i < n; ++i) {
        CFigurePoint p;
        p.selected = i % 2;
        p.curve = i % 3 == 1;
        p.point = CFPoint(base + i * 10.0f, base - i * 5.0f);
        o.Add(p);
    }
    return o;
}

// Adds nothing to ComandTest; it only gives these tests a suite name of their own.
class TextObjectTest : public ComandTest {};

TEST_F(TextObjectTest, DefaultTextIsCentredAndNamedInTheTimeline)
{
    CTextObject t;
    t.BuildModel(CTextStyle());
    ASSERT_NE(t.GetModel(), nullptr);
    const CFRect b = t.GetModel()->GetFloatBounds();
    // The centre may be off by up to one unit, as it depends on the glyph shapes of the font in
    // use.
    EXPECT_NEAR((b.left + b.right) / 2, 0, 1.0);
    EXPECT_NEAR((b.top + b.bottom) / 2, 0, 1.0);
    // A default style already carries the text "Motion", hence six glyphs on the first line and
    // the caption checked below.
    EXPECT_EQ(t.GetModel()->GetLine(0).GetCount(), 6);
    t.OnAfterLoad();
    EXPECT_EQ(t.GetTimeLineItem()->caption, "Text ( Motion )");
    EXPECT_EQ(CreateObjectByTypeName("Text")->GetTypeName(), "Text");
    EXPECT_EQ(CreateObjectByTypeName("Figure Text")->GetTypeName(), "Figure Text");
}

TEST_F(TextObjectTest, ArrangementsWithoutAPathGetOne)
{
    auto normal = MakeText(Style("Motion"));
    // The default paths are derived from the bounds of the same text laid out straight, so this
    // object supplies the expected corners.
    const RECT b = normal->GetModel()->GetBounds();
    const float L = b.left, T = b.top, R = b.right, B = b.bottom;

    CTextObject circle;
    circle.BuildModel(Style("Motion", 1));
    const CBezierNodeArray& c = circle.GetStyle().pathNodes;
    // The circle arrangement gets an arch of three nodes: bottom left, top centre and bottom right
    // of the straight text's bounds. The generated path is written back into the style, where it
    // can be edited and stored.
    ASSERT_EQ(c.GetSize(), 3);
    EXPECT_TRUE(c[0].point.Equals(CFPoint(L, B)));
    EXPECT_TRUE(c[1].point.Equals(CFPoint((L + R) * 0.5f, T)));
    EXPECT_TRUE(c[2].point.Equals(CFPoint(R, B)));
    EXPECT_EQ(c[1].smooth, 1);
    EXPECT_TRUE(c[1].control1.Equals(c[1].point));

    CTextObject curve;
    curve.BuildModel(Style("Motion", 2));
    const CBezierNodeArray& k = curve.GetStyle().pathNodes;
    // The curve arrangement starts as a level line through the middle of the bounds, from the left
    // edge to the right.
    ASSERT_EQ(k.GetSize(), 2);
    EXPECT_TRUE(k[0].point.Equals(CFPoint(L, (T + B) * 0.5f)));
    EXPECT_TRUE(k[1].point.Equals(CFPoint(R, (T + B) * 0.5f)));

    // Three nodes in Curve mode are a path of two segments: the text follows the bend.
    CTextStyle bent = Style("Motion", 2);
    for (CFPoint p : {CFPoint(0, 0), CFPoint(200, 0), CFPoint(200, 200)}) {
        CPathNode n;
        n.point = n.control1 = n.control2 = p;
        bent.pathNodes.Add(n);
    }
    CTextObject three;
    three.BuildModel(bent);
    // A path that is already there is kept; the default applies only to an empty one.
    EXPECT_EQ(three.GetStyle().pathNodes.GetSize(), 3);
    const CFRect r = three.GetModel()->GetFloatBounds();
    // One straight line of 48-unit text would not be 100 high, so the height shows that some
    // glyphs sit on the second, vertical segment.
    EXPECT_GT(r.Height(), 100);
    EXPECT_GT(r.Width(), 100);
}

TEST_F(TextObjectTest, RecordsCopiesAndUndoRestoreTheOutline)
{
    CScene& s = SceneWithSteps(5);
    CTextStyle style = Style("Ab\nCd", 0);
    style.alignment = 1;
    auto owned = MakeText(style);
    // Ownership moves to the scene on the next line; the raw pointer is kept to reach the object
    // afterwards.
    CTextObject* t = owned.get();
    s.AddObject(std::move(owned));
    const std::vector<CFPoint> points = Points(*t->GetOutline());
    // Guards the comparisons below, which would all pass on two empty outlines.
    ASSERT_FALSE(points.empty());

    // Save and load.
    std::unique_ptr<CGraphObj> loaded = ReadEntry(EntryBytes(*t));
    auto* back = dynamic_cast<CTextObject*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetModel(), nullptr);
    EXPECT_EQ(back->GetStyle().text, "Ab\nCd");
    // The points are compared exactly, without a tolerance: the same style has to rebuild the same
    // outline.
    EXPECT_EQ(Points(*back->GetOutline()), points);

    // Copy and paste.
    ASSERT_TRUE(PasteObjectClipboardBlock(WriteObjectClipboardBlock({t})));
    ASSERT_EQ(s.GetObjectCount(), 2);
    auto* pasted = dynamic_cast<CTextObject*>(s.GetObjectAt(1));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Points(*pasted->GetOutline()), points);

    // Undo of a style edit.
    {
        // The two comands bracket the edit, the first recording the state before it and the second
        // the state after it. Both must be made on the same object for Undo to have a full pair.
        CModifyObjectComand before(t, 0, 0);
        CTextStyle edited = t->GetStyle();
        edited.text = "Other";
        t->BuildModel(edited);
        CModifyObjectComand after(t, 1, 0);
    }
    EXPECT_NE(Points(*t->GetOutline()), points);
    ASSERT_EQ(Manager().Undo(), 1);
    // Looked up again by index instead of through t, so the check does not rely on Undo keeping
    // the same object alive.
    auto* undone = dynamic_cast<CTextObject*>(s.GetObjectAt(0));
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->GetStyle().text, "Ab\nCd");
    EXPECT_EQ(Points(*undone->GetOutline()), points);
}

TEST_F(TextObjectTest, TweenMovesTheArrangementPath)
{
    auto path = [](float y) {
        CTextStyle s = Style("Go", 2);
        for (float x : {0.0f, 100.0f}) {
            CPathNode n;
            n.point = n.control1 = n.control2 = CFPoint(x, y);
            s.pathNodes.Add(n);
        }
        return s;
    };
    auto a = MakeText(path(0)), b = MakeText(path(100));
    CTextObject mid;
    // The target starts as a copy of a, whose path lies at y = 0. At 0.5 between y = 0 and y = 100
    // both nodes must arrive at y = 50 while x stays put.
    mid.BuildModel(a->GetStyle());
    mid.Tween(a.get(), b.get(), 0.5f, 0);
    ASSERT_NE(mid.GetModel(), nullptr);
    EXPECT_TRUE(mid.GetModel()->GetStyle().pathNodes[1].point.Equals(CFPoint(100, 50)));
    EXPECT_TRUE(mid.GetModel()->GetStyle().pathNodes[0].point.Equals(CFPoint(0, 50)));

    CTextStyle three = path(100);
    CPathNode extra = three.pathNodes[1];
    extra.point = CFPoint(200, 100);
    three.pathNodes.Add(extra);
    auto c = MakeText(three);
    CTextObject keep;
    keep.BuildModel(a->GetStyle());
    keep.Tween(a.get(), c.get(), 0.5f, 0);
    // Two nodes against three cannot be paired, so the path is left alone: node 1 stays at (100,
    // 0) and does not move to y = 50.
    EXPECT_TRUE(keep.GetModel()->GetStyle().pathNodes[1].point.Equals(CFPoint(100, 0)));
}

// The scene holds an ellipse at index 0, the text at 1 and a figure text at 2. With neighbours on
// both sides, a replacement appended at the end or put in front would be noticed.
TEST_F(TextObjectTest, SceneConvertsTextToFigureTextAsOneUndoStep)
{
    CScene& s = SceneWithSteps(5);
    auto e = std::make_unique<CEllipse>();
    e->BuildPath();
    CGraphObj* ellipse = e.get();
    s.AddObject(std::move(e));
    auto owned = MakeText(Style("Hi"));
    owned->SetFrameRange(0, 3);
    owned->TransformField().position = CFPoint(40, 30);
    CGraphObj* text = owned.get();
    s.AddObject(std::move(owned));
    auto f = std::make_unique<CFigureText>();
    CGraphObj* figure = f.get();
    s.AddObject(std::move(f));
    const int undoBefore = Manager().GetUndoCount();

    // A Figure Text is returned as it is and any other type that is not text yields null. Neither
    // call may leave anything in the undo list.
    EXPECT_EQ(s.ConvertToFigureText(figure), figure);
    EXPECT_EQ(s.ConvertToFigureText(ellipse), nullptr);
    EXPECT_EQ(Manager().GetUndoCount(), undoBefore);

    CGraphObj* made = s.ConvertToFigureText(text);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeName(), "Figure Text");
    // The new object takes over the place of the old one: z-order index, timeline row, frame range
    // and position. It also ends up selected.
    EXPECT_EQ(s.IndexOfObject(made), 1);
    EXPECT_EQ(s.GetTimeLineRoot()->IndexOfChild(made->GetTimeLineItem()), 1);
    EXPECT_EQ(made->IsSelected(), 1);
    EXPECT_EQ(made->GetEndFrame(), 3);
    EXPECT_EQ(made->GetTransform()->position, CFPoint(40, 30));
    EXPECT_GT(static_cast<CFigureText*>(made)->Outlines().GetSize(), 0);
    // The conversion adds two to the undo count, yet the single Undo below already brings the Text
    // back at its index.
    EXPECT_EQ(Manager().GetUndoCount(), undoBefore + 2);

    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(s.GetObjectAt(1)->GetTypeName(), "Text");
    EXPECT_EQ(s.GetObjectCount(), 3);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(s.GetObjectAt(1)->GetTypeName(), "Figure Text");
}

TEST_F(TextObjectTest, FigureTextRecordAndTween)
{
    COutlineList list;
    list.Add(Outline(5, 0));
    list.Add(Outline(7, 100));
    CFigureText f;
    f.SetOutlines(list);
    const std::vector<BYTE> bytes = EntryBytes(f);
    std::unique_ptr<CGraphObj> read = ReadEntry(bytes);
    auto* back = dynamic_cast<CFigureText*>(read.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Outlines().GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < list[i].GetSize(); ++k) {
            EXPECT_EQ(back->Outlines()[i][k].selected, list[i][k].selected);
            EXPECT_EQ(back->Outlines()[i][k].curve, list[i][k].curve);
            EXPECT_TRUE(back->Outlines()[i][k].point.Equals(list[i][k].point));
        }
    // After the base record: the outline count, then each outline's count and 16 bytes a point.
    auto length = [&f](bool whole) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        if (whole)
            f.Serialize(ar);
        else
            f.CGraphObj::Serialize(ar);
        ar.Close();
        return file.GetLength();
    };
    // Five points take 80 bytes and seven take 112, which makes 4 + 84 + 116 = 204 in all.
    EXPECT_EQ(length(true) - length(false), 4u + (4 + 80) + (4 + 112));

    // Tween at 0.5: every point half-way; a different outline count keeps a's.
    COutlineList moved = list;
    for (COutlineArray& o : moved)
        for (CFigurePoint& p : o) p.point = CFPoint(p.point.x + 10, p.point.y + 20);
    CFigureText b;
    b.SetOutlines(moved);
    CFigureText mid;
    mid.SetOutlines(list);
    // The target already has outlines of the same shape as the inputs. An offset of (10, 20) at
    // 0.5 has to move each point by (5, 10).
    mid.Tween(&f, &b, 0.5f, 0);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < list[i].GetSize(); ++k)
            EXPECT_TRUE(mid.Outlines()[i][k].point.Equals(CFPoint(list[i][k].point.x + 5, list[i][k].point.y + 10)));
    COutlineList one;
    one.Add(Outline(5, 50));
    CFigureText c;
    c.SetOutlines(one);
    CFigureText keep;
    keep.SetOutlines(list);
    keep.Tween(&f, &c, 0.5f, 0);
    // Two outlines against one. Had the first ones been blended anyway, this point would have gone
    // from (10, -5) halfway towards (60, 45), to (35, 20).
    EXPECT_TRUE(keep.Outlines()[0][1].point.Equals(list[0][1].point));

    // An empty list is a valid, empty object.
    CFigureText empty;
    empty.SetOutlines(COutlineList());
    EXPECT_EQ(empty.OnAfterLoad(), 1);
    EXPECT_EQ(empty.GetOutline()->GetOutlineCount(), 0);
}

TEST_F(TextObjectTest, DamagedFigureTextRecordsAreRefused)
{
    CFigureText f;
    const std::vector<BYTE> good = EntryBytes(f);  // ends with an outline count of 0
    // Builds a damaged record from a good one: drops the final count of 0, appends the given words
    // and then zero bytes as padding.
    auto with = [&](std::vector<std::int32_t> tail, std::size_t padding) {
        std::vector<BYTE> bytes(good.begin(), good.end() - 4);
        for (std::int32_t v : tail) {
            const BYTE* p = reinterpret_cast<const BYTE*>(&v);
            bytes.insert(bytes.end(), p, p + 4);
        }
        bytes.resize(bytes.size() + padding, 0);
        return bytes;
    };
    // The padding decides which check is tested. 21475 outlines and 100001 points come with enough
    // bytes for their claims, so the count itself must be refused. Three points need 48 bytes and
    // get only 40, so there the missing data must be noticed. The other two cases are negative
    // counts.
    const std::vector<BYTE> damaged[] = {
        with({-1}, 0),
        with({21475}, 21475 * 4),
        with({1, -1}, 0),
        with({1, 3}, 40),
        with({1, 100001}, 100001 * 16),
    };
    for (const auto& bytes : damaged) {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // ReadObjectEntry is called directly because the record has to be refused during reading,
        // before OnAfterLoad would ever run.
        EXPECT_THROW(ReadObjectEntry(ar), CArchiveException);
    }
}

// Built on GLFixture instead of ComandTest because the images are drawn with OpenGL. The scene is
// destroyed before the fixture starts and after it ends, so none is carried into or out of these
// tests.
class TextRenderTest : public GLFixture {
protected:
    void SetUp() override
    {
        DestroyScene();
        GLFixture::SetUp();
    }
    void TearDown() override
    {
        GLFixture::TearDown();
        DestroyScene();
    }
};

TEST_F(TextRenderTest, FigureTextDrawsLikeItsText)
{
    auto t = MakeText(Style("Ag"));
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.color = 0xFF2040C0u;
    // The decoration must be in place before the conversion, as the figure text gets nothing to
    // draw with from this test afterwards.
    t->GetDecorations().Add(std::move(face));
    std::unique_ptr<CFigureText> f = t->ConvertToFigureText();
    t->BuildImage();
    f->BuildImage();
    const CArgbImage* a = t->GetImage();
    const CArgbImage* b = f->GetImage();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The loop below uses one index for both pixel arrays, so a difference in size has to end the
    // test here.
    ASSERT_EQ(a->Width(), b->Width());
    ASSERT_EQ(a->Height(), b->Height());
    // The figure's outlines are the glyph contours themselves, converted to Bezier outlines the
    // same way; the pictures differ only where the two fills round an edge pixel differently. The
    // bound of 2 % of the pixels by more than 16 levels was set from a first run, which differed
    // in none.
    std::size_t differing = 0, inked = 0;
    for (std::size_t i = 0; i < a->PixelCount(); ++i) {
        // The top byte is the alpha, so the comparison is about coverage and not about colour.
        const int da = static_cast<int>(a->pixels[i] >> 24), db = static_cast<int>(b->pixels[i] >> 24);
        inked += da > 0;
        differing += std::abs(da - db) > 16;
    }
    // Without this, two blank images would count as a perfect match.
    EXPECT_GT(inked, 100u);
    EXPECT_LE(differing, a->PixelCount() / 50);
}

}  // namespace

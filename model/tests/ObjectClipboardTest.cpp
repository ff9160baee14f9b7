// The object clipboard: "GRAPH2D_FMT" blocks of objects and of a painter selection, bitmaps,
// placement in time, tween marks, undo steps, and blocks from outside that cannot be read.

#include "ComandFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "model/Curver.h"
#include "model/ObjectClipboard.h"
#include "model/ProjectBytes.h"
#include "model/TweenMarks.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "paint/tests/RoundTrip.h"
#include "platform/Bitmap.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace {

// Shared fixture for the clipboard tests. The view transform, the two tween marks and the
// clipboard are reached through free functions rather than through the scene, so what one test
// leaves in them could reach the next; SetUp puts them in a known state after the base fixture has
// run.
class ObjectClipboardTest : public ComandTest {
protected:
    void SetUp() override
    {
        ComandTest::SetUp();
        CViewTransform& v = GetViewTransform();
        v.SetZoom(1.0f);
        v.SetOrigin(CFPoint(0, 0));
        v.SetOffset(CFPoint(0, 0));
        v.SetIdentity(0);
        // Mark 0 is the start of a tween, set by a copy, and mark 1 its end, set by a paste. Both
        // begin empty, so a mark found later was made by the test itself.
        SetTweenMark(nullptr, 0);
        SetTweenMark(nullptr, 1);
        // Putting text on the clipboard replaces any object block or bitmap left there by an
        // earlier test.
        SetClipboardText("");
    }
    // The marks are pointers to scene objects, so they are dropped before the base fixture tears
    // down.
    void TearDown() override
    {
        SetTweenMark(nullptr, 0);
        SetTweenMark(nullptr, 1);
        ComandTest::TearDown();
    }

    // Adds a closed shape in a 10 x 10 box around its own origin, placed at (x, 20). The frame
    // range is half-open: start 3 and end 4 mean frame 3 alone. The scene owns the object, so the
    // returned pointer is good only while the object stays in the scene.
    static CGraphObj* AddCurve(CScene& s, float x, int start, int end, int selected)
    {
        CBezierPath p;
        const RECT r{-5, -5, 5, 5};
        p.CreateShape(0, &r, 0.0f);
        p.SetClosed(1);
        auto c = std::make_unique<CCurver>(p);
        c->TransformField().position = CFPoint(x, 20.0f);
        c->SetFrameRange(start, end);
        c->SetSelected(selected);
        // Taken before the move, which leaves c null.
        CGraphObj* raw = c.get();
        s.AddObject(std::move(c));
        return raw;
    }
    // A painter of w x h opaque pixels of one colour with its top-left corner at (x, y).
    static CPainter* AddPainter(CScene& s, int w, int h, int x, int y, DWORD colour, int selected = 1)
    {
        auto p = std::make_unique<CPainter>();
        auto* px = new DWORD[static_cast<std::size_t>(w) * h];
        for (int i = 0; i < w * h; ++i) px[i] = colour;
        p->SetPixels(px, w, h);
        // Added to the position rather than assigned, so that whatever SetPixels put there is
        // kept. The tests below count painter-local pixels from the centre: in a 20 x 20 painter
        // at (0, 0), scene pixel (7, 7) is local (-3, -3).
        p->GetTransform()->position += CFPoint(static_cast<float>(x), static_cast<float>(y));
        p->SetSelected(selected);
        CPainter* raw = p.get();
        s.AddObject(std::move(p));
        return raw;
    }
    // Makes r the scene's selection area. The feather width is zeroed before the mask is built, so
    // the mask has hard edges and a pixel count or a size can be compared exactly.
    static void Select(const RECT& r)
    {
        GetScene().GetSystemSet().featherWidth = 0;
        CSelectionArea& area = GetScene().GetSelectionArea();
        area.SetRectangle(r);
        area.BuildMask(0);
    }
    // The bytes now on the clipboard in the object format. The result of the read is not checked;
    // the vector starts empty, so a read that delivers nothing fails the comparisons with an
    // expected block.
    static std::vector<BYTE> Block()
    {
        std::vector<BYTE> bytes;
        GetClipboardBytes(GetObjectClipboardFormat(), bytes);
        return bytes;
    }
    static std::int32_t FirstWord(const std::vector<BYTE>& b)
    {
        std::int32_t v = -1;
        if (b.size() >= 4) std::memcpy(&v, b.data(), 4);
        return v;
    }
    // The image rectangle need not start at zero, so its left and top are subtracted first. With a
    // 20-pixel-wide image starting at (-10, -10), local (-3, -3) is index 7 * 20 + 7 = 147. There
    // is no bounds check: the point must lie inside the image.
    static DWORD PixelAt(const CPainter& p, int x, int y)  // painter-local
    {
        const CArgbImage& im = *p.GetImage();
        return im.pixels[static_cast<std::size_t>(y - im.rect.top) * im.Width() + (x - im.rect.left)];
    }
};

// Builds the expected start of a block: the given bytes of the first word, lowest byte first, then
// the length of the type name in one byte, then the name without a terminator. For "Curver" that
// makes 4 + 1 + 6 = 11 bytes.
std::vector<BYTE> Prefix(std::initializer_list<int> bytes, const char* name)
{
    std::vector<BYTE> b;
    for (int v : bytes) b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(std::strlen(name)));
    b.insert(b.end(), name, name + std::strlen(name));
    return b;
}

// The size is compared first because std::equal reads as many bytes from b as the prefix has.
bool StartsWith(const std::vector<BYTE>& b, const std::vector<BYTE>& prefix)
{
    return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

}  // namespace

TEST_F(ObjectClipboardTest, CopyWritesTheSelectedObjectsInFrameAndMarksTheTweenStart)
{
    CScene& s = SceneWithSteps(16);
    Frames().SetFrameCount(10, 0, 0);
    // Frame 3 lies in [3, 4) and [2, 6) but not in [0, 1), so of the three selected curves two are
    // copied.
    s.SetCurrentFrame(3, 0);
    AddCurve(s, 10, 0, 1, 1);               // outside the frame
    CGraphObj* a = AddCurve(s, 20, 3, 4, 1);
    CGraphObj* b = AddCurve(s, 30, 2, 6, 1);
    // The second argument asks for a cut and the third for a bitmap; both are off here, which
    // makes this a plain copy of objects.
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    std::vector<BYTE> block = Block();
    EXPECT_TRUE(StartsWith(block, Prefix({2, 0, 0, 0}, "Curver")));
    EXPECT_TRUE(IsTweenMark(a, 0)) << "the lowest copied object";
    EXPECT_FALSE(IsTweenMark(b, 0));

    // Copy as Bitmap without a painter selection copies the objects all the same.
    SetClipboardText("");
    // The clipboard was overwritten with text just before, so the equal block below can only come
    // from this call.
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 1, 0), 1);
    EXPECT_EQ(Block(), block);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    b->SetSelected(0);
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    EXPECT_TRUE(StartsWith(Block(), Prefix({1, 0, 0, 0}, "Curver")));

    // Only the outside object selected: an empty block, which Paste takes and adds nothing from.
    s.SelectNone();
    s.GetObjectAt(0)->SetSelected(1);
    const int undo = Manager().GetUndoCount();
    // A selection that lies wholly outside the frame still counts as a successful copy: the block
    // is just the four-byte count, zero. With no selection at all, as further down, the call
    // returns 0 and shows a message instead.
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Block(), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_TRUE(CanPasteFromClipboard());
    EXPECT_TRUE(PasteFromClipboard(nullptr));
    EXPECT_EQ(s.GetObjectCount(), 3);
    EXPECT_EQ(Manager().GetUndoCount(), undo);

    // Nothing selected at all.
    s.SelectNone();
    std::vector<std::string> boxes;
    MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& t, const std::string&, UINT) {
        boxes.push_back(t);
        return IDOK;
    });
    EXPECT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 0);
    // The handler holds a reference to the local vector boxes, so the previous one goes back
    // before the test ends.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, std::vector<std::string>{"Please at least select one object!"});
}

// The File menu measures the clipboard each time it opens: that leaves a saved project unmodified,
// so that Exit does not ask to save it.
TEST_F(ObjectClipboardTest, MeasuringCopiedObjectsLeavesTheProjectUnmodified)
{
    CScene& s = SceneWithSteps(16);
    AddCurve(s, 20, 0, 1, 1);
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    // Cleared after the copy, so that only the measuring could set it again.
    s.SetModifiedFlag(FALSE);
    int w = 0, h = 0;
    GetClipboardContentSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_FALSE(s.GetModifiedFlag());
    // The other direction: measuring must put the flag back as it found it, not simply clear it,
    // or unsaved work would look saved.
    s.SetModifiedFlag(TRUE);
    GetClipboardContentSize(w, h);
    EXPECT_TRUE(s.GetModifiedFlag());
}

TEST_F(ObjectClipboardTest, PastePlacesShortObjectsOnTheCurrentFrameAndSelectsTheLast)
{
    CScene& s = SceneWithSteps(16);
    Frames().SetFrameCount(12, 0, 0);
    s.SetCurrentFrame(3, 0);
    CGraphObj* one = AddCurve(s, 10, 3, 4, 1);
    CGraphObj* longer = AddCurve(s, 20, 3, 10, 1);
    CGraphObj* third = AddCurve(s, 30, 1, 5, 1);
    SetTweenMark(one, 0);
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    // Frame 8 tells the two placements apart. The one-frame object moves from [3, 4) to [8, 9),
    // while the longer ones keep [3, 10) and [1, 5), the last even though frame 8 is outside it.
    s.SetCurrentFrame(8, 0);
    const int undo = Manager().GetUndoCount();
    ASSERT_TRUE(PasteFromClipboard(nullptr));
    ASSERT_EQ(s.GetObjectCount(), 6);
    CGraphObj* p1 = s.GetObjectAt(3);
    CGraphObj* p2 = s.GetObjectAt(4);
    CGraphObj* p3 = s.GetObjectAt(5);
    EXPECT_EQ(std::make_pair(p1->GetStartFrame(), p1->GetEndFrame()), std::make_pair(8, 9));
    EXPECT_EQ(std::make_pair(p2->GetStartFrame(), p2->GetEndFrame()), std::make_pair(3, 10));
    EXPECT_EQ(std::make_pair(p3->GetStartFrame(), p3->GetEndFrame()), std::make_pair(1, 5));
    // The originals were selected when copied; the paste clears them and leaves only the last
    // object it adds selected.
    for (CGraphObj* o : {one, longer, third, p1, p2}) EXPECT_FALSE(o->IsSelected());
    EXPECT_TRUE(p3->IsSelected());
    EXPECT_TRUE(IsTweenMark(p1, 1)) << "the first pasted object ends the tween";
    EXPECT_TRUE(IsTweenMark(one, 0));
    EXPECT_EQ(p1->TransformField().position, one->TransformField().position);

    // One undo step for each object.
    EXPECT_EQ(Manager().GetUndoCount(), undo + 3);
    Manager().Undo();
    EXPECT_EQ(s.GetObjectCount(), 5);
    Manager().Undo();
    Manager().Undo();
    EXPECT_EQ(s.GetObjectCount(), 3);
}

// A copy keeps the placement of the frame it was copied at; pasted at another frame it stands
// where its keys put it there, as the frame's thumbnail and export draw it, and as the object it
// was copied from stands.
TEST_F(ObjectClipboardTest, APastedObjectStandsWhereItsKeysPutItOnTheCurrentFrame)
{
    CScene& s = SceneWithSteps(16);
    Frames().SetFrameCount(12, 0, 0);
    CGraphObj* moving = AddCurve(s, 100, 0, 10, 1);
    moving->SetFrame(2, 1);
    moving->TransformField().position.x = 400.0f;
    moving->SetFrame(8, 1);
    s.SetCurrentFrame(8, 1);
    ASSERT_FLOAT_EQ(moving->TransformField().position.x, 400.0f);
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    s.SetCurrentFrame(5, 1);
    // Halfway between the keys at frames 2 and 8: 100 + (400 - 100) * 3 / 6 = 250. The copy was
    // made at frame 8, so an object pasted without being brought to the current frame would stand
    // at 400.
    ASSERT_FLOAT_EQ(moving->TransformField().position.x, 250.0f);
    ASSERT_TRUE(PasteFromClipboard(nullptr));
    ASSERT_EQ(s.GetObjectCount(), 2);
    EXPECT_FLOAT_EQ(s.GetObjectAt(1)->TransformField().position.x, 250.0f);
    EXPECT_EQ(s.GetCurrentObject(), s.GetObjectAt(1));
}

TEST_F(ObjectClipboardTest, CutDeletesAfterTheCopyAndNothingWhenTheClipboardIsUnavailable)
{
    CScene& s = SceneWithSteps(16);
    AddCurve(s, 10, 0, 1, 1);
    // Added unselected, so the first cut below concerns the curve; selecting the painter and
    // releasing the curve then turns the same call into a cut of pixels.
    CPainter* painter = AddPainter(s, 20, 20, 0, 0, 0xFF00FF00u, 0);
    Select(RECT{5, 5, 10, 10});

    // Another holder of the clipboard: neither the objects nor the pixels go.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(CopySelectionToClipboard(nullptr, 1, 0, 0), 0);
    EXPECT_EQ(s.GetObjectCount(), 2);
    painter->SetSelected(1);
    s.GetObjectAt(0)->SetSelected(0);
    EXPECT_EQ(CopySelectionToClipboard(nullptr, 1, 0, 0), 0);
    EXPECT_EQ(PixelAt(*painter, -3, -3), 0xFF00FF00u);
    EXPECT_EQ(Manager().GetUndoCount(), 0);
    EXPECT_EQ(PasteFromClipboard(nullptr), 0);
    CloseClipboard();

    // The painter selection: a painter block, the pixels under the mask erased, the area
    // cleared, one undo pair that brings both back.
    const int undo = Manager().GetUndoCount();
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 1, 0, 0), 1);
    // A block of a painter selection starts with the bytes 10 27 00 00, which is 0x2710 or 10000,
    // where a block of objects has its count. That word tells the two kinds apart.
    EXPECT_TRUE(StartsWith(Block(), Prefix({0x10, 0x27, 0, 0}, "Painter")));
    // Scene pixel (7, 7) is inside the selection from 5 to 10 and loses its alpha; local (-8, -8)
    // is scene (2, 2), outside it, and stays.
    EXPECT_EQ(PixelAt(*painter, -3, -3) >> 24, 0u);
    EXPECT_EQ(PixelAt(*painter, -8, -8), 0xFF00FF00u);
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty());
    // The states before and after are two records, yet the single Undo below takes back both.
    EXPECT_EQ(Manager().GetUndoCount(), undo + 2);
    Manager().Undo();
    // Fetched from the scene again because Undo may have replaced the object, which would leave
    // the old pointer dangling.
    painter = dynamic_cast<CPainter*>(s.GetObjectAt(1));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(PixelAt(*painter, -3, -3), 0xFF00FF00u);

    // The objects: deleted as one undo step.
    s.SelectNone();
    s.GetObjectAt(0)->SetSelected(1);
    const int before = Manager().GetUndoCount();
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 1, 0, 1), 1);
    EXPECT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(Manager().GetUndoCount(), before + 1);
    EXPECT_EQ(GetTweenMark(0), nullptr) << "a cut marks no tween";
}

TEST_F(ObjectClipboardTest, PainterSelectionPastesAsAFloatingLayerOrANewPainter)
{
    CScene& s = SceneWithSteps(16);
    CPainter* painter = AddPainter(s, 40, 30, 0, 0, 0xFF2040E0u);
    Select(RECT{10, 5, 20, 25});
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    int w = 0, h = 0;
    // A selection unlike the copied one, so a size of 10 x 20 can only come from the clipboard.
    // Measuring has to leave this one in place; its bounds reach 2 past the rectangle, hence 6
    // rather than 4.
    Select(RECT{0, 0, 4, 4});
    GetClipboardContentSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(10, 20)) << "measured through the copied selection";
    EXPECT_EQ(s.GetSelectionArea().GetBoundsRect().right, 6) << "the user's selection stays";

    // Onto the current painter: a floating layer of the selected part, no new object, and a step
    // that Undo takes back to the painter without it.
    const int undo = Manager().GetUndoCount();
    const std::vector<BYTE> beforePaste = ProjectBytes(s);
    ASSERT_TRUE(PasteFromClipboard(nullptr));
    EXPECT_EQ(s.GetObjectCount(), 1);
    ASSERT_NE(painter->GetLayerImage(), nullptr);
    EXPECT_EQ(painter->GetLayerImage()->Width(), 10);
    EXPECT_EQ(painter->GetLayerImage()->Height(), 20);
    EXPECT_EQ(Manager().GetUndoCount(), undo + 2);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(ProjectBytes(s), beforePaste);
    ASSERT_EQ(Manager().Redo(), 1);
    painter = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(painter->GetLayerImage(), nullptr);
    EXPECT_EQ(painter->GetLayerImage()->Width(), 10);
    const int afterPaste = Manager().GetUndoCount();

    // With another object current: a new painter of the selected part, one undo step.
    painter->FreeLayers();
    // With the painter released and the curve selected, the current object can no longer take a
    // layer, so the same block has to become an object of its own.
    painter->SetSelected(0);
    CGraphObj* curve = AddCurve(s, 100, 0, 1, 1);
    ASSERT_TRUE(PasteFromClipboard(nullptr));
    ASSERT_EQ(s.GetObjectCount(), 3);
    auto* pasted = dynamic_cast<CPainter*>(s.GetObjectAt(2));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetImage()->Width(), 10);
    EXPECT_EQ(pasted->GetImage()->Height(), 20);
    // The colour as it was; the alpha through the mask (x 255 >> 8).
    EXPECT_EQ(PixelAt(*pasted, 0, 0) & 0xFFFFFFu, 0x2040E0u);
    // A fully opaque pixel under a full mask gives 255 * 255 >> 8 = 254, or 0xFE, so one step of
    // loss is allowed.
    EXPECT_GE(PixelAt(*pasted, 0, 0) >> 24, 0xFEu);
    EXPECT_TRUE(pasted->IsSelected());
    EXPECT_FALSE(curve->IsSelected());
    EXPECT_EQ(Manager().GetUndoCount(), afterPaste + 1);

    // Alone in the scene, the new painter goes to the canvas's top-left corner.
    s.DeleteAllObjects();
    // Emptied after the deletion, so the one step counted at the end is the paste.
    Manager().Clear();
    ASSERT_TRUE(PasteFromClipboard(nullptr));
    ASSERT_EQ(s.GetObjectCount(), 1);
    // The part was copied from (10, 5); a corner at (0, 0) shows that the old place was not
    // reused.
    const RECT b = GetObjectSceneBounds(s.GetObjectAt(0));
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty());
    EXPECT_EQ(Manager().GetUndoCount(), 1);
}

TEST_F(ObjectClipboardTest, BitmapsGoOutWithTheirAlphaAndComeBackAsOpaquePainters)
{
    CScene& s = SceneWithSteps(16);
    AddPainter(s, 40, 30, 0, 0, 0x80102030u);
    Select(RECT{0, 0, 8, 4});
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 1, 0), 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(GetObjectClipboardFormat()));
    CBitmap copied;
    ASSERT_TRUE(GetClipboardBitmap(copied));
    BITMAP info{};
    ASSERT_TRUE(copied.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 4);
    std::vector<DWORD> bits(32);
    copied.GetBitmapBits(32 * 4, bits.data());
    EXPECT_EQ(bits[0] & 0xFFFFFFu, 0x102030u) << "not premultiplied";
    // The mask turns 0x80 into 128 * 255 >> 8 = 127, hence the tolerance of 1. Premultiplied
    // colours would be about half of 0x102030, which the check before this one rules out.
    EXPECT_NEAR(static_cast<int>(bits[0] >> 24), 0x80, 1) << "the alpha kept";

    // A 320 x 200 bitmap from another program.
    s.DeleteAllObjects();
    s.GetSelectionArea().Clear();
    // The top byte is zero, as in bitmaps that carry no alpha. Kept as it is, it would make the
    // pasted painter fully transparent, so the paste has to set it to 0xFF.
    std::vector<DWORD> pixels(320 * 200, 0x00336699u);
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(320, 200, 1, 32, pixels.data()));
    ASSERT_TRUE(SetClipboardBitmap(picture));
    int w = 0, h = 0;
    GetClipboardContentSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 200));
    s.SetCurrentFrame(0, 0);
    ASSERT_TRUE(PasteFromClipboard(nullptr));
    ASSERT_EQ(s.GetObjectCount(), 1);
    auto* painter = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->GetImage()->Width(), 320);
    ASSERT_EQ(painter->GetImage()->Height(), 200);
    bool opaque = true;
    // Gathered into one flag, so a failure is reported once rather than for up to 64000 pixels.
    for (std::size_t i = 0; i < painter->GetImage()->PixelCount(); ++i) opaque = opaque && (painter->GetImage()->pixels[i] >> 24) == 0xFF;
    EXPECT_TRUE(opaque);
    EXPECT_EQ(Manager().GetUndoCount(), 1);
}

TEST_F(ObjectClipboardTest, DamagedBlocksPasteNothingAndChangeNothing)
{
    CScene& s = SceneWithSteps(16);
    CPainter* painter = AddPainter(s, 20, 20, 0, 0, 0xFF00FF00u, 0);
    CGraphObj* curve = AddCurve(s, 10, 0, 1, 1);
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    const std::vector<BYTE> good = Block();
    curve->SetSelected(0);
    painter->SetSelected(1);
    Select(RECT{2, 2, 12, 12});
    ASSERT_EQ(CopySelectionToClipboard(nullptr, 0, 0, 0), 1);
    const std::vector<BYTE> painterBlock = Block();
    // Differs from the selection stored in the painter block, so a failed paste that leaves the
    // block's selection behind shows up in the comparison of records.
    Select(RECT{4, 4, 6, 6});
    const std::vector<BYTE> selection = StoreRecord(s.GetSelectionArea());
    s.SelectNone();

    std::vector<BYTE> unknown = Prefix({1, 0, 0, 0}, "Curvex");
    // Skips the first 11 bytes of the good block, its count, name length and name, so only the
    // type name differs and the object data after it is intact.
    unknown.insert(unknown.end(), good.begin() + 11, good.end());
    std::vector<BYTE> huge = good;
    // Lowest byte first, 40 42 0F 00 is 0x0F4240, or 1000000, while the data of just one object
    // follows.
    huge[0] = 0x40, huge[1] = 0x42, huge[2] = 0x0F;  // 10^6
    std::vector<BYTE> negative = good;
    // Sets the top bit of the highest byte, which is the sign of the 32-bit count.
    negative[3] = 0x80;
    // A painter block whose painter reads whole but whose trailing selection record is cut.
    std::vector<BYTE> cutSelection(painterBlock.begin(), painterBlock.end() - 4);
    // The cases fail at different depths: in the first word itself, for which two bytes are too
    // few, at the type name, inside the object data, and after a painter that has already been
    // read. Even the last must leave no trace.
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"unknown type name", unknown},
        {"count of 10^6", huge},
        {"negative count", negative},
        {"painter block truncated", std::vector<BYTE>(painterBlock.begin(), painterBlock.begin() + 200)},
        {"painter selection record cut", cutSelection},
        {"two words", {1, 0}},
    };
    const int undo = Manager().GetUndoCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the message found afterwards belongs to this paste and not to
        // the one before.
        SetStatusText("");
        ASSERT_TRUE(SetClipboardBytes(GetObjectClipboardFormat(), c.bytes));
        PasteFromClipboard(nullptr);
        EXPECT_EQ(s.GetObjectCount(), 2);
        EXPECT_EQ(painter->GetLayerImage(), nullptr);
        EXPECT_EQ(Manager().GetUndoCount(), undo);
        EXPECT_FALSE(GetStatusText().empty());
        EXPECT_EQ(StoreRecord(s.GetSelectionArea()), selection);
        // Started at 1 so that the zeros expected below must have been written by the call.
        int w = 1, h = 1;
        GetClipboardContentSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0));
    }
}

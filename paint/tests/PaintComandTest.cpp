/*
 * Checks that a brush stroke can be undone and redone from the rectangles of pixels it touched. A
 * stroke is bracketed by two commands on the same painter: one keeps the pixels from before, the
 * other those from after. Each dab reports its rectangle to the first, paints, then reports it to
 * the second, and leaving the scope puts both records on the undo ring. The tests rebuild commands
 * from those records and compare whole images. The last test covers the rectangle splitting by
 * which a piece can be kept without its overlap.
 */
#include "PainterFixture.h"
#include "RoundTrip.h"

#include "model/Comandmanger.h"
#include "paint/PaintComand.h"

#include <cstring>

namespace {

// Returns a copy, so a snapshot taken before a stroke is not changed by it.
std::vector<DWORD> Pixels(const CPainter& p)
{
    const CArgbImage& im = *p.GetImage();
    return std::vector<DWORD>(im.pixels, im.pixels + im.PixelCount());
}

// A dab: reports the rectangle to the before command, paints it, reports it to the after one.
void Dab(CPainter& p, const RECT& r, DWORD colour)
{
    // Has to come before the painting, while the old pixels are still there to be saved. The
    // rectangle is passed unclipped, so clipping it is the command's job.
    p.GetPendingBefore()->AddRect(r);
    CArgbImage& im = *p.GetImage();
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, im.Height()); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, im.Width()); ++x)
            im.pixels[static_cast<std::size_t>(y) * im.Width() + x] = colour;
    p.GetPendingAfter()->AddRect(r);
}

// RECT is a plain struct without an equality operator.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rebuilds a command from its undo record, as the factory does.
std::unique_ptr<CPaintComand> FromRecord(const std::vector<BYTE>& record)
{
    auto c = std::make_unique<CPaintComand>();
    // Drops the first four bytes, the leading type number, because the command's own loading
    // starts after it.
    std::vector<BYTE> rest(record.begin() + 4, record.end());
    LoadRecord(*c, rest);
    return c;
}

class PaintComandTest : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        GetComandManager().Clear();
        auto p = MakePainter(64, 48, CFPoint(32, 24), Pattern);
        // The scene takes ownership in the next statement, so the plain pointer is fetched first;
        // it is valid as long as the object stays in the scene.
        painter = p.get();
        GetScene().AddObject(std::move(p));
    }
    void TearDown() override
    {
        // The command manager is shared between tests, so its records are dropped before the base
        // fixture takes its part down.
        GetComandManager().Clear();
        PainterTest::TearDown();
    }
    CPainter* painter = nullptr;
};

}  // namespace

TEST_F(PaintComandTest, OverlappingDabsStoreOnlyWhatIsNew)
{
    const std::vector<DWORD> before = Pixels(*painter);
    {
        CPaintComand after(painter, 0, 0);
        // Locals are destroyed in reverse order, so this command, declared second, writes its
        // record first. That is why record 0 below is undone and record 1 redone; swapping the
        // declarations would swap the records.
        CPaintComand first(painter, 1, 0);
        Dab(*painter, RECT{10, 10, 20, 20}, 0xFFFF0000);
        Dab(*painter, RECT{15, 10, 25, 20}, 0xFF00FF00);
        ASSERT_EQ(first.GetTileCount(), 2);
        // The second dab spans columns 15 to 25, and 15 to 20 are already held. Saving those again
        // would store the first dab's red as if it were the original.
        EXPECT_TRUE(SameRect(first.GetTile(0).rect, RECT{20, 10, 25, 20}));  // the uncovered half, newest first
        EXPECT_TRUE(SameRect(first.GetTile(1).rect, RECT{10, 10, 20, 20}));
        EXPECT_EQ(after.GetTileCount(), 0);  // the after state is taken at the end
    }
    EXPECT_EQ(painter->GetPendingBefore(), nullptr);
    EXPECT_EQ(painter->GetPendingAfter(), nullptr);
    const std::vector<DWORD> end = Pixels(*painter);
    CComandmanger& m = GetComandManager();
    ASSERT_EQ(m.GetUndoCount(), 2);

    auto undo = FromRecord(m.GetUndoRecord(0));
    undo->Undo();
    EXPECT_EQ(Pixels(*painter), before);
    auto redo = FromRecord(m.GetUndoRecord(1));
    // Its tiles were filled when the stroke ended, so both areas hold the final colours, overlap
    // included.
    EXPECT_EQ(redo->GetTileCount(), 2);
    redo->Redo();
    EXPECT_EQ(Pixels(*painter), end);
}

TEST_F(PaintComandTest, DabsAreClippedToTheImage)
{
    {
        CPaintComand after(painter, 0, 0);
        CPaintComand before(painter, 1, 0);
        Dab(*painter, RECT{-5, 40, 6, 60}, 0xFF000000);
        Dab(*painter, RECT{100, 100, 110, 110}, 0xFF000000);
        // The first dab is cut to the 64 by 48 image, the second lies wholly outside and leaves no
        // tile.
        ASSERT_EQ(before.GetTileCount(), 1);
        EXPECT_TRUE(SameRect(before.GetTile(0).rect, RECT{0, 40, 6, 48}));
    }
    auto after = FromRecord(GetComandManager().GetUndoRecord(1));
    ASSERT_EQ(after->GetTileCount(), 1);
    EXPECT_TRUE(SameRect(after->GetTile(0).rect, RECT{0, 40, 6, 48}));
}

TEST_F(PaintComandTest, LineModeHoldsOneTile)
{
    const std::vector<DWORD> before = Pixels(*painter);
    {
        CPaintComand after(painter, 0, 1);
        CPaintComand first(painter, 1, 1);
        for (int i = 0; i < 3; ++i) {
            // The tool puts the saved pixels back before drawing the line again.
            first.RestoreTiles();
            Dab(*painter, RECT{0, 0, 10 + 10 * i, 5}, 0xFF0000FF);
            EXPECT_EQ(first.GetTileCount(), 1);
            // Unlike in a normal stroke, the after state is held while the stroke is still going
            // on, and the single tile is replaced as the line grows through widths 10, 20 and 30.
            EXPECT_EQ(after.GetTileCount(), 1);
        }
    }
    const std::vector<DWORD> end = Pixels(*painter);
    FromRecord(GetComandManager().GetUndoRecord(0))->Undo();
    EXPECT_EQ(Pixels(*painter), before);
    FromRecord(GetComandManager().GetUndoRecord(1))->Redo();
    EXPECT_EQ(Pixels(*painter), end);
}

TEST_F(PaintComandTest, TilesFollowThePainterWhereverItMoved)
{
    const std::vector<DWORD> before = Pixels(*painter);
    {
        CPaintComand after(painter, 0, 0);
        CPaintComand first(painter, 1, 0);
        Dab(*painter, RECT{30, 20, 40, 30}, 0xFFFFFFFF);
    }
    // Tiles are in the image's own pixels, so moving and turning the painter between the stroke
    // and the undo must make no difference.
    painter->GetTransform()->position = CFPoint(300, 7);
    painter->GetTransform()->angle = 45;
    auto undo = FromRecord(GetComandManager().GetUndoRecord(0));
    undo->Undo();
    EXPECT_EQ(Pixels(*painter), before);
    // Undo marks just the restored rectangle for the texture update and sets the dirty flag.
    EXPECT_TRUE(SameRect(painter->GetTextureRect(), RECT{30, 20, 40, 30}));
    EXPECT_EQ(painter->IsDirty(), 1);
}

TEST_F(PaintComandTest, RecordLayoutAndOrderOnTheRing)
{
    {
        CPaintComand after(painter, 0, 0);
        CPaintComand first(painter, 1, 0);
        Dab(*painter, RECT{1, 2, 3, 5}, 0xFF123456);
    }
    const std::vector<BYTE>& rec = GetComandManager().GetUndoRecord(0);
    std::int32_t head[4];
    std::memcpy(head, rec.data(), sizeof head);
    EXPECT_EQ(head[0], 11);
    EXPECT_EQ(head[1], 11);
    // The record names its painter by index in the scene, not by pointer. The next number, 1,
    // marks the before command, as in its constructor.
    EXPECT_EQ(head[2], GetScene().IndexOfObject(painter));
    EXPECT_EQ(head[3], 1);
    // A head of 16 bytes, a rectangle of 16, then 2 by 3 pixels of four bytes: 56 in all.
    EXPECT_EQ(rec.size(), 16u + 16u + 2u * 3u * 4u);
    std::int32_t rect[4];
    std::memcpy(rect, rec.data() + 16, sizeof rect);
    EXPECT_EQ(rect[0], 1);
    EXPECT_EQ(rect[3], 5);

    // A new stroke empties the redo ring through its before command; the after one keeps it.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
}

TEST(SplitRectOutsideTest, CoversExactlyTheRest)
{
    struct Case {
        RECT a, b;
        int count;
    };
    // A hole in the middle leaves four pieces, which is why the output array has four places; full
    // cover leaves none, no contact leaves the rectangle whole, a covered side leaves one and a
    // covered corner two.
    for (const Case& c : {Case{{0, 0, 10, 10}, {2, 2, 8, 8}, 4}, Case{{0, 0, 10, 10}, {-5, -5, 20, 20}, 0},
                          Case{{0, 0, 10, 10}, {20, 20, 30, 30}, 1}, Case{{0, 0, 10, 10}, {5, 0, 15, 10}, 1},
                          Case{{0, 0, 10, 10}, {5, 5, 15, 15}, 2}}) {
        RECT out[4];
        const int n = SplitRectOutside(c.a, c.b, out);
        EXPECT_EQ(n, c.count);
        // Every pixel of a is covered once by b or by one piece.
        for (int y = c.a.top; y < c.a.bottom; ++y)
            for (int x = c.a.left; x < c.a.right; ++x) {
                int hits = (x >= c.b.left && x < c.b.right && y >= c.b.top && y < c.b.bottom) ? 1 : 0;
                for (int i = 0; i < n; ++i)
                    hits += x >= out[i].left && x < out[i].right && y >= out[i].top && y < out[i].bottom;
                // Zero hits would be a gap, whose pixels would not be saved; two would mean that
                // pieces overlap.
                ASSERT_EQ(hits, 1) << x << "," << y;
            }
    }
}

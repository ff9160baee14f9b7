// Objects' ranges following frame edits, the range commands and painter creation.

#include "ComandFixture.h"

#include "geometry/ArgbImage.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameInfoEdit.h"
#include "model/FrameOperations.h"
#include "model/KeyTrack.h"
#include "model/SceneObserver.h"
#include "paint/Painter.h"
#include "platform/Bitmap.h"

#include <vector>

namespace {

// The defaulted comparison lets a whole list of ranges be checked by one EXPECT_EQ. The end is one
// past the last frame covered, so {2, 3} is frame 2 alone.
struct Range {
    int start;
    int end;
    bool operator==(const Range&) const = default;
};

// Ranges come in the scene's object order, so comparing them with a list also checks how many
// objects there are and that none changed places.
std::vector<Range> Ranges(const CScene& s)
{
    std::vector<Range> out;
    for (int i = 0; i < s.GetObjectCount(); ++i)
        out.push_back({s.GetObjectAt(i)->GetStartFrame(), s.GetObjectAt(i)->GetEndFrame()});
    return out;
}

// Called right before the operation under test, so that a renderStale of 1 found afterwards was
// set by that operation. The optimizeStale marks are left alone.
void ClearStaleMarks(CFrameList& frames)
{
    for (int i = 0; i < frames.GetCount(); ++i) frames.GetAt(i)->renderStale = 0;
}

// A platform bitmap of w x h pixels all of one colour; the caller deletes it.
HBITMAP SolidBitmap(int w, int h, DWORD colour)
{
    std::vector<DWORD> bits(static_cast<std::size_t>(w * h), colour);
    CBitmap bitmap;
    // At 32 bits a pixel the rows need no padding, so w * h values fill the bitmap exactly.
    bitmap.CreateBitmap(w, h, 1, 32, bits.data());
    // Detach takes the handle out of the CBitmap, whose destructor would otherwise delete the
    // bitmap on return.
    return static_cast<HBITMAP>(bitmap.Detach());
}

// Appends the kind it listens to to a log shared with observers of other kinds.
class KindEar : public CSceneObserver {
public:
    // OnUpdate is not told what changed, so each ear names one kind in its hints and logs that
    // kind. Several ears on one log then show the order in which the kinds were told.
    KindEar(ChangeKind kind, std::vector<ChangeKind>& log) : m_kind(kind), m_log(log) { hints = {kind}; }
    void OnUpdate() override { m_log.push_back(m_kind); }

private:
    ChangeKind m_kind;
    // Held by reference, so the log must outlive the ear.
    std::vector<ChangeKind>& m_log;
};

class FrameOperationsTest : public ComandTest {
protected:
    CScene& SceneWithFrames(int frames)
    {
        CScene& s = SceneWithSteps(10);
        Frames().SetFrameCount(frames, 0, 0);
        return s;
    }
};

} // namespace

TEST_F(FrameOperationsTest, RangesFollowInsertedDeletedAndMovedFrames)
{
    CScene& s = SceneWithFrames(6);
    Add(s, 1, 5);
    Add(s, 3, 4);
    Add(s, 4, 6);
    // A range starting at or after the new frame moves up by one: {3, 4} becomes {4, 5}. One that
    // starts earlier keeps both ends, even though the insertion falls inside {1, 5}.
    Frames().InsertFrame(3, std::make_unique<CFrame>(), 0);
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{1, 5}, {4, 5}, {5, 7}}));

    s.DeleteAllObjects();
    Add(s, 2, 3);
    Add(s, 3, 6);
    Add(s, 1, 4);
    // The object that covered only frame 2 goes with it, and {3, 6}, which starts later, moves
    // down to {2, 5}. {1, 4} starts before the deleted frame and is not shortened.
    Frames().DeleteFrame(2);
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{2, 5}, {1, 4}}));

    s.DeleteAllObjects();
    Frames().SetFrameCount(10, 0, 0);
    for (int f = 1; f <= 4; ++f) Add(s, f, f + 1);
    Add(s, 2, 9);
    ClearStaleMarks(Frames());
    // One-frame objects travel with their frames: the one on frame 1 lands on 4, and those on 2, 3
    // and 4 step back by one. The long {2, 9} keeps its range.
    Frames().MoveFrame(1, 4);
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{4, 5}, {1, 2}, {2, 3}, {3, 4}, {2, 9}}));
    // Frames 5 to 8 lie beyond the moved stretch but are still covered by {2, 9}, and they are
    // marked too. Frames 0 and 9 have no object and stay unmarked.
    for (int f = 5; f < 9; ++f) EXPECT_EQ(Frames().GetAt(f)->renderStale, 1) << f;
    EXPECT_EQ(Frames().GetAt(9)->renderStale, 0);
    EXPECT_EQ(Frames().GetAt(0)->renderStale, 0);
}

TEST_F(FrameOperationsTest, DuplicatingAFrameClonesExactlyItsStartingObjects)
{
    CScene& s = SceneWithFrames(8);
    const auto add = [&](int start, int end) {
        auto o = std::make_unique<CEllipse>();
        o->SetFrameRange(start, end);
        // The scene takes ownership in AddObject, so the pointer has to be read before the move.
        // It serves only while the scene keeps the object.
        CGraphObj* raw = o.get();
        s.AddObject(std::move(o));
        return raw;
    };
    CGraphObj* a = add(2, 3);
    a->SetAlpha(0.25f);
    add(1, 4);
    add(2, 6);
    add(3, 4);
    // The target frame comes first, then the source. Only objects starting on frame 2 are cloned,
    // so {1, 4}, which merely passes through it, is not.
    s.DuplicateFrameObjects(5, 2);
    ASSERT_EQ(s.GetObjectCount(), 6);
    EXPECT_EQ(Ranges(s)[4], (Range{5, 6}));
    // A clone keeps its length: {2, 6} lasts 4 frames, so from frame 5 it ends at 9, and that end
    // is not clipped to the list's 8 frames.
    EXPECT_EQ(Ranges(s)[5], (Range{5, 9}));
    EXPECT_FLOAT_EQ(s.GetObjectAt(4)->GetAlpha(), 0.25f);
    // The clone carries the alpha of its source but is an object of its own.
    EXPECT_NE(s.GetObjectAt(4), a);
}

TEST_F(FrameOperationsTest, AligningTimesStaggersTheSelectionAsOneUndoStep)
{
    CScene& s = SceneWithFrames(30);
    Add(s, 0, 2, 1);
    Add(s, 3, 6, 1);
    Add(s, 1, 2, 0);
    Add(s, 7, 11, 1);
    s.SetCurrentFrame(10, 0);
    const std::vector<Range> before = Ranges(s);
    // The selected objects start at the current frame 10 and then every 5 frames, each keeping its
    // length. The unselected {1, 2} neither moves nor uses up a place, so the last one starts at
    // 20, not 25.
    s.AlignSelectedTime(5, 1);
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{10, 12}, {15, 18}, {1, 2}, {20, 24}}));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Ranges(s), before);
    EXPECT_EQ(Manager().CanUndo(), 0);

    // From the first object: the first stays where it is.
    s.AlignSelectedTime(1, 0);
    // With a step of 1 the starts are 0, 1 and 2, and the lengths 2, 3 and 4 are kept, so the
    // ranges may overlap.
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{0, 2}, {1, 4}, {1, 2}, {2, 6}}));
}

// Keys moved in time leave the frame shown showing what they give there, so that the next edit's
// record keys what the user set and not what the keys gave before they moved.
TEST_F(FrameOperationsTest, KeysMovedInTimeShowWhatTheyGiveAtTheFrameShown)
{
    CScene& s = SceneWithFrames(30);
    CGraphObj* o = Add(s, 0, 10, 1);
    // The transparency fades from 1 at frame 0 to 0 at frame 8.
    o->SetFrame(0, 1);
    // The alpha has to be set between the two SetFrame calls, because the key made at frame 8
    // takes the value the object holds then.
    o->SetAlpha(0.0f);
    o->SetFrame(8, 1);
    s.SetCurrentFrame(4, 1);
    ASSERT_FLOAT_EQ(o->GetAlpha(), 0.5f);
    // Shifted to start at frame 4: the frame shown is its first, fully opaque.
    s.AlignSelectedTime(1, 1);
    EXPECT_FLOAT_EQ(o->GetAlpha(), 1.0f);
    // Scaled to the project's 30 frames (keys at 4 and 12 become about 9 and 26): frame 8 comes
    // before the first key again.
    s.SetCurrentFrame(8, 1);
    ASSERT_FLOAT_EQ(o->GetAlpha(), 0.5f);
    // The range is now {4, 14}, so times are multiplied by 30 / 14: 4 gives 8.57 and 12 gives
    // 25.7. Before the first key the object shows that key's value, which is why the alpha goes
    // back to 1.
    s.ScaleDurationsToProject();
    EXPECT_FLOAT_EQ(o->GetAlpha(), 1.0f);
}

TEST_F(FrameOperationsTest, DurationsCutOrScaleToTheProject)
{
    CScene& s = SceneWithFrames(20);
    CGraphObj* o = Add(s, 0, 10);
    o->SetFrame(5, 1);
    CKeyTrack* rotation = o->GetKeySet().GetRotationTrack();
    ASSERT_EQ(rotation->GetKeyCount(), 1);
    // An object ending at 10 in a 20-frame project gives 0, not a negative overrun.
    EXPECT_EQ(s.GetMaxOverrun(), 0);
    // The factor is 20 / 10 = 2, and it applies to keys as well as to ranges, so the key at frame
    // 5 moves to 10.
    s.ScaleDurationsToProject();
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{0, 20}}));
    EXPECT_EQ(rotation->GetKey(0)->GetFrame(), 10);

    Add(s, 4, 23);
    Add(s, 18, 21);
    // The largest overrun counts, not the sum: 23 - 20 = 3 against 21 - 20 = 1.
    EXPECT_EQ(s.GetMaxOverrun(), 3);
    // Cutting lowers only the ends that pass frame 20; the starts stay.
    s.CutDurationsToProject();
    EXPECT_EQ(Ranges(s), (std::vector<Range>{{0, 20}, {4, 20}, {18, 20}}));
    EXPECT_EQ(s.GetMaxOverrun(), 0);
}

TEST_F(FrameOperationsTest, TransparencyOfAllFramesUndoesInOneStep)
{
    SceneWithFrames(4);
    // Frame 2 is transparent beforehand, so the undo has to give each frame its own old value back
    // rather than clear them all.
    Frames().GetAt(2)->SetInfo([] {
        CFrameInfo i;
        i.transparent = 1;
        return i;
    }());
    SetAllFramesTransparency(1);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(Frames().GetAt(f)->GetInfo().transparent, 1);
    ASSERT_EQ(Manager().Undo(), 1);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(Frames().GetAt(f)->GetInfo().transparent, f == 2 ? 1 : 0) << f;
    EXPECT_EQ(Manager().CanUndo(), 0);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Frames().GetAt(0)->GetInfo().transparent, 1);
}

TEST_F(FrameOperationsTest, EachFrameInfoFieldIsOneUndoStepThatTellsItsViews)
{
    using K = ChangeKind;
    const struct Case {
        FrameInfoField field;
        int value;
        std::vector<ChangeKind> kinds;
        int marksUnchanged;  // colours and thumbnail stale even where the record already held the value
    } cases[] = {
        {FrameInfoField::Delay, 40, {K::ObjectAttributes}, 0},
        {FrameInfoField::ColorCount, 16, {K::FrameInfo}, 1},
        {FrameInfoField::Transparency, 1, {K::FrameInfo, K::ObjectAttributes}, 1},
        {FrameInfoField::Disposal, 3, {K::FrameInfo, K::ObjectAttributes}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        CScene& s = SceneWithFrames(3);
        CFrameInfo held = Frames().GetAt(1)->GetInfo();
        // Read from frame 1 but expected of frames 0 and 2 after the undo, which relies on the new
        // frames starting out with equal values.
        const int before = FrameInfoFieldOf(held, c.field);
        FrameInfoFieldOf(held, c.field) = c.value;
        Frames().GetAt(1)->SetInfo(held);
        // The marks are cleared after frame 1 is prepared, so those checked below come from
        // SetFrameInfoField alone.
        for (int f = 0; f < 3; ++f) Frames().GetAt(f)->renderStale = Frames().GetAt(f)->optimizeStale = 0;
        std::vector<ChangeKind> heard;
        // No case lists Selection; its ear is there to show that such a change is not told.
        KindEar attributes(K::ObjectAttributes, heard), frameInfo(K::FrameInfo, heard), selection(K::Selection, heard);
        for (KindEar* ear : {&attributes, &frameInfo, &selection}) ear->Attach(&s);

        SetFrameInfoField(c.field, c.value);
        // Compares order as well as content, so a kind told twice or in another order fails.
        EXPECT_EQ(heard, c.kinds);
        for (int f = 0; f < 3; ++f) {
            CFrameInfo info = Frames().GetAt(f)->GetInfo();
            EXPECT_EQ(FrameInfoFieldOf(info, c.field), c.value) << f;
        }
        EXPECT_EQ(Frames().GetAt(0)->renderStale, 1);
        // Frame 1 already held the value: a delay leaves it unmarked, while the other three fields
        // mark it all the same.
        EXPECT_EQ(Frames().GetAt(1)->renderStale, c.marksUnchanged);
        EXPECT_EQ(Frames().GetAt(1)->optimizeStale, c.marksUnchanged);

        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(Manager().CanUndo(), 0);
        for (int f = 0; f < 3; ++f) {
            CFrameInfo info = Frames().GetAt(f)->GetInfo();
            EXPECT_EQ(FrameInfoFieldOf(info, c.field), f == 1 ? c.value : before) << f;
        }
    }

    // The current frame alone; the panel's fields are shown before the views hear of it.
    SceneWithFrames(3);
    Frames().SetCurrent(2);
    auto delays = [] {
        std::vector<int> out;
        for (int f = 0; f < 3; ++f) out.push_back(Frames().GetAt(f)->GetInfo().delay);
        return out;
    };
    std::vector<int> expected = delays(), shown;
    expected[2] = 70;
    // The callback copies the delays when it is called, so shown matches only if the record was
    // already written by then. Had it not run, shown would be empty.
    SetFrameInfoField(FrameInfoField::Delay, 70, FrameInfoScope::CurrentFrame, [&] { shown = delays(); });
    EXPECT_EQ(shown, expected);
    const int colors = Frames().GetAt(2)->GetInfo().colorCount;
    // Here the lambda writes the record itself, and the field passed along says what it changed.
    // The undo below takes back this edit alone and leaves the delay of 70.
    EditCurrentFrameInfo(FrameInfoField::ColorCount, [] {
        CFrameInfo info = Frames().GetAt(2)->GetInfo();
        info.colorCount = 8;
        Frames().GetAt(2)->SetInfo(info);
    });
    EXPECT_EQ(Frames().GetAt(2)->optimizeStale, 1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Frames().GetAt(2)->GetInfo().colorCount, colors);
    EXPECT_EQ(Frames().GetAt(2)->GetInfo().delay, 70);
}

TEST_F(FrameOperationsTest, IdenticalCapturesMakeOnePainterAndNewPicturesFollowOn)
{
    CScene& s = SceneWithFrames(1);
    HBITMAP red = SolidBitmap(4, 3, 0x00FF0000);
    CGraphObj* first = CreatePainterFromBitmap(red, 1, nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetImage()->pixels[0], 0xFFFF0000u);  // made opaque
    // The third argument is the painter to compare with. For an identical picture it is returned
    // itself, and neither an object nor a frame is added.
    EXPECT_EQ(CreatePainterFromBitmap(red, 1, first, 7), first);
    EXPECT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(Frames().GetCount(), 1);

    // A picture of another size is another picture: read within both images (the sanitizer
    // build watches), it follows one frame later and the list grows with the last delay set.
    struct Case {
        // All are the same red as the first, so size alone tells them apart. Each is compared with
        // the one before: wider, then smaller both ways, then larger both ways.
        int w, h;
    } sizes[] = {{6, 3}, {2, 2}, {4, 5}};
    CGraphObj* previous = first;
    for (const Case& c : sizes) {
        HBITMAP other = SolidBitmap(c.w, c.h, 0x00FF0000);
        CGraphObj* next = CreatePainterFromBitmap(other, 1, previous, 7);
        ASSERT_NE(next, previous);
        EXPECT_EQ(next->GetStartFrame(), previous->GetStartFrame() + 1);
        EXPECT_EQ(next->IsSelected(), 1);
        EXPECT_EQ(previous->IsSelected(), 0);
        previous = next;
        ::DeleteObject(other);
    }
    EXPECT_EQ(s.GetObjectCount(), 4);
    EXPECT_EQ(Frames().GetCount(), 4);
    EXPECT_EQ(Frames().GetAt(3)->GetInfo().delay, 7);
    // The bitmap is still the caller's.
    EXPECT_TRUE(::DeleteObject(red));
}

// A capture of the last frame's size is compared pixel by pixel, alpha aside: a change in any
// one pixel, the first, one deep inside or the last, is a new picture.
TEST_F(FrameOperationsTest, ACaptureDifferingInOnePixelIsANewPicture)
{
    SceneWithFrames(1);
    const int w = 80, h = 60;
    HBITMAP base = SolidBitmap(w, h, 0x00204060);
    CGraphObj* first = CreatePainterFromBitmap(base, 0, nullptr, 0);
    ASSERT_NE(first, nullptr);
    ::DeleteObject(base);
    // The first case differs only in alpha and counts as the same picture. The others change the
    // lowest bit of blue, red and green in turn, the last at index 4799.
    const struct {
        int index;
        DWORD pixel;
        bool same;
    } cases[] = {{0, 0x80204060, true}, {0, 0x00204061, false}, {4096, 0x00214060, false}, {w * h - 1, 0x00204160, false}};
    for (const auto& c : cases) {
        std::vector<DWORD> bits(static_cast<std::size_t>(w * h), 0x00204060);
        bits[static_cast<std::size_t>(c.index)] = c.pixel;
        CBitmap bitmap;
        bitmap.CreateBitmap(w, h, 1, 32, bits.data());
        // Every case is compared with first, not with the painter made before it. The CBitmap
        // still owns its handle and deletes it at the end of the pass.
        CGraphObj* made = CreatePainterFromBitmap(bitmap, 0, first, 1);
        EXPECT_EQ(made == first, c.same) << c.index;
        if (made != first) EXPECT_EQ(made->GetImage()->pixels[c.index], c.pixel | 0xFF000000u) << c.index;
    }
}

TEST_F(FrameOperationsTest, AnEmptyPainterCoversTheCanvas)
{
    CScene& s = SceneWithFrames(3);
    struct Case {
        int w, h;
        // The rectangle is relative to the painter's position, the canvas centre in whole pixels.
        // For width 5 the centre is 2 and the sides are -2 and 3, which gives 0 to 5 on the
        // canvas; an even width of 4 gives -2 and 2.
        RECT rect;
    } cases[] = {{5, 3, {-2, -1, 3, 2}}, {4, 6, {-2, -3, 2, 3}}};
    for (const Case& c : cases) {
        s.SetCanvasSize(c.w, c.h);
        CreateEmptyPainter(2, 0x11223344);
        auto* p = dynamic_cast<CPainter*>(s.GetObjectAt(s.GetObjectCount() - 1));
        ASSERT_NE(p, nullptr);
        const RECT r = p->GetImageRect();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_FLOAT_EQ(p->TransformField().position.x, float(c.w / 2));
        EXPECT_FLOAT_EQ(p->TransformField().position.y, float(c.h / 2));
        // The colour is stored as given, its alpha of 0x11 included.
        EXPECT_EQ(p->GetImage()->pixels[0], 0x11223344u);
        EXPECT_EQ(Ranges(s).back(), (Range{2, 3}));
    }
    // Each painter is an undo step of its own, so one undo leaves the first of the two.
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(s.GetObjectCount(), 1);
}

TEST_F(FrameOperationsTest, FramePaintersFromPictures)
{
    CScene& s = SceneWithFrames(2);
    s.SetCurrentFrame(1, 0);
    std::vector<DWORD> a(8 * 6, 0xFF0000FF), b(8 * 6, 0xFF00FF00);
    {
        DWORD* pictures[] = {a.data(), nullptr, b.data()};
        // Painters are made from the current frame on, and the null picture ends the run: b after
        // it is not used and no frame is added.
        s.AddFramePainters(pictures, SIZE{8, 6}, 3, 1.0f, 4);
        ASSERT_EQ(s.GetObjectCount(), 1);
        EXPECT_EQ(Ranges(s)[0], (Range{1, 2}));
        EXPECT_EQ(Frames().GetCount(), 2);
    }
    {
        DWORD* pictures[] = {a.data(), b.data(), a.data()};
        // The three painters take frames 1, 2 and 3, so the list grows from 2 to 4. Half scale
        // turns 8 x 6 into 4 x 3, and object 2 is the second picture, after the painter left from
        // the first call.
        s.AddFramePainters(pictures, SIZE{8, 6}, 3, 0.5f, 4);
        ASSERT_EQ(s.GetObjectCount(), 4);
        EXPECT_EQ(Frames().GetCount(), 4);
        EXPECT_EQ(Frames().GetAt(3)->GetInfo().delay, 4);
        auto* p = dynamic_cast<CPainter*>(s.GetObjectAt(2));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetImage()->Width(), 4);
        EXPECT_EQ(p->GetImage()->Height(), 3);
        EXPECT_EQ(p->GetImage()->pixels[0], 0xFF00FF00u);
        // One undo takes back all three painters and the two added frames.
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(s.GetObjectCount(), 1);
        EXPECT_EQ(Frames().GetCount(), 2);
    }
    // Nothing to show: a scale of zero, a side that scales below one pixel, no pictures.
    struct Case {
        float scale;
        int count;
    } degenerate[] = {{0.0f, 1}, {-1.0f, 1}, {0.1f, 1}, {1.0f, 0}, {1.0f, -2}};
    for (const Case& c : degenerate) {
        DWORD* pictures[] = {a.data()};
        s.AddFramePainters(pictures, SIZE{8, 6}, c.count, c.scale, 0);
        EXPECT_EQ(s.GetObjectCount(), 1) << c.scale << " " << c.count;
    }
    // Only the step of the first call is left: the second was undone and the degenerate calls
    // recorded nothing.
    EXPECT_EQ(Manager().GetUndoCount(), 1);
}

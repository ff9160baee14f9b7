/*
 * Checks how a scene's frame list keeps its frames, current frame, selection and object ranges in
 * step through inserts, deletions and moves, and how the list is stored and read back. Store turns
 * a list into bytes, and Load reads bytes under a chosen build number, which decides the fields
 * expected in the record. Records of old builds are put together by hand, and damaged ones must
 * throw without changing the list. Tests that loop over edit cases destroy the scene first, so
 * that no case inherits frames or objects from the one before.
 */
#include "SceneFixture.h"

#include "geometry/FileVersion.h"
#include "geometry/StatusText.h"
#include "gif/FrameCache.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/SystemMemory.h"

namespace {

// Sets the build number that nested readers see, for the time of one read.
struct BuildScope {
    // The build sits in the upper 16 bits of the field: build 66 is stored as 0x00420000.
    explicit BuildScope(int build) { g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16; }
    // Resetting in the destructor restores the version even when the read throws, as damaged
    // records make it do.
    ~BuildScope() { ResetFileVersion(); }
};

std::vector<BYTE> Store(CFrameList& list)
{
    // The file outlives the archive: the archive is closed and destroyed before Detach takes the
    // bytes, so none of them can still be waiting in it.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// The scope is declared first and so ends last, which keeps the build number in force for the
// whole read. Exceptions from Serialize pass on to the caller.
void Load(CFrameList& list, const std::vector<BYTE>& bytes, int build)
{
    BuildScope scope(build);
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    list.Serialize(ar);
}

}  // namespace

TEST_F(SceneTest, NewListIsOneDefaultFrame)
{
    CFrameList* list = InitializedScene().GetFrameList();
    ASSERT_EQ(list->GetCount(), 1);
    const CFrame* f = list->GetAt(0);
    // The test of the average rate falls back on this delay of 5.
    EXPECT_EQ(f->GetInfo().delay, 5);
    EXPECT_EQ(f->GetInfo().disposal, 2);
    EXPECT_EQ(f->GetInfo().colorCount, 256);
    EXPECT_TRUE(CRect(f->GetInfo().rect).IsRectNull());
    EXPECT_EQ(f->renderStale, 1);
    EXPECT_EQ(f->thumbnailStale, 1);
    EXPECT_EQ(f->optimizeStale, 0);
}

TEST_F(SceneTest, DeletingFramesKeepsOneAndMovesTheCurrentFrame)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    // A list never becomes empty: deleting its single frame leaves the count at 1.
    list->DeleteFrame(0);
    EXPECT_EQ(list->GetCount(), 1);
    list->SetFrameCount(3, 0, 0);
    // The current frame is the last one, so deleting it would leave index 2 past the end of two
    // frames. It falls back to 1.
    s.SetCurrentFrame(2, 0);
    list->DeleteFrame(2);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(s.GetCurFrame(), 1);
}

TEST_F(SceneTest, InsertingFramesKeepsTheCurrentFrame)
{
    struct Case {
        int current;
        int index;
        int expect;
    };
    // All cases start with five frames. Inserting at 0 moves current frame 3 to 4, while current
    // frame 4, the last, is expected to keep its index; -1 gives the same two results. Index 5
    // adds behind current frame 2 and leaves it alone.
    const Case cases[] = {{3, 0, 4}, {3, -1, 4}, {4, -1, 4}, {4, 0, 4}, {2, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " index " << c.index);
        DestroyScene();
        CScene& s = InitializedScene();
        CFrameList* list = s.GetFrameList();
        list->SetFrameCount(5, 0, 0);
        s.SetCurrentFrame(c.current, 0);
        list->InsertFrame(c.index, std::make_unique<CFrame>(), 0);
        EXPECT_EQ(list->GetCount(), 6);
        EXPECT_EQ(s.GetCurFrame(), c.expect);
        int first, count;
        // The scene's range has to grow with the list, or the added frame would lie outside it.
        s.GetFrameRange(first, count);
        EXPECT_EQ(count, 6);
    }
}

TEST_F(SceneTest, AFrameAddedAtTheEndLeavesTheOtherFramesDrawn)
{
    // The project's own timeline row spans every frame but draws nothing: its longer range must
    // not make every frame draw again (a drop of many pictures drew them all once per picture).
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(3, 0, 0);
    Add(s, 1, 2);
    // The row whose range grows must exist, or the stale checks below would pass without testing
    // it.
    ASSERT_NE(s.GetProjectObject(), nullptr);
    // New frames start out stale, so the marks are cleared to show just what the insertion sets.
    for (int i = 0; i < 3; ++i) list->GetAt(i)->renderStale = list->GetAt(i)->thumbnailStale = 0;
    list->InsertFrame(3, std::make_unique<CFrame>(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->GetAt(i)->renderStale, 0) << i;
        EXPECT_EQ(list->GetAt(i)->thumbnailStale, 0) << i;
    }
    EXPECT_EQ(list->GetAt(3)->thumbnailStale, 1);
    // End frames are exclusive: four frames make a range of 0 to 4.
    EXPECT_EQ(s.GetProjectObject()->GetEndFrame(), 4);
}

TEST_F(SceneTest, SetFrameCountNeverShrinks)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(5, 0, 0);
    // Narrows the range to one frame first. Asking for 3 frames then removes none of the five, yet
    // the range is expected to cover the whole list again.
    s.SetFrameRange(0, 1);
    list->SetFrameCount(3, 0, 0);
    int first, count;
    s.GetFrameRange(first, count);
    EXPECT_EQ(list->GetCount(), 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 5);
}

TEST_F(SceneTest, MovingAFrameFollowsTheCurrentFrame)
{
    struct Case {
        int from, to, current, expect;
    };
    // Moving 1 to 4 shifts frames 2 to 4 down by one, and moving 4 to 1 shifts 1 to 3 up by one. A
    // current frame among them shifts too, one outside stays, and the moved frame itself takes the
    // current index along, as in 1, 4, 1 giving 4.
    const Case cases[] = {
        {1, 4, 2, 1}, {1, 4, 4, 3}, {4, 1, 2, 3}, {4, 1, 1, 2}, {1, 4, 0, 0},
        {1, 4, 5, 5}, {1, 4, 1, 4}, {4, 1, 4, 1}, {4, 1, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " current " << c.current);
        DestroyScene();
        CScene& s = InitializedScene();
        CFrameList* list = s.GetFrameList();
        list->SetFrameCount(6, 0, 0);
        s.SetCurrentFrame(c.current, 0);
        list->MoveFrame(c.from, c.to);
        EXPECT_EQ(s.GetCurFrame(), c.expect);
    }
}

TEST_F(SceneTest, DeletingSelectedFramesTakesTheirObjectsAlong)
{
    for (bool withFrame2 : {true, false}) {
        SCOPED_TRACE(withFrame2 ? "frames 2-4" : "frames 3-4");
        DestroyScene();
        CScene& s = InitializedScene();
        CFrameList* list = s.GetFrameList();
        list->SetFrameCount(10, 0, 0);
        // The end is exclusive, so this object covers frames 2 to 4. Deleting all three removes
        // it, while deleting 3 and 4 leaves it frame 2 to live on.
        CGraphObj* inside = Add(s, 2, 5);
        CGraphObj* later = Add(s, 6, 8);
        // The current frame counts as selected, so it is put on the first frame of the range and
        // adds no other frame to the selection.
        s.SetCurrentFrame(withFrame2 ? 2 : 3, 0);
        list->SelectRange(withFrame2 ? 2 : 3, 4);
        list->DeleteSelectedFrames();
        if (withFrame2) {
            // The pointer serves just as a key to search for, since the object should be gone by
            // now.
            EXPECT_EQ(s.IndexOfObject(inside), -1);
            // Three frames before it went, so 6..8 becomes 3..5. In the other case two went and it
            // starts at 4.
            EXPECT_EQ(later->GetStartFrame(), 3);
            EXPECT_EQ(later->GetEndFrame(), 5);
            EXPECT_EQ(list->GetCount(), 7);
        } else {
            EXPECT_GE(s.IndexOfObject(inside), 0);
            EXPECT_EQ(later->GetStartFrame(), 4);
            EXPECT_EQ(list->GetCount(), 8);
        }
    }
}

TEST_F(SceneTest, SelectedIndicesAlwaysHoldTheCurrentFrame)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(4, 0, 0);
    s.SetCurrentFrame(2, 0);
    std::vector<int> sel;
    list->GetSelectedIndices(sel);
    EXPECT_EQ(sel, std::vector<int>{2});
    list->GetAt(0)->SetSelected(1);
    // The vector is reused without clearing: the call has to replace its contents and list the
    // frames in ascending order.
    list->GetSelectedIndices(sel);
    EXPECT_EQ(sel, (std::vector<int>{0, 2}));
}

TEST_F(SceneTest, ObjectRangesFollowFrameEdits)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(10, 0, 0);
    {
        CGraphObj* at3 = Add(s, 3, 4);
        CGraphObj* at5 = Add(s, 5, 7);
        CGraphObj* span = Add(s, 1, 5);
        // Objects that start at or after the new frame shift by one, so 3 becomes 4 and 5 becomes
        // 6. The one that starts before it keeps its range of 1 to 5.
        list->InsertFrame(3, std::make_unique<CFrame>(), 0);
        EXPECT_EQ(at3->GetStartFrame(), 4);
        EXPECT_EQ(at5->GetStartFrame(), 6);
        EXPECT_EQ(span->GetStartFrame(), 1);
        EXPECT_EQ(span->GetEndFrame(), 5);
    }
    s.DeleteAllObjects();
    {
        CGraphObj* single = Add(s, 2, 3);
        CGraphObj* after = Add(s, 3, 6);
        CGraphObj* across = Add(s, 1, 4);
        // The object living in frame 2 alone goes with it, and the one at 3..6 shifts to 2..5. The
        // object across the frame keeps 1..4, although a frame inside it was removed.
        list->DeleteFrame(2);
        EXPECT_EQ(s.IndexOfObject(single), -1);
        EXPECT_EQ(after->GetStartFrame(), 2);
        EXPECT_EQ(after->GetEndFrame(), 5);
        EXPECT_EQ(across->GetStartFrame(), 1);
        EXPECT_EQ(across->GetEndFrame(), 4);
    }
    s.DeleteAllObjects();
    {
        CGraphObj* one = Add(s, 1, 2);
        CGraphObj* two = Add(s, 2, 3);
        CGraphObj* four = Add(s, 4, 5);
        CGraphObj* longer = Add(s, 2, 9);
        // Frame 8 lies outside the moved stretch of 1 to 4. With the marks cleared here, a stale
        // mark on it can come only through the object that spans 2 to 9.
        for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->renderStale = 0;
        // Objects of a single frame ride with their frame: 1 goes to 4, 2 to 1 and 4 to 3. The
        // longer object keeps its range, so its frames show other moments than before.
        list->MoveFrame(1, 4);
        EXPECT_EQ(one->GetStartFrame(), 4);
        EXPECT_EQ(two->GetStartFrame(), 1);
        EXPECT_EQ(four->GetStartFrame(), 3);
        EXPECT_EQ(longer->GetStartFrame(), 2);
        EXPECT_EQ(longer->GetEndFrame(), 9);
        EXPECT_EQ(list->GetAt(8)->renderStale, 1) << "the longer object's frames are marked stale";
    }
}

TEST_F(SceneTest, MemoryWarningStillInserts)
{
    CScene& s = InitializedScene();
    SetAvailablePhysicalMemoryForTest(1000);
    // Clears the status text first, so that the warning found below must come from this insertion.
    SetStatusText("");
    s.GetFrameList()->InsertBlankFrame(-1);
    // Ends the override, so that later tests don't run with the low memory figure.
    SetAvailablePhysicalMemoryForTest(std::nullopt);
    EXPECT_EQ(GetStatusText(), "Too many frames,system will run too slow!");
    EXPECT_EQ(s.GetFrameList()->GetCount(), 2);
}

TEST_F(SceneTest, AverageRateWithZeroDelaysUsesTheDefaultDelay)
{
    CFrameList* list = InitializedScene().GetFrameList();
    list->SetFrameCount(3, 0, 0);
    for (int i = 0; i < 3; ++i) {
        CFrameInfo info = list->GetAt(i)->GetInfo();
        info.delay = 0;
        list->GetAt(i)->SetInfo(info);
    }
    // GIF delays count hundredths of a second. With no time at all the default of 5 applies, and
    // 100 / 5 gives 20 frames a second.
    EXPECT_EQ(list->GetAverageRate(), 20);
    CFrameInfo info = list->GetAt(0)->GetInfo();
    info.delay = 10;
    list->GetAt(0)->SetInfo(info);
    // Zero delays still count as frames but add no time: 3 frames in 10 hundredths make 300 / 10 =
    // 30. Counting each zero as 5 would give 15.
    EXPECT_EQ(list->GetAverageRate(), 30);
}

TEST_F(SceneTest, FrameListRecordRoundTripsAndHonoursBuildGates)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(3, 0, 0);
    CFrameInfo info;
    info.delay = 9;
    info.rect = {1, 2, 3, 4};
    list->GetAt(1)->SetInfo(info);
    list->GetAt(2)->SetSelected(1);
    list->loopCount = 7;
    list->paletteMode = 1;
    list->paletteStyle = 1;
    const auto bytes = Store(*list);

    CFrameList back(s);
    Load(back, bytes, 66);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetAt(1)->GetInfo().delay, 9);
    EXPECT_EQ(back.GetAt(1)->GetInfo().rect.right, 3);
    EXPECT_EQ(back.GetAt(2)->GetSelectedFlag(), 1);
    EXPECT_EQ(back.loopCount, 7);
    // Storing the copy again compares the whole record, and so also covers fields that have no
    // check of their own above.
    EXPECT_EQ(Store(back), bytes);

    // Own palettes are written only for local mode with the user-defined style.
    list->paletteStyle = 0;
    // Three frames each lose 4 bytes and 256 colours of 4 bytes, which is 3 * 1028 = 3084 bytes.
    EXPECT_EQ(bytes.size() - Store(*list).size(), 3u * (4 + 256 * 4));
}

TEST_F(SceneTest, OldBuildsReadFewerFields)
{
    CScene& s = InitializedScene();
    // Appends one frame in the order the reader expects. The two flags leave out fields that a
    // build didn't have; a field too many would shift everything read after it.
    auto frameRecord = [](std::vector<std::int32_t>& w, int delay, bool rect, bool selected) {
        for (int v : {0, delay, 2, 256}) w.push_back(v);
        if (rect) for (int v : {1, 2, 3, 4}) w.push_back(v);
        w.push_back(0);
        if (selected) w.push_back(1);
    };
    auto bytesOf = [](const std::vector<std::int32_t>& w) {
        std::vector<BYTE> b;
        // Writes each number as four bytes, lowest first: 256 becomes 00 01 00 00.
        for (std::int32_t v : w)
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return b;
    };
    {  // build 2: no palette fields, no rectangle, no selection, no loop count
        CFrameList list(s);
        // These values aren't in the record and must survive the read, so the loop count is set to
        // something the checks can recognise.
        list.paletteMode = 0;
        list.paletteStyle = 1;
        list.loopCount = 4;
        std::vector<std::int32_t> w = {1};
        frameRecord(w, 7, false, false);
        Load(list, bytesOf(w), 2);
        EXPECT_EQ(list.paletteMode, 0);
        EXPECT_EQ(list.paletteStyle, 1);
        EXPECT_EQ(list.loopCount, 4);
        EXPECT_EQ(list.GetAt(0)->GetInfo().delay, 7);
    }
    {  // build 8: palette mode and style, no rectangle
        CFrameList list(s);
        // One frame, then mode 1 and style 0. The 3 added after the frame is the loop count.
        std::vector<std::int32_t> w = {1, 1, 0};
        frameRecord(w, 7, false, false);
        w.push_back(3);
        Load(list, bytesOf(w), 8);
        EXPECT_TRUE(CRect(list.GetAt(0)->GetInfo().rect).IsRectNull());
        EXPECT_EQ(list.loopCount, 3);
    }
    {  // build 52: rectangle, no selection
        CFrameList list(s);
        std::vector<std::int32_t> w = {1, 1, 0};
        // The rectangle is now part of the frame but the selection isn't. A reader that expected
        // it would take the loop count for the flag and run out of bytes.
        frameRecord(w, 7, true, false);
        w.push_back(3);
        Load(list, bytesOf(w), 52);
        EXPECT_EQ(list.GetAt(0)->GetInfo().rect.bottom, 4);
        EXPECT_EQ(list.GetAt(0)->GetSelectedFlag(), 0);
    }
}

TEST_F(SceneTest, DamagedFrameListRecordsLeaveTheListUnchanged)
{
    CScene& s = InitializedScene();
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(2, 0, 0);
    list->loopCount = 9;
    const auto good = Store(*list);
    // Cutting near the end makes the read fail after most of the record has been taken in, so the
    // list may not be changed piece by piece along the way.
    std::vector<BYTE> truncated(good.begin(), good.end() - 6);
    // Overwrites the frame count, the first four bytes of a good record: -1 becomes FF FF FF FF.
    // The rest of the record stays valid.
    auto withCount = [&](std::int32_t n) {
        std::vector<BYTE> b = good;
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<BYTE>(static_cast<std::uint32_t>(n) >> (8 * i));
        return b;
    };
    // The last four bytes are 0x012C, lowest byte first, which is more than the 256 colours a
    // palette can hold.
    std::vector<BYTE> badPalette = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0};  // global count 300
    const std::vector<std::pair<const char*, std::vector<BYTE>>> cases = {
        {"count 0", withCount(0)}, {"count -1", withCount(-1)}, {"huge count", withCount(0x7FFFFFFF)},
        {"palette count 300", badPalette}, {"truncated", truncated},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // One list serves all cases, so a read that changed it would also upset the cases after
        // it. The count of 2 and the loop count of 9 are what must remain.
        EXPECT_THROW(Load(*list, bytes, 66), CArchiveException);
        EXPECT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->loopCount, 9);
    }
}

TEST_F(SceneTest, FramesOwnTheirCacheAndThumbnail)
{
    CFrame frame;
    EXPECT_EQ(frame.GetArgbImage(), nullptr) << "not rendered yet";
    auto cache = std::make_unique<CFrameCache>();
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, 4, 3});
    // Ownership passes from here to the cache and then to the frame. The plain pointer is kept
    // just to show that the frame hands out the same image, and it isn't used after the cache is
    // dropped.
    CArgbImage* raw = image.get();
    cache->SetArgbImage(std::move(image));
    frame.SetCache(std::move(cache));
    EXPECT_EQ(frame.GetArgbImage(), raw);
    frame.SetCache(nullptr);
    EXPECT_EQ(frame.GetArgbImage(), nullptr);
}

/*
 * Checks undo records both as bytes and in use. The newest record in the undo ring goes through
 * the factory to become a new command, which must write the same bytes again, while unknown codes
 * and short records must be refused. The last test groups and ungroups five squares through Undo
 * and Redo, comparing the stacking by pointer so that an equal copy does not pass for the same
 * object. Scene and undo manager are reached globally, so each step builds on the state the one
 * before left.
 */
#include "ComandFixture.h"

#include "geometry/BezierPath.h"
#include "model/Compound.h"
#include "model/Curver.h"
#include "model/DuplicateFramesComand.h"
#include "model/FrameInfosComand.h"
#include "model/AudioFileComand.h"
#include "model/PaletteComand.h"
#include "model/GroupComand.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/MoveFramesComand.h"
#include "model/ProjectSetComand.h"
#include "model/ReverseFramesComand.h"
#include "model/SelectionAreaComand.h"
#include "model/ToolStateComand.h"
#include "model/TransformsComand.h"
#include "model/UngroupComand.h"
#include "model/ZOrderComand.h"
#include "paint/SelectionArea.h"

#include <functional>
#include <string>

namespace {

// Records count from the oldest at 0, so the ring must hold at least one here.
const std::vector<BYTE>& Newest()
{
    CComandmanger& m = GetComandManager();
    return m.GetUndoRecord(m.GetUndoCount() - 1);
}

void GiveFrameADelayOfItsOwn(int index)
{
    CFrame* frame = GetScene().GetFrameList()->GetAt(index);
    CFrameInfo info = frame->GetInfo();
    info.delay = 77;
    frame->SetInfo(info);
}

}  // namespace

TEST_F(ComandTest, EveryCommandTypeSurvivesRecordFactoryRecord)
{
    struct Case {
        ComandType type;
        // Must leave the record under test as the newest in the undo ring.
        std::function<void()> record;
    };
    const std::vector<Case> cases = {
        {ComandType::ZOrder, [] { CZOrderComand z(0, 3, 2); }},
        {ComandType::InsertFrame, [] { CInsertFrameComand f(1, nullptr); }},
        {ComandType::InsertFrames, [] {
             CFrameInfo info;
             info.delay = 33;
             info.rect = RECT{1, 2, 3, 4};
             CInsertFramesComand f(2, 3, &info, nullptr);
         }},
        {ComandType::ProjectSet, [] {
             // A fraction, so a round trip that cut the value to a whole number would change the
             // bytes.
             GetScene().GetProjectSet().ditherDegree = 12.5f;
             CProjectSetComand p(0);
         }},
        {ComandType::DuplicateFrames, [] {
             GetScene().GetFrameList()->SelectRange(1, 2);
             CDuplicateFramesComand d;
             d.Record();
         }},
        {ComandType::MoveFrames, [] {
             // Frames all alike in a new order would be no step.
             GiveFrameADelayOfItsOwn(1);
             GetScene().GetFrameList()->SelectRange(0, 1);
             CMoveFramesComand m(-1);
         }},
        {ComandType::ReverseFrames, [] {
             // Frame 0 is an end of the range, so reversing carries its delay to the other end.
             GiveFrameADelayOfItsOwn(0);
             GetScene().GetFrameList()->SelectRange(0, 2);
             CReverseFramesComand r;
             r.Record();
         }},
        {ComandType::Group, [] {
             CGroupComand g;
             g.CollectSelected(GetScene());
             g.Record(nullptr);
         }},
        {ComandType::Ungroup, [] {
             CUngroupComand u;
             // The step is recorded but not run, so no compound has to stand at this index.
             u.SetCompoundIndex(4);
             u.Record({});
         }},
        {ComandType::Transforms, [] { CTransformsComand t({}, 0); }},
        {ComandType::SelectionArea, [] {
             GetScene().GetSelectionArea().SetRectangle(RECT{2, 3, 40, 30});
             CSelectionAreaComand a(0);
         }},
        {ComandType::ToolState, [] { CToolStateComand t(0); }},
        {ComandType::FrameInfos, [] { CFrameInfosComand f(0); }},
        {ComandType::AudioFile, [] { CAudioFileComand a(0); }},
        {ComandType::Palette, [] { CPaletteComand p(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A new scene for each case keeps the delays and settings of one from reaching the next.
        DestroyScene();
        SceneWithSteps(5);
        Frames().SetFrameCount(4, 0, 0);
        c.record();
        // A copy, so later changes to the ring cannot alter the expected bytes.
        const std::vector<BYTE> bytes = Newest();
        std::unique_ptr<CComand> rebuilt = BuildFrom(bytes);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->GetType(), c.type);
        EXPECT_EQ(rebuilt->IsSingle(), CComand::IsChainedType(c.type) ? 0 : 1);
        // Writing the rebuilt command again shows a field that loading dropped or changed.
        EXPECT_EQ(RecordOf(*rebuilt), bytes);
    }
}

TEST_F(ComandTest, TheFactoryBuildsNothingForCodesOutsideTheTable)
{
    SceneWithSteps(5);
    for (std::int32_t code : {-1, kComandTypeCount, 30, 1 << 20}) {
        SCOPED_TRACE(code);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << code << code << std::int32_t{7};
            // Closing flushes what the archive still buffers, so it has to come before Detach
            // takes the bytes.
            ar.Close();
        }
        EXPECT_FALSE(BuildFrom(file.Detach()));
    }
    // A record cut short is refused, not read past its end.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Code 12 is in the table, so the reader goes on to the body and runs out of bytes. That
        // must throw, whereas an unknown code gives a null result.
        ar << std::int32_t{12} << std::int32_t{12} << std::int32_t{1000};
        ar.Close();
    }
    EXPECT_THROW(BuildFrom(file.Detach()), CArchiveException);
}

namespace {

// A square curve of the given half side around (x, y).
CGraphObj* AddSquare(CScene& s, float x, float y, float half, int selected)
{
    CBezierPath p;
    // The shape is centred on the origin and the position places it: a half side of 8 spans -8 to
    // 8. The casts drop any fraction.
    const RECT r{LONG(-half), LONG(-half), LONG(half), LONG(half)};
    p.CreateShape(0, &r, 0.0f);
    p.SetClosed(1);
    auto c = std::make_unique<CCurver>(p);
    c->TransformField().position = CFPoint(x, y);
    c->SetSelected(selected);
    // Taken before the move, which leaves the unique_ptr empty; the scene owns the curve from then
    // on.
    CGraphObj* raw = c.get();
    s.AddObject(std::move(c));
    return raw;
}

std::vector<CGraphObj*> Order(CScene& s)
{
    std::vector<CGraphObj*> out;
    for (int i = 0; i < s.GetObjectCount(); ++i) out.push_back(s.GetObjectAt(i));
    return out;
}

}  // namespace

TEST_F(ComandTest, GroupingAndUngroupingUndoAndRedo)
{
    CScene& s = SceneWithSteps(5);
    std::vector<CGraphObj*> objects;
    // Centres at 10, 30, 50, 70 and 90 with half side 8 leave gaps between the squares. Objects 1,
    // 2 and 4 are selected.
    for (int i = 0; i < 5; ++i) objects.push_back(AddSquare(s, 20.0f * i + 10.0f, 10.0f, 8.0f, i == 1 || i == 2 || i == 4));
    objects[2]->SetLocked(1);  // a locked row is not taken into the group

    auto* group = dynamic_cast<CCompound*>(s.GroupSelected(1));
    ASSERT_TRUE(group);
    // Only 1 and 4 are taken, so 0, 2 and 3 close up and the group lands on top at index 3.
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{objects[0], objects[2], objects[3], group}));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Order(s), objects);  // every child back at its own place
    ASSERT_EQ(Manager().Redo(), 1);
    ASSERT_EQ(s.GetObjectCount(), 4);
    // The group is fetched again by index, since Redo need not give back the compound the old
    // pointer named.
    group = dynamic_cast<CCompound*>(s.GetObjectAt(3));
    ASSERT_TRUE(group);
    std::vector<CGraphObj*> children;
    ASSERT_EQ(group->GetChildren(children), 2);
    EXPECT_EQ(children, (std::vector<CGraphObj*>{objects[1], objects[4]}));

    // The group, moved down, turned and lengthened, is ungrouped; Undo brings back that group.
    s.MoveObjectTo(group, 1);
    // Angle and range are changed with no command around them, so Undo can only restore them from
    // what the ungroup step recorded.
    group->TransformField().angle = 30.0f;
    group->SetFrameRange(0, 7);
    s.SelectNone();
    group->SetSelected(1);
    s.UngroupCurrent(1);
    // The children take the group's place at index 1 in their own order, which pushes objects 2
    // and 3 up to indices 3 and 4.
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{objects[0], objects[1], objects[4], objects[2], objects[3]}));
    ASSERT_EQ(Manager().Undo(), 1);
    ASSERT_EQ(s.GetObjectCount(), 4);
    auto* back = dynamic_cast<CCompound*>(s.GetObjectAt(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetChildCount(), 2);
    EXPECT_FLOAT_EQ(back->TransformField().angle, 30.0f);
    EXPECT_EQ(back->GetEndFrame(), 7);
    EXPECT_EQ(s.GetObjectAt(2), objects[2]);
    ASSERT_EQ(Manager().Redo(), 1);
    ASSERT_EQ(s.GetObjectCount(), 5);
    // The child is checked by type and not by pointer; the two objects outside the group must
    // still be the same ones.
    EXPECT_EQ(s.GetObjectAt(1)->GetTypeName(), "Curver");
    EXPECT_EQ(s.GetObjectAt(3), objects[2]);
    EXPECT_EQ(s.GetObjectAt(4), objects[3]);
}

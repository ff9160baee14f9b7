#include "ComandFixture.h"

#include "model/DuplicateFramesComand.h"
#include "model/FrameInfosComand.h"
#include "model/GroupComand.h"
#include "model/GroupOperations.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/MoveFramesComand.h"
#include "model/ProjectSetComand.h"
#include "model/ReverseFramesComand.h"
#include "model/ToolStateComand.h"
#include "model/TransformsComand.h"
#include "model/UngroupComand.h"
#include "model/ZOrderComand.h"

#include <functional>
#include <string>

namespace {

const std::vector<BYTE>& Newest()
{
    CComandmanger& m = GetComandManager();
    return m.GetUndoRecord(m.GetUndoCount() - 1);
}

}  // namespace

TEST_F(ComandTest, EveryCommandTypeSurvivesRecordFactoryRecord)
{
    struct Case {
        int type;
        std::function<void()> record;
    };
    const std::vector<Case> cases = {
        {2, [] { CZOrderComand z(0, 3, 2); }},
        {3, [] { CInsertFrameComand f(1, nullptr); }},
        {4, [] {
             CFrameInfo info;
             info.delay = 33;
             info.rect = RECT{1, 2, 3, 4};
             CInsertFramesComand f(2, 3, &info, nullptr);
         }},
        {7, [] {
             GetScene().GetProjectSet().ditherDegree = 12.5f;
             CProjectSetComand p(0);
         }},
        {8, [] {
             GetScene().GetFrameList()->SelectRange(1, 2);
             CDuplicateFramesComand d;
             d.Record();
         }},
        {12, [] {
             GetScene().GetFrameList()->SelectRange(0, 1);
             CMoveFramesComand m(-1);
         }},
        {13, [] {
             GetScene().GetFrameList()->SelectRange(0, 2);
             CReverseFramesComand r;
             r.Record();
         }},
        {14, [] {
             CGroupComand g;
             g.CollectSelected(GetScene());
             g.Record(nullptr);
         }},
        {15, [] {
             CUngroupComand u;
             u.SetCompoundIndex(4);
             u.Record({});
         }},
        {17, [] { CTransformsComand t({}, 0); }},
        {23, [] { CToolStateComand t(0); }},
        {24, [] { CFrameInfosComand f(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DestroyScene();
        SceneWithSteps(5);
        Frames().SetFrameCount(4, 0, 0);
        c.record();
        const std::vector<BYTE> bytes = Newest();
        std::unique_ptr<CComand> rebuilt = BuildFrom(bytes);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->GetType(), c.type);
        EXPECT_EQ(rebuilt->IsSingle(), CComand::IsChainedType(c.type) ? 0 : 1);
        EXPECT_EQ(RecordOf(*rebuilt), bytes);
    }
}

TEST_F(ComandTest, TheFactoryBuildsNothingForCodesOutsideTheTable)
{
    SceneWithSteps(5);
    for (std::int32_t code : {-1, 25, 30, 1 << 20}) {
        SCOPED_TRACE(code);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << code << code << std::int32_t{7};
            ar.Close();
        }
        EXPECT_FALSE(BuildFrom(file.Detach()));
    }
    // A record cut short is refused, not read past its end.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << std::int32_t{12} << std::int32_t{12} << std::int32_t{1000};
        ar.Close();
    }
    EXPECT_THROW(BuildFrom(file.Detach()), CArchiveException);
}

namespace {

std::vector<int> g_groupedSelection;
int g_ungroupedCurrent = -1;

CGraphObj* FakeGroup(int record)
{
    EXPECT_EQ(record, 0);
    CScene& s = GetScene();
    g_groupedSelection.clear();
    for (int i = 0; i < s.GetObjectCount(); ++i)
        if (s.GetObjectAt(i)->IsSelected()) g_groupedSelection.push_back(i);
    return nullptr;
}

void FakeUngroup(int record)
{
    EXPECT_EQ(record, 0);
    g_ungroupedCurrent = GetScene().IndexOfObject(GetScene().GetCurrentObject());
}

}  // namespace

TEST_F(ComandTest, GroupCommandsSelectWhatTheyRecordedBeforeRegrouping)
{
    CScene& s = SceneWithSteps(5);
    for (int i = 0; i < 5; ++i) Add(s, 0, 1, i == 1 || i == 2 || i == 4);
    s.GetObjectAt(2)->SetLocked(1);  // a locked row is not taken into the group
    SetGroupOperations({&FakeGroup, &FakeUngroup});

    CGroupComand group;
    group.CollectSelected(s);
    group.Record(s.GetObjectAt(3));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(g_ungroupedCurrent, 3);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(g_groupedSelection, (std::vector<int>{1, 4}));

    CUngroupComand ungroup;
    ungroup.SetCompoundIndex(2);
    ungroup.Record({s.GetObjectAt(2), s.GetObjectAt(3)});
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(g_groupedSelection, (std::vector<int>{2, 3}));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(g_ungroupedCurrent, 2);
    SetGroupOperations({});
}

#include "ComandFixture.h"

#include "model/ProjectSetComand.h"
#include "model/SceneObserver.h"
#include "model/ToolStateComand.h"
#include "model/ExtractionOutlinesSeam.h"
#include "geometry/EditablePath.h"

namespace {

class KindLog : public CSceneObserver {
public:
    KindLog() { hints = {ChangeKind::All}; }
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

}  // namespace

TEST_F(ComandTest, UndoOfProjectSettingsRestoresEveryField)
{
    CScene& s = SceneWithSteps(5);
    const CProjectSet old = s.GetProjectSet();
    {
        CProjectSetComand before(0);
        CProjectSet& p = s.GetProjectSet();
        p.canvasWidth = 640;
        p.canvasHeight = 480;
        p.outputWidth = 320;
        p.outputHeight = 240;
        p.fillColor = 0xff00ff00;
        p.quality = 2;
        p.antiAlias = 1;
        p.ditherDegree = 37.5f;
        p.interlaceGif = 1;
        CProjectSetComand after(1);
    }
    const CProjectSet edited = s.GetProjectSet();
    KindLog log;
    log.Attach(&s);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(s.GetProjectSet().ToBytes(), old.ToBytes());
    EXPECT_GT(log.updates, 0);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(s.GetProjectSet().ToBytes(), edited.ToBytes());
    s.RemoveObserver(&log);
}

// Without the extraction tool both halves hold empty outlines: the pair changed nothing and is
// no step.
TEST_F(ComandTest, AToolStatePairWithoutTheExtractionToolRecordsNothing)
{
    CScene& s = SceneWithSteps(5);
    const auto set = s.GetProjectSet().ToBytes();
    { CToolStateComand before(0); }
    { CToolStateComand after(1); }
    EXPECT_FALSE(Manager().CanUndo());
    EXPECT_EQ(Manager().Undo(), 0);
    EXPECT_EQ(s.GetProjectSet().ToBytes(), set);
}

namespace {

// Made on first use: a path asks the window layer for its cursors, which must not happen before
// the test runtime has chosen the headless platform.
CEditablePath* Outlines(int which)
{
    static CEditablePath outlines[2];
    return &outlines[which];
}

}  // namespace

TEST_F(ComandTest, AToolStatePairRestoresTheExtractionOutlines)
{
    SceneWithSteps(5);
    const ExtractionOutlineSource old = SetExtractionOutlineSource(&Outlines);
    for (int i = 0; i < 2; ++i) {
        *Outlines(i) = CEditablePath();
        Outlines(i)->AddNode(10.0f * i, 0.0f);
        Outlines(i)->AddNode(10.0f * i + 5.0f, 8.0f);
        Outlines(i)->AddNode(10.0f * i, 16.0f);
    }
    { CToolStateComand before(0); }
    CBezierNodeArray nodes;
    Outlines(1)->GetNodes(nodes);
    nodes[1].point = CFPoint(40.0f, 9.0f);
    Outlines(1)->SetNodes(nodes);
    Outlines(0)->GetNodes(nodes);
    nodes.RemoveAt(2);
    Outlines(0)->SetNodes(nodes);
    { CToolStateComand after(1); }

    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(Outlines(0)->GetCount(), 3);
    EXPECT_EQ(Outlines(1)->GetNode(1).point, CFPoint(15.0f, 8.0f));
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(Outlines(0)->GetCount(), 2);
    EXPECT_EQ(Outlines(1)->GetNode(1).point, CFPoint(40.0f, 9.0f));

    // The same records, read once the tool is gone, are consumed and change nothing.
    SetExtractionOutlineSource(nullptr);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_FALSE(Manager().CanUndo());
    EXPECT_EQ(Outlines(0)->GetCount(), 2);
    SetExtractionOutlineSource(old);
}

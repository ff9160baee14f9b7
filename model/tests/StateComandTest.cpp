#include "ComandFixture.h"

#include "model/ProjectSetComand.h"
#include "model/SceneObserver.h"
#include "model/ToolStateComand.h"

namespace {

class KindLog : public CSceneObserver {
public:
    KindLog() { hints = {3}; }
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

TEST_F(ComandTest, AToolStatePairWithoutTheExtractionToolIsConsumedQuietly)
{
    CScene& s = SceneWithSteps(5);
    const auto set = s.GetProjectSet().ToBytes();
    { CToolStateComand before(0); }
    { CToolStateComand after(1); }
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_FALSE(Manager().CanUndo());
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_FALSE(Manager().CanRedo());
    EXPECT_EQ(s.GetProjectSet().ToBytes(), set);
}

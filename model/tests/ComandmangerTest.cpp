#include "ComandFixture.h"

#include "model/Ellipse.h"
#include "model/FrameInfosComand.h"
#include "model/InsertFrameComand.h"
#include "model/ModifyObjectComand.h"
#include "model/ProjectSetComand.h"
#include "model/SceneObserver.h"
#include "platform/DataFile.h"
#include "platform/MessageBox.h"

#include <functional>
#include <random>
#include <string>

namespace {

// The observable state the edits below change: the frame count and every frame's delay.
std::vector<int> State()
{
    CFrameList& f = *GetScene().GetFrameList();
    std::vector<int> v{f.GetCount()};
    for (int i = 0; i < f.GetCount(); ++i) v.push_back(f.GetAt(i)->GetInfo().delay);
    return v;
}

// A single edit: a frame appended, recorded after the insertion.
void AppendFrame()
{
    CFrameList& f = *GetScene().GetFrameList();
    const int index = f.GetCount();
    f.InsertFrame(index, std::make_unique<CFrame>(), 1);
    CInsertFrameComand record(index, nullptr);
}

// A before/after pair: the delay of frame 0 changed.
void SetDelay(int delay)
{
    CFrameInfosComand before(0);
    CFrame* frame = GetScene().GetFrameList()->GetAt(0);
    CFrameInfo info = frame->GetInfo();
    info.delay = delay;
    frame->SetInfo(info);
    CFrameInfosComand after(1);
}

// A record of an unknown type: the header and nothing else.
class CUnknownComand : public CComand {
public:
    explicit CUnknownComand(int type) : CComand(static_cast<ComandType>(type), 1) {}
    void Redo() override { ++runs; }
    void Undo() override { ++runs; }
    void Serialize(CArchive& ar) override { SerializeHeader(ar); }
    static inline int runs = 0;
};

// The before half of a frame-delay edit whose record says it holds far more frames than it does.
class CDamagedFrameInfos : public CComand {
public:
    CDamagedFrameInfos() : CComand(ComandType::FrameInfos, 0) { GetComandManager().Push(this, 0); }
    void Redo() override {}
    void Undo() override {}
    void Serialize(CArchive& ar) override
    {
        SerializeHeader(ar);
        if (ar.IsStoring()) ar << std::int32_t{1000000};
    }
};

}  // namespace

TEST_F(ComandTest, WithFiveStepsTenSinglesUndoAndTheEleventhDropsTheFirst)
{
    SceneWithSteps(5);
    EXPECT_EQ(Manager().GetUndoRing().GetEntryCount(), 10);
    std::vector<std::vector<int>> states{State()};
    for (int i = 0; i < 11; ++i) {
        AppendFrame();
        states.push_back(State());
    }
    for (int k = 10; k >= 1; --k) {
        ASSERT_EQ(Manager().Undo(), 1) << k;
        EXPECT_EQ(State(), states[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_EQ(Manager().Undo(), 0);
    EXPECT_EQ(State(), states[1]);  // the first edit is out of reach
}

TEST_F(ComandTest, FivePairsFillTheRingAndUndoOneByOne)
{
    SceneWithSteps(5);
    std::vector<std::vector<int>> states{State()};
    for (int i = 0; i < 5; ++i) {
        SetDelay(10 + i);
        states.push_back(State());
    }
    EXPECT_EQ(Manager().GetUndoRing().GetRecordCount(), 10);
    for (int k = 4; k >= 0; --k) {
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(State(), states[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(Manager().Undo(), 0);
    // Redo runs the pairs forward again, the after state each time.
    for (int k = 1; k <= 5; ++k) {
        ASSERT_EQ(Manager().Redo(), 1);
        EXPECT_EQ(State(), states[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(Manager().Redo(), 0);
}

// What was undone can be redone until an edit changes the project: an edit that ends where it
// began (a click that moves nothing) keeps Redo, whatever records it made on the way.
TEST_F(ComandTest, RedoGoesOnlyWhenAnEditChangedTheProject)
{
    const struct {
        const char* edit;
        std::function<void()> make;
        bool redoStays;
    } cases[] = {
        {"a pair that changed nothing", [] { SetDelay(10); }, true},
        {"a pair that changed the delay", [] { SetDelay(12); }, false},
        {"an after half alone", [] { CFrameInfosComand after(1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        SceneWithSteps(5);
        SetDelay(10);
        SetDelay(11);
        const std::vector<int> edited = State();
        ASSERT_EQ(Manager().Undo(), 1);
        ASSERT_TRUE(Manager().CanRedo());
        c.make();
        EXPECT_EQ(Manager().CanRedo() != 0, c.redoStays);
        if (c.redoStays) {
            ASSERT_EQ(Manager().Redo(), 1);
            EXPECT_EQ(State(), edited);
        }
        DestroyScene();
    }
}

TEST_F(ComandTest, PairsUndoAndRedoAsOneStep)
{
    SceneWithSteps(5);
    const auto s0 = State();
    SetDelay(11);
    const auto s1 = State();
    SetDelay(12);
    const auto s2 = State();
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(State(), s1);
    ASSERT_EQ(Manager().Redo(), 1);
    EXPECT_EQ(State(), s2);
    ASSERT_EQ(Manager().Undo(), 1);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(State(), s0);
}

TEST_F(ComandTest, CanUndoAndCanRedoFollowTheRings)
{
    SceneWithSteps(5);
    struct Case {
        const char* name;
        void (*prepare)();
        int canUndo;
        int canRedo;
    };
    const Case cases[] = {
        {"new manager", [] {}, 0, 0},
        {"one push", [] { AppendFrame(); }, 1, 0},
        {"one push and one undo", [] { AppendFrame(); Manager().Undo(); }, 0, 1},
        {"after clear", [] { AppendFrame(); AppendFrame(); Manager().Undo(); Manager().Clear(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().Clear();
        c.prepare();
        EXPECT_EQ(Manager().CanUndo(), c.canUndo);
        EXPECT_EQ(Manager().CanRedo(), c.canRedo);
    }
}

namespace {

// A view that takes the keyboard focus whenever it is told of a change.
class FocusThief : public CSceneObserver {
public:
    explicit FocusThief(CWnd& window) : m_window(window) { hints = {ChangeKind::All}; }
    void OnUpdate() override { m_window.SetFocus(); }

private:
    CWnd& m_window;
};

}  // namespace

TEST_F(ComandTest, TheFocusGoesBackToItsWindowAfterUndo)
{
    CScene& s = SceneWithSteps(5);
    CWnd a, b;
    a.CreateEx(0, "AfxWnd", "A", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0);
    b.CreateEx(0, "AfxWnd", "B", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0);
    FocusThief thief(b);
    thief.Attach(&s);
    AppendFrame();
    a.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &a);
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(CWnd::GetFocus(), &a);
    s.RemoveObserver(&thief);
    a.DestroyWindow();
    b.DestroyWindow();
}

TEST_F(ComandTest, AnUnknownTypeMovesToTheRedoRingAndRunsNothing)
{
    SceneWithSteps(5);
    const auto before = State();
    CUnknownComand::runs = 0;
    CUnknownComand unknown(30);
    Manager().Push(&unknown, 0);
    EXPECT_EQ(Manager().Undo(), 1);
    EXPECT_FALSE(Manager().CanUndo());
    EXPECT_TRUE(Manager().CanRedo());
    EXPECT_EQ(State(), before);
    EXPECT_EQ(CUnknownComand::runs, 0);
}

TEST_F(ComandTest, ARecordThatCannotBeReadIsToldToTheUserNotSkippedSilently)
{
    SceneWithSteps(5);
    std::vector<std::string> boxes;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    {
        CDamagedFrameInfos before;
        CFrame* frame = GetScene().GetFrameList()->GetAt(0);
        CFrameInfo info = frame->GetInfo();
        info.delay = 77;
        frame->SetInfo(info);
        CFrameInfosComand after(1);
    }
    const auto edited = State();
    EXPECT_EQ(Manager().Undo(), 1);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(State(), edited);
    EXPECT_EQ(Manager().GetUnreadableRecords(), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"This step cannot be undone: its record could not be read."});
}

// A pair whose after half cannot be read moves to the redo ring whole and runs nothing: the
// Undo after it takes back the edit below, not half of one edit and half of another.
TEST_F(ComandTest, APairWithAnUnreadableHalfMovesWholeAndRunsNothing)
{
    // An after half of the frames' infos with its header only: it reads as no record.
    struct CCutShortComand : CComand {
        CCutShortComand() : CComand(ComandType::FrameInfos, 0) {}
        void Redo() override {}
        void Undo() override {}
        void Serialize(CArchive& ar) override { SerializeHeader(ar); }
    };
    SceneWithSteps(5);
    const auto s0 = State();
    SetDelay(11);
    const auto s1 = State();
    CFrameInfosComand before(0);
    CCutShortComand after;
    Manager().Push(&after, 1);
    ASSERT_EQ(Manager().GetUndoCount(), 4);
    int boxes = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string&, const std::string&, UINT) {
        ++boxes;
        return IDOK;
    });
    EXPECT_EQ(Manager().Undo(), 1);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(State(), s1);
    EXPECT_EQ(Manager().GetUndoCount(), 2);
    EXPECT_EQ(Manager().GetRedoCount(), 2);
    EXPECT_FALSE(HasBrokenChain(Manager().GetUndoRing().GetChainFlags()));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(State(), s0);
}

TEST_F(ComandTest, WithOneStepTheOlderPairIsEvictedWhole)
{
    SceneWithSteps(1);
    SetDelay(11);
    const auto s1 = State();
    SetDelay(12);
    EXPECT_FALSE(HasBrokenChain(Manager().GetUndoRing().GetChainFlags()));
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(State(), s1);
    EXPECT_EQ(Manager().Undo(), 0);
    EXPECT_EQ(State(), s1);
}

TEST_F(ComandTest, EvictionNeverLeavesHalfAPair)
{
    // Kinds: 0 single, 1 pair. Steps 2 with single, pair, pair, single is the case of the
    // smallest rings; random sequences over other sizes check the same rule.
    struct Run {
        int steps;
        std::vector<int> kinds;
    };
    std::vector<Run> runs{{2, {0, 1, 1, 0}}};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 rng(seed);
        Run r{static_cast<int>(1 + rng() % 4), {}};
        const int n = static_cast<int>(3 + rng() % 14);
        for (int i = 0; i < n; ++i) r.kinds.push_back(static_cast<int>(rng() % 2));
        runs.push_back(r);
    }
    for (const Run& run : runs) {
        std::string trace = "steps " + std::to_string(run.steps) + " kinds";
        for (int k : run.kinds) trace += " " + std::to_string(k);
        SCOPED_TRACE(trace);
        DestroyScene();
        SceneWithSteps(run.steps);
        std::vector<std::vector<int>> states{State()};
        int delay = 20;
        for (int k : run.kinds) {
            if (k == 0)
                AppendFrame();
            else
                SetDelay(++delay);
            states.push_back(State());
            ASSERT_FALSE(HasBrokenChain(Manager().GetUndoRing().GetChainFlags()));
        }
        // Every Undo that succeeds goes one edit back; once one fails, nothing changes.
        std::size_t at = states.size() - 1;
        while (Manager().Undo() == 1) {
            ASSERT_GT(at, 0u);
            --at;
            ASSERT_EQ(State(), states[at]) << "after undoing to edit " << at;
            ASSERT_FALSE(HasBrokenChain(Manager().GetUndoRing().GetChainFlags()));
            ASSERT_FALSE(HasBrokenChain(Manager().GetRedoRing().GetChainFlags()));
        }
        EXPECT_EQ(State(), states[at]);
        while (Manager().Redo() == 1) {
            ++at;
            ASSERT_LT(at, states.size());
            ASSERT_EQ(State(), states[at]);
        }
        EXPECT_EQ(at, states.size() - 1);
    }
}

TEST_F(ComandTest, StoredUndoStepsOutsideTheRangeAreHeld)
{
    for (auto [steps, entries] : {std::pair{0, 2}, std::pair{40, 64}, std::pair{5, 10}}) {
        SCOPED_TRACE(steps);
        DestroyScene();
        CSystemSet set;
        set.undoSteps = steps;
        const auto bytes = set.ToBytes();
        SaveDataFile("System_Set", bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(GetComandManager().GetUndoRing().GetEntryCount(), entries);
        EXPECT_EQ(GetComandManager().GetRedoRing().GetEntryCount(), entries);
    }
}

// An after half whose edit an Undo already closed (a field that commits when it loses the
// keyboard, after the Undo took its edit back) records nothing: stored, Undo would read it with
// the step below it as one pair.
TEST_F(ComandTest, ALateAfterHalfIsNoStep)
{
    SceneWithSteps(5);
    const std::vector<int> start = State();
    SetDelay(10);
    SetDelay(11);
    ASSERT_EQ(Manager().Undo(), 1);
    { CFrameInfosComand after(1); }
    ASSERT_EQ(Manager().Undo(), 1);
    EXPECT_EQ(State(), start);
    EXPECT_EQ(Manager().Undo(), 0);
}

// An edit made while another edit is under way whose present cannot be recorded (a command that
// changes the canvas selects a tool, and the field that loses the keyboard commits its value):
// it is recorded on its own, the outer edit keeps its pair, and Undo gives back the project as
// each left it, never one edit's after half read with another's record.
TEST_F(ComandTest, AnEditMadeInsideAnUnfinishedSettingsEditIsAStepOfItsOwn)
{
    const auto canvasAndFrames = [] {
        int width = 0, height = 0;
        GetScene().GetCanvasSize(width, height);
        std::vector<int> v = State();
        v.push_back(width);
        v.push_back(height);
        return v;
    };
    const struct {
        const char* inner;
        std::function<void()> make;
        int steps;
    } cases[] = {
        {"a pair that changed nothing", [] { SetDelay(10); }, 1},
        {"a pair that changed a delay", [] { SetDelay(25); }, 2},
        {"a single record", [] { AppendFrame(); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        SceneWithSteps(5);
        const std::vector<int> initial = canvasAndFrames();
        SetDelay(10);
        const std::vector<int> start = canvasAndFrames();
        {
            CProjectSetComand before(0);
            int width = 0, height = 0;
            GetScene().GetCanvasSize(width, height);
            GetScene().SetCanvasSize(width + 40, height + 30);
            c.make();
            CProjectSetComand after(1);
        }
        const std::vector<int> edited = canvasAndFrames();
        EXPECT_FALSE(Manager().HasOpenPair());
        for (int k = 0; k < c.steps; ++k) ASSERT_EQ(Manager().Undo(), 1) << k;
        EXPECT_EQ(canvasAndFrames(), start);
        // The step before them is still the one below.
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(canvasAndFrames(), initial);
        for (int k = 0; k <= c.steps; ++k) ASSERT_EQ(Manager().Redo(), 1) << k;
        EXPECT_EQ(canvasAndFrames(), edited);
        EXPECT_EQ(Manager().Redo(), 0);
        DestroyScene();
    }
}

// An editor's loop that holds the mouse (a line drawn click by click) can run a command between
// two clicks. That command's step closes the edit's pair early with what it changed so far; what
// the edit changes after it is a step of its own, recorded when the edit ends, so that Undo takes
// each back in turn and Redo gives each again, and nothing the edit did is lost.
TEST_F(ComandTest, AnEditGoingOnAfterACommandInsideItsLoopKeepsWhatItChangesAfter)
{
    CScene& s = SceneWithSteps(8);
    auto made = std::make_unique<CEllipse>();
    made->width = 10;
    made->height = 20;
    made->BuildPath();
    made->SetFrameRange(0, 1);
    made->SetFrame(0, 1);
    CEllipse* e = made.get();
    s.AddObject(std::move(made));
    const int frames = State()[0];
    auto look = [&] { return std::vector<int>{static_cast<CEllipse*>(s.GetObjectAt(0))->width, State()[0]}; };

    CWnd canvas;
    canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0);
    canvas.SetCapture();
    { CModifyObjectComand before(e, 0, 0); }
    e->width = 20;
    AppendFrame();
    EXPECT_TRUE(Manager().HasChangesWithoutStep());
    e->width = 30;
    ::ReleaseCapture();
    { CModifyObjectComand after(e, 1, 0); }
    EXPECT_FALSE(Manager().HasChangesWithoutStep());
    EXPECT_FALSE(Manager().HasOpenPair());

    const std::vector<std::vector<int>> back = {{20, frames + 1}, {20, frames}, {10, frames}};
    for (const std::vector<int>& expected : back) {
        ASSERT_EQ(Manager().Undo(), 1);
        EXPECT_EQ(look(), expected);
    }
    for (int k = 0; k < 3; ++k) ASSERT_EQ(Manager().Redo(), 1) << k;
    EXPECT_EQ(look(), (std::vector<int>{30, frames + 1}));
    EXPECT_EQ(Manager().Redo(), 0);
    canvas.DestroyWindow();
}

// Typing taken back leaves the undo ring as it stood before the first key, also when the
// typing's step pushed the oldest steps out of a full ring: Escape forgets the typing, Ctrl+Z
// keeps it for Redo.
TEST_F(ComandTest, TypingTakenBackBringsBackWhatItsStepPushedOutOfAFullRing)
{
    const struct {
        const char* start;
        bool single;
        bool forget;
    } cases[] = {
        {"a single and four pairs, Escape", true, true},
        {"a single and four pairs, Ctrl+Z", true, false},
        {"five pairs, Escape", false, true},
        {"five pairs, Ctrl+Z", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SceneWithSteps(5);
        if (c.single) AppendFrame();
        for (int i = 0; i < (c.single ? 4 : 5); ++i) SetDelay(10 + i);
        std::vector<std::vector<BYTE>> before;
        for (int i = 0; i < Manager().GetUndoCount(); ++i) before.push_back(Manager().GetUndoRecord(i));
        const std::vector<int> state = State();

        Manager().TypingBegins();
        SetDelay(99);
        ASSERT_TRUE(Manager().TakeTypingBack(c.forget));

        std::vector<std::vector<BYTE>> after;
        for (int i = 0; i < Manager().GetUndoCount(); ++i) after.push_back(Manager().GetUndoRecord(i));
        EXPECT_EQ(after, before);
        EXPECT_EQ(State(), state);
        EXPECT_EQ(Manager().GetRedoCount(), c.forget ? 0 : 2);
        // Ctrl+Z keeps the typing for Redo.
        if (!c.forget) {
            ASSERT_EQ(Manager().Redo(), 1);
            EXPECT_EQ(GetScene().GetFrameList()->GetAt(0)->GetInfo().delay, 99);
        }
    }
}

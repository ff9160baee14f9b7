// The movie tool and its page: creating Movie objects from a video file, the page's fields
// following the selection, another video chosen for a selected Movie (and one that cannot be
// opened), the start frame, restoring the video's size; and the area drag of movie previews.

#include "ToolTestSupport.h"

#include "media/tests/MovieTestUtil.h"
#include "geometry/ArgbImage.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/MovieObject.h"
#include "panels/EditCtrl.h"
#include "geometry/ValueControl.h"
#include "platform/DataFile.h"
#include "platform/HomeFolder.h"
#include "platform/Profile.h"
#include "tools/MenuItemList.h"
#include "tools/MovieObjectDlg.h"
#include "tools/MovieTool.h"
#include "tools/ToolWindows.h"
#include "tools/TrackHelpers.h"

#include <array>
#include <fstream>

namespace {

// Counts the broadcasts of attribute changes that reach windows other than the page.
class AttributeListener : public CSceneObserver {
public:
    AttributeListener()
    {
        hints = {ChangeKind::ObjectAttributes};
        Attach(&GetScene());
    }
    void OnUpdate() override { ++count; }
    int count = 0;
};

class MovieToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        GetAppProfile().WriteProfileInt("After Create Wizard", "Never Ask", 1);
        ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
        SetToolOptionsPanel(&m_panel);
        GetComandManager().Clear();
        CToolManager& manager = GetScene().GetToolManager();
        manager.CreateTools();
        m_tool = dynamic_cast<CMovieTool*>(manager.FindTool(CMovieTool::kId));
        ASSERT_NE(m_tool, nullptr);
        m_tool->Activate();
        m_page = m_tool->GetPage();
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override
    {
        DestroyScene();
        SetToolOptionsPanel(nullptr);
        m_panel.DestroyWindow();
        ToolTest::TearDown();
    }
    std::string Movie(const std::string& name, int frames, int w = 64, int h = 48)
    {
        return movietest::MakeTestMovie(m_folder.Path(), name, frames, w, h);
    }
    // The press of a drag from `from` to `to` with the movie tool.
    void DragMovie(POINT from, POINT to)
    {
        Post(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
        Post(WM_LBUTTONUP, to.x, to.y);
        CPoint press(from.x, from.y);
        m_tool->OnLButtonDown(0, &press);
    }
    static ModalAnswer Choose(const std::string& path)
    {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.files = {path};
        return answer;
    }
    int FieldNumber(UINT id) { return static_cast<int>(m_page->GetDlgItemInt(static_cast<int>(id), nullptr, TRUE)); }
    void TypeStartFrame(double value)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(m_page->GetDlgItem(static_cast<int>(CMovieObjectDlg::kStartFrameId)));
        ASSERT_NE(edit, nullptr);
        edit->SetValue(value);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CMovieObjectDlg::kStartFrameId, CCN_ENDCHANGE), 0);
    }
    // A Movie object made by the tool from the video.
    CMovieObject* MakeMovieObject(const std::string& video)
    {
        m_page->SetFileName(video);
        m_tool->OnOptionsChanged(nullptr);
        DragMovie({20, 20}, {120, 100});
        return GetCurrentMovieObject();
    }

    CWnd m_panel;
    CMovieTool* m_tool = nullptr;
    CMovieObjectDlg* m_page = nullptr;
};

}  // namespace

// Without a video a press makes nothing and asks for one, in the user's home folder and with the
// page's own filter; the chosen video's folder is remembered. The next drag makes a Movie object
// as one undo step, and the page shows the video's frame count.
TEST_F(MovieToolTest, APressWithoutAVideoAsksForOneAndTheNextDragMakesTheMovie)
{
    const std::string video = Movie("clip.avi", 30);
    CModalScript::Push(ModalKind::FileDialog, Choose(video));
    DragMovie({20, 20}, {120, 100});
    EXPECT_EQ(GetScene().GetObjectCount(), 0);
    const auto asked = CModalScript::Records(ModalKind::FileDialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Movie File");
    EXPECT_EQ(asked[0].caption, "Files(*.Gif)|*.Gif|Files(*.avi)|*.avi|Files(*.FLC)|*.flc||");
    EXPECT_EQ(m_tool->GetFileName(), video);
    EXPECT_EQ(m_page->GetFileName(), video);
    std::vector<BYTE> folder;
    ASSERT_TRUE(LoadDataFile("MovieFilePath", folder));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder.data())), m_folder.Path() + "/");

    // Cancel leaves everything as it was.
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    m_page->OnOpenVideoFile();
    EXPECT_EQ(m_tool->GetFileName(), video);

    DragMovie({20, 20}, {120, 100});
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    CMovieObject* movie = GetCurrentMovieObject();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetFileName(), video);
    EXPECT_EQ(movie->GetFrameCount(), 30);
    EXPECT_EQ(m_page->GetTotalFrames(), 30);
    EXPECT_EQ(FieldNumber(CMovieObjectDlg::kTotalFramesId), 30);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetScene().GetObjectCount(), 0);

    // The context menu's one entry asks for a video too.
    CMenuItemList items;
    m_tool->GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_EQ(items[0].caption, "Open Movie File...");
}

// The page follows a selected Movie object and ignores every other selection.
TEST_F(MovieToolTest, ThePageShowsASelectedMovieAndIgnoresOtherObjects)
{
    const std::string video = Movie("clip.avi", 12);
    CMovieObject* movie = MakeMovieObject(video);
    ASSERT_NE(movie, nullptr);
    movie->SetStartFrame(4);
    m_page->SetFileName("");
    m_page->SetTotalFrames(0);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(m_page->GetFileName(), video);
    EXPECT_EQ(m_page->GetTotalFrames(), 12);
    EXPECT_EQ(m_page->GetStartFrame(), 4);
    EXPECT_EQ(m_tool->GetStartFrame(), 4);

    GetScene().SelectNone();
    CEllipse* other = AddEllipse(200, 150);
    other->SetSelected(1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(m_page->GetFileName(), video);
    EXPECT_EQ(m_page->GetTotalFrames(), 12);
    EXPECT_EQ(m_page->GetStartFrame(), 4);
}

// Another video for the selected Movie is one undo step; one that cannot be opened is reported
// once and leaves object and page with the video they had.
TEST_F(MovieToolTest, AnotherVideoForTheSelectedMovieAndOneThatFailsToOpen)
{
    const std::string first = Movie("first.avi", 10);
    const std::string second = Movie("second.avi", 20);
    const std::string broken = m_folder.File("broken.avi");
    std::ofstream(broken) << "RIFF this is no video";
    CMovieObject* movie = MakeMovieObject(first);
    ASSERT_NE(movie, nullptr);

    const struct {
        std::string chosen;
        std::string kept;
        int frames;
        std::size_t boxes;
    } cases[] = {
        {broken, first, 10, 1},
        {second, second, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CModalScript::Reset();
        CModalScript::Push(ModalKind::FileDialog, Choose(c.chosen));
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        m_page->OnOpenVideoFile();
        movie = GetCurrentMovieObject();
        ASSERT_NE(movie, nullptr);
        const auto boxes = CModalScript::Records(ModalKind::MessageBox);
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes[0].text, "Load file " + broken + " error!");
        }
        EXPECT_EQ(movie->GetFileName(), c.kept);
        EXPECT_TRUE(movie->HasVideo());
        EXPECT_EQ(movie->GetFrameCount(), c.frames);
        EXPECT_EQ(m_page->GetFileName(), c.kept);
        EXPECT_EQ(m_page->GetTotalFrames(), c.frames);
        EXPECT_EQ(m_tool->GetFileName(), c.kept);
    }
    ASSERT_TRUE(GetComandManager().Undo());
    movie = GetCurrentMovieObject();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetFileName(), first);
}

// A start frame typed on the page reaches the selected Movie, marks it for drawing and tells the
// other windows, as one undo step; the field keeps to 0..1000. Without a Movie selected only the
// tool's value changes.
TEST_F(MovieToolTest, TheStartFrameReachesTheMovieAsOneUndoStep)
{
    CMovieObject* movie = MakeMovieObject(Movie("clip.avi", 12));
    ASSERT_NE(movie, nullptr);
    AttributeListener listener;
    const struct {
        double typed;
        int stored;
    } cases[] = {{7, 7}, {5000, 1000}, {-3, 0}};
    CFrameList* frames = GetScene().GetFrameList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        movie = GetCurrentMovieObject();
        ASSERT_NE(movie, nullptr);
        movie->SetDirty(0);
        // Every frame drawn and its thumbnail made, as the idle renderer leaves them.
        frames->RenderAll();
        const int heard = listener.count;
        const int undoBefore = GetComandManager().GetUndoCount();
        TypeStartFrame(c.typed);
        EXPECT_EQ(movie->GetStartFrame(), c.stored);
        EXPECT_EQ(m_tool->GetStartFrame(), c.stored);
        EXPECT_EQ(movie->IsDirty(), 1);
        EXPECT_EQ(listener.count, heard + 1);
        EXPECT_EQ(GetComandManager().GetUndoCount(), undoBefore + 2);
        // The frames it spans are drawn again, thumbnails too, showing the video from there
        // (wrapping at the video's end).
        for (int i = 0; i < frames->GetCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames->GetAt(i)->thumbnailStale, 1);
            EXPECT_EQ(frames->GetAt(i)->renderStale, 1);
        }
        const int current = frames->GetCurrentIndex();
        ASSERT_EQ(frames->RenderCurrentFrame(), 1);
        EXPECT_EQ(frames->GetAt(current)->thumbnailStale, 0);
        EXPECT_NE(frames->GetAt(current)->GetThumbnail(), nullptr);
        frames->GetAt(current)->Render(current, 0);
        const CArgbImage* shown = frames->GetAt(current)->GetArgbImage();
        ASSERT_NE(shown, nullptr);
        const int videoFrame = (c.stored + current) % 12;
        EXPECT_EQ(shown->pixels[static_cast<std::size_t>(60) * shown->Width() + 70] & 0xFFFFFFu,
                  movietest::FrameColour(videoFrame) & 0xFFFFFFu);
    }
    ASSERT_TRUE(GetComandManager().Undo());
    ASSERT_NE(GetCurrentMovieObject(), nullptr);
    EXPECT_EQ(GetCurrentMovieObject()->GetStartFrame(), 1000);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetCurrentMovieObject()->GetStartFrame(), 7);

    GetScene().SelectNone();
    TypeStartFrame(3);
    EXPECT_EQ(m_tool->GetStartFrame(), 3);
    GetScene().SelectOnly({0});
    EXPECT_EQ(GetCurrentMovieObject()->GetStartFrame(), 7);
}

// A Start Frame typed before any video is chosen is kept: through the file dialog, through the
// page being made again (the tool chosen anew), and into the movie dragged out next.
TEST_F(MovieToolTest, AStartFrameTypedBeforeTheVideoIsChosenIsKept)
{
    TypeStartFrame(5);
    CModalScript::Push(ModalKind::FileDialog, Choose(Movie("clip.avi", 12)));
    DragMovie({20, 20}, {120, 100});
    EXPECT_EQ(m_page->GetStartFrame(), 5);
    m_tool->Deactivate();
    m_tool->Activate();
    m_page = m_tool->GetPage();
    ASSERT_NE(m_page, nullptr);
    EXPECT_EQ(m_page->GetStartFrame(), 5) << "the page made again lost the typed start frame";
    DragMovie({20, 20}, {120, 100});
    CMovieObject* movie = GetCurrentMovieObject();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetStartFrame(), 5);
    EXPECT_EQ(m_page->GetStartFrame(), 5);
    // Undone and redone, the movie starts there still.
    ASSERT_TRUE(GetComandManager().Undo());
    ASSERT_TRUE(GetComandManager().Redo());
    ASSERT_NE(GetCurrentMovieObject(), nullptr);
    EXPECT_EQ(GetCurrentMovieObject()->GetStartFrame(), 5);
}

// "Restore to Original Image Size" gives the object its video's size, as one undo step.
TEST_F(MovieToolTest, RestoreGivesTheVideosSize)
{
    CMovieObject* movie = MakeMovieObject(Movie("clip.avi", 5, 64, 48));
    ASSERT_NE(movie, nullptr);
    const CFRect dragged = movie->GetOutline()->GetFloatBounds();
    ASSERT_NEAR(dragged.Width(), 100.0f, 2.0f);
    const int undoBefore = GetComandManager().GetUndoCount();
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CMovieObjectDlg::kRestoreId, BN_CLICKED), 0);
    movie = GetCurrentMovieObject();
    const CFRect restored = movie->GetOutline()->GetFloatBounds();
    EXPECT_NEAR(restored.Width(), 64.0f, 0.5f);
    EXPECT_NEAR(restored.Height(), 48.0f, 0.5f);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undoBefore + 2);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_NEAR(GetCurrentMovieObject()->GetOutline()->GetFloatBounds().Width(), dragged.Width(), 0.5f);
}

// An area marked on a movie preview: normalised, clipped to the window, cursor 112 meanwhile.
TEST_F(MovieToolTest, AnAreaMarkedOnAWindowIsNormalisedAndClipped)
{
    CWnd preview;
    ASSERT_TRUE(preview.CreateEx(0, "AfxWnd", "preview", WS_POPUP, 0, 0, 200, 100, nullptr, 0));
    const struct {
        POINT press, end;
        std::array<LONG, 4> want;
    } cases[] = {
        {{10, 20}, {60, 70}, {10, 20, 60, 70}},
        {{150, 80}, {40, 30}, {40, 30, 150, 80}},
        {{50, 50}, {260, -30}, {50, 0, 200, 50}},
        {{30, 40}, {30, 40}, {30, 40, 30, 40}},
    };
    const HCURSOR areaCursor = AfxLoadProgramCursor(kMarkAreaCursor);
    ASSERT_NE(areaCursor, nullptr);
    for (const auto& c : cases) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        ::PostMessage(preview.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.end.x, c.end.y));
        ::PostMessage(preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.end.x, c.end.y));
        const RECT r = TrackWindowRect(c.press, &preview);
        EXPECT_EQ((std::array<LONG, 4>{r.left, r.top, r.right, r.bottom}), c.want);
        EXPECT_EQ(::GetCursor(), areaCursor);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    preview.DestroyWindow();
}

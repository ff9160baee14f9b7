// The download preview: its texts, its stepping, its picture (reduced frame beside the unreduced
// rendering), re-encoding on a dither change, and going away while it plays.

#include "geometry/ArgbImage.h"
#include "gif/DibImage.h"
#include "gif/FrameCache.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/PaletteDlg.h"
#include "gif/PreviewImageCtrl.h"
#include "gif/ProjectGif.h"
#include "gif/RenderProgressDlg.h"
#include "gif/MemoryStream.h"
#include "gif/tests/FrameRendering.h"
#include "gif/tests/GifTestUtil.h"
#include "gif/tests/SyntheticFrames.h"
#include "platform/ComboBox.h"
#include "platform/DataFile.h"
#include "platform/ModalScript.h"
#include "platform/ToolBar.h"
#include "model/Frame.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/ProjectSetComand.h"
#include "model/tests/SceneFixture.h"
#include "platform/Messages.h"
#include "platform/WndImpl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

namespace {

TEST(ModemPreviewTexts, SizeTimeAndTitle)
{
    struct Case {
        std::size_t size;
        int modem;
        const char* download;
    } cases[] = {
        {7168, 3, "DownLoad (56 K Modem): 0'1\""},
        {75000, 0, "DownLoad (14.4 K Modem): 0'40\""},   // 40.7 s
        {1843200, 0, "DownLoad (14.4 K Modem): 16'39\""},  // 12.8 as a float is a hair above
        {7168, 9, "DownLoad (56 K Modem): 0'1\""},       // outside the table: the default
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDownloadTime(c.size, c.modem), c.download) << c.size;
    EXPECT_EQ(FormatFileSize(1234567), "File Size: 1234,567 bytes");
    EXPECT_EQ(FormatFileSize(567), "File Size: 0,567 bytes");
    EXPECT_EQ(FormatFileSize(1005), "File Size: 1,005 bytes");
    EXPECT_EQ(FormatPreviewTitle(0, 3), "Preview [ Frame 1 /  3 ]");
    for (int stored : {-1, 6, 9}) EXPECT_EQ(ValidModemIndex(stored), 3) << stored;
    EXPECT_EQ(ValidModemIndex(0), 0);
    EXPECT_STREQ(GetModem(5).name, "128 K");
}

// An 8-bit image whose pixel (x, y counted from the bottom) is x + 10 y, palette entry i = i.
std::unique_ptr<CDibImage> Indexed(int w, int h)
{
    auto image = std::make_unique<CDibImage>(w, h, 8, 0);
    std::vector<DWORD> palette(256);
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = static_cast<DWORD>(i);
    image->SetPalette(palette.data(), 256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->SetPixelIndex(x, y, static_cast<BYTE>(x + 10 * y));
    return image;
}

TEST(ComposeReducedFrame, BackgroundAroundTheFrameRectangleAndBottomRowLast)
{
    // A 2 x 2 frame at (1, 1) of a 4 x 3 canvas, in a picture 6 pixels wide.
    auto image = Indexed(2, 2);
    const DWORD bg = 0xFF0000FF;
    std::vector<DWORD> picture(6 * 3, 0x12345678);
    ComposeReducedFrame(*image, picture.data(), RECT{1, 1, 3, 3}, RECT{0, 0, 4, 3}, 6, bg);
    const DWORD px = 0xFF000000;
    const std::vector<DWORD> expected = {
        bg, bg,      bg,      bg, 0x12345678, 0x12345678,
        bg, px + 10, px + 11, bg, 0x12345678, 0x12345678,  // the image's top row (y = 1)
        bg, px + 0,  px + 1,  bg, 0x12345678, 0x12345678,  // its bottom row on the last row
    };
    EXPECT_EQ(picture, expected);

    std::vector<DWORD> wide(2 * 2 + 4);
    CArgbImage argb;
    argb.Create(RECT{0, 0, 2, 1});
    argb.pixels[0] = 7;
    argb.pixels[1] = 8;
    CopyUnreducedToDib(argb, wide.data());
    EXPECT_EQ(wide[0], 7u);
    EXPECT_EQ(wide[1], 8u);
}

// Scenes whose frames carry a rendering already: a gradient that dithering changes.
class ModemPreviewTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = &InitializedScene();
        scene->GetSystemSet().playLoop = 0;
        GetPlayerHooks() = {};
    }
    void TearDown() override
    {
        if (dialog) dialog->DestroyAndDelete();
        dialog = nullptr;
        GetPlayerHooks() = {};
        SceneTest::TearDown();
    }

    void MakeFrames(int count, int w, int h, RECT secondRect = RECT{})
    {
        scene->SetCanvasSize(w, h);
        CFrameList* list = scene->GetFrameList();
        list->SetFrameCount(count, 0, 0);
        for (int i = 0; i < count; ++i) {
            CFrame* frame = list->GetAt(i);
            CFrameInfo info = frame->GetInfo();
            info.delay = 5;
            info.colorCount = 16;
            if (i == 1) info.rect = secondRect;
            frame->SetInfo(info);
            auto image = std::make_unique<CArgbImage>();
            image->Create(RECT{0, 0, w, h});
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image->pixels[y * w + x] =
                        0xFF000000 | static_cast<DWORD>(((x * 255 / w) << 16) | ((y * 255 / h) << 8) | ((i * 60) & 255));
            SetFrameRendering(*frame, std::move(image));
        }
    }

    CModemPreviewDlg& Open()
    {
        dialog = new CModemPreviewDlg(&m_canvas);
        EXPECT_TRUE(dialog->Create(&m_canvas));
        dialog->MoveWindow(0, 0, 900, 500);
        return *dialog;
    }

    CScene* scene = nullptr;
    CModemPreviewDlg* dialog = nullptr;
};

}  // namespace

TEST_F(ModemPreviewTest, StepsWithinTheFramesAndShowsTheTitle)
{
    MakeFrames(3, 40, 30);
    CModemPreviewDlg& dlg = Open();
    EXPECT_EQ(dlg.GetTitleText(), "Preview [ Frame 1 /  3 ]");
    struct Step {
        void (CModemPreviewDlg::*move)();
        int expected;
    } steps[] = {{&CModemPreviewDlg::PreviousFrame, 0}, {&CModemPreviewDlg::NextFrame, 1},
                 {&CModemPreviewDlg::LastFrame, 2},     {&CModemPreviewDlg::NextFrame, 2},
                 {&CModemPreviewDlg::FirstFrame, 0}};
    for (const Step& s : steps) {
        (dlg.*s.move)();
        EXPECT_EQ(dlg.GetCurrentFrame(), s.expected);
        EXPECT_EQ(scene->GetCurFrame(), s.expected);
    }
    dlg.ShowTimelineFrame(7);
    EXPECT_EQ(dlg.GetCurrentFrame(), 2) << "a click beyond the last frame shows the last";
    EXPECT_EQ(dlg.GetTitleText(), "Preview [ Frame 3 /  3 ]");
    // The main frame's navigation commands reach it as WM_COMMAND.
    dlg.SendMessage(WM_COMMAND, 482, 0);
    EXPECT_EQ(dlg.GetCurrentFrame(), 0);
    dlg.SendMessage(WM_COMMAND, 485, 0);
    EXPECT_EQ(dlg.GetCurrentFrame(), 1);
}

TEST_F(ModemPreviewTest, SizeIsTheExportedGifAndFollowsDitherAndModem)
{
    MakeFrames(2, 64, 48);
    scene->GetProjectSet().ditherDegree = 100.0f;
    CModemPreviewDlg& dlg = Open();
    const std::size_t dithered = dlg.GetFileSize();
    ASSERT_GT(dithered, 0u);
    EXPECT_EQ(dlg.GetSizeText(), FormatFileSize(dithered));
    EXPECT_EQ(dlg.GetDlgItemText(658), dlg.GetSizeText());
    EXPECT_EQ(dithered, ComputeExportSize());

    dlg.SetDlgItemText(656, "0");
    EXPECT_FLOAT_EQ(scene->GetProjectSet().ditherDegree, 0.0f);
    EXPECT_NE(dlg.GetFileSize(), dithered) << "the frames were reduced and encoded again";

    const std::string before = dlg.GetDownloadText();
    dlg.SendMessage(WM_COMMAND, 1100, 0);
    EXPECT_EQ(dlg.GetModemIndex(), 0);
    EXPECT_NE(dlg.GetDownloadText(), before);
    EXPECT_EQ(dlg.GetDlgItemText(660), FormatDownloadTime(dlg.GetFileSize(), 0));
}

namespace {

// What the preview encodes to tell its size, hashed: reductions and encodings made faster must
// give the same file, byte for byte.
std::uint64_t HashOfTheExportedGif(CModemPreviewDlg& dlg)
{
    std::unique_ptr<std::vector<CDibImage*>> frames = GetScene().GetFrameList()->PrepareFramesForExport(1, 1, 1);
    if (!frames) return 0;
    CMemoryStream out;
    if (!EncodeProjectGif(&out, frames->data(), static_cast<int>(frames->size()))) return 0;
    EXPECT_EQ(out.Data().size(), dlg.GetFileSize()) << "the preview's size is that of this file";
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (BYTE b : out.Data()) hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
}

}  // namespace

TEST_F(ModemPreviewTest, DitherAndColourCountChangesGiveTheSameFileAsBefore)
{
    // Photo-like frames with far more colours than any palette here: both the dither and the
    // colour count change every byte of the file.
    constexpr int kW = 48, kH = 36;
    scene->SetCanvasSize(kW, kH);
    CFrameList* list = scene->GetFrameList();
    list->SetFrameCount(4, 0, 0);
    for (int i = 0; i < 4; ++i) {
        CFrame* frame = list->GetAt(i);
        CFrameInfo info = frame->GetInfo();
        info.delay = 5;
        info.colorCount = 32;
        frame->SetInfo(info);
        auto image = std::make_unique<CArgbImage>();
        image->Create(RECT{0, 0, kW, kH});
        synth::PhotoPan(image->pixels, kW, kH, i * 3);
        SetFrameRendering(*frame, std::move(image));
    }
    scene->GetProjectSet().ditherDegree = 100.0f;
    CModemPreviewDlg& dlg = Open();
    CPaletteDlg* pal = dlg.GetPaletteWindow();
    ASSERT_NE(pal, nullptr);

    struct Step {
        int paletteMode;     // 1 a palette per frame, 0 the global one
        const char* count;   // the palette window's global count, or null
        const char* dither;
        std::uint64_t hash;
    } steps[] = {
        {1, nullptr, "0", 15558720074168298773ull},
        {1, nullptr, "100", 9397145583562439621ull},
        {0, "16", "100", 9060077242149198843ull},
        {0, "16", "0", 7384321850344388463ull},
        {0, "64", "0", 2711886748250624036ull},
        {0, "64", "100", 13059107477606794392ull},
        {0, "16", "100", 9060077242149198843ull},
    };
    for (const Step& s : steps) {
        if (list->paletteMode != s.paletteMode) {
            pal->CheckDlgButton(816, s.paletteMode == 0);
            pal->CheckDlgButton(825, s.paletteMode == 1);
            pal->SendMessage(WM_COMMAND, MAKEWPARAM(s.paletteMode == 0 ? 816 : 825, BN_CLICKED), 0);
            ASSERT_EQ(list->paletteMode, s.paletteMode);
        }
        if (s.count) pal->SetDlgItemText(532, s.count);
        dlg.SetDlgItemText(656, s.dither);
        EXPECT_EQ(HashOfTheExportedGif(dlg), s.hash) << s.paletteMode << " " << (s.count ? s.count : "-") << " " << s.dither;
    }
}

// With a palette per frame, the palette window shows the palette of the frame the preview shows,
// however the frame was reached, and a style change writes the current frame's own palette back.
TEST_F(ModemPreviewTest, ThePaletteWindowFollowsTheFrameAndItsStyleKeepsThatFramesPalette)
{
    // Frames of different blues: each reduction gives the frame a palette of its own.
    MakeFrames(5, 24, 18);
    CFrameList* list = scene->GetFrameList();
    list->paletteMode = 1;
    const auto colours = [](const CPaletteData& palette) {
        std::vector<DWORD> out(256);
        int n = 0;
        palette.GetColors(out.data(), n);
        out.resize(static_cast<std::size_t>(n));
        return out;
    };
    // Opened on the second frame: the palette window shows that frame's palette.
    scene->SetCurrentFrame(1, 0);
    CModemPreviewDlg& dlg = Open();
    CPaletteDlg* pal = dlg.GetPaletteWindow();
    ASSERT_NE(pal, nullptr);
    std::vector<std::vector<DWORD>> palettes;
    for (int i = 0; i < 5; ++i) palettes.push_back(colours(list->GetAt(i)->GetPalette()));
    ASSERT_NE(palettes[0], palettes[1]);
    ASSERT_NE(palettes[3], palettes[4]);
    const struct {
        const char* how;
        std::function<void()> go;
        int frame;
    } moves[] = {{"a thumbnail click", [&] { dlg.ShowTimelineFrame(4); }, 4},
                 {"Previous", [&] { dlg.PreviousFrame(); }, 3},
                 {"First", [&] { dlg.FirstFrame(); }, 0}};
    for (const auto& m : moves) {
        m.go();
        EXPECT_EQ(colours(pal->GetEditedPalette()), palettes[static_cast<std::size_t>(m.frame)]) << m.how;
    }
    // "User-defined" on the first frame keeps the first frame's own palette.
    auto* style = static_cast<CComboBox*>(pal->GetDlgItem(830));
    ASSERT_NE(style, nullptr);
    style->SetCurSel(1);
    pal->SendMessage(WM_COMMAND, MAKEWPARAM(830, CBN_SELCHANGE), reinterpret_cast<LPARAM>(style->m_hWnd));
    ASSERT_EQ(list->paletteStyle, 1);
    EXPECT_EQ(colours(list->GetAt(0)->GetPalette()), palettes[0]);
}

TEST_F(ModemPreviewTest, UndoOfTheProjectSettingsRebuildsAnOpenPreview)
{
    MakeFrames(2, 64, 48);
    scene->GetProjectSet().ditherDegree = 0.0f;
    CProjectSetComand before;  // the settings with dither 0
    scene->GetProjectSet().ditherDegree = 100.0f;
    CModemPreviewDlg& dlg = Open();
    const std::size_t dithered = dlg.GetFileSize();
    before.Undo();
    EXPECT_FLOAT_EQ(scene->GetProjectSet().ditherDegree, 0.0f) << "the restored strength stays";
    EXPECT_EQ(dlg.GetDlgItemText(656), "0");
    EXPECT_NE(dlg.GetFileSize(), dithered);
    EXPECT_EQ(dlg.GetFileSize(), ComputeExportSize());
}

// The dither strength is a setting Save writes: a value typed into the field is an undo step,
// which Undo and Redo take back and give again. Shown again (after an Undo, or opened on a
// strength with a fraction, which the field shows rounded), the field changes nothing.
TEST_F(ModemPreviewTest, ADitherTypedIsAnUndoStepAndTheStrengthShownAgainChangesNothing)
{
    MakeFrames(2, 64, 48);
    scene->GetProjectSet().ditherDegree = 37.4f;
    CModemPreviewDlg& dlg = Open();
    CComandmanger& history = GetComandManager();
    history.Clear();
    const std::vector<BYTE> start = ProjectBytes();
    EXPECT_EQ(dlg.GetDlgItemText(656), "37");
    dlg.Rebuild();
    EXPECT_FLOAT_EQ(scene->GetProjectSet().ditherDegree, 37.4f) << "the strength shown again is no edit";
    EXPECT_EQ(history.GetRecordedSteps(), 0);

    dlg.SetDlgItemText(656, "5");
    EXPECT_FLOAT_EQ(scene->GetProjectSet().ditherDegree, 5.0f);
    EXPECT_EQ(history.GetRecordedSteps(), 1);
    const std::vector<BYTE> typed = ProjectBytes();
    ASSERT_NE(typed, start);

    ASSERT_EQ(history.Undo(), 1);
    EXPECT_TRUE(ProjectBytes() == start) << "Undo gives back the strength with its fraction";
    EXPECT_EQ(dlg.GetDlgItemText(656), "37");
    EXPECT_EQ(history.GetRecordedSteps(), 1) << "the field shown again recorded nothing";
    ASSERT_EQ(history.Redo(), 1);
    EXPECT_TRUE(ProjectBytes() == typed);
    EXPECT_EQ(dlg.GetDlgItemText(656), "5");
    EXPECT_EQ(dlg.GetFileSize(), ComputeExportSize());
}

// Many frames to draw again when the frames' infos change (an object on every frame edited,
// then their transparency set) are drawn under "Render Process", which keeps the program
// answering: a call posted meanwhile runs while its window is up, and the preview then shows the
// new size. Cancelled, the frames not reached stay to be drawn and the preview keeps what it
// showed; the next change draws them.
TEST_F(ModemPreviewTest, ManyFramesToDrawAgainAreDrawnUnderProgressAndCancelKeepsThePreview)
{
    constexpr int kFrames = 30;
    MakeFrames(kFrames, 40, 30);
    CModemPreviewDlg& dlg = Open();
    CFrameList* list = scene->GetFrameList();
    const auto stale = [&] {
        int n = 0;
        for (int i = 0; i < list->GetCount(); ++i) n += list->GetAt(i)->renderStale;
        return n;
    };
    const auto underProgress = [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal ? dynamic_cast<CRenderProgressDlg*>(AfxWndOfWidget(modal)) : nullptr;
    };
    const std::size_t shown = dlg.GetFileSize();
    // Cancelled at once: nothing drawn, the preview as it was.
    list->InvalidateRange(0, kFrames);
    bool cancelled = false;
    PostCallToUiThread([&] {
        if (CRenderProgressDlg* progress = underProgress()) {
            progress->SendMessage(WM_COMMAND, IDCANCEL, 0);
            cancelled = true;
        }
    });
    scene->UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    ASSERT_TRUE(cancelled) << "no progress window came up for the frames to draw";
    EXPECT_EQ(stale(), kFrames);
    EXPECT_EQ(dlg.GetFileSize(), shown);
    // Let run: the window shows how far the drawing is, which it can only while the program
    // answers between frames, and every frame is drawn.
    struct Captions : QObject {
        std::vector<std::string> seen;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::WindowTitleChange)
                if (auto* w = qobject_cast<QWidget*>(object); w && w->isWindow()) seen.push_back(w->windowTitle().toStdString());
            return false;
        }
    } captions;
    qApp->installEventFilter(&captions);
    scene->UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    qApp->removeEventFilter(&captions);
    EXPECT_NE(std::find(captions.seen.begin(), captions.seen.end(), "Render Process (50%)"), captions.seen.end())
        << "the progress window did not show the drawing half done";
    EXPECT_EQ(stale(), 0);
    EXPECT_EQ(dlg.GetFileSize(), ComputeExportSize());
}

TEST_F(ModemPreviewTest, ThePictureCentresBesideTheUnreducedRenderingAndReportsIndices)
{
    MakeFrames(2, 100, 40, RECT{10, 10, 30, 20});
    CModemPreviewDlg& dlg = Open();
    CPreviewImageCtrl& image = dlg.GetImageCtrl();
    image.MoveWindow(0, 0, 400, 300);
    CModemPreviewDlg::s_showUnreduced = 1;
    dlg.Rebuild();
    image.MoveWindow(0, 0, 400, 300);
    image.Compose();
    EXPECT_EQ(image.PictureWidth(), 204);
    EXPECT_EQ(image.PictureOrigin().x, 98);
    EXPECT_EQ(image.IndexAt(98 + 50, 150), -1) << "unreduced part";
    EXPECT_EQ(image.IndexAt(98 + 101, 150), -1) << "gap";
    const int top = image.PictureOrigin().y;
    const int index = image.IndexAt(98 + 104 + 5, top + 3);
    EXPECT_GE(index, 0);
    // The parent hears it through message 1280.
    image.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(98 + 104 + 5, top + 3));
    EXPECT_EQ(dlg.GetIndexUnderMouse(), index);
    image.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(dlg.GetIndexUnderMouse(), -1);

    // The second frame covers (10, 10) .. (30, 20): background around it in the reduced part,
    // the whole rendering in the unreduced part.
    dlg.NextFrame();
    image.Compose();
    const auto& px = image.Pixels();
    const DWORD bg = scene->GetProjectSet().fillColor | 0xFF000000u;
    const CArgbImage* argb = scene->GetFrameList()->GetAt(1)->GetArgbImage();
    for (auto [x, y] : {std::pair{2, 2}, std::pair{50, 15}, std::pair{15, 30}}) {
        EXPECT_EQ(px[static_cast<std::size_t>(y * 204 + 104 + x)], bg) << x << "," << y;
        EXPECT_EQ(px[static_cast<std::size_t>(y * 204 + x)], argb->pixels[y * 100 + x]) << x << "," << y;
    }
    EXPECT_NE(px[static_cast<std::size_t>(15 * 204 + 104 + 20)], bg);
    EXPECT_EQ(image.IndexAt(98 + 104 + 2, top + 2), -1) << "outside the frame rectangle";

    // Smaller than the control: both offsets stay 0.
    image.SetScrollOffsets(30, 20);
    CScrollBar bar;
    image.UpdateScrollBar(true, &bar);
    image.UpdateScrollBar(false, &bar);
    EXPECT_EQ(image.GetScrollX(), 0);
    EXPECT_EQ(image.GetScrollY(), 0);
}

// The wheel moves a picture wider than its area sideways, a notch at a time; a picture that fits
// stays where it is. The modem button shows its picture right of the size text.
TEST_F(ModemPreviewTest, TheWheelScrollsAWidePictureAndTheModemButtonSitsBesideTheSize)
{
    MakeFrames(2, 600, 100);
    CModemPreviewDlg::s_showUnreduced = 1;
    CModemPreviewDlg& dlg = Open();
    dlg.MoveWindow(0, 0, 500, 400);  // 1204 pixels of picture in a 500-pixel area
    CPreviewImageCtrl& image = dlg.GetImageCtrl();
    const auto wheel = [&](int delta) { image.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(50, 50)); };
    struct Turn {
        int delta;
        int offset;
    } turns[] = {{-120, 120}, {-240, 360}, {120, 240}, {480, 0}};
    for (const Turn& t : turns) {
        wheel(t.delta);
        EXPECT_EQ(image.GetScrollX(), t.offset) << t.delta;
    }
    CRect area;
    image.GetClientRect(&area);
    wheel(-1200);
    EXPECT_EQ(image.GetScrollX(), image.PictureWidth() - area.Width()) << "no further than the picture's end";
    EXPECT_EQ(image.GetScrollY(), 0);

    dlg.MoveWindow(0, 0, 1400, 400);
    wheel(-120);
    EXPECT_EQ(image.GetScrollX(), 0) << "a picture that fits does not move";

    CWnd* modem = dlg.GetDlgItem(1090);
    ASSERT_NE(modem, nullptr);
    CRect size, button;
    dlg.GetDlgItem(658)->GetWindowRect(&size);
    modem->GetWindowRect(&button);
    EXPECT_EQ(button.left, size.right + 2);
    EXPECT_EQ(button.bottom, size.bottom);
    EXPECT_EQ(button.Width(), 22);
    EXPECT_EQ(button.Height(), 22);
    EXPECT_EQ(modem->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST_F(ModemPreviewTest, PlaysThroughItsOwnWindowAndGoesAwayWhenDeletedWhilePlaying)
{
    MakeFrames(3, 20, 20);
    std::vector<bool> panels;
    GetPlayerHooks().enablePanels = [&](bool enable) { panels.push_back(enable); };
    CModemPreviewDlg& dlg = Open();
    dlg.Play();
    EXPECT_EQ(panels, (std::vector<bool>{false, true}));
    EXPECT_EQ(dlg.GetCurrentFrame(), 0) << "back where it started";
    EXPECT_TRUE(dlg.IsStopped());

    // A mode change reaching the window through its player's pump: the window goes once the
    // loop has returned, without a hang (the test's time limit) or a use after free (ASan).
    class CDeleter : public CWnd {
    public:
        CModemPreviewDlg** target = nullptr;
        LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
        {
            if (message == WM_USER + 7 && *target) {
                (*target)->DestroyAndDelete();
                *target = nullptr;
                return 0;
            }
            return CWnd::WindowProc(message, w, l);
        }
    } deleter;
    deleter.target = &dialog;
    deleter.CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0);
    deleter.PostMessage(WM_USER + 7, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    dlg.Play();  // returns after deleting the window
    EXPECT_EQ(dialog, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    deleter.DestroyWindow();
}

TEST(PaletteGrid, CellsAreAWentiethOfTheWidthAndMapClicks)
{
    // A twentieth of the width, unless the grid is too low for 13 rows of that size.
    const struct {
        int width, height, cell;
    } sizes[] = {{190, 200, 9}, {190, 117, 9}, {190, 116, 8}, {224, 140, 10}, {19, 200, 0}, {200, 12, 0}};
    for (const auto& s : sizes) EXPECT_EQ(PaletteCellSize(s.width, s.height), s.cell) << s.width << " x " << s.height;
    struct Case {
        int x, y, cell, count, position;
    } cases[] = {
        {5 * 9 + 1, 9 + 1, 9, 256, 25},  // the sixth cell of the second row
        {0, 0, 9, 256, 0},
        {20 * 9, 0, 9, 256, -1},         // right of the twentieth column
        {5 * 9 + 1, 9 + 1, 9, 20, -1},   // beyond the count
        {3, 3, 0, 256, -1},              // a grid narrower than 20 pixels has no cells
    };
    for (const Case& c : cases) EXPECT_EQ(PaletteCellAt(c.x, c.y, c.cell, c.count), c.position) << c.x << "," << c.y;
}

namespace {

class PaletteDlgTest : public ModemPreviewTest {
protected:
    void SetUp() override
    {
        ModemPreviewTest::SetUp();
        CModalScript::Reset();
        GetPaletteDlgHooks() = {};
        GetPaletteDlgHooks().pickColor = [this](DWORD, DWORD& chosen) {
            ++picks;
            chosen = 0x00123456;
            return true;
        };
    }
    void TearDown() override
    {
        GetPaletteDlgHooks() = {};
        ModemPreviewTest::TearDown();
    }
    CPaletteDlg& OpenPalette(int paletteMode, int style)
    {
        MakeFrames(2, 32, 24);
        scene->GetFrameList()->paletteMode = paletteMode;
        scene->GetFrameList()->paletteStyle = style;
        CModemPreviewDlg& dlg = Open();
        EXPECT_NE(dlg.GetPaletteWindow(), nullptr);
        return *dlg.GetPaletteWindow();
    }
    static void Command(CWnd& wnd, int id, UINT code = BN_CLICKED) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); }
    // Whether the palette tool bar's button for the command takes clicks.
    static bool Enabled(CPaletteDlg& pal, UINT id)
    {
        const int index = pal.GetToolBar().CommandToIndex(id);
        return index >= 0 && !(pal.GetToolBar().GetButtonStyle(index) & TBBS_DISABLED);
    }
    static std::vector<DWORD> Colors(const CPaletteData& p)
    {
        std::vector<DWORD> out(256);
        int n = 0;
        p.GetColors(out.data(), n);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }
    int picks = 0;
};

}  // namespace

TEST_F(PaletteDlgTest, OptimizedDisablesEditingAndADoubleClickOnlySelects)
{
    CPaletteDlg& pal = OpenPalette(0, 0);
    // The tool bar's eight buttons in their order, each with its tip, in place of static 822.
    const UINT order[] = {1261, 1262, 1263, 1264, 1265, 1266, 1267, 1280};
    ASSERT_EQ(pal.GetToolBar().GetCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pal.GetToolBar().GetItemID(i), order[i]);
    EXPECT_STREQ(CPaletteDlg::ToolTipText(1280), "Force color palette to Web 216 color palette");
    EXPECT_STREQ(CPaletteDlg::ToolTipText(820), "");
    CRect place, first;
    pal.GetDlgItem(822)->GetWindowRect(&place);
    pal.GetToolBar().GetWindowRect(&first);
    EXPECT_EQ(first.TopLeft(), place.TopLeft());
    for (UINT id : {1261u, 1263u, 1264u, 1265u, 1267u, 1280u}) EXPECT_FALSE(Enabled(pal, id)) << id;
    for (UINT id : {1262u, 1266u}) EXPECT_TRUE(Enabled(pal, id)) << id;
    EXPECT_TRUE(pal.GetDlgItem(532)->IsWindowEnabled()) << "the global count with the global palette";
    CRect grid;
    pal.GetDlgItem(820)->GetWindowRect(&grid);
    pal.ScreenToClient(&grid);
    const int cell = pal.GetCellSize();
    ASSERT_GT(cell, 0);
    pal.ClickGrid(grid.left + 2 + cell + 1, grid.top + 2 + 1, true);
    EXPECT_EQ(pal.GetEditedPalette().GetSelected(), 1);
    EXPECT_EQ(picks, 0);

    // User-defined: the buttons come on, and a double click edits.
    auto* combo = static_cast<CComboBox*>(pal.GetDlgItem(830));
    combo->SetCurSel(1);
    Command(pal, 830, CBN_SELCHANGE);
    EXPECT_EQ(scene->GetFrameList()->paletteStyle, 1);
    for (UINT id : {1261u, 1263u, 1264u, 1265u, 1267u, 1280u}) EXPECT_TRUE(Enabled(pal, id)) << id;
    pal.ClickGrid(grid.left + 2 + 1, grid.top + 2 + 1, true);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(scene->GetFrameList()->globalPalette.GetColorAt(0) & 0xFFFFFF, 0x123456u) << "the edit reached the frame list";
}

TEST_F(PaletteDlgTest, LocalPaletteDisablesTheCountAndShowsTheFramesOwn)
{
    CPaletteDlg& pal = OpenPalette(0, 1);
    pal.CheckDlgButton(816, 0);
    pal.CheckDlgButton(825, 1);
    Command(pal, 825);
    CFrameList& list = *scene->GetFrameList();
    EXPECT_EQ(list.paletteMode, 1);
    EXPECT_FALSE(pal.GetDlgItem(532)->IsWindowEnabled());
    EXPECT_EQ(Colors(pal.GetEditedPalette()), Colors(list.GetAt(list.GetCurrentIndex())->GetPalette()));
}

TEST_F(PaletteDlgTest, DeleteKeepsTwoInsertStopsAt256AndSortLeavesThePalette)
{
    CPaletteDlg& pal = OpenPalette(0, 1);
    CFrameList& list = *scene->GetFrameList();
    const DWORD two[] = {0x000000, 0xFFFFFF};
    CPaletteData small;
    small.SetColors(two, 2);
    pal.ShowPalette(small);
    Command(pal, 1265);
    EXPECT_EQ(pal.GetEditedPalette().GetCount(), 2);
    std::vector<DWORD> full(256);
    for (int i = 0; i < 256; ++i) full[static_cast<std::size_t>(i)] = static_cast<DWORD>(i * 0x010101);
    CPaletteData big;
    big.SetColors(full.data(), 256);
    pal.ShowPalette(big);
    Command(pal, 1264);
    EXPECT_EQ(pal.GetEditedPalette().GetCount(), 256);

    const std::vector<DWORD> before = Colors(list.globalPalette);
    const DWORD reds[] = {0x100000, 0xF00000, 0x800000};
    CPaletteData three;
    three.SetColors(reds, 3);
    pal.ShowPalette(three);
    Command(pal, 1630);  // "Red Channel"
    EXPECT_NE(pal.GetEditedPalette().GetOrder(1), 1) << "the display is sorted";
    EXPECT_EQ(Colors(pal.GetEditedPalette()), (std::vector<DWORD>{0x100000, 0xF00000, 0x800000}));
    EXPECT_EQ(Colors(list.globalPalette), before) << "nothing reached the frames";
}

TEST_F(PaletteDlgTest, SaveAndLoadRoundTripAndADamagedFileChangesNothing)
{
    CPaletteDlg& pal = OpenPalette(0, 1);
    const DWORD colours[] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    CPaletteData four;
    four.SetColors(colours, 4);
    pal.ShowPalette(four);
    const std::string path = m_folder.File("mine.pal");
    ModalAnswer save;
    save.result = IDOK;
    save.files = {path};
    CModalScript::Push(ModalKind::FileDialog, save);
    Command(pal, 1262);
    std::vector<BYTE> folder;
    ASSERT_TRUE(LoadDataFile("PalFilePath", folder));
    EXPECT_EQ(std::string(folder.begin(), std::find(folder.begin(), folder.end(), BYTE{0})), m_folder.File(""));

    pal.ShowPalette(CPaletteData());
    CModalScript::Push(ModalKind::FileDialog, save);
    Command(pal, 1261);
    EXPECT_EQ(Colors(pal.GetEditedPalette()), Colors(four));
    EXPECT_EQ(Colors(scene->GetFrameList()->globalPalette), Colors(four)) << "Apply gave it to the frames";

    const std::string damaged = m_folder.File("damaged.pal");
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10\0\0\0PAL data\x08\0\0\0\0\x03\x40\x01";
    ModalAnswer load = save;
    load.files = {damaged};
    CModalScript::Push(ModalKind::FileDialog, load);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(pal, 1261);
    EXPECT_EQ(Colors(pal.GetEditedPalette()), Colors(four));
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
}

// giflib judges the exported colour table after Gray and after Web 216.
TEST_F(PaletteDlgTest, GrayAndWebReachTheExportedGlobalTable)
{
    // The web palette as the program ships it.
    std::filesystem::create_directories(std::filesystem::path(CPaletteData::UserWebPalettePath()).parent_path());
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Data/Web216.Pal", CPaletteData::UserWebPalettePath(),
                               std::filesystem::copy_options::overwrite_existing);
    CPaletteDlg& pal = OpenPalette(0, 1);
    std::vector<DWORD> rainbow(64);
    for (int i = 0; i < 64; ++i) rainbow[static_cast<std::size_t>(i)] = static_cast<DWORD>((i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (i * 13 % 256));
    struct Case {
        int command;
        std::function<bool(const GifColorType&)> ok;
    } cases[] = {
        {1267, [](const GifColorType& c) { return c.Red == c.Green && c.Green == c.Blue; }},
        {1280, [](const GifColorType& c) { return c.Red % 51 == 0 && c.Green % 51 == 0 && c.Blue % 51 == 0; }},
    };
    for (const Case& c : cases) {
        CPaletteData p;
        p.SetColors(rainbow.data(), 64);
        pal.ShowPalette(p);
        Command(pal, c.command);
        CFrameList& list = *scene->GetFrameList();
        std::unique_ptr<std::vector<CDibImage*>> frames = list.PrepareFramesForExport(1, 1, 1);
        ASSERT_TRUE(frames);
        CMemoryStream out;
        ASSERT_TRUE(EncodeProjectGif(&out, frames->data(), static_cast<int>(frames->size())));
        giftest::GiflibFile gif(out.Data());
        ASSERT_NE(gif.gif, nullptr);
        ASSERT_NE(gif.gif->SColorMap, nullptr) << "a global colour table";
        EXPECT_EQ(gif.gif->ImageCount, 2);
        for (int i = 0; i < gif.gif->SColorMap->ColorCount; ++i)
            EXPECT_TRUE(c.ok(gif.gif->SColorMap->Colors[i])) << c.command << " entry " << i;
    }
}

// A palette file that cannot be read, missing, empty, cut short, of another kind or a folder,
// changes nothing and the box names the file and, where the system has one, the reason.
TEST_F(PaletteDlgTest, ASpoiltPaletteFileChangesNothingAndSaysWhy)
{
    CPaletteDlg& pal = OpenPalette(0, 1);
    const DWORD colours[] = {0x102030, 0x405060, 0x708090};
    CPaletteData three;
    three.SetColors(colours, 3);
    pal.ShowPalette(three);
    const std::string empty = m_folder.File("empty.act"), text = m_folder.File("text.act"), cut = m_folder.File("cut.act"),
                      inFolder = m_folder.File("folder.act");
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(text) << "plain text\n";
    // A colour table is 768 bytes: half of one is no table.
    std::ofstream(cut, std::ios::binary) << std::string(384, '\x40');
    std::filesystem::create_directory(inFolder);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{m_folder.File("gone.act"), "\nNo such file or directory"}, {empty, ""}, {text, ""}, {cut, ""}, {inFolder, "\nIs a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CModalScript::Reset();
        ModalAnswer load;
        load.result = IDOK;
        load.files = {c.path};
        CModalScript::Push(ModalKind::FileDialog, load);
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        Command(pal, 1261);
        const auto told = CModalScript::Records(ModalKind::MessageBox);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, "Invalid palette file: " + c.path + c.reason);
        EXPECT_EQ(Colors(pal.GetEditedPalette()), Colors(three));
    }
    CModalScript::Reset();
}

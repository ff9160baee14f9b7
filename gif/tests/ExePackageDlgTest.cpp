// "Export Animation Package", driven through the modal hook as a user would fill it in.

#include "panels/ExePackageDlg.h"

#include "geometry/StatusText.h"
#include "gif/tests/GifTestUtil.h"
#include "media/ImageFile.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "platform/AppEntry.h"
#include "platform/ExeResources.h"
#include "platform/ListBox.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/TestFolder.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Gives each test a folder, profile file and scene of its own, and stands in for the frame list by
// handing the dialog the same small frame twice. The provider installed in SetUp reads m_cancel at
// each call, so a test can turn a working export into a cancelled one halfway through.
class ExePackageDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWindowLayer("test_gif");
        RegisterCustomControls(nullptr);
        // Tests count the modal records, as in the check for exactly one Dialog at the end of
        // ExportWritesThePackage, so records and unused answers of an earlier test must not
        // remain.
        CModalScript::Reset();
        GetAppProfile().SetPath(m_folder.File("VLM.ini"));
        m_frame = giftest::MakeFrame(16, 8, 16, [](int x, int y) { return x + y; });
        m_frame->SetFrameDelay(10);
        SetExportFramesProvider([this](ExportFrames& out) {
            // These are plain pointers to the one frame m_frame owns, so they hold only while the
            // fixture lives.
            out.images = {m_frame.get(), m_frame.get()};
            out.width = 16;
            out.height = 8;
            return !m_cancel;
        });
        // A scene of this test's own, made over its folder: one left by an earlier test holds that
        // test's records.
        DestroyScene();
        GetScene().SetAudioFile("");
    }
    void TearDown() override
    {
        // The provider captures this fixture, so it has to go before the fixture is destroyed.
        SetExportFramesProvider({});
        CModalScript::Reset();
        // The scene goes with the folder it read its records from: a program started by a later
        // test would otherwise take it over, with this test's project settings.
        DestroyScene();
    }

    // Runs the dialog with the act, pressing the button afterwards.
    INT_PTR Run(CExePackageDlg& dialog, std::function<void(CExePackageDlg&)> act, int button = IDOK)
    {
        // The answer is queued before DoModal because the dialog looks for it once it is open. The
        // act runs first, then the button is pressed, and DoModal's result is returned. The cast
        // needs the window taking this answer to be a CExePackageDlg, so an act that opens other
        // modal windows must queue their answers separately, under their own kind.
        ModalAnswer answer;
        answer.result = button;
        answer.act = [act](CWnd* wnd) { act(*static_cast<CExePackageDlg*>(wnd)); };
        CModalScript::Push(ModalKind::Dialog, answer);
        return dialog.DoModal();
    }

    // SendMessage returns only after the handler has run, so the effects of the click, nested
    // modal windows included, can be checked on the next line.
    static void Press(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    CTestFolder m_folder;
    std::unique_ptr<CDibImage> m_frame;
    bool m_cancel = false;
};

// With VEXALOOM_SHOT_FOLDER set, the dialog as it shows goes into that folder.
void SaveDialogShot(const char* name)
{
    const char* folder = std::getenv("VEXALOOM_SHOT_FOLDER");
    if (!folder) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Export Animation Package") w->grab().save(QString::fromStdString(std::string(folder) + "/" + name));
}

// Makes a file of exactly n bytes with no valid media content, for tests where only the name or
// the size matters. The stream closes on return, so the size on disk is final by then.
void WriteBytes(const std::string& path, std::size_t n)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(n, 'x');
}

}  // namespace

TEST_F(ExePackageDlgTest, EstimateAddsEveryPart)
{
    const std::string sound = m_folder.File("tune.mp3");
    WriteBytes(sound, 5000);
    // A shipped style.
    std::filesystem::create_directories(CExePackageDlg::ShippedStyleFolder());
    auto style = giftest::MakeFrame(30, 20, 256, [](int x, int y) { return x * y; });
    CGifImage gif;
    const std::vector<BYTE> bytes = giftest::Encode(gif, {style.get()}, false);
    const std::string stylePath = CExePackageDlg::ShippedStyleFolder() + "Box.gif";
    // The temporary stream is closed at the end of this statement, so the style is complete on
    // disk before the dialog below lists the folder.
    std::ofstream(stylePath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    CExePackageDlg dialog;
    ASSERT_TRUE(dialog.HasFrames());
    // With no sound, message or style the estimate is the frames' blob, the player and a fixed 128
    // bytes.
    const long long base = static_cast<long long>(dialog.GetBlobSize() + GetPlayerExeSize()) + 128;
    EXPECT_EQ(base, dialog.GetEstimate());
    EXPECT_EQ(std::to_string(base / 1024) + " KB", dialog.GetSizeText());

    std::vector<long long> seen;
    // Each estimate is read straight after an edit, so it shows what that one field adds on top of
    // the earlier ones.
    Run(dialog, [&](CExePackageDlg& d) {
        d.SetDlgItemText(735, sound);
        d.SetDlgItemText(770, "");
        seen.push_back(d.GetEstimate());
        d.SetDlgItemText(770, "A");
        seen.push_back(d.GetEstimate());
        d.SetDlgItemText(770, "Hello");
        seen.push_back(d.GetEstimate());
        auto* list = static_cast<CListBox*>(d.GetDlgItem(737));
        // A failing ASSERT leaves only this lambda, not the test. The check for four estimates
        // after Run catches that case.
        ASSERT_EQ(2, list->GetCount());
        EXPECT_EQ("(None)", list->GetText(0));
        list->SetCurSel(1);
        // Selecting by code sends no LBN_SELCHANGE, so the notification a user's click would cause
        // is sent by hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(737, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
        seen.push_back(d.GetEstimate());
        // OK is refused while the package path is empty, so every run that should close with OK
        // fills in this field.
        d.SetDlgItemText(758, m_folder.File("out.bin"));
        d.ShowWindow(SW_SHOW);
        SaveDialogShot("export-package-dialog.png");
    });
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(base + 5000, seen[0]);
    EXPECT_EQ(seen[0], seen[1]) << "one character counts as none";
    // A message adds its length less one: "A" adds 0 and "Hello" adds 4.
    EXPECT_EQ(base + 5000 + 4, seen[2]);
    EXPECT_EQ(seen[2] + EstimateClosingPictureSize(stylePath), seen[3]) << seen[2] << " " << EstimateClosingPictureSize(stylePath) << " " << seen[1] << " " << seen[0];
    EXPECT_EQ(stylePath, dialog.GetClosingPicturePath());
    EXPECT_EQ("Hello", dialog.GetMessageText());
    // The block is 127 bytes plus the message, here 132. The estimate reaches the same figure as
    // 128 + 4.
    EXPECT_EQ(5u + 127u, dialog.BuildAttrib().size());
}

// Compares the middle pixel of the style swatch before and after a style is chosen, then checks
// that a colour set in the other swatch reaches the attribute block.
TEST_F(ExePackageDlgTest, TheSwatchesShowTheStylePictureAndTheMessageColour)
{
    using namespace AnimAttribOffset;
    std::filesystem::create_directories(CExePackageDlg::ShippedStyleFolder());
    // A style picture of one flat colour, unlike either square of the swatch's checkerboard.
    auto style = giftest::MakeFrame(30, 20, 2, [](int, int) { return 1; });
    CGifImage gif;
    const std::vector<BYTE> bytes = giftest::Encode(gif, {style.get()}, false);
    const std::string stylePath = CExePackageDlg::ShippedStyleFolder() + "Flat.gif";
    std::ofstream(stylePath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    CExePackageDlg dialog;
    Run(dialog, [&](CExePackageDlg& d) {
        auto* preview = dynamic_cast<CColorIconCtrl*>(d.GetDlgItem(739));
        auto* colour = dynamic_cast<CColorIconCtrl*>(d.GetDlgItem(783));
        ASSERT_TRUE(preview && colour);
        // "(None)": a picture fill without a picture.
        std::string file;
        EXPECT_EQ(CFillStyle::kImage, preview->GetFill().type);
        EXPECT_FALSE(preview->GetFill().GetImageFile(file));
        preview->RebuildPreview();
        ASSERT_TRUE(preview->GetPreview());
        // A copy is taken because the preview is rebuilt below, and this one must keep the look
        // without a picture.
        const CArgbImage empty = *preview->GetPreview();

        auto* list = static_cast<CListBox*>(d.GetDlgItem(737));
        list->SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(737, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
        ASSERT_TRUE(preview->GetFill().GetImageFile(file));
        EXPECT_EQ(stylePath, file);
        preview->RebuildPreview();
        const CArgbImage& shown = *preview->GetPreview();
        // Pixels lie row by row, so the middle one is half the rows times the width, plus half a
        // row; a 10 by 10 preview would give 5 * 10 + 5 = 55.
        const std::size_t middle = static_cast<std::size_t>(shown.Height() / 2 * shown.Width() + shown.Width() / 2);
        EXPECT_NE(empty.pixels[middle], shown.pixels[middle]) << "the picture covers the checkerboard";
        const DWORD pictureColour = shown.pixels[middle];
        EXPECT_EQ(pictureColour, shown.pixels[middle + 1]);

        // The default message colour is red; a colour put into the swatch is taken on OK.
        EXPECT_EQ(0xFFFF0000u, colour->GetFill().color);
        CFillStyle green;
        green.type = CFillStyle::kColor;
        green.color = 0xFF00FF00u;
        // The message carries the address of a local fill, which is fine because SendMessage has
        // finished with the call before green goes out of scope.
        colour->SendMessage(CIM_FILL, 1, reinterpret_cast<LPARAM>(&green));
        d.SetDlgItemText(758, m_folder.File("out.bin"));
    });
    // The block keeps a COLORREF without alpha, so the swatch's 0xFF00FF00 comes back as
    // 0x0000FF00.
    EXPECT_EQ(static_cast<int>(RGB(0, 255, 0)), dialog.GetBlock().GetInt(kTextColor));
}

TEST_F(ExePackageDlgTest, FontRangesAndEmptyPackagePath)
{
    using namespace AnimAttribOffset;
    CExePackageDlg dialog;
    ModalAnswer font;
    font.result = IDOK;
    font.text = "DejaVu Serif";
    font.number = -30;
    // The font and message box answers are queued ahead of the dialog's, though the dialog opens
    // first: answers are matched by kind, not just by order.
    CModalScript::Push(ModalKind::FontDialog, font);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    bool stayedOpen = false;
    const INT_PTR result = Run(dialog, [&](CExePackageDlg& d) {
        Press(d, 767);
        d.SetDlgItemText(747, "20");
        d.SetDlgItemText(749, "5000");
        d.SetDlgItemText(765, "0");
        // This OK uses up the queued message box answer and must leave the dialog open. The OK
        // that closes it is the one Run presses after the act.
        Press(d, IDOK);  // no package path yet
        stayedOpen = ::IsWindow(d.m_hWnd) != FALSE;
        d.SetDlgItemText(765, "70000");
        d.SetDlgItemText(758, m_folder.File("out.bin"));
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(stayedOpen);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Please enter executable file!", boxes[0].text);
    const AnimAttribBlock& b = dialog.GetBlock();
    EXPECT_EQ("DejaVu Serif", b.GetFaceName());
    // The font dialog's height of -30 is stored without its sign, and the width is half of it, 15.
    EXPECT_EQ(30, b.GetWord(kFontHeight));
    EXPECT_EQ(15, b.GetWord(kFontWidth));
    // Values out of range are moved to the nearest limit instead of being refused: a width of 20
    // becomes 48, a height of 5000 becomes 1000 and a loop count of 70000 becomes 65536.
    EXPECT_EQ(48, b.GetInt(kClosingWidth));
    EXPECT_EQ(1000, b.GetInt(kClosingHeight));
    EXPECT_EQ(65536, b.GetInt(kLoopCount));
    EXPECT_EQ(m_folder.File("out.bin"), dialog.GetPackagePath());
}

TEST_F(ExePackageDlgTest, ClosingSizeComesBackInALaterRun)
{
    using namespace AnimAttribOffset;
    {
        CExePackageDlg first;
        // Nothing has been saved to this test's profile yet, so this is the default width.
        EXPECT_EQ(256, first.GetBlock().GetInt(kClosingWidth));
        Run(first, [&](CExePackageDlg& d) {
            d.SetDlgItemText(747, "320");
            d.SetDlgItemText(749, "200");
            d.SetDlgItemText(758, m_folder.File("out.bin"));
        });
    }
    // The profile is read again from the file.
    GetAppProfile().SetPath(m_folder.File("VLM.ini"));
    CExePackageDlg second;
    // The second dialog is never shown, so the saved sizes must already be read when it is
    // constructed.
    EXPECT_EQ(320, second.GetBlock().GetInt(kClosingWidth));
    EXPECT_EQ(200, second.GetBlock().GetInt(kClosingHeight));
}

TEST_F(ExePackageDlgTest, StylesOfBothFoldersOnce)
{
    std::filesystem::create_directories(CExePackageDlg::ShippedStyleFolder());
    std::filesystem::create_directories(CExePackageDlg::UserStyleFolder());
    for (const char* name : {"b.gif", "a.emf", "notes.txt"}) WriteBytes(CExePackageDlg::ShippedStyleFolder() + name, 1);
    for (const char* name : {"b.gif", "c.GIF"}) WriteBytes(CExePackageDlg::UserStyleFolder() + name, 1);
    // "(None)" leads the list, b.gif appears once although both folders have it, the extension is
    // matched in either case, and notes.txt is left out. The GIFs come before a.emf, whose name
    // alone would sort first.
    EXPECT_EQ((std::vector<std::string>{"(None)", "b.gif", "c.GIF", "a.emf"}), CExePackageDlg::ListStyles());
}

TEST_F(ExePackageDlgTest, ExportWritesThePackage)
{
    const std::string target = m_folder.File("show.exe");
    // Any bytes make an MP3 as far as the package goes; a wave must read as one.
    const std::string sound = m_folder.File("s.mp3");
    WriteBytes(sound, 64);
    ModalAnswer answer;
    answer.result = IDOK;
    // ExportAnimationPackage makes its own dialog, so Run cannot be used; the act works through
    // the plain CWnd it is given.
    answer.act = [&](CWnd* d) {
        d->SetDlgItemText(735, sound);
        d->SetDlgItemText(758, target);
        d->SetDlgItemText(770, "Two\r\nlines");
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    ExportAnimationPackage(nullptr);
    struct stat st{};
    ASSERT_EQ(0, ::stat(target.c_str(), &st));
    EXPECT_NE(0u, st.st_mode & S_IXUSR);
    CResourceTable table;
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
    for (const char* name : {"IDR_IMAGE_DATA1", "IDR_ANIM_ATTRIB"}) EXPECT_TRUE(table.Find("IMAGE_DATA", name)) << name;
    EXPECT_TRUE(table.Find("WAVE", "IDR_WAVE"));
    // The message box gives its lines with CR LF, which the player splits them at.
    EXPECT_EQ(10u + 127u, table.Find("IMAGE_DATA", "IDR_ANIM_ATTRIB")->data.size());

    // A cancelled preparation opens no dialog and writes nothing.
    m_cancel = true;
    // The first export's file is removed so that its absence afterwards proves that the second
    // call wrote none.
    std::filesystem::remove(target);
    ExportAnimationPackage(nullptr);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_NE(std::string::npos, GetStatusText().find("cancelled"));
    // The single record is that of the first export.
    EXPECT_EQ(1u, CModalScript::Records(ModalKind::Dialog).size());
}

/*
 * Drives the swatch control and the image file dialog behind it from a bare parent dialog. The
 * swatch tests create a swatch as a child, feed it fills, clicks or messages, and read back its
 * fill, its file name or the notifications the parent recorded. Modal dialogs are answered from a
 * script, and an answer has to be queued before the call that opens the dialog, because that call
 * returns after the dialog has closed. The later tests look at the image dialog's page through a
 * callback that runs while the dialog is open.
 */
#include "ControlTestSupport.h"

#include "gif/ImageFileDlg.h"

#include "media/ImageFile.h"
#include "media/PictureCheck.h"
#include "paint/Gradient.h"
#include "paint/ImageFill.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "panels/tests/BlockingReads.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/Profile.h"

#include <fstream>
#include <filesystem>

namespace {

// The dialog has no controls of its own: each test creates its swatch in code with its own id, so
// the recorded notifications can be told apart by that id.
const char* kScript = R"(
9307 DIALOG 0, 0, 300, 200
STYLE WS_POPUP | WS_CAPTION
CAPTION "Swatches"
FONT 8, "Verdana"
BEGIN
END
)";

// GoogleTest builds a new fixture object for each test, so the parent dialog and its list of
// recorded events start afresh every time.
class ColorIconTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The script has to be loaded before Create, which finds the template by its number, 9307.
        // If Create fails, the assertion ends SetUp and GoogleTest skips the test body, so no
        // swatch is made on a missing parent.
        LoadScript(kScript);
        ASSERT_TRUE(m_parent.Create(9307));
        m_parent.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        // The dialog goes before the base class takes down what it set up, the reverse of the
        // order in SetUp.
        m_parent.DestroyWindow();
        ControlTest::TearDown();
    }
    // The colour is 0xAARRGGBB. An alpha of 0 gives a fully transparent fill and not an opaque
    // one, so tests that want a solid colour write the 0xFF themselves.
    static CFillStyle Colour(DWORD c)
    {
        CFillStyle f;
        f.type = CFillStyle::kColor;
        f.color = c;
        return f;
    }
    // Holds a default gradient, for tests that care about the kind of fill and not about its
    // stops.
    static CFillStyle Ramp()
    {
        CFillStyle f;
        f.type = CFillStyle::kGradient;
        f.SetGradient(CGradient());
        return f;
    }
    // Keeps the WM_NOTIFY codes of one control in the order they arrived and leaves out its other
    // messages, so a test can compare the whole sequence and notice an extra or a missing one.
    std::vector<UINT> Notes(int id) const
    {
        std::vector<UINT> out;
        for (const ControlEvent& e : m_parent.events)
            if (e.id == id && e.message == WM_NOTIFY) out.push_back(e.code);
        return out;
    }
    CRecorderDialog m_parent{9307};
};

}  // namespace

TEST_F(ColorIconTest, AColourIsBlendedOverTheCheckerboardByItsAlpha)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 26, 26), &m_parent, 801));
    // With alpha 0 the red does not show at all, so the preview is the bare checkerboard of 0xFA
    // and 0x04 cells. The swatch is 16 pixels wide, which makes index 2 * 16 the first pixel of
    // the third row.
    swatch.SetFill(Colour(0x00FF0000));
    const CArgbImage* p = swatch.GetPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pixels[0], 0xFFFAFAFAu);
    EXPECT_EQ(p->pixels[2], 0xFF040404u) << "cells of 2 pixels alternate along the row";
    EXPECT_EQ(p->pixels[2 * 16], 0xFF040404u) << "and from row to row";

    swatch.SetFill(Colour(0x80FF0000));
    // The preview is asked for again after the new fill, not read through the earlier pointer.
    p = swatch.GetPreview();
    // Works one channel from the board value b towards the fill value f at alpha 0x80, which is
    // 128. On a light cell red is 250 + (128 * 5 >> 8) = 252 and green is 250 + (128 * -250 >> 8)
    // = 125, so the pixel is 0xFFFC7D7D. On a dark cell the same steps give 0xFF810202.
    const auto blend = [](int b, int f) { return static_cast<DWORD>(b + ((128 * (f - b)) >> 8)); };
    EXPECT_EQ(p->pixels[0], 0xFF000000u | (blend(0xFA, 0xFF) << 16) | (blend(0xFA, 0) << 8) | blend(0xFA, 0));
    EXPECT_EQ(p->pixels[2], 0xFF000000u | (blend(4, 0xFF) << 16) | (blend(4, 0) << 8) | blend(4, 0));
}

TEST_F(ColorIconTest, AColourOnlySwatchRefusesRampsFromDropsAndPickers)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_COLORONLY, CRect(10, 10, 42, 42), &m_parent, 802));
    CRecorderWnd dragger;
    ASSERT_TRUE(dragger.CreateEx(0, "AfxWnd", "Drag", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    // The captured mouse stands for a drag in progress. The same question about the same colour is
    // answered 1 while the capture is held and 2 once it has been released.
    dragger.SetCapture();
    CFillStyle ramp = Ramp(), colour = Colour(0xFF102030);
    // With wParam 1 the answer is 1 for a fill the swatch would take and 2 for one it refuses.
    // With wParam 0 a refused ramp gives 0.
    EXPECT_EQ(swatch.SendMessage(CIM_DROPFILL, 1, reinterpret_cast<LPARAM>(&ramp)), 2);
    EXPECT_EQ(swatch.SendMessage(CIM_DROPFILL, 1, reinterpret_cast<LPARAM>(&colour)), 1);
    EXPECT_EQ(swatch.SendMessage(CIM_DROPFILL, 0, reinterpret_cast<LPARAM>(&ramp)), 0);
    ReleaseCapture();
    EXPECT_EQ(swatch.SendMessage(CIM_DROPFILL, 1, reinterpret_cast<LPARAM>(&colour)), 2) << "no drag under way";

    // This is the route by which a picker hands its choice to the swatch: a WM_NOTIFY carrying a
    // FillNotify. The gradient is ignored and the fill stays a colour, while the same note with a
    // colour type is taken over.
    FillNotify note;
    note.hdr.code = NM_FILLCHANGE;
    note.type = CFillStyle::kGradient;
    swatch.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    EXPECT_EQ(swatch.GetFill().type, CFillStyle::kColor);
    EXPECT_TRUE(Notes(0).empty());

    note.type = CFillStyle::kColor;
    note.colour = 0xFF445566;
    swatch.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    EXPECT_EQ(swatch.GetFill().color, 0xFF445566u);
    dragger.DestroyWindow();
}

TEST_F(ColorIconTest, TheClearBoxLeavesATransparentColour)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_CLEARABLE, CRect(10, 10, 42, 42), &m_parent, 803));
    // Starting from a ramp shows that the box changes the kind of fill as well as its colour.
    swatch.SetFill(Ramp());
    // The swatch is 32 pixels square, so (25, 5) lies in its top right corner, where the box is.
    // Tests that want the body of the swatch click at (10, 20) instead.
    Click(&swatch, 25, 5);
    EXPECT_EQ(swatch.GetFill().type, CFillStyle::kColor);
    EXPECT_EQ(swatch.GetFill().color, 0u);
    // One entry for the whole test: SetFill from code sends no notification, the click sends one.
    EXPECT_EQ(Notes(803), (std::vector<UINT>{NM_FILLCHANGE}));
}

TEST_F(ColorIconTest, ADroppedPictureKeepsTheOldPicturesAdjustments)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_IMAGE, CRect(10, 10, 42, 42), &m_parent, 804));
    CFillStyle old;
    old.type = CFillStyle::kImage;
    // Neither old.png nor new.png is ever written to disk. The adjustments live in the fill
    // object, so the test does not need pictures that can be read.
    old.SetImageFile("old.png");
    auto* oldImage = dynamic_cast<CImageFill*>(old.GetContent());
    ASSERT_NE(oldImage, nullptr);
    // Set before SetFill hands the fill to the swatch. The values differ from field to field, so
    // the later checks can tell the first (brightness, 10), the fourth (contrast, 40) and the last
    // (fillStyle, 3) apart.
    oldImage->adjust = ImageAdjust{10, 20, 30, 40, 1, 1, 3};
    swatch.SetFill(old);
    CFillStyle dropped;
    dropped.type = CFillStyle::kImage;
    dropped.SetImageFile("new.png");
    // Has to be queued before the drop, since the editor opens inside SendMessage. Cancelling the
    // editor does not take the drop back: the message still answers 1 and the new file stays.
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);  // the drop opens the swatch's editor
    EXPECT_EQ(swatch.SendMessage(CIM_DROPFILL, 0, reinterpret_cast<LPARAM>(&dropped)), 1);
    auto* now = dynamic_cast<CImageFill*>(swatch.GetFill().GetContent());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->file, "new.png");
    EXPECT_EQ(now->adjust.brightness, 10);
    EXPECT_EQ(now->adjust.contrast, 40);
    EXPECT_EQ(now->adjust.fillStyle, 3);
    EXPECT_EQ(Notes(804), (std::vector<UINT>{NM_FILLCHANGE}));
}

TEST_F(ColorIconTest, DestroyingTheBoundSwatchUnbindsThePicker)
{
    // The object is held on the heap and outlives its window, so what is tested is that the end of
    // the window unbinds the picker, not the end of the object. A picker that stayed bound would
    // keep pointing at a swatch without a window.
    auto swatch = std::make_unique<CColorIconCtrl>();
    ASSERT_TRUE(swatch->Create(WS_VISIBLE, CRect(10, 10, 42, 42), &m_parent, 805));
    swatch->SetFill(Colour(0xFF336699));
    // A click on the body opens the shared picker, binds it to this swatch and gives it the
    // swatch's colour.
    Click(swatch.get(), 10, 20);
    EXPECT_EQ(GetColorTextureDlg().GetBoundSwatch(), swatch.get());
    EXPECT_EQ(GetColorTextureDlg().GetFill().color, 0xFF336699u);
    swatch->DestroyWindow();
    EXPECT_EQ(GetColorTextureDlg().GetBoundSwatch(), nullptr);
}

TEST_F(ColorIconTest, DataExchangeCarriesColoursAndRamps)
{
    CColorIconCtrl* swatch = new CColorIconCtrl;
    // Nothing in the test deletes the swatch. It is left to go with its window, which ends when
    // TearDown destroys the parent.
    swatch->SetAutoDelete(true);
    ASSERT_TRUE(swatch->Create(WS_VISIBLE, CRect(10, 10, 42, 42), &m_parent, 806));
    // FALSE moves values from the variables into the control and TRUE moves them back, as in any
    // MFC data exchange.
    CDataExchange load(&m_parent, FALSE), save(&m_parent, TRUE);
    DWORD colour = 0xFF0A0B0C;
    DDX_ColorIconColor(&load, 806, colour);
    // Cleared between the two directions, so that the value checked afterwards must have been
    // written by the save.
    colour = 0;
    DDX_ColorIconColor(&save, 806, colour);
    EXPECT_EQ(colour, 0xFF0A0B0Cu);
    CGradient ramp;
    // The direction 30 is the mark to follow: load puts it into the swatch, and save copies it out
    // into a gradient of its own.
    ramp.direction = 30;
    DDX_ColorIconGradient(&load, 806, ramp);
    EXPECT_EQ(swatch->GetFill().type, CFillStyle::kGradient);
    CGradient back;
    DDX_ColorIconGradient(&save, 806, back);
    EXPECT_EQ(back.direction, 30);
}

TEST_F(ColorIconTest, AFileSwatchRemovesAndRestoresOnlyAFileThatExists)
{
    std::filesystem::create_directories(m_folder.Path() + "/Mask");
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_IMAGE | CIS_MASK, CRect(10, 10, 42, 42), &m_parent, 807));
    EXPECT_EQ(swatch.GetFill().type, CFillStyle::kImage);
    EXPECT_TRUE(swatch.HasCornerBox());

    // A bare name is looked up in the Mask folder because of the CIS_MASK style. This file was
    // never written, so the fill reads as colour 0 although the name itself is kept.
    swatch.SetTextureFile("gone.tga");
    EXPECT_EQ(swatch.GetFill().color, 0u) << "no such file";
    Click(&swatch, 25, 5);
    EXPECT_EQ(swatch.GetTextureFile(), "gone.tga") << "a missing file has no remove box";
    EXPECT_TRUE(m_parent.Notes(807).empty());

    const std::vector<DWORD> grey(16, 0xFF808080);
    CImageFile file;
    // Saved as a 4 by 4 picture, which is why the vector holds 16 pixels. The file must exist
    // before SetTextureFile, or the click below would find nothing to remove.
    ASSERT_TRUE(file.Save(m_folder.Path() + "/Mask/here.tga", 0, 0, 4, 4, grey.data()));
    swatch.SetTextureFile("here.tga");
    Click(&swatch, 25, 5);
    EXPECT_EQ(swatch.GetTextureFile(), "");
    CFillStyle read;
    // With wParam 2 the swatch copies its present fill into the CFillStyle that lParam points to.
    swatch.SendMessage(CIM_FILL, 2, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.type, CFillStyle::kColor) << "a removed file reads as an empty fill";
    EXPECT_EQ(read.color, 0u);
    // The same corner works as a switch. The first click empties the name, and this one brings
    // back here.tga without its being chosen again.
    Click(&swatch, 25, 5);
    EXPECT_EQ(swatch.GetTextureFile(), "here.tga");
    // One notification for the removal and one for the restoring. Setting a name from code, and
    // clicking while the file was missing, added none.
    EXPECT_EQ(m_parent.Notes(807), (std::vector<UINT>{NM_FILLCHANGE, NM_FILLCHANGE}));
}

TEST_F(ColorIconTest, TheEffectStyleAddsTheClassicEffectButton)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_EFFECTBUTTON, CRect(10, 10, 42, 42), &m_parent, 808));
    ASSERT_TRUE(swatch.m_effectButton.GetSafeHwnd());
    EXPECT_EQ(swatch.m_effectButton.GetDlgCtrlID(), static_cast<int>(kTextureEffectButtonId));
    EXPECT_EQ(swatch.m_effectButton.m_themed, 0);
    CRect r;
    swatch.m_effectButton.GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, so the rectangle is brought into the swatch's
    // own. The button is 12 pixels square and ends at 31 in a 32 pixel client area, one pixel
    // short of the right and bottom edges.
    swatch.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(19, 19, 31, 31));
}

TEST_F(ColorIconTest, AnImageSwatchChoosesItsPictureAndRemembersTheFolder)
{
    std::filesystem::create_directories(m_folder.Path() + "/pics");
    const std::string picture = m_folder.Path() + "/pics/sky.tga";
    const std::vector<DWORD> blue(16, 0xFF2040C0);
    CImageFile file;
    ASSERT_TRUE(file.Save(picture, 0, 0, 4, 4, blue.data()));
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_IMAGE, CRect(10, 10, 42, 42), &m_parent, 809));

    // Each click uses up one answer, so the cancelled choice and the accepted one are queued
    // separately, each just before its click.
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    Click(&swatch, 10, 20);
    EXPECT_TRUE(m_parent.Notes(809).empty()) << "a cancelled choice changes nothing";

    ModalAnswer chosen;
    chosen.files = {picture};
    CModalScript::Push(ModalKind::FileDialog, chosen);
    Click(&swatch, 10, 20);
    EXPECT_EQ(swatch.GetTextureFile(), picture);
    EXPECT_EQ(m_parent.Notes(809), (std::vector<UINT>{NM_FILLCHANGE}));
    // The folder is taken from the chosen file and stored for the next dialog: pics/sky.tga leaves
    // a record of pics/ under ImageFilePath.
    std::string folder;
    ASSERT_TRUE(LoadStringRecord("ImageFilePath", folder));
    EXPECT_EQ(folder, m_folder.Path() + "/pics/") << "folder records end in a slash";
}

namespace {

// What the image dialog was opened with, read on its page while it is open.
struct OpenedWith {
    // The strings are copies, so they can still be compared after the dialog and its buffers are
    // gone.
    std::string folder;
    // Windows counts filters from 1, so the 0 here means that no dialog has filled it in yet.
    DWORD filterIndex = 0;
    UINT templateId = 0;
    std::string title;
};

// Builds an answer that looks at the dialog and then cancels it. The callback holds a reference to
// seen, so the caller must keep that object alive until the dialog has closed. The optional step
// more runs last, on the same page, and may operate its controls.
ModalAnswer ReadDialog(OpenedWith& seen, std::function<void(CImageFileDlg::CPage&)> more = nullptr)
{
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&seen, more](CWnd* page) {
        auto* p = dynamic_cast<CImageFileDlg::CPage*>(page);
        ASSERT_NE(p, nullptr);
        seen.folder = p->Owner().m_ofn.lpstrInitialDir;
        seen.filterIndex = p->Owner().m_ofn.nFilterIndex;
        seen.templateId = p->Owner().TemplateId();
        seen.title = p->Owner().m_ofn.lpstrTitle;
        if (more) more(*p);
    };
    return answer;
}

}  // namespace

TEST_F(ColorIconTest, TheSwatchStyleChoosesThePictureFolderAndTheFilter)
{
    const std::string shipped = GetModuleFolder() + "/";
    // The user's own Mask folder comes before the shipped one.
    std::filesystem::create_directories(GetDataFolder() + "Mask");
    // Each row gives the style bits and the folder, filter index and template they lead to. In the
    // last row CIS_WIPE wins over CIS_MASK: the dialog opens in Wipe even though a Mask folder
    // exists.
    const struct { DWORD style; std::string folder; DWORD filter; UINT templ; } cases[] = {
        {CIS_IMAGE, shipped + "Image/", 1, CImageFileDlg::IDD},
        {CIS_IMAGE | CIS_MASK, GetDataFolder() + "Mask/", 7, CImageFileDlg::IDD},
        {CIS_IMAGE | CIS_BRUSHTEXTURE, shipped + "BrushTexture/", 1, CImageFileDlg::IDD},
        {CIS_IMAGE | CIS_PATTERN, shipped + "Pattern/", 7, CImageFileDlg::IDD_PATTERN},
        {CIS_IMAGE | CIS_MATERIAL, shipped + "Material/", 7, CImageFileDlg::IDD},
        {CIS_IMAGE | CIS_MATERIALPATTERN, shipped + "Material/", 7, CImageFileDlg::IDD},
        {CIS_IMAGE | CIS_MASK | CIS_WIPE, shipped + "Wipe/", 7, CImageFileDlg::IDD},
    };
    for (const auto& c : cases) {
        CColorIconCtrl swatch;
        ASSERT_TRUE(swatch.Create(WS_VISIBLE | c.style, CRect(10, 10, 42, 42), &m_parent, 810));
        // Declared inside the loop, so a dialog that never opened would leave empty values and not
        // those of the case before.
        OpenedWith seen;
        CModalScript::Push(ModalKind::FileDialog, ReadDialog(seen));
        // The second argument is 1 if the style has any of the CIS_FILEMODE bits, otherwise 0. The
        // result is empty because ReadDialog cancels.
        EXPECT_TRUE(ChooseImageForSwatch(&swatch, (c.style & CIS_FILEMODE) ? 1 : 0).empty());
        EXPECT_EQ(seen.folder, c.folder) << std::hex << c.style;
        EXPECT_EQ(seen.filterIndex, c.filter) << std::hex << c.style;
        EXPECT_EQ(seen.templateId, c.templ) << std::hex << c.style;
        EXPECT_EQ(seen.title, "Image File");
        swatch.DestroyWindow();
    }
}

// A mask, a texture or a fill picture that cannot be read, missing, empty, cut short, of another
// kind or a folder, leaves the swatch as it was, and the box names the file and why.
TEST_F(ColorIconTest, APictureThatCannotBeReadLeavesTheSwatchAsItWas)
{
    const std::string kept = m_folder.Path() + "/kept.png";
    const std::vector<DWORD> pixels(32 * 32, 0xFF30A050);
    ASSERT_TRUE(CImageFile().Save(kept, 0, 0, 32, 32, pixels.data()));
    std::ifstream in(kept, std::ios::binary);
    // The whole file is read back as bytes so that half of it can be written out again: a picture
    // with a proper start and no end.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = m_folder.Path() + "/cut.png", empty = m_folder.Path() + "/empty.png", text = m_folder.Path() + "/text.png",
                      inFolder = m_folder.Path() + "/folder.png", gone = m_folder.Path() + "/gone.png";
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(text) << "plain text\n";
    // A folder whose name ends in .png looks like a picture by name, so the extension alone cannot
    // decide.
    std::filesystem::create_directory(inFolder);
    // For a missing file and for a folder the reason is the system's own error text. The three
    // files that open but hold no whole picture share one reason.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{gone, "No such file or directory"}, {empty, NotAPictureReason()}, {cut, NotAPictureReason()},
                 {text, NotAPictureReason()}, {inFolder, "Is a directory"}};
    for (const DWORD style : {CIS_IMAGE | CIS_MASK | CIS_WIPE, CIS_IMAGE | CIS_MATERIAL, CIS_IMAGE}) {
        CColorIconCtrl swatch;
        ASSERT_TRUE(swatch.Create(WS_VISIBLE | style, CRect(10, 10, 42, 42), &m_parent, 810));
        swatch.SetTextureFile(kept);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            // Clears answers and records from the case before, so the count of message boxes below
            // belongs to this file alone.
            CModalScript::Reset();
            ModalAnswer choose;
            choose.result = IDOK;
            choose.files = {c.path};
            CModalScript::Push(ModalKind::FileDialog, choose);
            // Two dialogs open within one call: first the choice of the file, then the box that
            // reports it. Both answers must be waiting.
            CModalScript::Push(ModalKind::MessageBox, IDOK);
            EXPECT_TRUE(ChooseImageForSwatch(&swatch, (style & CIS_FILEMODE) ? 1 : 0).empty());
            const auto told = CModalScript::Records(ModalKind::MessageBox);
            // Has to stop the test here when no box appeared, because the next line reads the
            // first record.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text, c.path + " could not read!\n" + c.reason);
            EXPECT_EQ(swatch.GetTextureFile(), kept);
        }
        swatch.DestroyWindow();
    }
    CModalScript::Reset();
}

TEST_F(ColorIconTest, TheImageDialogShowsTheSizeAndAFittedPreviewOfReadablePictures)
{
    const std::string wide = m_folder.Path() + "/wide.tga";
    const std::vector<DWORD> pixels(40 * 10, 0xFF30A050);
    CImageFile file;
    ASSERT_TRUE(file.Save(wide, 0, 0, 40, 10, pixels.data()));
    const std::string broken = m_folder.Path() + "/broken.png";
    std::FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    // A picture's name on a file whose read blocks: its size is not known after a moment, and the
    // dialog answers meanwhile.
    const std::string blocking = m_folder.Path() + "/kmsg.png";
    // Tells whether the kernel log can be used for the blocking read. Where it cannot, that step
    // is left out and the rest of the test runs as usual.
    const bool kernelLog = DrainKernelLog();
    if (kernelLog) std::filesystem::create_symlink(kKernelLog, blocking);

    struct Seen {
        std::string size;
        bool shown = false;
        CRect preview, area;
    };
    std::vector<Seen> seen;
    // Takes down what the page shows at this moment. Both rectangles are in screen coordinates, so
    // they can be compared with each other directly.
    auto look = [&seen](CImageFileDlg::CPage& page) {
        Seen s;
        s.size = page.GetDlgItem(CImageFileDlg::IDC_SIZE)->GetWindowText();
        CWnd* preview = page.GetDlgItem(CImageFileDlg::IDC_PREVIEW);
        s.shown = (preview->GetStyle() & WS_VISIBLE) != 0;
        preview->GetWindowRect(&s.preview);
        page.GetDlgItem(CImageFileDlg::IDC_PREVIEW_AREA)->GetWindowRect(&s.area);
        seen.push_back(s);
    };
    OpenedWith opened;
    CModalScript::Push(ModalKind::FileDialog, ReadDialog(opened, [&](CImageFileDlg::CPage& page) {
        page.ShowFile(wide);
        look(page);
        page.ShowFile(broken);
        look(page);
        if (kernelLog) {
            // Lives for this block, so it watches the call on the blocking file and the look that
            // follows, and nothing after them.
            CBlockedReadWatchdog watchdog("the picture dialog showed " + blocking);
            page.ShowFile(blocking);
            look(page);
        }
        // Without "Preview" a readable picture still shows its size but no preview.
        page.CheckDlgButton(CImageFileDlg::IDC_PREVIEW_CHECK, 0);
        // CheckDlgButton changes the tick without telling the dialog, so the click is sent by hand
        // to make the page act on it.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CImageFileDlg::IDC_PREVIEW_CHECK, BN_CLICKED), 0);
        page.ShowFile(wide);
        look(page);
    }));
    CImageFileDlg dialog(TRUE, "*.jpg", nullptr, 0, "All|*.*||", &m_parent);
    dialog.DoModal();
    if (kernelLog) {
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[2].size, "Unknown");
        EXPECT_FALSE(seen[2].shown);
        // Taking out the blocking entry gives the list the same three entries as a run without the
        // kernel log, so the checks below serve both.
        seen.erase(seen.begin() + 2);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].size, "[40 X 10]");
    EXPECT_TRUE(seen[0].shown);
    // A wide picture: the area's full width, a quarter of its height, centred vertically.
    EXPECT_EQ(seen[0].preview.left, seen[0].area.left);
    EXPECT_EQ(seen[0].preview.Width(), seen[0].area.Width());
    // The 40 by 10 picture keeps its shape: an area 120 pixels wide would give a preview 30 high.
    EXPECT_EQ(seen[0].preview.Height(), seen[0].area.Width() * 10 / 40);
    // An odd number of spare rows cannot be split evenly, 71 into 35 and 36 for example, hence the
    // tolerance of one pixel.
    EXPECT_NEAR(seen[0].preview.top - seen[0].area.top, seen[0].area.bottom - seen[0].preview.bottom, 1);
    EXPECT_EQ(seen[1].size, "Unknown");
    EXPECT_FALSE(seen[1].shown);
    EXPECT_EQ(seen[2].size, "[40 X 10]");
    EXPECT_FALSE(seen[2].shown);
    EXPECT_EQ(dialog.m_bPreview, 0);
}

TEST_F(ColorIconTest, LoadPartIsOfferedOnlyWhenAskedAndKeptInTheProfile)
{
    // Puts a known 0 in the profile, so a 1 found later must come from the tick made in this test.
    GetAppProfile().WriteProfileInt("Image", "LoadPart", 0);
    std::vector<bool> visible;
    auto tick = [&visible](CImageFileDlg::CPage& page) {
        CWnd* box = page.GetDlgItem(CImageFileDlg::IDC_LOAD_PART);
        visible.push_back((box->GetStyle() & WS_VISIBLE) != 0);
        page.CheckDlgButton(CImageFileDlg::IDC_LOAD_PART, 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CImageFileDlg::IDC_LOAD_PART, BN_CLICKED), 0);
    };
    OpenedWith opened;
    CModalScript::Push(ModalKind::FileDialog, ReadDialog(opened, tick));
    CImageFileDlg asked(TRUE, "*.jpg", nullptr, 0, "All|*.*||", &m_parent);
    asked.ShowLoadPart(true);
    asked.DoModal();
    // Constructed after the first dialog has closed, because the setting is already in the member
    // before DoModal is called. Built any earlier, it would have read the 0.
    CImageFileDlg plain(TRUE, "*.jpg", nullptr, 0, "All|*.*||", &m_parent);
    EXPECT_EQ(plain.m_bLoadPart, 1) << "kept from the last dialog, even one that was cancelled";
    // Empties the list so that the comparison below sees the second dialog's entry alone.
    visible.clear();
    CModalScript::Push(ModalKind::FileDialog, ReadDialog(opened, [&visible](CImageFileDlg::CPage& page) {
        visible.push_back((page.GetDlgItem(CImageFileDlg::IDC_LOAD_PART)->GetStyle() & WS_VISIBLE) != 0);
    }));
    plain.DoModal();
    EXPECT_EQ(visible, std::vector<bool>{false});
    EXPECT_EQ(GetAppProfile().GetProfileInt("Image", "LoadPart", 0), 1);
}

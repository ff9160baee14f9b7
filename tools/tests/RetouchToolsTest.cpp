// The Blur-group tools and the Erase tool on painters of the scene, driven by mouse messages
// posted to the canvas: each stroke one undo pair inside the selection, Line mode, clicks, the
// pages and the settings kept between runs.

#include "geometry/StatusText.h"
#include "model/Comandmanger.h"
#include "paint/FillStyle.h"
#include "paint/ImageFill.h"
#include "platform/ControlStyles.h"
#include "platform/DataFile.h"
#include "platform/Profile.h"
#include "tools/RetouchTools.h"
#include "tools/ToolWindows.h"
#include "tools/tests/PainterToolTestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// Each test puts a painter in the scene, queues the moves and the button release, and only then
// calls Press, because a tool takes the rest of the drag from the message queue inside its
// button-down handler. Pixels, undo records and status texts can therefore be compared as soon as
// Press returns. The scene, the undo manager and the selection area are shared by the whole test,
// so loops over several tools delete the objects and clear the history on each pass. Settings are
// checked by destroying one tool and building another of the same class.
constexpr DWORD kRed = 0xffff0000u;
constexpr DWORD kBlue = 0xff0000ffu;

class RetouchToolsTest : public PainterToolTest {
protected:
    // The copy takes the subfolders along and skips files that are already there, where the
    // default options would throw. A missing source folder throws as well, so the test fails here
    // and not later in a tool.
    void SetUp() override
    {
        PainterToolTest::SetUp();
        // The Clone tool's default material is the shipped brick picture.
        std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Image", m_folder.File("Image"),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    }
    // 60 x 40: red on the left half, blue on the right, a grey diagonal for the saturation.
    CPainter* Painter()
    {
        // The image's corner lies at scene point (0, 0), so the mouse points in the tests are also
        // pixel columns and rows. The diagonal is tested first and so wins over both halves. No
        // colour channel is 0 or 255, which leaves each one room to move either way.
        return AddPainter(60, 40, [](int x, int y) {
            if (x == y) return 0xff808080u;
            return x < 30 ? 0xffc04020u : 0xff2040c0u;
        });
    }
};

using Factory = std::function<std::unique_ptr<CTool>()>;

// The name labels failures through SCOPED_TRACE. A null make is allowed only where a test reads
// the name alone, as the Line mode test does.
struct NamedFactory {
    const char* name;
    Factory make;
};

// Returns factories and not tools, so that a test builds each tool inside its own pass and
// destroys it before the next one is made.
std::vector<NamedFactory> StrokeTools()
{
    return {
        {"blur", [] {
             // SetDaub is called while the pointer still has the concrete type; the move then
             // hands ownership over as a plain CTool.
             auto t = std::make_unique<CBlurTool>();
             t->SetDaub(0);
             return std::unique_ptr<CTool>(std::move(t));
         }},
        {"daub", [] { return std::unique_ptr<CTool>(std::make_unique<CBlurTool>()); }},
        {"light", [] { return std::unique_ptr<CTool>(std::make_unique<CLightTool>()); }},
        {"saturation", [] { return std::unique_ptr<CTool>(std::make_unique<CSaturationTool>()); }},
        {"clone", [] { return std::unique_ptr<CTool>(std::make_unique<CCloneTool>()); }},
        {"erase", [] { return std::unique_ptr<CTool>(std::make_unique<CEraseTool>()); }},
    };
}

}  // namespace

// The stroke runs from (10, 12) to (40, 18), close to the selection's edge at row 20, so brush
// pixels that spilled past the edge would show up in the row check. The history is then walked one
// step back and one step forward, and the whole image is compared each time.
TEST_F(RetouchToolsTest, EachStrokeIsOneUndoStepInsideTheSelection)
{
    for (const NamedFactory& f : StrokeTools()) {
        SCOPED_TRACE(f.name);
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        CPainter* painter = Painter();
        // The selection stops at row 20: nothing below it may change.
        SelectRect(RECT{0, 0, 60, 20});
        const std::vector<DWORD> before = Pixels(*painter);
        std::unique_ptr<CTool> tool = f.make();
        // A Ctrl+Z in the middle of the stroke is dropped, not undone half-way.
        Post(WM_MOUSEMOVE, 20, 14, MK_LBUTTON);
        ::PostMessage(m_canvas.m_hWnd, WM_KEYDOWN, 'Z', 0);
        PostDrag({POINT{30, 16}, POINT{40, 18}});
        // Although called last, this is the start of the stroke: the queued points follow it, and
        // the release that PostDrag added at (40, 18) ends it.
        Press(*tool, 10, 12);
        const std::vector<DWORD> after = Pixels(*painter);
        EXPECT_GT(Changed(before, after), 0);
        for (int y = 20; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(after[static_cast<std::size_t>(y * 60 + x)], before[static_cast<std::size_t>(y * 60 + x)])
                    << x << "," << y;
        // One stroke counts as two records, the painter before and the painter after, yet a single
        // Undo takes it back.
        EXPECT_EQ(Records(), 2);
        ASSERT_TRUE(GetComandManager().Undo());
        // Undo and Redo can put a new object in the scene, so the painter is looked up again each
        // time and the old pointer is not used after this point.
        auto* current = dynamic_cast<CPainter*>(GetScene().GetObjectAt(0));
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(Pixels(*current) == before);
        ASSERT_TRUE(GetComandManager().Redo());
        current = dynamic_cast<CPainter*>(GetScene().GetObjectAt(0));
        EXPECT_TRUE(Pixels(*current) == after);
        // The mask is built from the area's shape, so it has to be rebuilt after the shape is
        // cleared, in the same order as in SelectRect.
        Area().Clear();
        Area().BuildMask(0);
    }
}

// A stroke that changes no pixel, here one the selection lets nothing of through, is no undo
// step: the first Undo takes back the step before it.
TEST_F(RetouchToolsTest, AStrokeThatChangesNoPixelIsNoStep)
{
    for (const NamedFactory& f : StrokeTools()) {
        SCOPED_TRACE(f.name);
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        CPainter* painter = Painter();
        // Only rows 0 to 3 are selected, while the stroke stays between rows 22 and 30, so the
        // mask holds back every pixel it would change.
        SelectRect(RECT{0, 0, 60, 4});
        const std::vector<DWORD> before = Pixels(*painter);
        std::unique_ptr<CTool> tool = f.make();
        Post(WM_MOUSEMOVE, 20, 24, MK_LBUTTON);
        PostDrag({POINT{30, 26}, POINT{40, 28}, POINT{25, 30}});
        Press(*tool, 10, 22);
        EXPECT_TRUE(Pixels(*painter) == before);
        EXPECT_EQ(Records(), 0) << "a step was recorded for nothing";
        EXPECT_FALSE(GetComandManager().CanUndo());
        Area().Clear();
        Area().BuildMask(0);
    }
}

TEST_F(RetouchToolsTest, AClickAppliesOneKernelAndDaubChangesNothingVisible)
{
    // With no move in the queue, the release alone follows the press, which makes it a click. The
    // same click is made in both modes on the same painter, so the second result can still be
    // compared with the first copy of the pixels.
    CPainter* painter = Painter();
    const std::vector<DWORD> before = Pixels(*painter);
    CBlurTool tool;
    tool.SetDaub(1);
    Post(WM_LBUTTONUP, 30, 20);
    Press(tool, 30, 20);
    EXPECT_TRUE(Pixels(*painter) == before);
    // Nothing changed: no step.
    EXPECT_EQ(Records(), 0);

    tool.SetDaub(0);
    Post(WM_LBUTTONUP, 30, 20);
    Press(tool, 30, 20);
    const std::vector<DWORD> blurred = Pixels(*painter);
    // The red-blue boundary at column 30 softens around the press point only.
    EXPECT_NE(Pixel(*painter, 30, 20), before[20 * 60 + 30]);
    // Pixel (5, 5) is grey among red neighbours, so a blur that reached it would change it. It
    // lies 25 columns and 15 rows from the click.
    EXPECT_EQ(Pixel(*painter, 5, 5), before[5 * 60 + 5]);
}

TEST_F(RetouchToolsTest, LineModeKeepsOnlyTheLastStraightLine)
{
    // Only the names are used here, since SetLine has to be called on the concrete tool types
    // below.
    for (const NamedFactory& f : {NamedFactory{"blur", nullptr}, NamedFactory{"erase", nullptr}}) {
        SCOPED_TRACE(f.name);
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        CPainter* painter = Painter();
        std::unique_ptr<CTool> tool;
        std::vector<DWORD> shortLine;
        // The line to (20, 20) on its own, as the reference.
        for (int pass = 0; pass < 2; ++pass) {
            if (std::string(f.name) == "blur") {
                auto t = std::make_unique<CBlurTool>();
                t->SetDaub(0);
                t->SetLine(1);
                tool = std::move(t);
            } else {
                auto t = std::make_unique<CEraseTool>();
                t->SetLine(1);
                tool = std::move(t);
            }
            const std::vector<DWORD> before = Pixels(*painter);
            // Pass 0 draws (5, 20) to (20, 20) directly. Pass 1 first goes out to column 50 and
            // then returns to the same end point, so both must leave the same pixels.
            if (pass == 0)
                PostDrag({POINT{20, 20}});
            else
                PostDrag({POINT{50, 20}, POINT{20, 20}});
            Press(*tool, 5, 20);
            if (pass == 0) {
                shortLine = Pixels(*painter);
                ASSERT_GT(Changed(before, shortLine), 0);
                // The reference line is undone so that the second pass starts from the same
                // pixels; otherwise its line would be laid over the first one.
                ASSERT_TRUE(GetComandManager().Undo());
                painter = dynamic_cast<CPainter*>(GetScene().GetObjectAt(0));
            } else {
                // Going out to column 50 and back leaves no trace beyond the short line.
                EXPECT_TRUE(Pixels(*painter) == shortLine);
            }
        }
    }
}

TEST_F(RetouchToolsTest, WithoutAPainterLightAndSaturationSaySoCloneAndEraseStaySilent)
{
    struct Case {
        NamedFactory tool;
        std::string message;
    };
    const Case cases[] = {
        {{"light", [] { return std::unique_ptr<CTool>(std::make_unique<CLightTool>()); }},
         "There is not selected painter object!"},
        {{"saturation", [] { return std::unique_ptr<CTool>(std::make_unique<CSaturationTool>()); }},
         "There is not selected painter object!"},
        {{"clone", [] { return std::unique_ptr<CTool>(std::make_unique<CCloneTool>()); }}, ""},
        {{"erase", [] { return std::unique_ptr<CTool>(std::make_unique<CEraseTool>()); }}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool.name);
        // The sink keeps adding to this list, so texts from the previous tool would otherwise
        // count for this one.
        m_status.clear();
        std::unique_ptr<CTool> tool = c.tool.make();
        Post(WM_LBUTTONUP, 10, 10);
        Press(*tool, 10, 10);
        // A tool that gives up before reading the queue leaves the posted release behind, and the
        // next pass must start with its own messages only.
        ResetMessageQueue();
        // An empty message means that no text may be sent at all; otherwise exactly one text is
        // expected, not merely one among others.
        if (c.message.empty())
            EXPECT_TRUE(m_status.empty());
        else
            EXPECT_EQ(m_status, std::vector<std::string>{c.message});
        EXPECT_EQ(Records(), 0);
    }
}

TEST_F(RetouchToolsTest, AnEraseClickErasesOneDabOnlyWithoutAMove)
{
    CPainter* painter = Painter();
    const std::vector<DWORD> before = Pixels(*painter);
    CEraseTool tool;
    Post(WM_LBUTTONUP, 30, 20);
    Press(tool, 30, 20);
    // The top byte is the alpha, which starts at 0xff, so the dab must take away more than half of
    // the opacity at its centre.
    EXPECT_LT(Pixel(*painter, 30, 20) >> 24, 0x80u);
    const int erased = Changed(before, Pixels(*painter));
    EXPECT_GT(erased, 0);

    // A move to the same point between press and release: no dab.
    GetScene().DeleteAllObjects();
    // Deleting the objects ends the first painter's life, so the pointer is set anew. The earlier
    // pixel copy still serves, because Painter builds the same image each time.
    painter = Painter();
    Post(WM_MOUSEMOVE, 30, 20, MK_LBUTTON);
    Post(WM_LBUTTONUP, 30, 20);
    Press(tool, 30, 20);
    EXPECT_TRUE(Pixels(*painter) == before);
}

TEST_F(RetouchToolsTest, TheBlurPageShowsDegreeOnlyInDaubModeAndKeepsPaintBrush)
{
    // The panel has to be in place before Activate, which is when the tool mounts its page.
    MountPanel();
    CBlurTool tool;
    tool.SetDaub(1);
    tool.Activate();
    auto* page = dynamic_cast<CRetouchToolPage*>(tool.GetOptionsPanel());
    ASSERT_NE(page, nullptr);
    CWnd* degree = page->GetDlgItem(CRetouchToolPage::kDegreeId);
    CWnd* daub = page->GetDlgItem(CRetouchToolPage::kFlagId);
    ASSERT_TRUE(degree && daub);
    // The style bit is read because IsWindowVisible also asks for visible parents, and the panel
    // window is created without WS_VISIBLE.
    EXPECT_TRUE((degree->GetStyle() & WS_VISIBLE));
    daub->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
    // BM_SETCHECK changes the mark without notifying the parent, so the BN_CLICKED that a real
    // click would send is sent by hand.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CRetouchToolPage::kFlagId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(daub->m_hWnd));
    EXPECT_FALSE((degree->GetStyle() & WS_VISIBLE));
    EXPECT_EQ(tool.GetDaub(), 0);
    daub->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CRetouchToolPage::kFlagId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(daub->m_hWnd));
    EXPECT_TRUE((degree->GetStyle() & WS_VISIBLE));
    EXPECT_EQ(tool.GetDaub(), 1);
    EXPECT_EQ(tool.GetBrush()->style, CPaintBrush::kPaintBrush);
    tool.Deactivate();
}

TEST_F(RetouchToolsTest, DegreesAndBrushesSurviveARestartRangeAndDirectionDoNot)
{
    {
        // The inner scope stands for the first run: its tools are destroyed before the second set
        // is built. The widths 21 to 24 all differ, so a tool that read another's brush would be
        // noticed.
        CBlurTool blur;
        blur.SetDaub(0);
        blur.SetDegree(73.0f);
        blur.GetBrush()->width = 21.0f;
        CLightTool light;
        light.SetOptions(0, 31, 0);
        light.GetBrush()->width = 22.0f;
        CSaturationTool saturation;
        saturation.SetOptions(64, 0);
        CEraseTool erase;
        erase.GetBrush()->width = 23.0f;
        CCloneTool clone;
        clone.GetBrush()->width = 24.0f;
    }
    CBlurTool blur;
    CLightTool light;
    CSaturationTool saturation;
    CEraseTool erase;
    CCloneTool clone;
    EXPECT_EQ(blur.GetDaub(), 0);
    EXPECT_EQ(blur.GetDegree(), 73.0f);
    EXPECT_EQ(blur.GetBrush()->width, 21.0f);
    EXPECT_EQ(light.GetDegree(), 31);
    // Range and brightness direction were both set to 0 above, so the 1 read here is the starting
    // value and not a stored one.
    EXPECT_EQ(light.GetRange(), 1);
    EXPECT_EQ(light.GetAddBrightness(), 1);
    EXPECT_EQ(light.GetBrush()->width, 22.0f);
    EXPECT_EQ(saturation.GetDegree(), 64);
    EXPECT_EQ(erase.GetBrush()->width, 23.0f);
    EXPECT_EQ(clone.GetBrush()->width, 24.0f);
}

TEST_F(RetouchToolsTest, CloneMaterialDefaultsPersistsAndFollowsThePainter)
{
    const std::string file = GetDataFilePath(CCloneTool::kMaterialRecord);
    ASSERT_FALSE(std::filesystem::exists(file));
    // No painter in this test has a green channel above 0x80, so a strong green can only come from
    // this material.
    CFillStyle colour;
    colour.type = CFillStyle::kColor;
    colour.color = 0xff00ff00u;
    {
        CCloneTool first;
        std::string picture;
        ASSERT_TRUE(first.GetMaterial().GetImageFile(picture));
        EXPECT_EQ(std::filesystem::path(picture).filename(), "brick1.bmp");
        EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
        auto* content = dynamic_cast<CImageFill*>(first.GetMaterial().GetContent());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->adjust.fillStyle, 1);
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    {
        CCloneTool second;
        EXPECT_EQ(second.GetMaterial().type, CFillStyle::kImage);
        second.SetMaterial(colour);
        // The next stroke paints the new material, and the texture is made for this painter.
        CPainter* painter = Painter();
        PostDrag({POINT{20, 20}});
        Press(second, 10, 20);
        // Pixel (15, 20) lies midway on the stroke from (10, 20) to (20, 20). Its green was 0x40
        // and must now exceed 0xE0.
        EXPECT_GT((Pixel(*painter, 15, 20) >> 8) & 0xFF, 0xE0u);
        ASSERT_NE(second.GetTexture(), nullptr);
        EXPECT_EQ(second.GetTexture()->Width(), 60);
        // A painter of another size gets a texture of its own.
        GetScene().DeleteAllObjects();
        painter = AddPainter(30, 30, [](int, int) { return kBlue; });
        PostDrag({POINT{15, 15}});
        Press(second, 5, 15);
        EXPECT_EQ(second.GetTexture()->Width(), 30);
        EXPECT_GT((Pixel(*painter, 10, 15) >> 8) & 0xFF, 0xE0u);
    }
    {
        CCloneTool third;
        EXPECT_TRUE(third.GetMaterial() == colour);
    }
    // A truncated file gives the default material.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 2);
    // The whole file held the green colour, so an image material here cannot have been read from
    // it.
    CCloneTool fourth;
    EXPECT_EQ(fourth.GetMaterial().type, CFillStyle::kImage);
}

// The icon extract tool and its page, over the three-group PE fixture: thumbnails, placing the
// selected icon, the messages, the remembered file and the list's columns.

#include "ToolTestSupport.h"

#include "geometry/ArgbImage.h"
#include "media/tests/PeIconFixture.h"
#include "model/Comandmanger.h"
#include "paint/Painter.h"
#include "panels/ImageListCtrl.h"
#include "platform/DataFile.h"
#include "tools/IconExtractDlg.h"
#include "tools/IconExtractTool.h"
#include "tools/ToolWindows.h"

#include <fstream>

namespace {

class IconExtractTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 400, nullptr, 0));
        SetToolOptionsPanel(&m_panel);
        GetComandManager().Clear();
        m_exe = m_folder.File("icons.exe");
        const std::vector<BYTE> bytes = pe_fixture::ThreeIconGroups();
        std::ofstream(m_exe, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override
    {
        DestroyScene();
        SetToolOptionsPanel(nullptr);
        m_panel.DestroyWindow();
        ToolTest::TearDown();
    }
    CIconExtractDlg* Page(CIconExtractTool& tool) { return dynamic_cast<CIconExtractDlg*>(tool.GetOptionsPanel()); }

    CWnd m_panel;
    std::string m_exe;
};

}  // namespace

// The fixture's three groups become three thumbnails; a click places the selected icon 8 units up
// and left of the point as a Painter with the icon's transparency; a right press ends a drag and
// places it too; without a selection the user hears "There is not Icon".
TEST_F(IconExtractTest, ThumbnailsAndPlacing)
{
    CIconExtractTool tool;
    tool.Activate();
    CIconExtractDlg* page = Page(tool);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->List()->GetCount(), 0);  // no stored file: empty, nothing selected

    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Post(WM_LBUTTONUP, 100, 100);
    CPoint press(100, 100);
    tool.OnLButtonDown(0, &press);
    EXPECT_EQ(GetScene().GetObjectCount(), 0);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "There is not Icon");

    page->LoadIcons(m_exe);
    ASSERT_EQ(page->List()->GetCount(), 3);

    struct Case {
        int item;
        UINT end;
        POINT to;
        POINT topLeft;
    } cases[] = {{0, WM_LBUTTONUP, {100, 100}, {92, 92}}, {1, WM_RBUTTONDOWN, {150, 140}, {42, 52}}};
    for (const Case& c : cases) {
        page->List()->SetCurSel(c.item);
        if (c.end == WM_RBUTTONDOWN) {
            Post(WM_MOUSEMOVE, c.to.x, c.to.y, MK_LBUTTON);
            Post(WM_RBUTTONDOWN, c.to.x, c.to.y, MK_LBUTTON | MK_RBUTTON);
            press = CPoint(50, 60);
        } else {
            Post(WM_LBUTTONUP, c.to.x, c.to.y);
            press = CPoint(c.to.x, c.to.y);
        }
        tool.OnLButtonDown(0, &press);
        auto* painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
        ASSERT_NE(painter, nullptr) << c.item;
        // The image's rectangle is the painter's own; its position places it in the scene.
        const RECT r = painter->GetImageRect();
        const CFPoint at = painter->TransformField().position;
        EXPECT_FLOAT_EQ(at.x + static_cast<float>(r.left), static_cast<float>(c.topLeft.x)) << c.item;
        EXPECT_FLOAT_EQ(at.y + static_cast<float>(r.top), static_cast<float>(c.topLeft.y)) << c.item;
        EXPECT_EQ(r.right - r.left, 32) << c.item;
    }
    // The mask icon's pixels: its transparent half exactly 0, the other half opaque.
    page->List()->SetCurSel(0);
    std::unique_ptr<CArgbImage> image = page->GetSelectedIconImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels[0], 0u);
    EXPECT_EQ(image->pixels[20], pe_fixture::MaskIconPixel(20, 0));
    EXPECT_EQ(GetScene().GetObjectCount(), 2);
    // Each placing is one undo step.
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
}

// The file persists between pages; buttons 927 and 928 are grey; a narrow list gets one column;
// an unreadable file gives an empty list.
TEST_F(IconExtractTest, TheRememberedFileTheButtonsAndTheColumns)
{
    {
        CIconExtractTool tool;
        tool.Activate();
        Page(tool)->LoadIcons(m_exe);
    }
    std::string stored;
    ASSERT_TRUE(LoadStringRecord("EXEFile", stored));
    EXPECT_EQ(stored, m_exe);
    CIconExtractTool tool;
    tool.Activate();
    CIconExtractDlg* page = Page(tool);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPath(), m_exe);
    EXPECT_EQ(page->List()->GetCount(), 3);
    for (UINT id : {CIconExtractDlg::kWindowsIconsId, CIconExtractDlg::kExplorerIconsId})
        EXPECT_FALSE(page->GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;

    struct Fit {
        int width, side, columns, fitted;
    } fits[] = {{20, 48, 1, 4}, {16, 48, 1, 1}, {112, 48, 2, 48}, {216, 48, 4, 50}};
    for (const Fit& f : fits) {
        int columns = 0, side = f.side;
        CIconExtractDlg::FitThumbnails(f.width, columns, side);
        EXPECT_EQ(columns, f.columns) << f.width;
        EXPECT_EQ(side, f.fitted) << f.width;
    }

    const std::string junk = m_folder.File("junk.exe");
    std::ofstream(junk) << "MZ not really";
    page->LoadIcons(junk);
    EXPECT_EQ(page->List()->GetCount(), 0);
    EXPECT_EQ(page->GetSelectedIconImage(), nullptr);
}

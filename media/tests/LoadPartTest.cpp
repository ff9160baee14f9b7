// The image part selector on its own (preview scale, drags, the part in picture pixels) and the
// "Load Part of Image" dialog driven headless.

#include "geometry/ValueControl.h"
#include "media/ImageFile.h"
#include "media/LoadPartDlg.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::string Picture(const CTestFolder& folder, int w, int h)
{
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h, 0xFF336699u);
    const std::string path = folder.File("p" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    CImageFile writer;
    writer.Save(path, 0, 0, w, h, pixels.data());
    return path;
}

std::array<LONG, 4> Box(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

LPARAM At(int x, int y)
{
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
}

}  // namespace

// Pictures smaller than the area in both directions show at their own size; any other is scaled
// by its longer side, a square one of the area's size too.
TEST(ImagePartSelector, PreviewScale)
{
    CTestFolder folder;
    struct Case {
        int w, h;
        float scale;
        int pw, ph;
    } cases[] = {{100, 50, 1.0f, 100, 50}, {400, 200, 0.5f, 200, 100}, {200, 200, 1.0f, 200, 200}, {100, 400, 0.5f, 50, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        CImagePartSelector selector;
        selector.Load(Picture(folder, c.w, c.h), SIZE{200, 200});
        ASSERT_NE(selector.m_preview, nullptr);
        EXPECT_FLOAT_EQ(selector.m_scale, c.scale);
        EXPECT_EQ(selector.m_previewWidth, c.pw);
        EXPECT_EQ(selector.m_previewHeight, c.ph);
        EXPECT_EQ(Box(selector.m_part), Box((RECT{0, 0, c.w, c.h})));
        EXPECT_EQ(Box(selector.m_selection), Box((RECT{0, 0, c.pw, c.ph})));
    }
    // A missing file shows nothing and says nothing; an unreadable one tells the user.
    std::vector<std::string> boxes;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    CImagePartSelector selector;
    selector.Load(folder.File("none.png"), SIZE{200, 200});
    EXPECT_EQ(selector.m_preview, nullptr);
    const std::string broken = folder.File("broken.png");
    FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\n garbage", f);
    std::fclose(f);
    selector.Load(broken, SIZE{200, 200});
    SetMessageBoxHandler(previous);
    EXPECT_EQ(selector.m_preview, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], broken + " could not read!");
}

// Drags in preview pixels: handles move their edges, the body moves the whole, the picture's
// edge clips (and what was clipped does not come back), and the part is in picture pixels.
TEST(ImagePartSelector, DragsClipAndScaleToThePart)
{
    CTestFolder folder;
    CImagePartSelector selector;
    selector.Load(Picture(folder, 400, 200), SIZE{200, 200});
    ASSERT_FLOAT_EQ(selector.m_scale, 0.5f);
    struct Step {
        int handle, dx, dy;
        RECT selection;
        RECT part;
    } steps[] = {
        {2, -150, -50, {0, 0, 50, 50}, {0, 0, 100, 100}},
        {-1, 20, 10, {20, 10, 70, 60}, {40, 20, 140, 120}},
        {-1, 150, 0, {170, 10, 200, 60}, {340, 20, 400, 120}},  // pushed against the right edge
        {-1, -20, 0, {150, 10, 180, 60}, {300, 20, 360, 120}},  // and it stays narrow
        {4, 0, 30, {150, 40, 180, 60}, {300, 80, 360, 120}},
        {7, 40, 0, {180, 40, 190, 60}, {360, 80, 380, 120}},  // across the right edge: normalised
    };
    RECT working = selector.m_selection;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.handle);
        selector.ApplyDrag(working, s.handle, s.dx, s.dy);
        EXPECT_EQ(Box(selector.m_selection), Box(s.selection));
        EXPECT_EQ(Box(selector.m_part), Box(s.part));
    }
    // Handles win over the body, inflated by 4 with right and bottom edges excluded.
    selector.m_selection = RECT{20, 20, 60, 60};
    struct Hit {
        int x, y;
        BOOL hit;
        int handle;
    } hits[] = {{17, 17, TRUE, 0}, {16, 16, TRUE, 0}, {24, 24, TRUE, -1}, {15, 15, FALSE, -1}, {63, 40, TRUE, 5}, {64, 40, FALSE, -1}};
    for (const Hit& h : hits) {
        int handle = -2;
        EXPECT_EQ(selector.HitTest(h.x, h.y, handle), h.hit) << h.x << "," << h.y;
        EXPECT_EQ(handle, h.handle) << h.x << "," << h.y;
    }
}

class LoadPartDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CModalScript::Reset();
        RegisterCustomControls(nullptr);
    }
    void TearDown() override { CModalScript::Reset(); }
    CTestFolder m_folder;
};

// A small picture shows at its size, centred, with its total and the whole picture selected;
// W moves the right edge; a drag of the bottom-right handle changes both fields.
TEST_F(LoadPartDlgTest, ShowsThePictureAndFollowsTheFieldsAndTheDrag)
{
    const std::string path = Picture(m_folder, 100, 80);
    RECT preview{}, part{}, afterWidth{}, afterDrag{};
    std::string total;
    CRect client;
    double width = 0, height = 0;
    ModalAnswer answer;
    answer.result = IDOK;
    answer.act = [&](CWnd* window) {
        auto* dialog = dynamic_cast<CLoadPartDlg*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->GetClientRect(&client);
        preview = dialog->Selector().m_previewRect;
        part = dialog->GetPartRect();
        total = dialog->GetDlgItemText(CLoadPartDlg::IDC_TOTAL);
        auto* w = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_WIDTH));
        ASSERT_NE(w, nullptr);
        w->SetValue(50);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CLoadPartDlg::IDC_WIDTH, CCN_CHANGE), 0);
        afterWidth = dialog->GetPartRect();
        // Bottom-right handle from (50, 80) up and left by 10 picture pixels.
        const RECT& r = dialog->Selector().m_previewRect;
        const int x = r.left + 50, y = r.top + 80;
        dialog->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x - 10, y - 10));
        dialog->PostMessage(WM_LBUTTONUP, 0, At(x - 10, y - 10));
        dialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        afterDrag = dialog->GetPartRect();
        width = w->GetValue();
        height = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_HEIGHT))->GetValue();
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    CLoadPartDlg dialog;
    dialog.SetFileName(path);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(preview.right - preview.left, 100);
    EXPECT_EQ(preview.bottom - preview.top, 80);
    EXPECT_EQ(preview.left, (client.Width() - 100) / 2);
    EXPECT_EQ(total, "100 X 80");
    EXPECT_EQ(Box(part), Box((RECT{0, 0, 100, 80})));
    EXPECT_EQ(Box(afterWidth), Box((RECT{0, 0, 50, 80})));
    EXPECT_EQ(Box(afterDrag), Box((RECT{0, 0, 40, 70})));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 70);
    EXPECT_EQ(Box(dialog.GetPartRect()), Box((RECT{0, 0, 40, 70})));
}

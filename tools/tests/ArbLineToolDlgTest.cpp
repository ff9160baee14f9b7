/*
 * Checks the round trip of the line page's brush through the stored settings, and the width field
 * beside it. The test saves a brush, opens the page on a panel, reads the brush back from page and
 * preview, types widths, changes the brush and reads the settings again once the page is gone.
 */
#include "paint/BrushDrawCtrl.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditCtrl.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/ArbLineToolDlg.h"

#include <gtest/gtest.h>

TEST(ArbLineToolDlg, KeepsItsBrushAsArbLineBrush)
{
    const CTestFolder folder;
    CPaintBrush stored;
    stored.width = 23.0f;
    stored.style = CPaintBrush::kCrayon;
    // Saved before the page exists, so that the page finds it when it is created.
    ASSERT_TRUE(SaveDataSettings("ArbLineBrush", stored));

    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, 0));
    {
        CArbLineToolDlg page;
        ASSERT_TRUE(page.Create(CArbLineToolDlg::kTemplateId, &panel));
        EXPECT_FLOAT_EQ(page.GetBrush().width, 23.0f);
        // The line width is a value apart from the brush width: it starts at 10 while the brush
        // has 23.
        EXPECT_EQ(page.GetWidth(), 10);
        auto* preview = dynamic_cast<CBrushDrawCtrl*>(page.GetDlgItem(CArbLineToolDlg::kPreviewId));
        ASSERT_NE(preview, nullptr);
        EXPECT_FLOAT_EQ(preview->Brush().width, 23.0f);

        // A width typed into the page is what the next line takes.
        auto* width = dynamic_cast<CEditCtrl*>(page.GetDlgItem(CArbLineToolDlg::kWidthId));
        ASSERT_NE(width, nullptr);
        width->SetValue(40);
        EXPECT_EQ(page.GetWidth(), 40);
        // A typed 400 reads back as 100, the upper limit.
        width->SetValue(400);
        EXPECT_EQ(page.GetWidth(), 100);
        // The swatch shows the brush's fill.
        auto* swatch = dynamic_cast<CColorIconCtrl*>(page.GetDlgItem(CArbLineToolDlg::kColourId));
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->GetFill().color, stored.colour.color);

        CPaintBrush changed = page.GetBrush();
        changed.width = 31.0f;
        page.SetBrush(changed);
        page.DestroyWindow();
    }
    CPaintBrush reread;
    ASSERT_TRUE(LoadDataSettings("ArbLineBrush", reread));
    EXPECT_FLOAT_EQ(reread.width, 31.0f);
    // Only the width was changed, so the stored style must come through unharmed.
    EXPECT_EQ(reread.style, CPaintBrush::kCrayon);
    panel.DestroyWindow();
}

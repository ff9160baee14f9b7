/*
 * Puts an option list on a small dialog page, clicks its buttons and checks the bound value, the
 * check marks, the posted ids and the grid's size. The items are handed to the list before the
 * page is created, because creation attaches the list to its placeholder. A click then changes the
 * integer the items point to and sends the item's id to the page, which records it. A change made
 * from outside shows only after UpdateButtons.
 */
#include "ControlTestSupport.h"

#include "media/ImageFile.h"
#include "panels/OptionListCtrl.h"

#include <filesystem>

namespace {

const char* kScript = R"(
9305 DIALOG 0, 0, 300, 200
STYLE WS_CHILD
FONT 8, "Verdana"
BEGIN
    CONTROL "", 1100, "Static", SS_BLACKFRAME | SS_SUNKEN, 7, 7, 100, 40
END
)";

// A page with one option list over its placeholder.
class ListPage : public CRecorderDialog {
public:
    // With a radio base, item i stands for the value base + i. Both calls come before Create, so
    // the list knows its items when it is attached.
    ListPage(const std::vector<CToolButtonInfo>& items, int size, int columns, int base) : CRecorderDialog(9305)
    {
        m_list.SetItems(items.data(), static_cast<int>(items.size()), size, columns);
        m_list.SetRadioBase(base);
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1100, m_list); }
    COptionListCtrl m_list;
};

class OptionListTest : public ControlTest {
protected:
    // The Data folder has to exist before the picture is saved into it; one 4 x 4 picture serves
    // all the items.
    void SetUp() override
    {
        ControlTest::SetUp();
        LoadScript(kScript);
        std::filesystem::create_directories(m_folder.Path() + "/Data");
        const std::vector<DWORD> square(16, 0xFF406080);
        CImageFile file;
        ASSERT_TRUE(file.Save(GetDataImagePath("Opt"), 0, 0, 4, 4, square.data()));
        ASSERT_TRUE(m_host.CreateEx(0, "AfxWnd", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        ControlTest::TearDown();
    }
    // Makes n items with ids from 2000 upwards that share one picture and one value. The integer
    // behind value must live as long as the page, since clicks write to it.
    static std::vector<CToolButtonInfo> Items(int n, int kind, int* value)
    {
        std::vector<CToolButtonInfo> items;
        for (int i = 0; i < n; ++i) items.push_back({"Opt", 2000 + i, "Item " + std::to_string(i), kind, value, 0});
        return items;
    }
    CWnd m_host;
};

}  // namespace

TEST_F(OptionListTest, RadioItemsFollowTheirValueAndPostTheClickedId)
{
    // With base 1 the value 2 belongs to item 2 - 1 = 1, so the second button starts checked.
    int value = 2;
    ListPage page(Items(2, CToolButtonInfo::kRadio, &value), 34, 6, 1);
    ASSERT_TRUE(page.Create(9305, &m_host));
    page.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(page.m_list.Button(0).GetCheck(), 0);
    EXPECT_EQ(page.m_list.Button(1).GetCheck(), 1);

    Click(&page.m_list.Button(0), 3, 3);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(page.m_list.Button(0).GetCheck(), 1);
    EXPECT_EQ(page.m_list.Button(1).GetCheck(), 0);
    EXPECT_EQ(page.Codes(2000), (std::vector<UINT>{0}));

    // A click on the item already chosen leaves it checked, unlike a check item, but its id is
    // still posted.
    page.events.clear();
    Click(&page.m_list.Button(0), 3, 3);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(page.m_list.Button(0).GetCheck(), 1);
    EXPECT_EQ(page.Codes(2000), (std::vector<UINT>{0}));

    value = 2;
    page.m_list.UpdateButtons();
    EXPECT_EQ(page.m_list.Button(0).GetCheck(), 0);
    EXPECT_EQ(page.m_list.Button(1).GetCheck(), 1);
    page.DestroyWindow();
}

TEST_F(OptionListTest, CheckItemsToggleTheirValue)
{
    int value = 0;
    ListPage page(Items(1, CToolButtonInfo::kCheck, &value), 34, 6, 0);
    ASSERT_TRUE(page.Create(9305, &m_host));
    page.ShowWindow(SW_SHOW);
    // The value goes 0, 1, 0, and both clicks post the id with code 0.
    Click(&page.m_list.Button(0), 3, 3);
    EXPECT_EQ(value, 1);
    Click(&page.m_list.Button(0), 3, 3);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(page.Codes(2000), (std::vector<UINT>{0, 0}));
    page.DestroyWindow();
}

TEST_F(OptionListTest, TheGridSizesItsClientAreaByColumnsAndRows)
{
    struct Case {
        int count, size, columns;
        int width, height;
    };
    // The client area is columns * size + 2 by rows * size + 2, with no more columns than items.
    // Four items of 20 in up to 6 columns give 4 * 20 + 2 = 82 by 22; seven of 66 in 3 columns
    // need 3 rows, so 200 by 200. An empty list keeps just the 2 pixels of margin.
    for (const Case& c : {Case{4, 20, 6, 82, 22}, Case{7, 66, 3, 200, 200}, Case{0, 34, 6, 2, 2}}) {
        SCOPED_TRACE(c.count);
        ListPage page(Items(c.count, CToolButtonInfo::kPlain, nullptr), c.size, c.columns, 0);
        ASSERT_TRUE(page.Create(9305, &m_host));
        CRect client;
        page.m_list.GetClientRect(&client);
        EXPECT_EQ(client.Width(), c.width);
        EXPECT_EQ(client.Height(), c.height);
        EXPECT_EQ(static_cast<int>(page.m_list.GetChildren().size()), c.count);
        // Item 6 is the first in the third row: left is the margin of 1, top is 1 + 2 * 66 = 133.
        if (c.count == 7) {
            CRect last;
            page.m_list.Button(6).GetWindowRect(&last);
            page.m_list.ScreenToClient(&last);
            EXPECT_EQ(last.TopLeft(), CPoint(1, 133));
        }
        page.DestroyWindow();
    }
}

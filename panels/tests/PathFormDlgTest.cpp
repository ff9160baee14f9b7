// "PathForm"'s settings page: the path tools of its option list and what they tell the page.

#include "formfx/FormEffectRegistry.h"
#include "formfx/PathFormEffect.h"
#include "geometry/EditablePath.h"
#include "panels/PathFormDlg.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The effect page below the settings page: keeps the codes it is told.
class RecordingPage : public CWnd {
public:
    std::vector<UINT> codes;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (const auto* header = reinterpret_cast<const NMHDR*>(lParam)) codes.push_back(header->code);
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

CPathNode Node(float x, float y)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = CFPoint(x, y);
    return n;
}

class PathFormDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMessageQueue();
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
        effect.SetRect(RECT{0, 0, 120, 40});
        std::unique_ptr<CEffectSettingsDlg> made = effect.CreateSettingsDialog(&page);
        dialog.reset(dynamic_cast<CPathFormDlg*>(made.release()));
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        dialog.reset();
        page.DestroyWindow();
        ResetMessageQueue();
    }
    void Command(int id)
    {
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        PumpWaitingMessages();
    }

    RecordingPage page;
    CPathFormEffect effect;
    std::unique_ptr<CPathFormDlg> dialog;
};

} // namespace

TEST_F(PathFormDlgTest, SixPathToolsOverThePlaceholder)
{
    EXPECT_EQ(dialog->GetTemplateId(), 1461);
    COptionListCtrl& list = dialog->ToolList();
    ASSERT_EQ(list.GetItemCount(), 6);
    const struct {
        int id;
        const char* image;
        int kind;
    } items[] = {{731, "pen_Modify", CToolButtonInfo::kRadio}, {738, "pen_Add", CToolButtonInfo::kRadio},
                 {742, "pen_Total", CToolButtonInfo::kRadio},  {771, "pen_Delete", CToolButtonInfo::kPlain},
                 {709, "pen_Close", CToolButtonInfo::kCheck},  {713, "Pen_FullPath", CToolButtonInfo::kCheck}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.m_items[i].id, items[i].id);
        EXPECT_EQ(list.m_items[i].image, items[i].image);
        EXPECT_EQ(list.m_items[i].kind, items[i].kind);
        EXPECT_NE(list.Button(i).GetSafeHwnd(), nullptr) << i;
    }
    EXPECT_EQ(list.m_radioBase, 1);
    // The hidden radio button is there and stays hidden.
    CWnd* hidden = dialog->GetDlgItem(CPathFormDlg::kNewObject);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetStyle() & WS_VISIBLE);
}

TEST_F(PathFormDlgTest, ToolsStoreTheirValuesAndTellThePage)
{
    const struct {
        int id;
        int toolMode, closed, fullFill;
    } cases[] = {{738, 2, 0, 0}, {742, 3, 0, 0}, {709, 3, 1, 0}, {713, 3, 1, 1}, {731, 1, 1, 1}};
    for (const auto& c : cases) {
        // The option list sets the bound value before the page hears the click.
        if (c.id == 731 || c.id == 738 || c.id == 742) dialog->m_toolMode = c.toolMode;
        if (c.id == 709) dialog->m_closed = 1;
        if (c.id == 713) dialog->m_fullFill = 1;
        page.codes.clear();
        Command(c.id);
        EXPECT_EQ(effect.m_toolMode, c.toolMode) << c.id;
        EXPECT_EQ(effect.m_closed, c.closed) << c.id;
        EXPECT_EQ(effect.m_fullFill, c.fullFill) << c.id;
        ASSERT_EQ(page.codes.size(), 1u) << c.id;
        EXPECT_EQ(page.codes[0], static_cast<UINT>(EFFECTNOTIFY_CHANGED));
    }
    // Loading goes the other way round.
    effect.m_toolMode = 2;
    effect.m_closed = 0;
    dialog->UpdateFromEffect();
    EXPECT_EQ(dialog->m_toolMode, 2);
    EXPECT_EQ(dialog->m_closed, 0);
}

TEST_F(PathFormDlgTest, DeleteTakesTheActiveNodeOfALongerPath)
{
    CWnd& deleteButton = dialog->ToolList().Button(CPathFormDlg::kDeleteItem);
    // No editable path yet: nothing to delete.
    dialog->UpdateFromEffect();
    EXPECT_FALSE(deleteButton.IsWindowEnabled());

    // Two nodes: a path needs both, nothing changes (the page still resets the keys).
    CEditablePath& path = effect.EnsurePath();
    path.SetNodes(effect.Params().Key().nodes);
    path.SetCurrentNode(1);
    Command(CPathFormDlg::kDeleteSelected);
    EXPECT_EQ(effect.Params().Key().nodes.GetSize(), 2);

    // Three nodes, the middle one selected (a click on the canvas leaves the flag in the key): it goes.
    effect.Params().Key().nodes.InsertAt(1, Node(60, 0));
    effect.Params().Key().nodes[1].selected = 1;
    path.SetNodes(effect.Params().Key().nodes);
    dialog->UpdateFromEffect();
    EXPECT_EQ(deleteButton.IsWindowEnabled() != 0, path.CanDeleteSelected() != 0);
    EXPECT_TRUE(deleteButton.IsWindowEnabled());
    // The selection changes on the canvas (and with undo), where the page hears nothing: at the
    // next idle moment the button says what a click would do.
    path.ClearSelection();
    dialog->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(deleteButton.IsWindowEnabled()) << "nothing selected";
    path.SelectNode(1);
    dialog->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(deleteButton.IsWindowEnabled()) << "the middle node selected";
    page.codes.clear();
    Command(CPathFormDlg::kDeleteSelected);
    ASSERT_EQ(effect.Params().Key().nodes.GetSize(), 2);
    EXPECT_EQ(effect.Params().Key().nodes[1].point, CFPoint(120, 20));
    ASSERT_EQ(page.codes.size(), 1u);
    EXPECT_EQ(page.codes[0], static_cast<UINT>(EFFECTNOTIFY_RESET_KEYS));
}

TEST(PathFormRegistry, PathFormIsTheLastFormEffectInIdOrder)
{
    const auto& list = CFormEffectRegistry::Instance().List();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().id, CPathFormEffect::kTypeId);
    EXPECT_EQ(list.back().info->name, "PathForm");
}

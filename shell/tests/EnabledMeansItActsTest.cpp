// A control or command is enabled exactly when using it would act now. With nothing selected an
// effect chosen reaches no object and a paint area typed reaches no painter: the effect pages'
// lists and Reset, the Effect menu's effects and the painter page's paint area are greyed then,
// and enabled again once an object (a painter) is selected. The page and the menu judge alike.

#include "formfx/FormEffectRegistry.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/Scene.h"
#include "panels/EffectPage.h"
#include "platform/CmdUI.h"
#include "platform/Messages.h"
#include "shell/tests/ProgramWindowTest.h"
#include "tools/PainterTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <string>
#include <vector>

namespace {

struct EnabledMeansItActsTest : ProgramWindowTest {
    bool MenuEnabled(int id)
    {
        CTestCmdUI ui;
        ui.m_nID = static_cast<UINT>(id);
        frame->OnCmdMsg(static_cast<UINT>(id), static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return ui.m_bEnabled;
    }
    // Every effect command of the Effect menu, by its name.
    std::vector<std::pair<std::string, int>> EffectCommands()
    {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : CFormEffectRegistry::Instance().List()) out.emplace_back(e.info->name, e.commandId);
        for (const auto& e : CImageEffectRegistry::Instance().List()) out.emplace_back(e.info->name, e.commandId);
        return out;
    }
    static void Select(const std::vector<int>& objects)
    {
        GetScene().SelectOnly(objects);
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        PumpWaitingMessages();
    }
};

TEST_F(EnabledMeansItActsTest, EffectChoicesAndThePaintAreaAreEnabledExactlyWithASelectedObject)
{
    ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
    CScene& scene = GetScene();
    // Start-up leaves one empty painter.
    ASSERT_EQ(scene.GetObjectCount(), 1);
    CWnd* painterPage = ToolPage(CPainterTool::kId);
    ASSERT_NE(painterPage, nullptr);
    ASSERT_NE(Panel(), nullptr);
    CEffectPage* pages[] = {Panel()->GetFormEffectPage(), Panel()->GetImageEffectPage()};
    const std::vector<std::pair<std::string, int>> effects = EffectCommands();
    ASSERT_FALSE(effects.empty());
    for (const bool selected : {false, true, false}) {
        SCOPED_TRACE(selected ? "the painter selected" : "nothing selected");
        Select(selected ? std::vector<int>{0} : std::vector<int>{});
        ASSERT_EQ(scene.GetCurrentObject() != nullptr, selected);
        for (CEffectPage* page : pages) {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetCombo().IsWindowEnabled() != FALSE, selected) << "the effect list";
            CWnd* reset = page->GetDlgItem(static_cast<int>(CEffectPage::kResetButton));
            ASSERT_NE(reset, nullptr);
            // Reset makes the named effect anew: with none named ("No Form FX") it has nothing to make.
            EXPECT_EQ(reset->IsWindowEnabled() != FALSE, selected && page->TypeAt(page->GetSelectedIndex()) >= 0) << "Reset";
        }
        for (const auto& [name, id] : effects) EXPECT_EQ(MenuEnabled(id), selected) << "Effect menu: " << name;
        for (UINT id : {CPainterDlg::kLeftId, CPainterDlg::kTopId, CPainterDlg::kRightId, CPainterDlg::kBottomId}) {
            CWnd* field = painterPage->GetDlgItem(static_cast<int>(id));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->IsWindowEnabled() != FALSE, selected) << "paint area field " << id;
        }
        // The name names the next painter the tool makes: it acts with nothing selected too.
        CWnd* name = painterPage->GetDlgItem(static_cast<int>(CPainterDlg::kNameId));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->IsWindowEnabled());
    }
    // An effect named for the selected painter can be made anew.
    Select({0});
    CEffectPage* form = Panel()->GetFormEffectPage();
    for (const auto& e : CFormEffectRegistry::Instance().List())
        if (e.id >= 0) {
            form->ShowSettingsPage(e.id);
            break;
        }
    EXPECT_TRUE(form->GetDlgItem(static_cast<int>(CEffectPage::kResetButton))->IsWindowEnabled());
}

} // namespace

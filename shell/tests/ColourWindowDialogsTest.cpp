// The colour window opened from a dialog serves that dialog and closes with it. The walk takes
// every dialog template of the program that holds a swatch opening the colour window.

#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "platform/ModalScript.h"
#include "platform/ResourceScript.h"
#include "platform/TabCtrl.h"
#include "platform/TestFolder.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct ColourWindowDialogsTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }
};

// A swatch of a template that opens the colour window when clicked (not a Color Pick popup, a
// display or a picture chooser).
bool OpensTheColourWindow(const DialogControlTemplate& c)
{
    return c.className == "ColorIconCtrl" && (c.style & WS_VISIBLE) && !(c.style & (CIS_COLORPOPUP | CIS_DISPLAYONLY | CIS_IMAGE));
}

bool Shown(CWnd& window) { return window.GetSafeHwnd() && (window.GetStyle() & WS_VISIBLE); }

}  // namespace

// Each dialog runs; a click on its swatch brings the colour window up for it, bound to that
// swatch and offering only the tabs the swatch takes (one colour: the "Color" tab alone); the
// dialog then ends by Cancel or by Ok, and the window closes with it, bound to nothing.
TEST_F(ColourWindowDialogsTest, TheColourWindowClosesWithEveryDialogThatOpenedIt)
{
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    PumpWaitingMessages();
    CModalScript::Reset();
    CColorTextureDlg& window = GetColorTextureDlg();
    ASSERT_TRUE(window.GetSafeHwnd());
    auto* tabs = static_cast<CTabCtrl*>(window.GetDlgItem(CColorTextureDlg::kTabId));
    ASSERT_NE(tabs, nullptr);

    const int endings[] = {IDCANCEL, IDOK};
    int walked = 0;
    std::set<UINT> dialogs;
    for (UINT id : CResourceScript::DialogIds()) {
        const DialogTemplate* t = CResourceScript::FindDialog(id);
        if (!t || (t->style & WS_CHILD) || id == CColorTextureDlg::kTemplateId) continue;
        for (const DialogControlTemplate& c : t->controls) {
            if (!OpensTheColourWindow(c)) continue;
            const int ending = endings[walked % 2];
            SCOPED_TRACE("template " + std::to_string(id) + " \"" + t->caption + "\", swatch " + std::to_string(c.id) + ", ended by " +
                         (ending == IDOK ? "Ok" : "Cancel"));
            struct Seen {
                bool clicked = false, shown = false, bound = false, owned = false;
                std::vector<std::string> tabs;
            } seen;
            ModalAnswer answer;
            answer.result = ending;
            answer.act = [&](CWnd* dialog) {
                dialog->ShowWindow(SW_SHOW);
                auto* swatch = dynamic_cast<CColorIconCtrl*>(dialog->GetDlgItem(c.id));
                if (!swatch) return;
                CRect rc;
                swatch->GetClientRect(&rc);
                swatch->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.Width() / 2 - 2, rc.Height() / 2 + 2));
                swatch->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.Width() / 2 - 2, rc.Height() / 2 + 2));
                PumpWaitingMessages();
                seen.clicked = true;
                seen.shown = Shown(window);
                seen.bound = window.GetBoundSwatch() == swatch;
                seen.owned = window.GetOwner() == dialog;
                for (int i = 0; i < tabs->GetItemCount(); ++i) seen.tabs.push_back(tabs->GetItemText(i));
            };
            CModalScript::Push(ModalKind::Dialog, answer);
            CDialog dialog(id, frame);
            dialog.DoModal();
            PumpWaitingMessages();
            ++walked;
            dialogs.insert(id);
            ASSERT_TRUE(seen.clicked) << "the dialog did not run";
            EXPECT_TRUE(seen.shown) << "the swatch opened no colour window";
            EXPECT_TRUE(seen.bound);
            EXPECT_TRUE(seen.owned) << "the window does not serve the dialog";
            const std::vector<std::string> expected =
                (c.style & CIS_COLORONLY) ? std::vector<std::string>{"Color"} : std::vector<std::string>{"Color", "Gradient", "Image"};
            EXPECT_EQ(seen.tabs, expected);
            EXPECT_FALSE(Shown(window)) << "the colour window outlived the dialog";
            EXPECT_EQ(window.GetBoundSwatch(), nullptr) << "its edits would go nowhere";
            EXPECT_EQ(window.GetOwner(), frame) << "the window went back to the main window";
        }
    }
    // Color Emboss, the two light dialogs, Color Fill, Project Setup, System Setup, the package
    // export and the button wizard at least.
    EXPECT_GE(dialogs.size(), 8u);
    EXPECT_GE(walked, 15);
    EXPECT_TRUE(dialogs.count(1441)) << "Color Emboss";
    EXPECT_TRUE(dialogs.count(232) && dialogs.count(1436)) << "the light dialogs";
}

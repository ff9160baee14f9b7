#pragma once

// A test of the whole program, started through its own start-up with its main window at the
// tester's screen size (1600 x 1000), and ended as the user's Exit ends it.

#include "panels/AttributePanel.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <memory>

struct ProgramWindowTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }
    // The program started and settled, with whatever start-up answered forgotten. A test that goes
    // on after it wraps it in ASSERT_NO_FATAL_FAILURE.
    void StartAtScreenSize()
    {
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 1600, 1000);
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
    }
    static CAttributePanel* Panel() { return GetToolPaletteWnd() ? GetToolPaletteWnd()->GetAttributePanel() : nullptr; }
};

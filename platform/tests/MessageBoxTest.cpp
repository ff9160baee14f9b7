#include "platform/MessageBox.h"
#include "platform/ModalScript.h"
#include "platform/QtBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A box a test shows is scripted and recorded from the program's first test on, before any
// window is made (run alone, this test is the first), and the window layer's start does not
// take the place of a recorder of the test's own.
TEST(MessageBoxTest, TheScriptAnswersFromTheStartAndAWindowKeepsATestsOwnHandler)
{
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    EXPECT_EQ(AfxMessageBox("Before any window", MB_YESNO), IDNO);
    const std::vector<ModalRecord> shown = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Before any window");
    EXPECT_EQ(shown[0].result, IDNO);
    // Unscripted, a headless box fails the test with its text instead of answering for the user.
    EXPECT_THROW(AfxMessageBox("Nobody answers", MB_OK), CModalUnanswered);

    std::vector<std::string> own;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string&, UINT) {
        own.push_back(text);
        return IDCANCEL;
    });
    EnsureQtApplication();
    EXPECT_EQ(AfxMessageBox("After the application started", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(own, (std::vector<std::string>{"After the application started"}));
    SetMessageBoxHandler(previous);
    CModalScript::Reset();
}

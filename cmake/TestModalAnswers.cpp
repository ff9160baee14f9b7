// Linked into every GoogleTest program. Boxes are answered by the test's script and recorded from
// the first test on, whether or not any window was made before: the window layer installs its box
// only when its Qt application starts, so a test that shows a box before making a window would
// otherwise see it scripted or printed to standard error depending on what ran before it.

#include "platform/ModalScript.h"

#include <gtest/gtest.h>

namespace {

class ModalAnswersFromTheStart : public ::testing::Environment {
public:
    void SetUp() override { AfxInstallWindowMessageBox(); }
};

[[maybe_unused]] ::testing::Environment* const g_modalAnswers = ::testing::AddGlobalTestEnvironment(new ModalAnswersFromTheStart);

}  // namespace

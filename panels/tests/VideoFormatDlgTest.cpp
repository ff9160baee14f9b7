// "Choose Video Format" as the AVI writer's chooser: what the user picks is what the file holds,
// and Cancel leaves no file.

#include "media/AviWriter.h"
#include "panels/ChooseVideoFormatDlg.h"
#include "platform/ComboBox.h"
#include "platform/ModalScript.h"
#include "platform/SliderCtrl.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Probe(const std::string& path)
{
    std::string out;
    // The pipe owns the stream and calls pclose on leaving the function. If popen returns null the
    // deleter is not called, the read loop is skipped and the result is an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen(("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 \"" + path +
               "\" 2>/dev/null").c_str(), "r"),
        pclose);
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

TEST(VideoFormatDlg, ChoiceReachesTheFileAndCancelLeavesNone)
{
    CTestFolder folder;
    CModalScript::Reset();
    InstallVideoFormatChooser();
    // Both flags start at the opposite of the expected value, so the checks after Close fail if
    // the callback never runs.
    bool qualityEnabledForFullFrames = true, qualityEnabledForJpeg = false;
    ModalAnswer pick;
    pick.result = IDOK;
    // Runs while the dialog is up, inside writer.Create. It captures the flags by reference, and a
    // failed ASSERT in here leaves the lambda but not the test.
    pick.act = [&](CWnd* dialog) {
        qualityEnabledForFullFrames = dialog->GetDlgItem(CChooseVideoFormatDlg::kQualityId)->IsWindowEnabled();
        auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(CChooseVideoFormatDlg::kCompressorId));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 4);
        // The enum value doubles as the list index, so the order of the combo box entries must
        // follow AviVideoFormat.
        list->SetCurSel(AviVideoFormat::kMotionJpeg);
        // SetCurSel sends no notification of its own, so the selection change is sent by hand
        // before the slider's enabled state is read again.
        dialog->SendMessage(WM_COMMAND, MAKELONG(CChooseVideoFormatDlg::kCompressorId, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list->m_hWnd));
        qualityEnabledForJpeg = dialog->GetDlgItem(CChooseVideoFormatDlg::kQualityId)->IsWindowEnabled();
        dynamic_cast<CSliderCtrl*>(dialog->GetDlgItem(CChooseVideoFormatDlg::kQualityId))->SetPos(90);
        // The Xvfb test below names this variable for its rerun; when it is unset or empty no
        // picture is taken.
        if (const char* shot = std::getenv("VEXALOOM_VIDEOFORMAT_SHOT"); shot && *shot) {
            QWidget* window = dialog->Impl() ? dialog->Impl()->outer.data() : nullptr;
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot)));
        }
    };
    // The answer has to be queued before Create, which opens the dialog.
    CModalScript::Push(ModalKind::Dialog, pick);

    const std::string path = folder.File("picked.avi");
    CAviWriter writer;
    ASSERT_EQ(writer.Create(path, 10, SIZE{32, 16}, nullptr), 1);
    const std::vector<DWORD> frame(32 * 16, 0xFF808040);
    ASSERT_EQ(writer.WriteFrame(reinterpret_cast<const BYTE*>(frame.data())), 1);
    // Closed before Probe so that ffprobe reads a finished file.
    writer.Close();
    EXPECT_FALSE(qualityEnabledForFullFrames);
    EXPECT_TRUE(qualityEnabledForJpeg);
    EXPECT_EQ(Probe(path), "mjpeg");
    const auto shown = CModalScript::Records(ModalKind::Dialog);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Choose Video Format");

    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    const std::string cancelled = folder.File("cancelled.avi");
    EXPECT_EQ(writer.Create(cancelled, 10, SIZE{32, 16}, nullptr), 0);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    // Removes the chooser installed at the start, so later tests in this process do not meet the
    // dialog.
    SetAviFormatChooser(nullptr);
    CModalScript::Reset();
}

// The same choice once on a real X server, with the dialog's picture kept.
TEST(VideoFormatDlgXvfbRun, TheChooserOnARealDisplay)
{
    CTestFolder folder;
    const std::string shot = folder.File("videoformat.png");
    std::string skip;
    // The string must match the suite and name of the test above, so renaming that test means
    // changing it here too.
    const int code = child_process::RerunOnXvfb(201, "VideoFormatDlg.ChoiceReachesTheFileAndCancelLeavesNone",
                                                "VEXALOOM_VIDEOFORMAT_SHOT", shot, folder.File("out.txt"),
                                                folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    // The picture is checked separately from the exit code, because the inner test also passes
    // without saving one when the variable is not set.
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 200);
}

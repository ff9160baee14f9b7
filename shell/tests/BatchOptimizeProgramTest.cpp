// Batch GIF optimisation from the File menu of the running program, headless: the program's
// own GIF export gives three sources, the dialog lists them at once, a folder is picked, Local
// Palette and 128 colours are chosen, and Optimize writes three GIFs, none larger than its
// source and each with its frames, which the program's GIF import opens again.

#include "geometry/StatusProgress.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/tests/GifTestUtil.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/BatchOptimizeDlg.h"
#include "panels/EditCtrl.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/tests/ProgramRun.h"
#include "shell/VexaloomApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Decodes the whole file from memory and counts the images that come out. A file that does not
// decode gives -1 rather than 0, so two unreadable files would compare equal; a caller comparing
// counts also has to check that they are above zero.
int FrameCount(const std::string& path)
{
    const std::vector<BYTE> bytes = giftest::ReadAll(path);
    CMemoryStream stream(bytes.data(), bytes.size());
    CGifImage gif;
    std::vector<CDibImage> frames;
    return gif.Decode(&stream, &frames, true, nullptr) ? static_cast<int>(frames.size()) : -1;
}

}  // namespace

TEST(BatchOptimizeProgram, FileMenuOptimizesThreeExportsIntoAFolder)
{
    namespace fs = std::filesystem;
    CTestFolder folder;
    ResetProgramState();
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CModalScript::Reset();

    const std::string sources = folder.File("sources"), out = folder.File("optimised");
    fs::create_directories(sources);
    fs::create_directories(out);
    std::vector<std::string> files;
    // The scene is not touched between the exports, so the three sources differ only in name.
    for (const char* name : {"one.gif", "two.gif", "three.gif"}) {
        files.push_back(sources + "/" + name);
        SendCommandWithFile(frame, ID_EXPORT_GIF, files.back());
        ASSERT_TRUE(fs::exists(files.back())) << name;
    }

    std::vector<std::string> progress;
    // Setting a sink hands back the one it replaces. The old sink is fetched first, with an empty
    // one in its place, so that the recording sink below can pass each report on to it.
    StatusProgressSink shown = SetStatusProgressSink({});
    SetStatusProgressSink([&](int upper, int pos, const std::string& text) {
        progress.push_back(std::to_string(upper) + ":" + std::to_string(pos) + ":" + text);
        if (shown) shown(upper, pos, text);
    });
    ModalAnswer add;
    add.files = files;
    CModalScript::Push(ModalKind::FileDialog, add);
    ModalAnswer pick;
    pick.files = {out};
    CModalScript::Push(ModalKind::FolderDialog, pick);
    ModalAnswer run;
    // The work happens in act while the dialog is up; IDCANCEL is only the result it ends with.
    run.result = IDCANCEL;
    std::vector<std::string> listed;
    run.act = [&](CWnd* wnd) {
        auto* dialog = dynamic_cast<CBatchOptimizeDlg*>(wnd);
        // A failed assertion here leaves only the lambda, not the test; listed then stays empty
        // and the comparison with files fails.
        ASSERT_NE(dialog, nullptr);
        auto click = [&](int id) {
            // The same message a button sends its parent: the id in the low word, BN_CLICKED in
            // the high word, the control's handle in lParam.
            dialog->SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->m_hWnd));
        };
        click(CBatchOptimizeDlg::IDC_ADD_FILE);
        // Read before Optimize is clicked, so it shows what adding the files alone put in the
        // list.
        listed = dialog->Files();
        click(CBatchOptimizeDlg::IDC_BROWSE);
        dialog->CheckRadioButton(CBatchOptimizeDlg::IDC_GLOBAL_PALETTE, CBatchOptimizeDlg::IDC_LOCAL_PALETTE,
                                 CBatchOptimizeDlg::IDC_LOCAL_PALETTE);
        dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CBatchOptimizeDlg::IDC_COLOR_COUNT))->SetValue(128);
        click(CBatchOptimizeDlg::IDC_OPTIMIZE);
    };
    CModalScript::Push(ModalKind::Dialog, run);
    // The dialog runs inside this call, so all three answers have to be queued before it.
    frame->SendMessage(WM_COMMAND, ID_BATCH_OPTIMIZE_GIF, 0);
    PumpWaitingMessages();
    // The recording sink holds references to locals of this test and must not outlive them.
    SetStatusProgressSink(shown);

    EXPECT_EQ(listed, files);
    ASSERT_FALSE(progress.empty());
    // Upper bound 3 for the three files, position 0 before the first is done.
    EXPECT_EQ(progress.front(), "3:0:Optimize GIF Files!");
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
    for (const std::string& source : files) {
        const std::string target = out + "/" + fs::path(source).filename().string();
        ASSERT_TRUE(fs::exists(target)) << target;
        EXPECT_LE(fs::file_size(target), fs::file_size(source)) << target;
        EXPECT_EQ(FrameCount(target), FrameCount(source)) << target;
        // Rules out the match of -1 with -1 that the line above would accept.
        EXPECT_GT(FrameCount(target), 0) << target;
    }
    // Each output opens in the program through File > Import > GIF Animation, frame for frame.
    for (const std::string& source : files) {
        const std::string target = out + "/" + fs::path(source).filename().string();
        // With the flag cleared, the import has no unsaved change to ask about; no answer is
        // queued for such a question, and a message box would fail the check below.
        GetScene().SetModifiedFlag(0);
        CModalScript::Reset();
        SendCommandWithFile(frame, ID_IMPORT_GIF, target);
        EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty()) << target;
        EXPECT_EQ(GetScene().GetFrameList()->GetCount(), FrameCount(source)) << target;
        // Each imported frame brings exactly one object into the scene.
        EXPECT_EQ(GetScene().GetObjectCount(), FrameCount(source)) << target;
    }
    StopProgram(app);
}

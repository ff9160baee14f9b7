// "Batch Optimize GIF Files" driven as a user drives it, through scripted file, folder and
// message boxes: the list buttons, the options reaching the files, and a batch that goes on past
// sources it cannot read, tells why at the end, and touches nothing it may not replace.

#include "geometry/StatusProgress.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/tests/GifTestUtil.h"
#include "panels/BatchOptimizeDlg.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/AtomicFile.h"
#include "platform/DataFile.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using giftest::ReadAll;

namespace {

// Two frames of four colours stored with a 200-entry table at 8 bits a pixel: plenty for the
// batch to take away.
void WriteWastefulGif(const std::string& path, int seed)
{
    auto a = giftest::MakeFrame(24, 20, 200, [&](LONG x, LONG y) { return (x / 3 + y / 4 + seed) % 4; });
    auto b = giftest::MakeFrame(24, 20, 200, [&](LONG x, LONG y) { return (x / 4 + y / 3 + seed) % 4; });
    CGifImage gif;
    gif.SetLoops(0);
    const std::vector<BYTE> bytes = giftest::Encode(gif, {a.get(), b.get()}, false);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct ProgressLog {
    std::vector<std::string> calls;
    StatusProgressSink old;
    ProgressLog()
    {
        old = SetStatusProgressSink([this](int upper, int pos, const std::string& text) {
            calls.push_back(std::to_string(upper) + ":" + std::to_string(pos) + ":" + text);
        });
    }
    ~ProgressLog() { SetStatusProgressSink(old); }
};

// Runs the dialog with act working on it as the user would, then closes it.
void RunDialog(const std::function<void(CBatchOptimizeDlg&)>& act)
{
    RegisterCustomControls(nullptr);  // the number fields, as the program's start-up registers them
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&](CWnd* wnd) {
        auto* dialog = dynamic_cast<CBatchOptimizeDlg*>(wnd);
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    CBatchOptimizeDlg dialog;
    dialog.DoModal();
}

void Click(CBatchOptimizeDlg& dialog, int id)
{
    dialog.SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
}

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
    return texts;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(BatchOptimizeDlg, ListButtonsFolderPickerAndAnEmptyBatch)
{
    CTestFolder folder;
    CModalScript::Reset();
    const std::string a = folder.File("a.gif"), b = folder.File("b.gif"), out = folder.File("out");
    WriteWastefulGif(a, 0);
    WriteWastefulGif(b, 1);
    fs::create_directories(out);

    ModalAnswer files;
    files.files = {a, folder.File("gone.gif"), b};
    CModalScript::Push(ModalKind::FileDialog, files);
    ModalAnswer pick;
    pick.files = {out};
    CModalScript::Push(ModalKind::FolderDialog, pick);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    ProgressLog progress;
    std::vector<std::string> listed, afterRemove;
    std::string shownFolder;
    // Optimize is offered while the list holds a file to optimize.
    std::vector<bool> offered;
    RunDialog([&](CBatchOptimizeDlg& dialog) {
        const auto optimizeOffered = [&] { offered.push_back(dialog.GetDlgItem(CBatchOptimizeDlg::IDC_OPTIMIZE)->IsWindowEnabled() != FALSE); };
        optimizeOffered();
        Click(dialog, CBatchOptimizeDlg::IDC_ADD_FILE);
        listed = dialog.Files();
        optimizeOffered();
        Click(dialog, CBatchOptimizeDlg::IDC_REMOVE);  // nothing selected
        dialog.m_files.SetSel(0);
        Click(dialog, CBatchOptimizeDlg::IDC_REMOVE);
        afterRemove = dialog.Files();
        optimizeOffered();
        dialog.m_files.SetSel(0);
        Click(dialog, CBatchOptimizeDlg::IDC_REMOVE);
        optimizeOffered();
        Click(dialog, CBatchOptimizeDlg::IDC_BROWSE);
        shownFolder = dialog.GetDlgItemText(CBatchOptimizeDlg::IDC_OUTPUT_FOLDER);
        dialog.m_files.ResetContent();
        Click(dialog, CBatchOptimizeDlg::IDC_OPTIMIZE);
    });
    EXPECT_EQ(listed, (std::vector<std::string>{a, b}));  // the missing file is left out
    EXPECT_EQ(afterRemove, std::vector<std::string>{b});
    EXPECT_EQ(offered, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please select at least one file!"});
    EXPECT_EQ(shownFolder, out);
    std::string remembered;
    ASSERT_TRUE(LoadStringRecord("MovieFilePath", remembered));
    EXPECT_EQ(remembered, folder.Path() + "/");
    // The empty batch only shows and hides the progress.
    ASSERT_EQ(progress.calls.size(), 2u) << ::testing::PrintToString(progress.calls);
    EXPECT_EQ(progress.calls.front().substr(0, 2), "0:");
    EXPECT_NE(progress.calls.front().find("Optimize GIF Files!"), std::string::npos);
    EXPECT_EQ(GetStatusProgressPos(), 0);
    EXPECT_TRUE(FilesIn(out).empty());
}

// Each case lists three sources in the folder src and runs the batch into its target folder.
// A source that cannot be read is reported at the end, with why, and left selected in the
// list; the files after it are still written. A write failure stops the batch: the next
// targets are in the same folder.
TEST(BatchOptimizeDlg, BatchGoesOnPastUnreadableSourcesAndReplacesNothingUnasked)
{
    enum class Middle { kSound, kNotGif, kCut };
    struct Case {
        const char* name;
        Middle middle = Middle::kSound;  // the second source
        bool failWrites = false;         // the platform refuses every write
        bool escapeHeld = false;
        bool intoSources = false;        // the output folder is the sources' folder
        int answer = 0;                  // to the question asked before replacing sources
        std::vector<std::string> box;
        std::vector<std::string> written;  // the outputs that must exist afterwards (or change)
        std::vector<int> selected = {};    // the list's selection afterwards
    };
    const Case cases[] = {
        {"unreadable middle", Middle::kNotGif, false, false, false, 0,
         {"Load File SRC/2.gif Error!\nbad header: this is not a GIF file\n\n"
          "The files that could not be read are selected in the list."},
         {"1.gif", "3.gif"}, {1}},
        {"cut middle", Middle::kCut, false, false, false, 0,
         {"SRC/2.gif is damaged; what could be read was written.\nfile cut at byte CUT in frame 2"},
         {"1.gif", "2.gif", "3.gif"}},
        {"write failure", Middle::kSound, true, false, false, 0, {"File Open Error!\nOUT/1.gif: No space left on device"}, {}},
        {"escape held", Middle::kSound, false, true, false, 0, {}, {"1.gif"}},
        {"into sources, No", Middle::kSound, false, false, true, IDNO,
         {"The output folder holds original files, which will be replaced. Continue?"}, {}},
        {"into sources, Yes", Middle::kSound, false, false, true, IDYES,
         {"The output folder holds original files, which will be replaced. Continue?"}, {"1.gif", "2.gif", "3.gif"}},
        {"all written", Middle::kSound, false, false, false, 0, {}, {"1.gif", "2.gif", "3.gif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestFolder folder;
        CModalScript::Reset();
        const std::string src = folder.File("src");
        const std::string out = c.intoSources ? src : folder.File("out");
        fs::create_directories(src);
        fs::create_directories(out);
        std::vector<std::string> sources;
        std::map<std::string, std::vector<BYTE>> before;
        std::string cutAt;
        for (int i = 1; i <= 3; ++i) {
            const std::string path = src + "/" + std::to_string(i) + ".gif";
            if (i == 2 && c.middle == Middle::kNotGif) {
                std::ofstream(path) << "not a GIF at all";
            } else {
                WriteWastefulGif(path, i);
            }
            if (i == 2 && c.middle == Middle::kCut) {
                // Ten bytes short: the end of the second frame's data is lost.
                const std::vector<BYTE> bytes = ReadAll(path);
                fs::resize_file(path, bytes.size() - 10);
                cutAt = std::to_string(bytes.size() - 10);
            }
            sources.push_back(path);
        }
        // An older output the failed write must leave as it was.
        if (!c.intoSources) std::ofstream(out + "/1.gif") << "old";
        for (const auto& name : FilesIn(out)) before[name] = ReadAll(out + "/" + name);

        for (std::size_t i = 0; i < c.box.size(); ++i) CModalScript::Push(ModalKind::MessageBox, c.answer ? c.answer : IDOK);
        if (c.failWrites) CAtomicFile::SetWriteLimitForTest(0);
        if (c.escapeHeld) SetKeyStateOverride(VK_ESCAPE, true);
        std::vector<int> selected;
        RunDialog([&](CBatchOptimizeDlg& dialog) {
            dialog.AddFiles(sources);
            dialog.SetDlgItemText(CBatchOptimizeDlg::IDC_OUTPUT_FOLDER, out);
            Click(dialog, CBatchOptimizeDlg::IDC_OPTIMIZE);
            selected = dialog.m_files.GetSelItems();
        });
        CAtomicFile::SetWriteLimitForTest(std::nullopt);
        ClearKeyStateOverrides();

        std::vector<std::string> boxes = BoxTexts();
        for (auto& text : boxes) {
            if (auto p = text.find(src); p != std::string::npos) text.replace(p, src.size(), "SRC");
            if (auto p = text.find(out + "/"); !c.intoSources && p != std::string::npos) text.replace(p, out.size(), "OUT");
            if (auto p = text.find("byte " + cutAt + " "); !cutAt.empty() && p != std::string::npos) text.replace(p + 5, cutAt.size(), "CUT");
        }
        EXPECT_EQ(boxes, c.box);
        EXPECT_EQ(selected, c.selected);
        for (const auto& name : FilesIn(out)) {
            const bool changed = !before.count(name) || before[name] != ReadAll(out + "/" + name);
            const bool expected = std::find(c.written.begin(), c.written.end(), name) != c.written.end();
            EXPECT_EQ(changed, expected) << name;
            if (!changed) continue;
            // A replaced or new output is complete, readable and not larger than its source.
            const std::vector<BYTE> bytes = ReadAll(out + "/" + name);
            CGifImage gif;
            CMemoryStream stream(bytes.data(), bytes.size());
            std::vector<CDibImage> frames;
            EXPECT_TRUE(gif.Decode(&stream, &frames, true, nullptr)) << name;
            EXPECT_EQ(frames.size(), 2u) << name;
            if (!c.intoSources) EXPECT_LE(bytes.size(), fs::file_size(src + "/" + name)) << name;
        }
        if (c.intoSources && c.answer == IDYES)
            for (const auto& name : c.written) EXPECT_LT(ReadAll(out + "/" + name).size(), 1200u) << name;
        EXPECT_EQ(FilesIn(out).size(), c.intoSources ? 3u : std::max<std::size_t>(c.written.size(), 1)) << "no temporary file stays";
    }
}

// The options of the dialog reach the files: the local-palette radio gives tables per frame,
// the count the size of each table.
TEST(BatchOptimizeDlg, PaletteChoiceAndColourCountReachTheFile)
{
    CTestFolder folder;
    CModalScript::Reset();
    const std::string src = folder.File("in.gif"), out = folder.File("out");
    WriteWastefulGif(src, 0);
    fs::create_directories(out);
    for (int local : {0, 1}) {
        RunDialog([&](CBatchOptimizeDlg& dialog) {
            dialog.AddFiles({src});
            dialog.SetDlgItemText(CBatchOptimizeDlg::IDC_OUTPUT_FOLDER, out);
            dialog.CheckRadioButton(CBatchOptimizeDlg::IDC_GLOBAL_PALETTE, CBatchOptimizeDlg::IDC_LOCAL_PALETTE,
                                    local ? CBatchOptimizeDlg::IDC_LOCAL_PALETTE : CBatchOptimizeDlg::IDC_GLOBAL_PALETTE);
            dynamic_cast<CEditCtrl*>(dialog.GetDlgItem(CBatchOptimizeDlg::IDC_COLOR_COUNT))->SetValue(2);
            Click(dialog, CBatchOptimizeDlg::IDC_OPTIMIZE);
        });
        const std::vector<BYTE> bytes = ReadAll(out + "/in.gif");
        CGifImage gif;
        CMemoryStream stream(bytes.data(), bytes.size());
        std::vector<CDibImage> frames;
        bool globalOnly = false;
        ASSERT_TRUE(gif.Decode(&stream, &frames, true, &globalOnly)) << local;
        EXPECT_EQ(globalOnly, !local);
        for (const CDibImage& f : frames) EXPECT_LE(f.GetNumColors(), 2u) << local;
    }
    EXPECT_TRUE(BoxTexts().empty());
}

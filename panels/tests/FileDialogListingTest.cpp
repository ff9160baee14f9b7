// Every file dialog the program builds lists a folder without reading what it lists: a folder
// holding files whose read blocks (the kernel's log under /proc, pipes behind picture names) is
// listed, typed and given icons while the program keeps answering, and a damaged picture among
// them is passed over without a word on standard error.

#include "panels/FileDialogClasses.h"
#include "platform/CommonDialogs.h"
#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kKernelLog = "/proc/kmsg";

// The kernel's log blocks its reader once the messages waiting in it are read: drained here, it
// blocks every read that follows. False where this process may not read it.
bool DrainKernelLog()
{
    const int fd = ::open(kKernelLog, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    char chunk[8192];
    while (::read(fd, chunk, sizeof chunk) > 0) {
    }
    ::close(fd);
    return true;
}

} // namespace

TEST(FileDialogListing, EveryFileDialogListsAFolderOfBlockingFilesAndKeepsAnswering)
{
    EnsureQtApplication();
    CModalScript::Reset();
    CTestFolder folder;
    const std::string pipe = folder.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("listed"));
    const std::string listed = folder.File("listed");
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(listed + "/red.png")));
    {
        // A picture cut short: its thumbnail is not read, and nothing is said of it.
        std::ifstream whole(listed + "/red.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), {});
        std::ofstream(listed + "/cut.png", std::ios::binary) << bytes.substr(0, 60);
    }
    std::filesystem::create_symlink(pipe, listed + "/pipe.png");
    std::filesystem::create_symlink(pipe, listed + "/pipe.dat");
    const bool kernelLog = DrainKernelLog();
    if (kernelLog) {
        // A regular file by its mode, of no type its name tells: only a read could type it.
        std::filesystem::create_symlink(kKernelLog, listed + "/kmsg.unread");
        std::filesystem::create_symlink(kKernelLog, listed + "/kmsg.png");
    }
    std::filesystem::create_directory(listed + "/sub");
    // The links to the pipe are listed as system files, which the dialogs do not show; each entry
    // is looked at all the same. The folder picker shows the one folder.
    const int entries = kernelLog ? 5 : 3;

    // Shows a dialog over the folder and waits until `shownRows` rows are listed, typed and given
    // their icons, with the loop still turning a while after. The program answers when its timer
    // keeps firing meanwhile. A program stuck in a read stays stuck (nothing lets a read of the
    // kernel's log go but enough new kernel messages): the watchdog ends the test program with
    // the verdict.
    const auto lists = [&](const std::string& name, int shownRows, const std::function<void()>& show) {
        SCOPED_TRACE(name);
        std::atomic<bool> closed{false};
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(child_process::ScaledDeadline(10000));
            while (!closed && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (closed) return;
            // On standard output: standard error is being captured.
            std::printf("FAILED: the program stopped answering while %s listed %s\n", name.c_str(), listed.c_str());
            std::fflush(stdout);
            std::_Exit(1);
        });
        int rows = 0, ticksAfterListed = 0;
        QStringList types;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* model = shown ? shown->findChild<QFileSystemModel*>() : nullptr;
            if (!model) return;
            const QModelIndex root = model->index(QString::fromStdString(listed));
            rows = model->rowCount(root);
            if (rows < shownRows) return;
            types.clear();
            for (int row = 0; row < rows; ++row) {
                types << model->index(row, 2, root).data().toString();
                (void)model->index(row, 0, root).data(Qt::DecorationRole);
            }
            if (++ticksAfterListed >= 10) shown->reject();
        });
        poll.start(20);
        show();
        poll.stop();
        closed = true;
        watchdog.join();
        EXPECT_EQ(rows, shownRows) << types.join(", ").toStdString();
    };

    testing::internal::CaptureStderr();
    for (const FileDialogClass& kind : FileDialogClasses()) {
        for (const BOOL open : {TRUE, FALSE}) {
            std::unique_ptr<CFileDialog> dialog = kind.make(open, "All Files (*.*)|*.*||", nullptr);
            dialog->m_ofn.lpstrInitialDir = listed;
            CModalScript::Push(ModalKind::FileDialog, kModalShownAnswer);
            lists(std::string(kind.name) + (open ? " to open" : " to save"), entries, [&] { dialog->DoModal(); });
        }
    }
    CModalScript::Push(ModalKind::FolderDialog, kModalShownAnswer);
    lists("the folder picker", 1, [&] { EXPECT_EQ(BrowseForFolder(nullptr, "Folder", listed), ""); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("libpng"), std::string::npos) << said;
    CModalScript::Reset();
}

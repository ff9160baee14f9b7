// Every file dialog the program builds lists a folder without reading what it lists: a folder
// holding files whose read blocks (the kernel's log under /proc, pipes behind picture names) is
// listed, typed and given icons while the program keeps answering, and a damaged picture among
// them is passed over without a word on standard error.

#include "panels/FileDialogClasses.h"
#include "panels/tests/BlockingReads.h"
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QCompleter>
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
        CBlockedReadWatchdog watchdog(name + " listed " + listed);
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

// A folder's path typed into the name field and entered: the dialog opens the folder and empties
// the field, so that no list of completions comes up once the folder's rows are in, and the first
// Escape closes the dialog.
TEST(FileDialogListing, AFolderTypedAndEnteredOpensAndTheFirstEscapeCloses)
{
    EnsureQtApplication();
    CModalScript::Reset();
    CTestFolder folder;
    const std::string typedFolder = folder.File("frames");
    std::filesystem::create_directory(typedFolder);
    for (const char* name : {"a.gif", "b.gif", "c.png"}) std::ofstream(typedFolder + "/" + name) << "x";
    // Keys go where the desktop sends them: to an open popup (the completions), else to the focus,
    // else to the dialog.
    const auto press = [](int key, const QString& text = {}) {
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                      : QApplication::focusWidget()     ? QApplication::focusWidget()
                                                        : QApplication::activeModalWidget();
        if (!to) return;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text), up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &down);
        QApplication::sendEvent(to, &up);
    };
    enum class Stage { Typing, Entered, Escaped } stage = Stage::Typing;
    int ticks = 0, escapes = 0;
    QString shownFolder, nameLeft;
    bool completionsShown = false;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return;
        ++ticks;
        if (stage == Stage::Typing && ticks >= 5) {
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            name->setFocus();
            for (const QChar c : QString::fromStdString(typedFolder + "/")) press(0, c);
            press(Qt::Key_Return);
            stage = Stage::Entered;
            ticks = 0;
        } else if (stage == Stage::Entered && ticks >= 25) {
            // Half a second on: the folder's rows are in.
            shownFolder = dialog->directory().absolutePath();
            nameLeft = name->text();
            completionsShown = name->completer() && name->completer()->popup() && name->completer()->popup()->isVisible();
            press(Qt::Key_Escape);
            ++escapes;
            stage = Stage::Escaped;
            ticks = 0;
        } else if (stage == Stage::Escaped && ticks >= 10 && escapes < 3) {
            press(Qt::Key_Escape);
            ++escapes;
            ticks = 0;
        }
    });
    step.start(20);
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, "All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrInitialDir = folder.Path();
    CModalScript::Push(ModalKind::FileDialog, kModalShownAnswer);
    {
        CBlockedReadWatchdog watchdog("the Open dialog waited for Escape");
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    step.stop();
    EXPECT_EQ(shownFolder.toStdString(), typedFolder);
    EXPECT_EQ(nameLeft.toStdString(), "");
    EXPECT_FALSE(completionsShown) << "the folder's path was completed again";
    EXPECT_EQ(escapes, 1) << "the first Escape did not close the dialog";
    CModalScript::Reset();
}

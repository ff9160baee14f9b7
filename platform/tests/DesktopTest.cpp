/*
 * Tests what ties the program to the desktop: the instance lock, the display mode, shell opening,
 * the tray icon, drag and drop, the common dialogs and the idle loop. Where a user would have to
 * act, the tests stand in: a handler receives the addresses to open, ClickNotifyIcon plays the
 * mouse, and CModalScript holds answers that must be pushed before the modal call that uses them.
 * A modal call without an answer throws CModalUnanswered. Handlers and scripts are shared between
 * tests, so they are reset afterwards. Posted messages arrive only while the queue is pumped.
 */
#include "platform/CommonDialogs.h"
#include "platform/FileDialog.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/OleDragDrop.h"
#include "platform/WndImpl.h"
#include "platform/QtBridge.h"
#include "platform/Shell.h"
#include "platform/TestFolder.h"
#include "platform/ThumbnailIcons.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(InstanceLockTest, SecondInstanceFindsTheLockTakenUntilTheFirstEnds)
{
    CTestFolder folder;  // the lock lives in the user folder, which follows the test folder
    // The process id keeps two runs of this test at the same time from competing for one lock.
    const std::string name = "vexaloom-test-" + std::to_string(getpid()) + ".lock";
    {
        // Holds the lock until the inner block ends; the last Acquire in this test depends on that
        // release.
        CInstanceLock first;
        ASSERT_TRUE(first.Acquire(name));
        EXPECT_TRUE(first.IsHeld());
        CInstanceLock second;
        EXPECT_FALSE(second.Acquire(name));
        EXPECT_FALSE(second.IsHeld());
        // Another process sees it taken as well.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it neither runs the parent's destructors nor goes on
        // with the remaining tests. It returns 7 when the lock was refused, and 0 if it wrongly
        // got it.
        if (child == 0) {
            CInstanceLock other;
            _exit(other.Acquire(name) ? 0 : 7);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
    }
    CInstanceLock again;
    EXPECT_TRUE(again.Acquire(name));
    ::unlink(again.GetPath().c_str());
}

TEST(DisplayTest, CurrentModeHasTheScreenSizeAndDepth)
{
    DEVMODE mode;
    ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(static_cast<int>(mode.dmPelsHeight), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(static_cast<int>(mode.dmBitsPerPel), GetScreenColorDepth());
    EXPECT_GE(mode.dmBitsPerPel, 24u);
    // Asking for mode number 0 instead of the current settings finds nothing.
    EXPECT_FALSE(EnumDisplaySettings(nullptr, 0, &mode));
}

TEST(ShellTest, FilesFoldersAndWebAddressesGoToTheDesktopAsUrlsNeverAsCommands)
{
    CTestFolder folder;
    // The name holds a space, a semicolon and a tilde, which a command shell would act on. As a
    // URL it has to arrive in one piece.
    const std::string file = folder.Path() + "/my picture; rm -rf ~.gif";
    std::ofstream(file) << "GIF89a";
    std::vector<std::string> opened;
    // The handler refers to the local vector, so it has to be removed before this test returns.
    SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // One call and what must come of it. As with the Windows function, a result above 32 means
    // success and the SE_ERR values are failures.
    struct Case {
        const char* verb;
        std::string file;
        const char* parameters;
        const char* directory;
        INT_PTR result;
        std::string url; // what the desktop was asked to open; empty: nothing
    };
    // Spaces become %20, while the semicolon and the tilde stay as they are.
    const std::string fileUrl = "file://" + folder.Path() + "/my%20picture;%20rm%20-rf%20~.gif";
    // The second case has no verb and a relative name, which is looked up in the given directory.
    // A missing file in an existing folder gives SE_ERR_FNF, a missing folder SE_ERR_PNF.
    // Parameters, or a verb such as print, are refused even though the file exists.
    const Case cases[] = {
        {"open", file, nullptr, nullptr, 33, fileUrl},
        {nullptr, "my picture; rm -rf ~.gif", nullptr, folder.Path().c_str(), 33, fileUrl},
        {"explore", folder.Path(), nullptr, nullptr, 33, "file://" + folder.Path()},
        {"open", "https://example.com/help?a=1", nullptr, nullptr, 33, "https://example.com/help?a=1"},
        {"open", folder.Path() + "/missing.gif", nullptr, nullptr, SE_ERR_FNF, ""},
        {"open", folder.Path() + "/no/such/folder.gif", nullptr, nullptr, SE_ERR_PNF, ""},
        {"open", file, "--evil", nullptr, SE_ERR_NOASSOC, ""},
        {"print", file, nullptr, nullptr, SE_ERR_NOASSOC, ""},
        {"open", "", nullptr, nullptr, SE_ERR_FNF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        opened.clear();
        EXPECT_EQ(ShellExecute(nullptr, c.verb, c.file.c_str(), c.parameters, c.directory, SW_SHOWNORMAL), c.result);
        EXPECT_EQ(opened, c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
    }
    // A desktop that refuses is a failure, not a success.
    SetShellOpenHandler([](const std::string&) { return false; });
    EXPECT_FALSE(OpenWithDesktop(file));
    SetShellOpenHandler({});
}

// Collects the callback messages of a tray icon. WM_USER + 7 has to match the uCallbackMessage
// with which the icon is added; the message still goes on to the base class.
class TrayOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> notes;
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 7) notes.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ShellTest, TrayIconReportsClicksToItsWindowAndKeepsItsTip)
{
    TrayOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0));
    NOTIFYICONDATA data;
    data.hWnd = owner.m_hWnd;
    data.uID = 3;
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = WM_USER + 7;
    std::snprintf(data.szTip, sizeof data.szTip, "Recording");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    // The window and the id together name an icon, so adding the same pair again fails.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    std::snprintf(data.szTip, sizeof data.szTip, "Recording 00:05");
    // With NIF_TIP alone the change is limited to the tip, and the clicks below still arrive
    // through the message given at NIM_ADD.
    data.uFlags = NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    std::string tip;
    ASSERT_TRUE(GetNotifyIconTip(owner.m_hWnd, 3, &tip));
    EXPECT_EQ(tip, "Recording 00:05");
    // Kinds 0 to 3 stand for a left click, a left double click, a right click and a middle click.
    for (int kind : {0, 1, 2, 3}) EXPECT_TRUE(ClickNotifyIcon(owner.m_hWnd, 3, kind));
    // The notes arrive through the message queue, so it is pumped until four are there or the
    // limit runs out. In each, wParam is the icon's id, 3, and lParam the mouse message.
    PumpUntil([&] { return owner.notes.size() == 4; }, 2000);
    EXPECT_EQ(owner.notes, (std::vector<std::pair<WPARAM, LPARAM>>{
                               {3, WM_LBUTTONUP}, {3, WM_LBUTTONDBLCLK}, {3, WM_RBUTTONUP}, {3, WM_MBUTTONUP}}));
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(GetNotifyIconTip(owner.m_hWnd, 3, &tip));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data));
    owner.DestroyWindow();
}

} // namespace

namespace {

// A drop target that takes one clipboard format and remembers what was dropped and where. The test
// has to set the format before the first drag.
class ObjectTarget : public COleDropTarget {
public:
    UINT format = 0;
    std::vector<BYTE> dropped;
    CPoint at;
    // The effect returned here decides the outcome of the drag: none for a foreign format, a move
    // while Shift is held, otherwise a copy.
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint) override
    {
        if (!data->IsDataAvailable(format)) return DROPEFFECT_NONE;
        return keyState & MK_SHIFT ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    }
    // The base class passes the point in the window's client coordinates, which the test checks
    // against its starting point (10, 20).
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override
    {
        dropped = data->GetData(format);
        at = point;
        return TRUE;
    }
};

// Collects the paths of dropped files. The message map below is what leads WM_DROPFILES to
// OnDropFiles.
class FileWnd : public CWnd {
public:
    std::vector<std::string> files;
protected:
    afx_msg void OnDropFiles(HDROP drop)
    {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) files.push_back(DragQueryFile(drop, i));
        // Releases the drop handle, so it has to come after the last query.
        DragFinish(drop);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FileWnd, CWnd)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

struct DragDropTest : ::testing::Test {
    // The script is emptied before and after each test, so that answers left over from one are not
    // used up by the next.
    void SetUp() override { CModalScript::Reset(); }
    void TearDown() override { CModalScript::Reset(); }
};

TEST_F(DragDropTest, OwnDataGoesFromOneWindowToAnotherByRegisteredFormat)
{
    const UINT objects = RegisterClipboardFormat("GRAPH2D_FMT");
    const UINT keys = RegisterClipboardFormat("KEYFAME_FMT");
    CWnd source, target, plain;
    ASSERT_TRUE(source.CreateEx(0, "AfxWnd", "source", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, 0));
    ASSERT_TRUE(plain.CreateEx(0, "AfxWnd", "plain", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, nullptr, 0));
    // The condition never holds, so this simply pumps messages until the limit and lets the new
    // windows appear.
    PumpUntil([] { return false; }, 20);
    ObjectTarget drop;
    drop.format = objects;
    ASSERT_TRUE(drop.Register(&target));
    // Both start as client points and are turned into screen points, since a drag is aimed at the
    // screen. For the target, the drop must come back as (10, 20).
    CPoint onTarget(10, 20), onPlain(10, 20);
    target.ClientToScreen(&onTarget);
    plain.ClientToScreen(&onPlain);

    struct Case {
        const char* name;
        UINT format;
        POINT point;
        DWORD keys;
        DROPEFFECT effect;
    };
    // The last two cases end in DROPEFFECT_NONE for different reasons: first the target turns down
    // the format, then there is no target under the point at all.
    const Case cases[] = {
        {"copied", objects, onTarget, MK_LBUTTON, DROPEFFECT_COPY},
        {"moved with Shift", objects, onTarget, MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE},
        {"a format the target does not take", keys, onTarget, MK_LBUTTON, DROPEFFECT_NONE},
        {"a window without a drop target", objects, onPlain, MK_LBUTTON, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or a refused drop would still show the bytes of the one before.
        drop.dropped.clear();
        COleDataSource data;
        data.CacheData(c.format, {1, 2, 0, 255});
        ModalAnswer answer;
        answer.point = c.point;
        // For a drag the answer's result carries the keys and mouse buttons held down, not a
        // dialog result.
        answer.result = static_cast<int>(c.keys);
        CModalScript::Push(ModalKind::DragDrop, answer);
        EXPECT_EQ(data.DoDragDrop(&source), c.effect);
        if (c.effect != DROPEFFECT_NONE) {
            EXPECT_EQ(drop.dropped, (std::vector<BYTE>{1, 2, 0, 255}));
            EXPECT_EQ(drop.at, CPoint(10, 20));
        } else {
            EXPECT_TRUE(drop.dropped.empty());
        }
    }
    // Refused drags are recorded as well, so the four cases leave four records.
    EXPECT_EQ(CModalScript::Records(ModalKind::DragDrop).size(), 4u);
    // Nobody to drop it in a headless run: the test hears of it instead of hanging.
    COleDataSource unanswered;
    unanswered.CacheData(objects, {1});
    EXPECT_THROW(unanswered.DoDragDrop(&source), CModalUnanswered);
    drop.Revoke();
    // Revoke also has to turn off drops on the Qt widget behind the window.
    EXPECT_FALSE(target.Impl()->client->acceptDrops());
}

TEST_F(DragDropTest, FilesFromTheDesktopArriveAsDropFilesOnlyWhereAccepted)
{
    FileWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "files", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    QMimeData mime;
    // The web address is not a local file, so only the first two entries may reach the window.
    mime.setUrls({QUrl::fromLocalFile("/tmp/a b.gif"), QUrl::fromLocalFile("/tmp/c.anb"), QUrl("https://example.com/x")});
    // Follows Qt's order of events: the drop is sent only if the widget accepted the enter event,
    // and the result tells whether both were accepted.
    const auto dropOnto = [&](QWidget* widget) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    };
    // A window takes no files until DragAcceptFiles has been called for it.
    EXPECT_FALSE(dropOnto(wnd.Impl()->client));
    wnd.DragAcceptFiles(TRUE);
    EXPECT_TRUE(dropOnto(wnd.Impl()->client));
    PumpUntil([&] { return !wnd.files.empty(); }, 2000);
    EXPECT_EQ(wnd.files, (std::vector<std::string>{"/tmp/a b.gif", "/tmp/c.anb"}));
    wnd.DestroyWindow();
}

} // namespace

namespace {

// The extra fields an export dialog adds to the file dialog.
class ExportFields : public CDialog {
public:
    // The dialog exchange below ties this text to edit control 1301, the id used in template 9700.
    // It is shown when the page opens and replaced by what was typed when the dialog ends with OK.
    std::string width = "100";
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1301, width); }
};

struct CommonDialogTest : ::testing::Test {
    // Resets the script on both sides of a test, which also lets the record count further down
    // start from zero.
    void SetUp() override { CModalScript::Reset(); }
    void TearDown() override { CModalScript::Reset(); }
};

// The picture dialogs' icons: a picture shows itself, a folder or another file the style's icon.
// A dialog given them has an icon for each place of its side bar, which it scales: a place
// without one made it write "QPixmap::scaleWidth: Pixmap is a null pixmap".
TEST_F(CommonDialogTest, ThePictureDialogsIconsGiveEveryFileAndFolderAnIcon)
{
    // Pixmaps need a running Qt application object, so this comes before the first icon.
    EnsureQtApplication();
    CTestFolder folder;
    // Twice as wide as high, so the thumbnail must be kSide wide and half as high if the
    // proportions are kept.
    QImage red(32, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(folder.File("red.png"))));
    std::ofstream(folder.File("notes.txt")) << "not a picture";
    ThumbnailIcons icons;
    const QIcon picture = icons.icon(QFileInfo(QString::fromStdString(folder.File("red.png"))));
    const QImage shown = picture.pixmap(picture.availableSizes().value(0)).toImage();
    EXPECT_EQ(shown.size(), QSize(ThumbnailIcons::kSide, ThumbnailIcons::kSide / 2));
    // The mask drops the alpha byte, leaving plain red to compare.
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFFu, 0xFF0000u);
    for (const std::string& name : {std::string(), std::string("notes.txt")})
        EXPECT_FALSE(icons.icon(QFileInfo(QString::fromStdString(folder.File(name)))).isNull()) << name;

    // Static because Qt takes a plain function pointer as its message handler, and a lambda that
    // captures nothing can still reach a static variable. Clearing it keeps a repeated run from
    // seeing old warnings.
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) warnings.push_back(text.toStdString());
    });
    {
        // The dialog lives in an inner block so that it is gone before the message handler is put
        // back, and warnings from its destruction are caught too.
        QFileDialog dialog(nullptr, "Image File", QString::fromStdString(folder.Path()));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setSidebarUrls({QUrl::fromLocalFile(QString::fromStdString(folder.Path())), QUrl::fromLocalFile("/")});
        // The dialog does not own the icon provider, which therefore has to outlive it; icons is
        // declared outside the block for that.
        dialog.setIconProvider(&icons);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(CommonDialogTest, FileDialogsTakeTheFilterStringAndScriptedChoicesWithExtraFields)
{
    struct FilterCase {
        const char* filter;
        std::vector<std::string> names;
    };
    // The text is split into pairs of a description and its patterns. The patterns are added in
    // brackets with semicolons turned into spaces, even if the description already names them, and
    // a description without patterns is dropped.
    const FilterCase filters[] = {
        {"GIF Files (*.gif)|*.gif|All Files (*.*)|*.*||", {"GIF Files (*.gif) (*.gif)", "All Files (*.*) (*.*)"}},
        {"Pictures|*.bmp;*.jpg;*.png|", {"Pictures (*.bmp *.jpg *.png)"}},
        {"", {}},
        {"Odd|", {}},
    };
    for (const FilterCase& c : filters) EXPECT_EQ(CFileDialog::SplitFilter(c.filter), c.names) << c.filter;

    // Template 9700 supplies the page with the extra field and must be loaded before the save
    // dialog opens.
    ASSERT_TRUE(CResourceScript::Load(R"(
9700 DIALOG 0, 0, 120, 20
STYLE WS_CHILD
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT 1301, 5, 5, 40, 12
END)"));
    // Open with several files, chosen by the script.
    CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "Pictures|*.png;*.gif||");
    ModalAnswer choice;
    choice.files = {"/pics/a.png", "/pics/b.gif"};
    CModalScript::Push(ModalKind::FileDialog, choice);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathNames(), (std::vector<std::string>{"/pics/a.png", "/pics/b.gif"}));
    // With several files chosen, the extension is that of the first, without its dot.
    EXPECT_EQ(open.GetFileExt(), "png");

    // Save with extra fields: the user types into them, and the data comes back on OK; the
    // default extension is added to a name without one.
    ExportFields fields;
    CFileDialog save(FALSE, "gif", "movie", OFN_OVERWRITEPROMPT, "GIF Files|*.gif||");
    // Has to be set before DoModal, which creates the page and hands it to the scripted act below.
    save.SetExtraPage(&fields, 9700);
    ModalAnswer typed;
    typed.files = {"/out/movie"};
    // Types into the page as a user would. Only the exchange on OK carries 320 into fields.width.
    typed.act = [](CWnd* page) { page->SetDlgItemText(1301, "320"); };
    CModalScript::Push(ModalKind::FileDialog, typed);
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/out/movie.gif");
    EXPECT_EQ(fields.width, "320");

    // Cancelled: no path; the folder picker and the font dialog answer by script too.
    CFileDialog cancelled(TRUE, nullptr, nullptr, 0, "All|*.*||");
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetPathNames().empty());
    ModalAnswer folderChoice;
    folderChoice.files = {"/frames"};
    CModalScript::Push(ModalKind::FolderDialog, folderChoice);
    EXPECT_EQ(BrowseForFolder(nullptr, "Output folder"), "/frames");
    ModalAnswer font;
    font.text = "DejaVu Serif";
    // A size of 20 comes back as a height of -20, the sign that asks for character height instead
    // of line height.
    font.number = 20;
    CModalScript::Push(ModalKind::FontDialog, font);
    CFontDialog fontDialog;
    EXPECT_EQ(fontDialog.DoModal(), IDOK);
    EXPECT_EQ(fontDialog.GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(fontDialog.m_lf.lfHeight, -20);

    const auto records = CModalScript::Records(ModalKind::FileDialog);
    // The open, save and cancelled dialogs make three; the folder and font dialogs are recorded
    // under their own kinds. Index 1 is therefore the save dialog.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].text, "Save As");
    EXPECT_EQ(records[1].caption, "GIF Files|*.gif||");
    // Unanswered in a headless run: the test hears the title.
    CFileDialog unanswered(TRUE);
    EXPECT_THROW(unanswered.DoModal(), CModalUnanswered);
}

} // namespace

namespace {

// Records the count passed to each idle call and steers the loop through two rounds. Counts 0 and
// 1 ask for another call, and count 2 returns FALSE, which makes the loop wait for a message.
// After the first round three counts are stored and a message is posted; after the second there
// are six, so the application quits with code 7.
class IdleApp : public CWinApp {
public:
    IdleApp() : CWinApp("IdleTest") {}
    std::vector<LONG> counts;
    CWnd* target = nullptr;
    BOOL OnIdle(LONG count) override
    {
        CWinApp::OnIdle(count);
        counts.push_back(count);
        if (count < 2) return TRUE;
        // The second round ends the loop; the first is woken by a message.
        if (counts.size() == 3) target->PostMessage(WM_USER + 5);
        else PostQuitMessage(7);
        return FALSE;
    }
};

TEST(AppTest, IdleCallsCountUpUntilRefusedAndStartAgainAfterAMessage)
{
    // Starts from an empty queue, since a message left by another test could start an extra idle
    // round and change the counts.
    ResetMessageQueue();
    IdleApp app;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "idle", WS_OVERLAPPED, 0, 0, 20, 20, nullptr, 0));
    // OnIdle posts to this window at the end of the first round, so it has to be set before Run.
    app.target = &wnd;
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 0, 1, 2}));
    wnd.DestroyWindow();
    ResetMessageQueue();
}

} // namespace

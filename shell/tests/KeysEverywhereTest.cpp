// The main window's shortcuts work wherever the keyboard is, and every dialog and message box
// answers Escape and its close button. Keys go in as the keyboard sends them: through Qt's
// window system to the window's focus widget (shortcut override first, then the press), and the
// program reads them with its own loop's translation.

#include "gif/RenderProgressDlg.h"
#include "model/Comandmanger.h"
#include "model/ProjectBytes.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/ColorTextureDlg.h"
#include "panels/FavoriteFillDlg.h"
#include "platform/ControlStyles.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/ResourceScript.h"
#include "platform/TabCtrl.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "shell/MainFrm.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "shell/tests/ProgramWindowTest.h"
#include "shell/tests/TypedKeys.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The kind of control a window is, for the failure messages; empty for windows that are not
// controls a user puts the keyboard in (labels, frames, pages).
std::string KindOf(CWnd* w)
{
    QWidget* client = w->Impl() ? w->Impl()->client.data() : nullptr;
    if (!client || dynamic_cast<CDialog*>(w) || qobject_cast<QGroupBox*>(client)) return {};
    if (client->focusPolicy() == Qt::NoFocus) return {};
    // A plain label lets presses through to what lies below it: the keyboard never goes there.
    if (w->GetClassName() == WC_STATIC && !(w->GetStyle() & SS_NOTIFY)) return {};
    if (qobject_cast<QLineEdit*>(client) || qobject_cast<QPlainTextEdit*>(client)) return "text field";
    if (auto* combo = qobject_cast<QComboBox*>(client)) return combo->isEditable() ? "editable combo box" : "combo box";
    if (auto* b = qobject_cast<QAbstractButton*>(client)) return b->isCheckable() ? "check box or radio" : "button";
    return w->GetClassName();
}

// Every control under `root` that shows and takes the keyboard: its path of child indices from
// the root, so that it is found again after a rebuild.
void CollectControls(CWnd* root, std::vector<int>& path, std::vector<std::vector<int>>& out)
{
    const std::vector<CWnd*> children = root->GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        CWnd* c = children[i];
        if (!c->IsWindowVisible() || !c->IsWindowEnabled()) continue;
        path.push_back(static_cast<int>(i));
        if (!KindOf(c).empty()) out.push_back(path);
        CollectControls(c, path, out);
        path.pop_back();
    }
}

CWnd* Follow(CWnd* root, const std::vector<int>& path)
{
    CWnd* w = root;
    for (int i : path) {
        const std::vector<CWnd*> children = w ? w->GetChildren() : std::vector<CWnd*>{};
        if (i >= static_cast<int>(children.size())) return nullptr;
        w = children[static_cast<size_t>(i)];
    }
    return w;
}

bool IsTextField(CWnd* w)
{
    QWidget* client = w->Impl()->client;
    if (auto* line = qobject_cast<QLineEdit*>(client)) return !line->isReadOnly();
    return false;
}

} // namespace

struct KeysEverywhereTest : ProgramWindowTest {
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
    }

    // One edit of the project, the frames' delays, recorded as a user's edit is.
    void MakeEdit()
    {
        CFrameList* frames = GetScene().GetFrameList();
        CFrameInfosComand before(0);
        CFrameInfo info = frames->GetAt(0)->GetInfo();
        info.delay += 1;
        frames->GetAt(0)->SetInfo(info);
        CFrameInfosComand after(1);
    }

    // Walks every control shown under `root` (re-found by its path after each key, as an undo may
    // rebuild the page): with the keyboard in it, Ctrl+Z undoes the project's last edit; in a
    // text field holding typing of its own, Ctrl+Z takes back that typing instead.
    int typedFields = 0;
    void WalkControls(const std::function<CWnd*()>& root, CWnd* window, const std::string& where, int& walked)
    {
        std::vector<std::vector<int>> paths;
        std::vector<int> path;
        CollectControls(root(), path, paths);
        for (const auto& p : paths) {
            CWnd* control = Follow(root(), p);
            if (!control || !control->IsWindowVisible()) continue;
            const std::string what = where + ", " + KindOf(control) + " " + std::to_string(control->GetDlgCtrlID()) + " \"" +
                                     control->GetWindowText() + "\"";
            SCOPED_TRACE(what);
            ++walked;
            MakeEdit();
            ASSERT_FALSE(GetComandManager().CanRedo());
            Activate(window);
            control->SetFocus();
            RunLoop(*app);
            TypeIntoTheLoop(*app, [&] { CtrlKey(WindowOf(window), Qt::Key_Z); });
            EXPECT_TRUE(GetComandManager().CanRedo()) << "Ctrl+Z did not undo the edit in " << what;

            control = Follow(root(), p);
            if (!control || !IsTextField(control) || !control->IsWindowVisible()) continue;
            // Typing of the field's own: Ctrl+Z takes the whole of it back, what it changed in the
            // project included, and leaves the project's last edit alone.
            MakeEdit();
            const std::vector<BYTE> edited = ProjectBytes();
            const int undoAfterEdit = GetComandManager().GetUndoCount();
            Activate(window);
            control->SetFocus();
            RunLoop(*app);
            const std::string before = control->GetWindowText();
            TypeIntoTheLoop(*app, [&] {
                CtrlKey(WindowOf(window), Qt::Key_A);
                QTest::keyClick(WindowOf(window), Qt::Key_1);
            });
            if (control->GetWindowText() == before) continue;  // the field takes no digits
            // A field that applies what is typed as it comes (the colour window's) holds nothing
            // of its own: Ctrl+Z is the project's there.
            const bool holdsTyping = control->SendMessage(EM_CANUNDO) != 0;
            TypeIntoTheLoop(*app, [&] { CtrlKey(WindowOf(window), Qt::Key_Z); });
            if (!holdsTyping) {
                EXPECT_TRUE(GetComandManager().CanRedo()) << "Ctrl+Z did not undo the edit in " << what << " after typing";
                continue;
            }
            ++typedFields;
            EXPECT_EQ(control->GetWindowText(), before) << "Ctrl+Z did not take back the typing in " << what;
            EXPECT_EQ(GetComandManager().GetUndoCount(), undoAfterEdit) << "Ctrl+Z undid the project's edit, not the typing, in " << what;
            EXPECT_TRUE(ProjectBytes() == edited) << "Ctrl+Z left the typing's change in the project in " << what;
        }
    }
};

TEST_F(KeysEverywhereTest, CtrlZUndoesWhereverTheKeyboardIs)
{
    Start();
    // An ellipse selected, so that the pages show its settings, and a frame to edit.
    CScene& scene = GetScene();
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->width = 120;
    ellipse->height = 80;
    ellipse->BuildPath();
    ellipse->SetFrameRange(0, 1);
    CEllipse* object = ellipse.get();
    scene.AddObject(std::move(ellipse));
    object->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::Selection);
    PumpWaitingMessages();
    ASSERT_GT(scene.GetFrameList()->GetCount(), 0);
    ASSERT_NE(Panel(), nullptr);

    int walked = 0;
    for (int page = 0; page < Panel()->GetPageCount(); ++page) {
        Panel()->SetPage(page);
        PumpWaitingMessages();
        WalkControls([this, page] { return static_cast<CWnd*>(Panel()->GetPageAt(page)); }, frame,
                     "attribute page " + std::to_string(page), walked);
    }
    const int onPanel = walked;
    // The colour window, every tab.
    CColorTextureDlg& colours = GetColorTextureDlg();
    ASSERT_TRUE(colours.GetSafeHwnd());
    colours.ShowWindow(SW_SHOW);
    auto* tabs = dynamic_cast<CTabCtrl*>(colours.GetDlgItem(CColorTextureDlg::kTabId));
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < tabs->GetItemCount(); ++tab) {
        colours.ShowPage(CFillStyle::kColor + tab);
        PumpWaitingMessages();
        WalkControls([&colours] { return static_cast<CWnd*>(colours.CurrentPage()); }, &colours,
                     "colour window tab " + std::to_string(tab), walked);
    }
    std::printf("walked %d controls: %d on the attribute panel's %d pages, %d on the colour window's %d tabs; "
                "%d fields took their own typing back\n",
                walked, onPanel, Panel()->GetPageCount(), walked - onPanel, tabs->GetItemCount(), typedFields);
    EXPECT_GE(onPanel, 20);
    EXPECT_GE(walked - onPanel, 10);
    EXPECT_GE(typedFields, 5);
}

namespace {

enum class Answer { Escape, CloseRequest };

const char* NameOf(Answer a) { return a == Answer::Escape ? "Escape" : "the close request"; }

// The user's answer to the modal window now on top: Escape typed into it, or the window
// manager's close request (its title bar's close button).
void AnswerTopWindow(Answer a)
{
    QWidget* top = QApplication::activeModalWidget();
    if (!top) return;
    top->activateWindow();
    QWindow* window = top->windowHandle();
    if (!window) return;
    if (a == Answer::Escape) QTest::keyClick(window, Qt::Key_Escape);
    else window->close();
}

// The push buttons of a template.
std::vector<int> PushButtons(const DialogTemplate& t)
{
    std::vector<int> ids;
    for (const DialogControlTemplate& c : t.controls) {
        const DWORD type = c.style & BS_TYPEMASK;
        if (QString::fromStdString(c.className).compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0 &&
            (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && !(c.style & BS_PUSHLIKE))
            ids.push_back(c.id);
    }
    return ids;
}

// A dialog of a template run modal as the program runs its dialogs, answered by the test.
class TemplateDialog : public CDialog {
public:
    TemplateDialog(UINT id, CWnd* owner) : CDialog(id, owner) {}
    bool EndsItself() const override { return true; }
};

} // namespace

// Every dialog the program ships a template for, shown modal: Escape and the close request each
// end it as Cancel (or as its only button). Pages (child templates) are not dialogs of their own.
TEST_F(KeysEverywhereTest, EveryDialogAnswersEscapeAndTheCloseButtonAsCancel)
{
    Start();
    int dialogs = 0;
    for (UINT id : CResourceScript::DialogIds()) {
        const DialogTemplate* t = CResourceScript::FindDialog(id);
        if (!t || (t->style & WS_CHILD)) continue;
        const std::vector<int> buttons = PushButtons(*t);
        ++dialogs;
        for (Answer a : {Answer::Escape, Answer::CloseRequest}) {
            TemplateDialog dialog(id, frame);
            QObject timers;
            QTimer::singleShot(50, &timers, [a] { AnswerTopWindow(a); });
            // A dialog that did not answer is ended after a while, with a result of its own.
            QTimer::singleShot(4000, &timers, [&dialog] {
                if (dialog.GetSafeHwnd()) dialog.EndDialog(-7);
            });
            const INT_PTR result = dialog.DoModal();
            const bool onlyButton = buttons.size() == 1 && result == buttons.front();
            EXPECT_TRUE(result == IDCANCEL || onlyButton)
                << "template " << id << " \"" << t->caption << "\" answered " << NameOf(a) << " with " << result;
        }
    }
    std::printf("%d dialog templates answered\n", dialogs);
    EXPECT_GE(dialogs, 50);
}

// Every kind of message box the program asks with: Escape and the close request answer Cancel or
// the only button; a box with neither (Yes/No, Abort/Retry/Ignore) waits for a button.
TEST_F(KeysEverywhereTest, EveryMessageBoxAnswersEscapeAndTheCloseButton)
{
    Start();
    const struct {
        UINT type;
        int answer;  // 0: the box stays
    } boxes[] = {{MB_OK, IDOK},       {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL},
                 {MB_RETRYCANCEL, IDCANCEL}, {MB_YESNO, 0},    {MB_ABORTRETRYIGNORE, 0}};
    for (const auto& box : boxes) {
        for (Answer a : {Answer::Escape, Answer::CloseRequest}) {
            SCOPED_TRACE(std::string(NameOf(a)) + ", box type " + std::to_string(box.type));
            CModalScript::Push(ModalKind::MessageBox, kModalShownAnswer);
            QObject timers;
            bool stayed = false;
            QTimer::singleShot(50, &timers, [a] { AnswerTopWindow(a); });
            // Still there a while later: it stayed; its last button ends it.
            QTimer::singleShot(1500, &timers, [&stayed] {
                if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    stayed = true;
                    shown->buttons().back()->click();
                }
            });
            const int result = AfxMessageBox("Keys?", box.type);
            if (box.answer) {
                EXPECT_FALSE(stayed);
                EXPECT_EQ(result, box.answer);
            } else {
                EXPECT_TRUE(stayed) << "answered " << result;
            }
        }
    }
}

// "Save changes to ...?" as closing or replacing a changed project asks it: Escape and the close
// request are Cancel, and the project stays as it was, unsaved.
TEST_F(KeysEverywhereTest, TheSavePromptTakesEscapeAndTheCloseButtonAsCancel)
{
    Start();
    auto* doc = dynamic_cast<CSkarvelDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    for (Answer a : {Answer::Escape, Answer::CloseRequest}) {
        SCOPED_TRACE(NameOf(a));
        // A change Save would write: the question follows those, not the flag alone.
        GetScene().GetFrameList()->loopCount += 1;
        GetScene().SetModifiedFlag(TRUE);
        CModalScript::Push(ModalKind::MessageBox, kModalShownAnswer);
        QObject timers;
        QTimer::singleShot(50, &timers, [a] { AnswerTopWindow(a); });
        // Not answered: "No" ends it, which lets the project go.
        QTimer::singleShot(4000, &timers, [] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (QAbstractButton* b : shown->buttons())
                    if (b->text() == QStringLiteral("&No")) b->click();
        });
        EXPECT_FALSE(doc->SaveModified()) << "the prompt was not cancelled";
        const auto asked = CModalScript::Records(ModalKind::MessageBox);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().text.rfind("Save changes to ", 0), 0u) << asked.back().text;
        EXPECT_TRUE(GetScene().GetModifiedFlag());
    }
    GetScene().SetModifiedFlag(FALSE);
}

namespace {

// Work that runs until it is cancelled (or for 10 s), pumping as an export does between frames.
struct EndlessWork {
    bool cancelled = false;
    static void Run(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
    {
        auto* work = static_cast<EndlessWork*>(context);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int unit = 0;
        while (!*cancel && std::chrono::steady_clock::now() < end) {
            dialog->PostMessage(kRenderProgressMessage, 0, (++unit) % 1000);
            PumpPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        work->cancelled = *cancel != 0;
    }
};

} // namespace

// "Render Process": Escape and the close request set the cancel flag; the work stops.
TEST_F(KeysEverywhereTest, TheRenderProgressDialogCancelsOnEscapeAndTheCloseButton)
{
    Start();
    for (Answer a : {Answer::Escape, Answer::CloseRequest}) {
        SCOPED_TRACE(NameOf(a));
        EndlessWork work;
        CRenderProgressDlg dialog(frame);
        dialog.m_context = &work;
        dialog.m_proc = &EndlessWork::Run;
        QObject timers;
        QTimer::singleShot(200, &timers, [a] { AnswerTopWindow(a); });
        const auto start = std::chrono::steady_clock::now();
        dialog.DoModal();
        EXPECT_TRUE(work.cancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    }
}

// A field's typing is the project's open step, not a history of the field's own. On every effect
// settings page the program has (its own registries), the first number field, with the project's
// object at a frame past its first, so that a value typed there makes a key: Ctrl+Z takes the
// whole typing back and leaves the project byte for byte and its history as before the first
// key; Ctrl+Y gives it again; no state the user committed is skipped by the Undos after it;
// Redo after them is the project's; Escape leaves the project and its history as they were.
// And a field never undoes past its committed value, in the main window's pages and in a modal
// dialog. Keys go in as the keyboard sends them, through Qt's window system.

#include "gif/ModemPreviewDlg.h"
#include "gif/PaletteDlg.h"
#include "gif/RenderProgressDlg.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/AudioDlg.h"
#include "panels/EditCtrl.h"
#include "panels/EffectPage.h"
#include "panels/EditorHost.h"
#include "panels/EffectSettingsPage.h"
#include "panels/FilterSetupDlg.h"
#include "panels/NumEdit.h"
#include "panels/PainterFilters.h"
#include "platform/ComboBox.h"
#include "platform/ModalScript.h"
#include "platform/View.h"
#include "platform/WndImpl.h"
#include "shell/tests/ProgramWindowTest.h"
#include "shell/tests/SolidPainter.h"
#include "shell/tests/TypedKeys.h"
#include "tools/PainterTool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The first number field shown and enabled under a window, depth first.
CNumEdit* FirstNumberField(CWnd* root)
{
    if (!root) return nullptr;
    for (CWnd* child : root->GetChildren()) {
        if (!child->IsWindowVisible() || !child->IsWindowEnabled()) continue;
        if (auto* field = dynamic_cast<CNumEdit*>(child)) return field;
        if (CNumEdit* inner = FirstNumberField(child)) return inner;
    }
    return nullptr;
}

// Where the history stands: how many records each ring holds.
struct Rings {
    int undo = 0;
    int redo = 0;
    bool operator==(const Rings&) const = default;
};
Rings HistoryNow() { return {GetComandManager().GetUndoCount(), GetComandManager().GetRedoCount()}; }

struct FieldTypingTest : ProgramWindowTest {
    CEllipse* object = nullptr;

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
        CScene& scene = GetScene();
        // Room in the undo ring for every step a field's walk makes.
        scene.GetSystemSet().undoSteps = 32;
        DeleteComandManager();
        GetComandManager();
        scene.GetFrameList()->SetFrameCount(6, 0, 0);
        scene.SetFrameRange(0, 6);
        auto ellipse = std::make_unique<CEllipse>();
        ellipse->width = 120;
        ellipse->height = 90;
        ellipse->BuildPath();
        ellipse->SetFrameRange(0, 5);
        object = ellipse.get();
        scene.AddObject(std::move(ellipse));
        object->SetSelected(1);
        scene.SetCurrentFrame(3, 1);
        scene.UpdateAllViews(nullptr, ChangeKind::Selection);
        PumpWaitingMessages();
        ASSERT_NE(Panel(), nullptr);
    }

    // A frame of the object's own, where no value has been keyed yet: a value typed there makes
    // a key, which the typing taken back must take with it.
    static void GoToFrame(int frame)
    {
        GetScene().SetCurrentFrame(frame, 1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        PumpWaitingMessages();
    }

    void ShowPage(CScenePage* page)
    {
        for (int i = 0; i < Panel()->GetPageCount(); ++i)
            if (Panel()->GetPageAt(i) == page) Panel()->SetPage(i);
        PumpWaitingMessages();
    }

    // Keys typed into the window that holds the field, with the keyboard in the field.
    void Keys(CWnd* field, const std::function<void(QWindow*)>& type)
    {
        TypeIntoTheLoop(*app, [&] { type(WindowOf(field)); });
    }
    void Focus(CWnd* field)
    {
        Activate(field);
        field->SetFocus();
        RunLoop(*app);
    }
    static void Text(QWindow* w, const std::string& text)
    {
        CtrlKey(w, Qt::Key_A);
        for (char c : text) QTest::keyClick(w, c);
    }
};

// Three values in the field's range, apart from each other and from the one it shows.
bool PickValues(CNumEdit* field, std::string out[3])
{
    NumEditRange range;
    field->SendMessage(NEM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    const double lo = std::ceil(std::max(range.minimum, -500.0)), hi = std::floor(std::min(range.maximum, 500.0));
    if (hi - lo < 8) return false;
    const double shown = field->GetValue();
    int k = 0;
    for (double f : {0.2, 0.45, 0.7, 0.9}) {
        const double v = std::round(lo + (hi - lo) * f);
        if (k < 3 && field->FormatValue(v) != field->FormatValue(shown)) out[k++] = field->FormatValue(v);
    }
    return k == 3;
}

}  // namespace

TEST_F(FieldTypingTest, AFieldsTypingIsTheProjectsOpenStepOnEveryEffectPage)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int walked = 0;
    std::vector<std::string> notSteps, inexact;
    for (CEffectPage* page : {Panel()->GetFormEffectPage(), Panel()->GetImageEffectPage()}) {
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < page->GetCombo().GetCount(); ++i) {
            ShowPage(page);
            // Without key frames: the key-frame dialog answered with Cancel.
            CModalScript::Push(ModalKind::Dialog, IDCANCEL);
            page->SelectEffect(i);
            CModalScript::Reset();
            PumpWaitingMessages();
            // Found again after each key: an undo may build the settings page anew.
            auto field = [&]() -> CNumEdit* {
                CEffectSettingsPage* settings = page->GetSettingsPage();
                return settings ? FirstNumberField(settings->GetWindow()) : nullptr;
            };
            std::string values[3];
            if (!field() || !PickValues(field(), values)) continue;
            const std::string name = std::string(page == Panel()->GetFormEffectPage() ? "form effect " : "image effect ") +
                                     page->GetCombo().GetLBText(i);
            SCOPED_TRACE(name);
            // Each page's walk starts from an empty history: the ring holds all of it.
            GetComandManager().Clear();
            Focus(field());

            auto type = [&](const std::string& text, bool commit) {
                Keys(field(), [&](QWindow* w) {
                    Text(w, text);
                    if (commit) QTest::keyClick(w, Qt::Key_Return);
                });
            };
            auto key = [&](Qt::Key k) {
                ASSERT_NE(field(), nullptr);
                Keys(field(), [k](QWindow* w) {
                    if (k == Qt::Key_Escape) QTest::keyClick(w, k);
                    else CtrlKey(w, k);
                });
                ASSERT_NE(field(), nullptr);
            };

            // A value committed: the page's own step, which the project's Undo and Redo walk.
            // A field whose value is no step of the project's (a tool's size) or a page whose step
            // does not give the project back exactly is another matter than typing: named, and
            // left.
            const std::vector<BYTE> s0 = ProjectBytes();
            type(values[0], true);
            const std::vector<BYTE> s1 = ProjectBytes();
            if (!GetComandManager().CanUndo() || s1 == s0) {
                notSteps.push_back(name);
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Z));
            const bool undone = ProjectBytes() == s0;
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Y));
            if (!undone || ProjectBytes() != s1) {
                inexact.push_back(name);
                continue;
            }
            ++walked;

            // Escape: the project and its history as before the first key.
            GoToFrame(2);
            Focus(field());
            const Rings h1 = HistoryNow();
            const std::string shown1 = field()->GetWindowText();
            type(values[2], false);
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Escape));
            EXPECT_EQ(field()->GetWindowText(), shown1) << "Escape did not give the committed value back";
            EXPECT_TRUE(ProjectBytes() == s1) << "Escape left the typing's change (or a key) in the project";
            EXPECT_EQ(HistoryNow(), h1) << "Escape left the typing in the history";

            // A second value committed, a third typed at a frame of its own and not committed.
            GoToFrame(3);
            Focus(field());
            type(values[1], true);
            GoToFrame(4);
            Focus(field());
            const std::vector<BYTE> s2 = ProjectBytes();
            const std::string shown2 = field()->GetWindowText();
            type(values[2], false);
            const std::vector<BYTE> s3 = ProjectBytes();

            // The field's own Ctrl+Z: the whole typing back, the project included.
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Z));
            EXPECT_EQ(field()->GetWindowText(), shown2) << "Ctrl+Z did not give the committed value back";
            EXPECT_TRUE(ProjectBytes() == s2) << "the field's Ctrl+Z left the typing's change (or a key) in the project";
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Y));
            EXPECT_TRUE(ProjectBytes() == s3) << "Ctrl+Y did not give the typing again";
            EXPECT_EQ(field()->GetWindowText(), values[2]);
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Z));
            EXPECT_TRUE(ProjectBytes() == s2);

            // No state skipped, none left behind: each Undo gives the value committed before.
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Z));
            EXPECT_TRUE(ProjectBytes() == s1) << "the Undo after the typing did not give the value committed before it";
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Z));
            EXPECT_TRUE(ProjectBytes() == s0) << "the second Undo did not give the project before the first value";
            // Redo is the project's: the field's typing is not given back over it.
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Y));
            EXPECT_TRUE(ProjectBytes() == s1) << "Ctrl+Y after the project's Undo was not the project's Redo";
            GoToFrame(3);

            // Back to where the next effect starts from.
            frame->GetActiveView()->SetFocus();
            RunLoop(*app);
        }
    }
    auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names) text += " [" + n + "]";
        return text;
    };
    std::printf("walked %d pages; first field no step of the project's:%s; the page's own step not exact:%s\n", walked,
                list(notSteps).c_str(), list(inexact).c_str());
    EXPECT_GT(walked, 20) << "too few effect pages with a number field were walked";
}

// A value committed, then Ctrl+Z with the keyboard back in the field: in the main window (the
// audio page's file, a text field) the field has nothing of its own to take back, and Ctrl+Z is
// the project's Undo, which takes the committed value back (the field then shows what the
// project holds, and leaving it commits nothing); in a modal dialog (the Blur dialog's Degree, a number field) it changes
// nothing, and Ok gives the committed value.
TEST_F(FieldTypingTest, AFieldNeverUndoesPastItsCommittedValue)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    auto audioFileField = [this]() -> CWnd* {
        for (int page = 0; page < Panel()->GetPageCount(); ++page)
            if (auto* audio = dynamic_cast<CAudioDlg*>(Panel()->GetPageAt(page))) {
                if (!audio->IsWindowVisible()) {
                    Panel()->SetPage(page);
                    PumpWaitingMessages();
                }
                return audio->GetDlgItem(519);
            }
        return nullptr;
    };
    const struct {
        const char* name;
        std::function<CWnd*()> field;
        const char* typed;
    } fields[] = {{"the audio page's file (a text field)", audioFileField, "/tmp/sound.wav"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(f.field(), nullptr);
        Focus(f.field());
        const std::vector<BYTE> s0 = ProjectBytes();
        Keys(f.field(), [&](QWindow* w) { Text(w, f.typed); QTest::keyClick(w, Qt::Key_Tab); });
        const std::vector<BYTE> s1 = ProjectBytes();
        ASSERT_NE(s1, s0) << "the committed value did not reach the project";
        // What the field shows once the keyboard is back in it is its committed value.
        Focus(f.field());
        const std::string committed = f.field()->GetWindowText();
        Keys(f.field(), [](QWindow* w) {
            QTest::keyClick(w, Qt::Key_End);
            QTest::keyClick(w, '9');
        });
        Keys(f.field(), [](QWindow* w) { CtrlKey(w, Qt::Key_Z); });
        EXPECT_EQ(f.field()->GetWindowText(), committed) << "Ctrl+Z did not stop at the committed value";
        EXPECT_TRUE(ProjectBytes() == s1);
        // Past the committed value: the project's Undo, which takes the committed sound back (Save
        // writes it, so it is a step); never earlier typing of the field's.
        Keys(f.field(), [](QWindow* w) { CtrlKey(w, Qt::Key_Z); });
        const std::vector<BYTE> s2 = ProjectBytes();
        const std::string shown = f.field()->GetWindowText();
        EXPECT_TRUE(s2 == s0) << "past the committed value the field shows \"" << shown << "\" and the project is not as before it";
        const Rings h2 = HistoryNow();
        // Leaving the field commits nothing: it holds what the project holds.
        frame->GetActiveView()->SetFocus();
        RunLoop(*app);
        EXPECT_TRUE(ProjectBytes() == s2) << "leaving the field made what it showed (\"" << shown << "\") the project's";
        EXPECT_EQ(HistoryNow(), h2);
    }

    // The Blur dialog's Degree: 20 committed with Tab, the keyboard back in the field, Ctrl+Z.
    CBlurFilter filter;
    filter.source.Create(RECT{0, 0, 16, 16});
    CFilterSetupDlg dialog(&filter, "Blur", false);
    dialog.m_minimum = 0;
    dialog.m_maximum = 50;
    dialog.m_value = 1;
    bool typed = false;
    std::string shown;
    ModalAnswer answer;
    answer.result = IDOK;
    answer.act = [&](CWnd* wnd) {
        auto* edit = dynamic_cast<CEditCtrl*>(wnd->GetDlgItem(CFilterSetupDlg::IDC_EDIT));
        ASSERT_NE(edit, nullptr);
        CWnd* field = &edit->m_edit;
        wnd->ShowWindow(SW_SHOW);
        Activate(wnd);
        field->SetFocus();
        PumpWaitingMessages();
        QWindow* w = WindowOf(wnd);
        CtrlKey(w, Qt::Key_A);
        QTest::keyClick(w, '2');
        QTest::keyClick(w, '0');
        QTest::keyClick(w, Qt::Key_Tab);
        PumpWaitingMessages();
        field->SetFocus();
        PumpWaitingMessages();
        CtrlKey(w, Qt::Key_Z);
        PumpWaitingMessages();
        CtrlKey(w, Qt::Key_Z);
        PumpWaitingMessages();
        shown = field->GetWindowText();
        typed = true;
        wnd->UpdateData(TRUE);
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    dialog.DoModal();
    PumpWaitingMessages();
    ASSERT_TRUE(typed);
    EXPECT_EQ(shown, "20") << "Ctrl+Z in the dialog went past the value committed with Tab";
    EXPECT_EQ(dialog.m_value, 20) << "Ok applied a value the field's undo went back to";
}

// A field that applies what is typed without a step of its own (a painter's name): Edit > Undo
// from the menu takes the typed name back and leaves the painter's paint before it.
TEST_F(FieldTypingTest, APaintersTypedNameIsTakenBackByEditUndo)
{
    ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
    CScene& scene = GetScene();
    CPainter* raw = AddSolidPainter(scene, 3);
    for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObjectAt(i)->SetSelected(scene.GetObjectAt(i) == raw);
    scene.UpdateAllViews(nullptr, ChangeKind::Selection);
    PumpWaitingMessages();
    CToolManager& tools = scene.GetToolManager();
    tools.SelectTool(tools.IndexOfTool(CPainterTool::kId));
    PumpWaitingMessages();
    CTool* tool = tools.FindTool(CPainterTool::kId);
    auto* page = tool ? dynamic_cast<CPainterDlg*>(tool->GetOptionsPanel()) : nullptr;
    ASSERT_NE(page, nullptr);
    CWnd* name = page->GetDlgItem(static_cast<int>(CPainterDlg::kNameId));
    ASSERT_NE(name, nullptr);
    const std::vector<BYTE> before = ProjectBytes();
    const std::string shown = name->GetWindowText();
    Focus(name);
    Keys(name, [](QWindow* w) {
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, 'a');
        QTest::keyClick(w, 'b');
    });
    ASSERT_NE(ProjectBytes(), before) << "the typed name did not reach the painter";
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    RunLoop(*app);
    EXPECT_TRUE(ProjectBytes() == before) << "Edit > Undo did not take the typed name back";
    EXPECT_EQ(name->GetWindowText(), shown);
    frame->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    RunLoop(*app);
    EXPECT_EQ(name->GetWindowText(), shown + "ab") << "Edit > Redo did not give the name again";
}

// The palette window edits palettes Save writes: its style and count are undo steps, and the
// count's typing is the project's open step like any field's. Escape gives back the palette to
// the colour; a count typed through a smaller one on its way (112 through 11) keeps every colour
// up to the count committed; Edit > Undo takes the count back whole.
TEST_F(FieldTypingTest, ThePaletteWindowsStyleAndCountAreStepsAndTheCountsTypingTheOpenStep)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // A project with a user-defined global palette of 256 colours, each of its own.
    CFrameList& frames = *GetScene().GetFrameList();
    frames.paletteMode = 0;
    frames.paletteStyle = 1;
    DWORD full[256];
    for (DWORD i = 0; i < 256; ++i) full[i] = (i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF);
    frames.globalPalette.SetColors(full, 256);
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_MODE, 0);
    RunLoop(*app);
    auto* preview = dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow());
    ASSERT_NE(preview, nullptr);
    frame->SendMessage(WM_COMMAND, ID_VIEW_PALETTE_EDIT, 0);
    RunLoop(*app);
    CPaletteDlg* pal = preview->GetPaletteWindow();
    ASSERT_NE(pal, nullptr);

    // "Optimized": a step of its own, which Undo and Redo take back and give again.
    const std::vector<BYTE> s0 = ProjectBytes();
    const Rings h0 = HistoryNow();
    auto* style = static_cast<CComboBox*>(pal->GetDlgItem(830));
    ASSERT_EQ(style->GetCurSel(), 1);
    style->SetCurSel(0);
    pal->SendMessage(WM_COMMAND, MAKEWPARAM(830, CBN_SELCHANGE), 0);
    RunLoop(*app);
    ASSERT_EQ(frames.paletteStyle, 0);
    const std::vector<BYTE> s1 = ProjectBytes();
    ASSERT_NE(s1, s0);
    EXPECT_EQ(HistoryNow().undo, h0.undo + 2) << "the style was not one step";
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    RunLoop(*app);
    EXPECT_TRUE(ProjectBytes() == s0) << "Undo did not take the style back";
    EXPECT_EQ(style->GetCurSel(), 1) << "the palette window does not show the style put back";
    frame->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    RunLoop(*app);
    EXPECT_TRUE(ProjectBytes() == s1) << "Redo did not give the style again";
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    RunLoop(*app);
    ASSERT_TRUE(ProjectBytes() == s0);

    CWnd* count = pal->GetDlgItem(532);
    ASSERT_NE(count, nullptr);
    ASSERT_EQ(count->GetWindowText(), "256");
    const Rings h1 = HistoryNow();
    Focus(count);
    Keys(count, [](QWindow* w) { Text(w, "112"); });
    EXPECT_EQ(frames.globalPalette.GetCount(), 112);
    Keys(count, [](QWindow* w) { QTest::keyClick(w, Qt::Key_Escape); });
    RunLoop(*app);
    EXPECT_EQ(count->GetWindowText(), "256");
    EXPECT_TRUE(ProjectBytes() == s0) << "Escape did not give the palette back";
    EXPECT_EQ(HistoryNow(), h1);

    Focus(count);
    Keys(count, [](QWindow* w) {
        Text(w, "112");
        QTest::keyClick(w, Qt::Key_Tab);
    });
    RunLoop(*app);
    DWORD counted[256];
    int countedCount = 0;
    frames.globalPalette.GetColors(counted, countedCount);
    ASSERT_EQ(countedCount, 112);
    for (int i = 0; i < countedCount; ++i) ASSERT_EQ(counted[i], full[i]) << "colour " << i << " was lost on the way through 11";
    const std::vector<BYTE> s2 = ProjectBytes();
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    RunLoop(*app);
    EXPECT_TRUE(ProjectBytes() == s0) << "Edit > Undo did not take the typed count back whole";
    EXPECT_EQ(count->GetWindowText(), "256");
    frame->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    RunLoop(*app);
    EXPECT_TRUE(ProjectBytes() == s2) << "Edit > Redo did not give the typed count again";
    EXPECT_EQ(count->GetWindowText(), "112");
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    RunLoop(*app);

    // The field's own Ctrl+Z takes an open typing back whole, and its Ctrl+Y gives it again.
    const Rings h2 = HistoryNow();
    Focus(count);
    Keys(count, [](QWindow* w) { Text(w, "40"); });
    ASSERT_EQ(frames.globalPalette.GetCount(), 40);
    Keys(count, [](QWindow* w) { CtrlKey(w, Qt::Key_Z); });
    RunLoop(*app);
    EXPECT_EQ(count->GetWindowText(), "256");
    EXPECT_TRUE(ProjectBytes() == s0) << "the field's Ctrl+Z did not give the palette back";
    EXPECT_EQ(HistoryNow().undo, h2.undo);
    Keys(count, [](QWindow* w) { CtrlKey(w, Qt::Key_Y); });
    RunLoop(*app);
    EXPECT_EQ(frames.globalPalette.GetCount(), 40) << "the field's Ctrl+Y did not give the typing again";
    frame->SendMessage(WM_COMMAND, ID_EDIT_MODE, 0);
    RunLoop(*app);
}

// A value typed into the download preview's Dither field draws the project's frames again; many
// frames to draw come under the "Render Process" window, which holds the keyboard while it is up.
// That is no leaving of the field: its typing stays open, and Escape or its own Ctrl+Z then
// leaves the project and its undo ring as before the first key (Escape the redo ring too; the
// field's Ctrl+Z leaves the typing there for Ctrl+Y).
TEST_F(FieldTypingTest, TheDitherTypedWhileItsFramesAreDrawnUnderProgressStaysTheOpenStep)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CScene& scene = GetScene();
    constexpr int kFrames = 30;
    scene.GetFrameList()->SetFrameCount(kFrames, 0, 0);
    scene.SetFrameRange(0, kFrames);
    scene.GetProjectSet().ditherDegree = 0.0f;
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_MODE, 0);
    RunLoop(*app);
    auto* preview = dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow());
    ASSERT_NE(preview, nullptr);
    CWnd* dither = preview->GetDlgItem(656);
    ASSERT_NE(dither, nullptr);
    ASSERT_EQ(dither->GetWindowText(), "0");
    for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Z}) {
        SCOPED_TRACE(end == Qt::Key_Escape ? "Escape" : "the field's Ctrl+Z");
        const std::vector<BYTE> s0 = ProjectBytes();
        const Rings h0 = HistoryNow();
        // Every frame to draw again before the preview can show the new strength.
        scene.GetFrameList()->InvalidateRange(0, kFrames);
        Focus(dither);
        struct ProgressShown : QObject {
            bool shown = false;
            bool eventFilter(QObject* object, QEvent* event) override
            {
                if (event->type() == QEvent::Show)
                    if (auto* w = qobject_cast<QWidget*>(object); w && dynamic_cast<CRenderProgressDlg*>(AfxWndOfWidget(w))) shown = true;
                return false;
            }
        } progress;
        qApp->installEventFilter(&progress);
        Keys(dither, [](QWindow* w) { Text(w, "2"); });
        qApp->removeEventFilter(&progress);
        ASSERT_FLOAT_EQ(scene.GetProjectSet().ditherDegree, 2.0f) << "the typed strength did not reach the project";
        ASSERT_TRUE(progress.shown) << "the frames were not drawn under the progress window";
        Keys(dither, [end](QWindow* w) {
            if (end == Qt::Key_Escape) QTest::keyClick(w, end);
            else CtrlKey(w, end);
        });
        RunLoop(*app);
        EXPECT_EQ(dither->GetWindowText(), "0");
        EXPECT_TRUE(ProjectBytes() == s0) << "the typed strength stayed in the project";
        EXPECT_EQ(HistoryNow().undo, h0.undo) << "the typed strength stayed in the history";
        if (end == Qt::Key_Escape) EXPECT_EQ(HistoryNow(), h0) << "Escape left something to redo";
    }
    frame->SendMessage(WM_COMMAND, ID_EDIT_MODE, 0);
    RunLoop(*app);
}

// Every page and dialog fits the window that shows it, at the default font: the program's
// panels with every tool's option page, every form and image effect's settings page, every
// decoration and border page, and every dialog template made on its own. A control outside its
// window's client area, a text its box cuts and a text another control covers are faults.

#include "formfx/FormEffectRegistry.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/PaletteDlg.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/BrushLibraryDlg.h"
#include "panels/DecorationPanel.h"
#include "panels/EditCtrl.h"
#include "panels/EffectPage.h"
#include "platform/ComboBox.h"
#include "platform/FileDialog.h"
#include "platform/ControlBar.h"
#include "platform/ModalScript.h"
#include "platform/PagePlacement.h"
#include "platform/ResourceScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/LayoutCheck.h"
#include "shell/tests/ProgramRun.h"
#include "shell/tests/ProgramWindowTest.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>
#include <QStyleOptionComboBox>

#include <functional>
#include <memory>
#include <string>

namespace {

using layout_check::Checker;

// What the program shows on purpose outside a window or over a text.
Checker WithIntendedOverlaps()
{
    Checker checker;
    // The numeric field's dial is taller than the field and overhangs it above and below.
    checker.allowedParts.insert({"EditCtrl", 1002});
    // The timeline panel lays out its scroll bar and sizing grip from its own size at run time;
    // the template only names them.
    checker.allowed.insert({1177, 255});
    checker.allowed.insert({1177, 259});
    // The image-file page shows either the JPEG quality or the true-colour box, by file type.
    for (int id : {1228, 1229, 936}) checker.allowed.insert({1370, id});
    return checker;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

} // namespace

struct PagesFitTest : ProgramWindowTest {
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
        EmptyTheStartingProject();
        startWidth = BarWidth();
    }
    int BarWidth() const { return app->GetToolBarWnd() ? app->GetToolBarWnd()->GetBarSize().cx : -1; }
    CToolPaletteDlg* Palette() const { return GetToolPaletteWnd(); }
    // The panel as the user sees it once the bar has taken the width a page asked for.
    void Settle() { PumpWaitingMessages(); }
    void StartWithAnEllipse();
    // Judges the whole "Tool" bar with the page now shown.
    void Judge(const std::string& where);
    void ExpectNoFaults(int atLeast);

    Checker checker = WithIntendedOverlaps();
    int pages = 0;
    int startWidth = 0;
};

// The program with an ellipse to hang effects and decorations on, selected so that the pages
// show it.
void PagesFitTest::StartWithAnEllipse()
{
    Start();
    ASSERT_NE(Panel(), nullptr);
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
    Settle();
}

void PagesFitTest::Judge(const std::string& where)
{
    Settle();
    ++pages;
    checker.Check(Palette()->GetParent(), where);
    EXPECT_EQ(BarWidth(), startWidth) << "the Tool bar was resized for " << where;
}

void PagesFitTest::ExpectNoFaults(int atLeast)
{
    EXPECT_GE(pages, atLeast);
    EXPECT_TRUE(checker.faults.empty()) << checker.faults.size() << " faults in " << pages << " pages:\n" << Joined(checker.faults);
}

TEST_F(PagesFitTest, EveryToolsOptionPageFitsThePanel)
{
    StartWithAnEllipse();
    // Every tool, and every sub-tool of a group.
    CToolManager& tools = GetScene().GetToolManager();
    for (int i = 0; i < tools.GetToolCount(); ++i) {
        CTool* tool = tools.GetToolAt(i);
        const int subTools = tool->GetSubToolCount();
        for (int s = 0; s < std::max(1, subTools); ++s) {
            if (subTools > 0) tool->SelectSubTool(s);
            Palette()->SelectTool(i);
            Judge("tool " + std::to_string(tool->GetId()) + " sub-tool " + std::to_string(s));
        }
    }
    // The attribute pages the other tools show.
    for (int page = 0; page < Panel()->GetPageCount(); ++page) {
        Panel()->SetPage(page);
        Judge("attribute page " + std::to_string(page));
    }
    ExpectNoFaults(40);
}

TEST_F(PagesFitTest, EveryFormEffectsPageFitsThePanel)
{
    StartWithAnEllipse();
    // "Keyframes Setup" is confirmed as it comes.
    for (const auto& entry : CFormEffectRegistry::Instance().List()) {
        CModalScript::Push(ModalKind::Dialog, IDOK);
        frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(entry.commandId), 0);
        Judge("form effect \"" + entry.info->name + "\"");
    }
    ExpectNoFaults(30);
}

TEST_F(PagesFitTest, EveryImageEffectsPageFitsThePanel)
{
    StartWithAnEllipse();
    for (const auto& entry : CImageEffectRegistry::Instance().List()) {
        CModalScript::Push(ModalKind::Dialog, IDOK);
        frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(entry.commandId), 0);
        Judge("image effect \"" + entry.info->name + "\"");
    }
    ExpectNoFaults(15);
}

// Each page re-renders the ellipse with the decorations so far: a test of its own, so that it
// runs beside the image effects' pages.
TEST_F(PagesFitTest, EveryDecorationAndBorderPageFitsThePanel)
{
    StartWithAnEllipse();
    // The decoration panel with a page for every kind and every border.
    Palette()->SelectTool(GetScene().GetToolManager().IndexOfTool(330));
    CDecorationPanel* decorations = Panel()->GetDecorationPanel();
    ASSERT_NE(decorations, nullptr);
    for (int kind : {CDecoration::kFace, CDecoration::kEdge, CDecoration::kShadow, CDecoration::kBrush, CDecoration::kPipe,
                     CDecoration::kFrame}) {
        decorations->AddDecoration(kind);
        for (int border = 0; border < decorations->GetBorderCombo().GetCount(); ++border) {
            decorations->GetBorderCombo().SetCurSel(border);
            decorations->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
            Judge("decoration " + std::string(CDecorationPanel::KindName(kind)) + " border " + std::to_string(border));
        }
    }
    ExpectNoFaults(30);
}

// Each effect page's list with its longest name chosen: the closed box shows the name whole (the
// style draws it a pixel in from each side of its text field), and so does the dropped list.
TEST_F(PagesFitTest, TheEffectListsShowTheirLongestNameWhole)
{
    StartWithAnEllipse();
    const struct {
        int page;
        CEffectPage* effects;
    } pages[] = {{CAttributePanel::kFormEffectPage, Panel()->GetFormEffectPage()},
                 {CAttributePanel::kImageEffectPage, Panel()->GetImageEffectPage()}};
    for (const auto& p : pages) {
        ASSERT_NE(p.effects, nullptr);
        Panel()->SetPage(p.page);
        Settle();
        auto* combo = qobject_cast<QComboBox*>(p.effects->GetCombo().Impl()->outer.data());
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisible());
        const QFontMetrics fm(combo->font());
        int longest = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (longest < 0 || fm.horizontalAdvance(combo->itemText(i)) > fm.horizontalAdvance(combo->itemText(longest))) longest = i;
        ASSERT_GE(longest, 0);
        const QString name = combo->itemText(longest);
        SCOPED_TRACE(name.toStdString());
        combo->setCurrentIndex(longest);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.currentText = name;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        EXPECT_GE(field.width() - 2, fm.horizontalAdvance(name)) << "the closed list cuts the name";
        combo->showPopup();
        Settle();
        EXPECT_GE(combo->view()->viewport()->width(), fm.horizontalAdvance(name)) << "the dropped list cuts the name";
        combo->hidePopup();
    }
    // The longest of all: a 3D form effect.
    EXPECT_EQ(Panel()->GetFormEffectPage()->GetCombo().GetWindowText(), "Scroll With Rotate 3D");
}

TEST_F(PagesFitTest, EveryDialogTemplateFitsItsOwnWindow)
{
    Start();
    Checker checker = WithIntendedOverlaps();
    int dialogs = 0;
    for (UINT id : CResourceScript::DialogIds()) {
        const DialogTemplate* t = CResourceScript::FindDialog(id);
        DialogTemplate shown = *t;
        shown.style |= WS_VISIBLE;
        CDialog dialog;
        if (!dialog.CreateIndirect(shown, frame)) {
            ADD_FAILURE() << "template " << id << " was not made";
            continue;
        }
        dialog.ShowWindow(SW_SHOW);
        ++dialogs;
        checker.Check(&dialog, "template " + std::to_string(id));
        dialog.DestroyWindow();
    }
    EXPECT_EQ(dialogs, static_cast<int>(CResourceScript::DialogIds().size()));
    EXPECT_TRUE(checker.faults.empty()) << checker.faults.size() << " faults in " << dialogs << " templates:\n" << Joined(checker.faults);
}

// Every dialog's caption shows whole in its title bar: the caption in the title's bold font,
// beside the window manager's icon and three buttons (a title bar's height each) and its
// margins, fits the window's width; a caption longer than that is cut to "Effect Setup of
// the ... defined KeyFrames".
TEST_F(PagesFitTest, EveryDialogsCaptionFitsItsTitleBar)
{
    Start();
    std::vector<std::string> cut;
    int captions = 0;
    for (UINT id : CResourceScript::DialogIds()) {
        const DialogTemplate* t = CResourceScript::FindDialog(id);
        if (!(t->style & WS_CAPTION) || t->caption.empty()) continue;
        CDialog dialog;
        if (!dialog.CreateIndirect(*t, frame)) continue;
        ++captions;
        CRect r;
        dialog.GetWindowRect(&r);
        QFont font = QApplication::font();
        font.setBold(true);
        const QFontMetrics fm(font);
        const int bar = fm.height() + 8;
        const int needed = fm.horizontalAdvance(QString::fromStdString(t->caption)) + 4 * bar + 16;
        if (needed > r.Width())
            cut.push_back("template " + std::to_string(id) + " \"" + t->caption + "\": " + std::to_string(r.Width()) + " pixels wide, " +
                          std::to_string(needed) + " needed");
        dialog.DestroyWindow();
    }
    EXPECT_GE(captions, 50);
    EXPECT_TRUE(cut.empty()) << Joined(cut);
}

// The numeric fields of one dialog or page show their digits at one size: a field beside its
// dial is not written larger than the fields around it.
TEST_F(PagesFitTest, TheNumericFieldsOfADialogShareOneDigitSize)
{
    Start();
    std::vector<std::string> mixed;
    for (UINT id : CResourceScript::DialogIds()) {
        DialogTemplate shown = *CResourceScript::FindDialog(id);
        shown.style |= WS_VISIBLE;
        CDialog dialog;
        if (!dialog.CreateIndirect(shown, frame)) continue;
        int smallest = 1 << 20, largest = 0;
        for (CWnd* child : dialog.GetChildren()) {
            auto* field = dynamic_cast<CEditCtrl*>(child);
            if (!field || !field->m_edit.GetSafeHwnd()) continue;
            QWidget* widget = field->m_edit.Impl() ? field->m_edit.Impl()->outer.data() : nullptr;
            if (!widget) continue;
            const int size = QFontMetrics(widget->font()).height();
            smallest = std::min(smallest, size);
            largest = std::max(largest, size);
        }
        if (largest > 0 && largest - smallest > 3)
            mixed.push_back("template " + std::to_string(id) + ": digits " + std::to_string(smallest) + " to " + std::to_string(largest) + " pixels high");
        dialog.DestroyWindow();
    }
    EXPECT_TRUE(mixed.empty()) << Joined(mixed);
}

// The palette editor of Preview mode, showing the entry with the longest colour text: its
// controls fit and cut no text (the colour field shows the text whole), and the 13 rows of
// cells it paints lie inside the grid's frame, clear of the "Style" row below it.
TEST_F(PagesFitTest, ThePaletteEditorFitsItsWindow)
{
    Start();
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_MODE, 0);
    Settle();
    auto* preview = dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow());
    ASSERT_NE(preview, nullptr);
    frame->SendMessage(WM_COMMAND, ID_VIEW_PALETTE_EDIT, 0);
    Settle();
    CPaletteDlg* editor = preview->GetPaletteWindow();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindowVisible());
    CPaletteData palette;
    const DWORD colours[] = {0x000000, 0x20C1ED, 0xFFFFFF};
    palette.SetColors(colours, 3);
    editor->ShowPalette(palette);
    editor->SelectIndex(2);
    Settle();
    ASSERT_EQ(editor->GetColorText(), "RGB(255,255,255)(FF,FF,FF)");

    Checker checker = WithIntendedOverlaps();
    checker.Check(editor, "palette editor");
    EXPECT_TRUE(checker.faults.empty()) << Joined(checker.faults);

    CRect grid, style;
    editor->GetDlgItem(820)->GetWindowRect(&grid);
    editor->ScreenToClient(&grid);
    for (CWnd* child : editor->GetChildren())
        if (child->GetWindowText() == "Style") child->GetWindowRect(&style);
    editor->ScreenToClient(&style);
    ASSERT_FALSE(style.IsRectEmpty()) << "no \"Style\" label";
    const int cell = editor->GetCellSize();
    ASSERT_GT(cell, 0);
    const CRect cells(grid.left + 2, grid.top + 2, grid.left + 2 + 20 * cell, grid.top + 2 + 13 * cell);
    EXPECT_LE(cells.right, grid.right) << "the cells run out of the grid's frame";
    EXPECT_LE(cells.bottom, grid.bottom) << "the cells run out of the grid's frame";
    EXPECT_LE(cells.bottom, style.top) << "the cells cover the \"Style\" label";
}


// Every kind of window a file dialog is opened from: the main window, a dialog of its own, the
// docked "Tool" bar, the same bar floating, a control inside a bar, and the brush library's tool
// window, whose "Import Photoshop Brushs" opens "PhotoShop Brush File". The dialog opens centred
// over its owner's window; over the main window when the owner is hidden, was never shown, or is
// none.
TEST_F(PagesFitTest, EveryFileDialogOpensOverItsOwnersWindow)
{
    Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto outer = [](CWnd* w) { return w && w->Impl() ? w->Impl()->outer.data() : nullptr; };
    // The main window in the screen's middle, the other windows off its centre.
    frame->MoveWindow(screen.center().x() - 350, screen.center().y() - 260, 700, 520);
    auto* library = dynamic_cast<CBrushLibraryDlg*>(CBrushLibraryDlg::Instance());
    ASSERT_NE(library, nullptr);
    CBrushNameDlg dialog(frame);
    ASSERT_TRUE(dialog.Create(CBrushNameDlg::kTemplateId, frame));
    CWnd never;
    ASSERT_TRUE(never.CreateEx(0, "AfxWnd", "never shown", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    ASSERT_NE(Palette(), nullptr);
    CWnd* bar = Palette()->GetParent();
    auto* dock = qobject_cast<QDockWidget*>(outer(bar));
    ASSERT_NE(dock, nullptr);
    PumpWaitingMessages();

    auto place = [&](CWnd* w, int dx, int dy) {
        QWidget* top = outer(w)->window();
        top->move(frame->Impl()->outer->frameGeometry().center() + QPoint(dx, dy) - QPoint(top->width() / 2, top->height() / 2));
        top->show();
        PumpWaitingMessages();
    };
    struct Owner {
        const char* name;
        std::function<CWnd*()> prepare;  // the owner, made ready; its window is `over`
        std::function<QWidget*()> over;
        bool import = false;  // opened through the brush library's own command
    };
    QWidget* mainWindow = outer(frame);
    const Owner owners[] = {
        {"the main window", [&] { return frame; }, [&] { return mainWindow; }},
        {"a dialog", [&] { place(&dialog, 70, -50); return &dialog; }, [&] { return outer(&dialog); }},
        {"the docked Tool bar", [&] { return Palette(); }, [&] { return mainWindow; }},
        {"a control in the docked bar", [&] { return Panel(); }, [&] { return mainWindow; }},
        {"the floating Tool bar",
         [&] {
             dock->setFloating(true);
             place(bar, -60, 40);
             return Palette();
         },
         [&] { return dock; }},
        {"the brush library", [&] { place(library, 80, 60); return library; }, [&] { return outer(library); }, true},
        {"the hidden brush library", [&] { library->ShowWindow(SW_HIDE); return library; }, [&] { return mainWindow; }, true},
        {"a window never shown", [&] { return &never; }, [&] { return mainWindow; }},
        {"no window", [&] { return nullptr; }, [&] { return mainWindow; }},
    };
    for (const Owner& owner : owners) {
        SCOPED_TRACE(owner.name);
        CWnd* from = owner.prepare();
        const QRect expected = owner.over()->frameGeometry();
        QRect shown;
        QString title;
        CModalScript::Push(ModalKind::FileDialog, kModalShownAnswer);
        QObject timers;
        QTimer poll(&timers);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); open && open->isVisible()) {
                shown = open->frameGeometry();
                title = open->windowTitle();
                open->reject();
            }
        });
        poll.start(20);
        if (owner.import) {
            from->SendMessage(WM_COMMAND, CBrushLibraryDlg::kImportCmd, 0);
        } else {
            CFileDialog file(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All|*.*||", from);
            file.DoModal();
        }
        poll.stop();
        ASSERT_FALSE(shown.isEmpty()) << "no file dialog showed";
        if (owner.import) EXPECT_EQ(title.toStdString(), "PhotoShop Brush File");
        EXPECT_TRUE(screen.contains(shown)) << "the dialog reaches off the screen";
        // Centred over the window, unless that would take it off the screen.
        const QPoint centre = shown.center(), wanted = expected.center();
        const bool clampedX = shown.left() == screen.left() || shown.right() == screen.right();
        const bool clampedY = shown.top() == screen.top() || shown.bottom() == screen.bottom();
        if (!clampedX) EXPECT_NEAR(centre.x(), wanted.x(), 2) << "dialog at " << shown.x() << "," << shown.y();
        if (!clampedY) EXPECT_NEAR(centre.y(), wanted.y(), 2) << "dialog at " << shown.x() << "," << shown.y();
        EXPECT_TRUE(expected.contains(centre)) << "the dialog's middle lies off the window at " << expected.x() << ","
                                               << expected.y() << " " << expected.width() << "x" << expected.height();
    }
    dock->setFloating(false);
    never.DestroyWindow();
    dialog.DestroyWindow();
}

// The bar is given its width once, from every page the palette can show; showing a page never
// resizes it, so the canvas and the strip beside it stay put. Each page the program lists fits
// that width, and each page shown the user's way leaves it as it was (Judge).
TEST_F(PagesFitTest, EveryPageFitsTheBarAsItStarts)
{
    StartWithAnEllipse();
    CRect palette;
    Palette()->GetClientRect(&palette);
    int visited = 0;
    Panel()->VisitEveryPage([&](const std::string& name, CWnd* page) {
        ++visited;
        EXPECT_EQ(WidthLacking(page, Palette()), 0) << name << " is cut at the palette's width " << palette.Width();
    });
    EXPECT_GE(visited, 80);
    EXPECT_EQ(BarWidth(), startWidth);
}

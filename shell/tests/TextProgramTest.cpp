// Texts in the running program, as a new user meets them: a project of texts opened with
// File > Open, one converted to Figure Text, undone, redone, saved and opened again; then a text
// written with the text tool, aligned, laid on an arc, turned into Figure Text and reshaped point
// by point, and Undo taking it all back to the first text.

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/EditablePath.h"
#include "geometry/TextStyle.h"
#include "geometry/TextModel.h"
#include "model/Comandmanger.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/FigureText.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "panels/BmpBtn.h"
#include "panels/OptionListCtrl.h"
#include "platform/DataFile.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "tools/ArtTextToolDlg.h"
#include "tools/FigurePointEditor.h"
#include "tools/FigureTextPage.h"
#include "tools/GraphHandles.h"
#include "tools/TextPage.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <fstream>

namespace {

// Render makes its image this size and FaceShare uses kCanvasW as the row length, so an image of
// another size would be read at the wrong pixels.
constexpr int kCanvasW = 480, kCanvasH = 360;
constexpr DWORD kFace = 0xFFE07020;

// The name goes only into failure messages. The point is both the position given to the text and
// the centre of the rectangle searched for its strokes.
struct TextPlace {
    const char* name;
    int x, y;
};
// The order counts: entries 0 to 5 pair with the styles array in the first test and entry 6 is the
// Figure Text. Index 2, the circle, is also used by number when it is converted.
const TextPlace kPlaces[] = {{"centred", 80, 60},    {"justified", 300, 60}, {"circle", 90, 200}, {"curve", 300, 190},
                             {"vertical", 420, 280}, {"symbol", 240, 300},   {"figure", 80, 310}};

CTextStyle Style(const char* text, int size)
{
    CTextStyle s;
    s.text = text;
    s.font.face = "DejaVu Sans";
    s.font.width = s.font.height = size;
    return s;
}

// The caller owns the text and normally moves it into the scene. The fill gives the strokes a
// colour bright enough for FaceShare: the channels of kFace add up to 224 + 112 + 32 = 368,
// against a limit of 60.
std::unique_ptr<CTextObject> Place(const CTextStyle& style, const TextPlace& at)
{
    auto text = std::make_unique<CTextObject>();
    text->BuildModel(style);
    text->SetPosition(POINT{at.x, at.y});
    auto fill = std::make_unique<CFaceDecoration>();
    fill->fill.color = kFace;
    text->GetDecorations().Add(std::move(fill));
    text->SetFrameRange(0, 2);
    text->SetFrame(0, 1);
    return text;
}

// Type names in scene order, so that one comparison checks the number of objects, their kinds and
// their places in the list.
std::vector<std::string> Kinds()
{
    std::vector<std::string> kinds;
    for (int i = 0; i < GetScene().GetObjectCount(); ++i) kinds.push_back(GetScene().GetObjectAt(i)->GetTypeName());
    return kinds;
}

// Objects that are not a CTextObject are passed over, so a text turned into Figure Text drops out
// of this list while Kinds still counts it.
std::vector<std::string> Texts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetScene().GetObjectCount(); ++i)
        if (auto* t = dynamic_cast<CTextObject*>(GetScene().GetObjectAt(i))) texts.push_back(t->GetStyle().text);
    return texts;
}

// The share of the rectangle's pixels that the texts' thin strokes cover on the black canvas.
double FaceShare(const CArgbImage& image, RECT r)
{
    int face = 0, all = 0;
    // The rectangle is cut to the canvas before any pixel is read, and only pixels inside count
    // towards the total.
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(kCanvasH, static_cast<int>(r.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(kCanvasW, static_cast<int>(r.right)); ++x) {
            ++all;
            const DWORD p = image.pixels[static_cast<std::size_t>(y) * kCanvasW + static_cast<std::size_t>(x)];
            // The sum of the three channels is compared, without alpha. A stroke edge blended to a
            // fifth of kFace on black still counts, at about 73.
            face += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 60;
        }
    // A rectangle wholly off the canvas gives 0 instead of a division by zero, and so fails the
    // tests' lower limits.
    return all ? static_cast<double>(face) / all : 0.0;
}

// Holds the running program for one test. A constructor cannot use the ASSERT macros, so the
// result of the start is kept in started, and a test must check it before calling anything else:
// frame stays null after a failed start.
class TextProgram {
public:
    TextProgram()
    {
        ResetProgramState();
        started = StartProgram(app);
        if (!started) return;
        frame = app->GetMainFrame();
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
        GetScene().SetCanvasSize(kCanvasW, kCanvasH);
        GetScene().GetProjectSet().outputWidth = kCanvasW;
        GetScene().GetProjectSet().outputHeight = kCanvasH;
    }
    // Runs also when an ASSERT leaves the test body early, so a failed test does not leave its
    // program running for the next one.
    ~TextProgram() { StopProgram(app); }
    // SendMessage returns only when the command has been handled, so answers for the dialogs it
    // opens must be pushed beforehand. The pump then delivers what the command posted.
    void Command(UINT id)
    {
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
    void AnswerFile(const std::string& path)
    {
        ModalAnswer a;
        a.result = IDOK;
        a.files = {path};
        CModalScript::Push(ModalKind::FileDialog, a);
    }
    void Open(const std::string& path)
    {
        // The changed project is not saved first.
        CModalScript::Push(ModalKind::MessageBox, IDNO);
        // Both answers wait before the command is sent, because the question and the file dialog
        // come up while it runs. The Reset afterwards drops an answer that was not asked for,
        // which a later dialog could otherwise take.
        AnswerFile(path);
        Command(ID_FILE_OPEN);
        CModalScript::Reset();
    }
    // The scene draws into memory, not into the window, so the checks on pixels do not depend on
    // the canvas having been repainted.
    CArgbImage Render()
    {
        CArgbImage image;
        image.Create(RECT{0, 0, kCanvasW, kCanvasH});
        image.Fill(0);
        GetScene().Render(&image, 1, 0);
        return image;
    }
    void Shot(const char* name)
    {
        // The variable names the first picture; the others go beside it.
        const char* first = std::getenv("VEXALOOM_TEXT_SHOT");
        // Ordinary runs leave here and save the wait and the picture. With the variable set to
        // /tmp/arc.png, Shot("figure") writes /tmp/figure.png: only the folder is taken from it.
        if (!first || !*first) return;
        app->GetCanvas()->Redraw();
        PumpUntil([] { return false; }, 200);
        const std::string path = (std::filesystem::path(first).parent_path() / (std::string(name) + ".png")).string();
        frame->Impl()->outer->grab().save(QString::fromStdString(path), "PNG");
    }
    // Canvas client points, the whole gesture queued before the tool's loop reads it.
    void Post(UINT message, POINT p, WPARAM keys)
    {
        ::PostMessage(app->GetCanvas()->m_hWnd, message, keys, MAKELPARAM(p.x, p.y));
    }
    // The moves go in quarters: from x 60 to 360 they are at 135, 210, 285 and 360. With equal
    // ends the gesture is a click in place. The button-up carries the keys without MK_LBUTTON, as
    // the button is no longer held.
    void Drag(POINT from, POINT to, WPARAM keys = 0)
    {
        Post(WM_LBUTTONDOWN, from, MK_LBUTTON | keys);
        for (int k = 1; k <= 4; ++k)
            Post(WM_MOUSEMOVE, POINT{from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4}, MK_LBUTTON | keys);
        Post(WM_LBUTTONUP, to, keys);
        PumpWaitingMessages();
    }
    // A click on a picture button of a page, as the mouse gives it.
    static void Click(CWnd* button)
    {
        // A failed ASSERT here returns from Click only; the calling test is marked as failed but
        // goes on.
        ASSERT_NE(button, nullptr);
        ::PostMessage(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessage(button->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        PumpWaitingMessages();
    }
    CTool* Choose(int id)
    {
        CToolManager& tools = GetScene().GetToolManager();
        tools.SelectTool(tools.IndexOfTool(id));
        PumpWaitingMessages();
        return GetCurrentToolResolved();
    }

    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;
    bool started = false;
};

}  // namespace

TEST(TextProgramRun, TextsOpenRenderAndOneConvertsWithUndoRedoAndSave)
{
    // Declared before the program and so destroyed after it: the program has stopped by the time
    // the folder goes.
    CTestFolder folder;
    TextProgram program;
    ASSERT_TRUE(program.started);
    CScene& scene = GetScene();

    // The fixture, written through the program's classes: six texts and one Figure Text. The
    // vertical text keeps its characters as GBK bytes, as older files stored them.
    CTextStyle centred = Style("Ab\r\nCdef", 26);
    centred.alignment = 1;
    CTextStyle justified = Style("Wide one\nab", 18);
    justified.alignment = 3;
    CTextStyle circle = Style("Circle", 26);
    circle.arrangeMode = 1;
    CTextStyle curve = Style("Curve", 26);
    curve.arrangeMode = 2;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 12 would become part of the last byte's escape.
    CTextStyle vertical = Style("\xD6\xD0\xCE\xC4" "12", 24);
    vertical.font.face = "Droid Sans Fallback";
    vertical.orientation = 1;
    CTextStyle symbol = Style("\xB0", 40);
    symbol.symbolMode = 1;
    const CTextStyle styles[] = {centred, justified, circle, curve, vertical, symbol};
    for (int i = 0; i < 6; ++i) scene.AddObject(Place(styles[i], kPlaces[i]));
    // The text made by Place is a temporary that lives to the end of this statement; only the
    // converted object goes into the scene.
    scene.AddObject(Place(Style("Fig", 30), kPlaces[6])->ConvertToFigureText());
    const std::string project = folder.File("texts.anb");
    ASSERT_TRUE(scene.SaveFile(project));
    // Emptied so that what is checked next can only have come from the file.
    EmptyTheStartingProject();

    program.Open(project);
    const std::vector<std::string> kinds = {"Text", "Text", "Text", "Text", "Text", "Text", "Figure Text"};
    ASSERT_EQ(Kinds(), kinds);
    // The vertical text is expected back as UTF-8, three bytes a character where the fixture had
    // two, while the symbol's single byte stays as it was. The line breaks also keep their form,
    // \r\n in the first text and \n in the second.
    const std::vector<std::string> texts = {"Ab\r\nCdef", "Wide one\nab", "Circle", "Curve",
                                            "\xE4\xB8\xAD\xE6\x96\x87" "12", "\xB0"};
    EXPECT_EQ(Texts(), texts);
    const CArgbImage image = program.Render();
    // QImage uses the pixels in place without copying them, which holds here because the image
    // outlives the save.
    if (const char* dump = std::getenv("VEXALOOM_TEXT_DUMP"))
        QImage(reinterpret_cast<const uchar*>(image.pixels), kCanvasW, kCanvasH, QImage::Format_ARGB32).save(dump);
    // Each rectangle is 80 x 60, or 4800 pixels, so a share above 0.005 means at least 25 lit
    // pixels. That is low enough for thin strokes and still fails for a text that is missing.
    for (const TextPlace& p : kPlaces)
        EXPECT_GT(FaceShare(image, RECT{p.x - 40, p.y - 30, p.x + 40, p.y + 30}), 0.005) << p.name << " does not show";
    program.Shot("texts");

    // The circle text converted from the Edit menu, undone, redone, saved and opened again.
    scene.SelectNone();
    scene.GetObjectAt(2)->SetSelected(1);
    program.Command(ID_CONVERT_TO_FIGURE_TEXT);
    std::vector<std::string> converted = kinds;
    // The Figure Text must take the place of the text it came from, not go to the end of the list.
    converted[2] = "Figure Text";
    EXPECT_EQ(Kinds(), converted);
    program.Command(ID_EDIT_UNDO);
    EXPECT_EQ(Kinds(), kinds);
    program.Command(ID_EDIT_REDO);
    EXPECT_EQ(Kinds(), converted);
    program.Command(ID_FILE_SAVE);
    EmptyTheStartingProject();
    program.Open(project);
    EXPECT_EQ(Kinds(), converted);
    // The circle text is gone from the list, since it came back from the file as a Figure Text.
    const std::vector<std::string> left = {"Ab\r\nCdef", "Wide one\nab", "Curve", "\xE4\xB8\xAD\xE6\x96\x87" "12", "\xB0"};
    EXPECT_EQ(Texts(), left);
    EXPECT_GT(FaceShare(program.Render(), RECT{kPlaces[2].x - 40, kPlaces[2].y - 30, kPlaces[2].x + 40, kPlaces[2].y + 30}),
              0.005);
}

// A user's text made, aligned, arranged, converted and reshaped with the TEXT group's tools.
TEST(TextToolProgramRun, WriteAlignArrangeConvertReshapeAndUndo)
{
    TextProgram program;
    ASSERT_TRUE(program.started);
    CScene& scene = GetScene();
    // Room in the undo ring for every step of the session.
    scene.GetSystemSet().undoSteps = 100;
    // The reference below must be taken after this call; one taken earlier would refer to the
    // deleted manager.
    DeleteComandManager();
    CComandmanger& undo = GetComandManager();
    // Takes away text attributes stored by an earlier run, which could change what the tool starts
    // with. A file that does not exist is no error for remove.
    std::filesystem::remove(GetDataFilePath("Text_Attrib"));

    // 1. The text tool: "Hello", Enter, "World", recalculate on, a rectangle dragged.
    CTool* tool = program.Choose(305);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetId(), 305);
    auto* page = dynamic_cast<CTextPage*>(tool->GetOptionsPanel());
    ASSERT_NE(page, nullptr);
    page->SetDlgItemText(static_cast<int>(CTextPage::kTextId), "Hello\r\nWorld");
    page->CheckDlgButton(static_cast<int>(CTextPage::kRecalcId), BST_CHECKED);
    // CheckDlgButton sets the mark without telling the page, so the click notice is sent by hand.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CTextPage::kRecalcId, BN_CLICKED), 0);
    program.Drag(POINT{60, 60}, POINT{360, 220});
    ASSERT_EQ(scene.GetObjectCount(), 1);
    auto* text = dynamic_cast<CTextObject*>(scene.GetObjectAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetStyle().text, "Hello\r\nWorld");
    EXPECT_EQ(text->GetModel()->GetLineCount(), 2);
    // The font fitted to the rectangle: the two lines fill its width.
    EXPECT_NE(text->GetStyle().font.width, 144);
    const RECT made = text->GetModel()->GetBounds();
    // The rectangle is 360 - 60 = 300 wide; a width from 260 to 340 passes.
    EXPECT_NEAR(made.right - made.left, 300, 40);
    // The mark that step 6 undoes back to. It is taken after the text was made, so the text itself
    // stays.
    const int afterCreate = undo.GetUndoCount();
    const int firstWidth = text->GetStyle().font.width;

    // 2. Centred and bold, each one step.
    program.Click(page->GetDlgItem(388));
    EXPECT_EQ(text->GetStyle().alignment, 1);
    program.Click(page->GetDlgItem(static_cast<int>(CTextPage::kBoldId)));
    EXPECT_EQ(text->GetStyle().font.bold, 1);
    // The count is not one for each click: these two raise it by four, and the band in step 5
    // raises it by two. Step 6 therefore compares counts and does not count commands.
    EXPECT_EQ(undo.GetUndoCount(), afterCreate + 4);

    // 3. The arrangement tool: "Circle Arrange", the arc's middle node dragged up.
    tool = program.Choose(328);
    auto* arrange = dynamic_cast<CArtTextToolDlg*>(tool->GetOptionsPanel());
    ASSERT_NE(arrange, nullptr);
    program.Click(arrange->m_arrangeList.GetDlgItem(990));
    EXPECT_EQ(text->GetStyle().arrangeMode, 1);
    ASSERT_EQ(text->GetStyle().pathNodes.GetSize(), 3);
    CEditablePath& arc = text->GetHandles()->GetTextEditor();
    // A copy, as the drag changes the node. The editor's point serves directly as a canvas point,
    // while the check below reads the node kept in the style.
    const CFPoint top = arc.GetNode(1).point;
    const float nodeY = text->GetStyle().pathNodes[1].point.y;
    program.Drag(POINT{static_cast<int>(top.x), static_cast<int>(top.y)}, POINT{static_cast<int>(top.x), static_cast<int>(top.y) - 40});
    // Up means a smaller y. Only half of the 40 dragged is asked for.
    EXPECT_LT(text->GetStyle().pathNodes[1].point.y, nodeY - 20.0f);
    program.Shot("arc");

    // 4. The figure-text tool on the text: OK converts.
    tool = program.Choose(329);
    const RECT b = text->GetModel()->GetBounds();
    CAffineMatrix textMatrix;
    text->GetTransform()->GetMatrix(textMatrix);
    // The bounds are in the text's own coordinates, so their middle goes through the text's matrix
    // to give the canvas point to click.
    const CFPoint middle = textMatrix.MapPointValue(
        CFPoint(static_cast<float>(b.left + b.right) / 2.0f, static_cast<float>(b.top + b.bottom) / 2.0f));
    const POINT on{static_cast<int>(middle.x), static_cast<int>(middle.y)};
    // Pushed before the click, because the question comes up while Drag is still pumping messages.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    program.Drag(on, on);
    CModalScript::Reset();
    // From here the old text pointer is not used; step 6 fetches the text from the scene again.
    ASSERT_EQ(Kinds(), std::vector<std::string>{"Figure Text"});
    auto* figure = dynamic_cast<CFigureText*>(scene.GetObjectAt(0));
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->IsSelected());

    // 5. One point dragged, a band of points selected and deleted.
    CFigurePointEditor& editor = figure->GetHandles()->GetFigureEditor();
    const int points = editor.GetPointCount();
    CAffineMatrix full;
    figure->GetTransform()->GetMatrix(full);
    const COutlineArray& first = editor.Outlines()[0];
    // Copied before the drag, since the reference to the outline could show the new place. The
    // outline's own coordinates are compared later; the mapped point is only for the mouse.
    const CFPoint moved = first[1].point;
    const CFPoint at = full.MapPointValue(moved);
    program.Drag(POINT{static_cast<int>(at.x), static_cast<int>(at.y)}, POINT{static_cast<int>(at.x) + 12, static_cast<int>(at.y) + 8});
    COutlineList outlines;
    figure->GetOutlines(outlines);
    EXPECT_NEAR(outlines[0][1].point.x - moved.x, 12.0f, 2.0f);
    const int beforeBand = undo.GetUndoCount();
    // The band starts well away from the middle so as not to take hold of a point, and max keeps
    // the start on the canvas: a middle at x 150 gives 2, not -50.
    program.Drag(POINT{std::max(2, on.x - 200), std::max(2, on.y - 150)}, POINT{on.x + 200, on.y + 150});
    EXPECT_EQ(undo.GetUndoCount(), beforeBand + 2);
    int selected = 0;
    for (const COutlineArray& o : figure->Outlines())
        for (const CFigurePoint& p : o) selected += p.selected;
    EXPECT_GT(selected, 10);
    program.Shot("figure");
    auto* figurePage = dynamic_cast<CFigureTextPage*>(tool->GetOptionsPanel());
    ASSERT_NE(figurePage, nullptr);
    // Brings the page's buttons up to date with the selection before the delete button is looked
    // at.
    figurePage->Refresh();
    CWnd* remove = figurePage->m_list.GetDlgItem(static_cast<int>(CFigureTextPage::kDeleteSelectedId));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->IsWindowEnabled());
    program.Click(remove);
    // The editor is asked for again instead of trusting the earlier reference after the points
    // were deleted.
    EXPECT_LT(figure->GetHandles()->GetFigureEditor().GetPointCount(), points);
    // An outline with fewer than three points encloses no area, so none may be left behind by the
    // deletion.
    for (const COutlineArray& o : figure->Outlines()) EXPECT_GE(o.GetSize(), 3);

    // 6. Undo back to the first text.
    for (int guard = 0; undo.GetUndoCount() > afterCreate && guard < 40; ++guard) {
        const int count = undo.GetUndoCount();
        program.Command(ID_EDIT_UNDO);
        // Ends the test at once if an Undo leaves the count as it was; the guard of 40 bounds the
        // loop as well.
        ASSERT_LT(undo.GetUndoCount(), count) << "Undo did nothing";
    }
    ASSERT_EQ(Kinds(), std::vector<std::string>{"Text"});
    text = dynamic_cast<CTextObject*>(scene.GetObjectAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetStyle().arrangeMode, 0);
    EXPECT_EQ(text->GetStyle().alignment, 0);
    EXPECT_EQ(text->GetStyle().font.bold, 0);
    // The width fitted when the text was made must survive, which shows that Undo stopped at the
    // first text and not before it.
    EXPECT_EQ(text->GetStyle().font.width, firstWidth);
}

// The tools' run once on a real X server, in a child of this test program, with the pictures of
// the text on its arc and of the figure text's selected points kept.
TEST(TextToolXvfbRun, TheTextOnItsArcAndTheFigurePointsOnARealDisplay)
{
    CTestFolder folder;
    std::string skip;
    // The child gets the path of arc.png in the variable, and Shot puts figure.png beside it, so
    // both pictures land in this folder.
    const int code = child_process::RerunOnXvfb(530, "TextToolProgramRun.WriteAlignArrangeConvertReshapeAndUndo",
                                                "VEXALOOM_TEXT_SHOT", folder.File("arc.png"), folder.File("out.txt"),
                                                folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    if (code != 0) {
        std::ifstream out(folder.File("out.txt")), err(folder.File("err.txt"));
        std::stringstream text;
        text << out.rdbuf() << err.rdbuf();
        // The output is copied into the message because the folder is a temporary one. The failure
        // is not fatal, so the pictures are still checked.
        ADD_FAILURE() << "the run on the X server failed:\n" << text.str();
    }
    for (const char* name : {"arc", "figure"}) {
        const std::string shot = folder.File(std::string(name) + ".png");
        ASSERT_TRUE(std::filesystem::exists(shot)) << name;
        // A file that cannot be read as a picture gives a null QImage of width 0 and fails here
        // too.
        EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 700) << name;
        // The variable names a folder that must already exist. Without overwrite_existing,
        // copy_file would throw on a picture kept from an earlier run.
        if (const char* keep = std::getenv("VEXALOOM_KEEP_TEXT_SHOTS"); keep && *keep)
            std::filesystem::copy_file(shot, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

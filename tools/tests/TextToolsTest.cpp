#include "geometry/ObjectTransform.h"
#include "geometry/StatusText.h"
#include "geometry/TextModel.h"
#include "geometry/TextStyle.h"
#include "model/Comandmanger.h"
#include "model/DecorationSet.h"
#include "model/FigureText.h"
#include "model/ObjectFactory.h"
#include "model/TextObject.h"
#include "panels/BmpBtn.h"
#include "panels/EditCtrl.h"
#include "platform/Profile.h"
#include "platform/DataFile.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "tools/ArtTextTool.h"
#include "tools/ArtTextToolDlg.h"
#include "tools/FigurePointEditor.h"
#include "tools/FigureTextPage.h"
#include "tools/FigureTextTool.h"
#include "tools/GraphHandles.h"
#include "tools/TextPage.h"
#include "tools/TextTool.h"
#include "tools/tests/ToolTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kFace = "DejaVu Sans";

CTextStyle Style(const char* text, int size)
{
    CTextStyle s;
    s.text = text;
    s.font.face = kFace;
    s.font.width = s.font.height = size;
    return s;
}

class TextToolsTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // This user turned the objects wizard off: a new text asks nothing.
        GetAppProfile().WriteProfileInt("After Create Wizard", "Never Ask", 1);
        GetComandManager().Clear();
        *GetFigureEditMode() = 0;
        CGraphHandles::ArtTextToolEditMode = PathEditMode::ModifyPoints;
    }
    void TearDown() override
    {
        *GetFigureEditMode() = 0;
        ToolTest::TearDown();
    }
    // A text of the style on every frame, selected alone, its origin at (x, y).
    CTextObject* AddText(const CTextStyle& style, int x = 200, int y = 150)
    {
        auto text = std::make_unique<CTextObject>();
        text->BuildModel(style);
        text->SetPosition(POINT{x, y});
        text->SetFrameRange(0, 3);
        CTextObject* raw = text.get();
        GetScene().AddObject(std::move(text));
        raw->SetFrame(0, 1);
        GetScene().SelectNone();
        raw->SetSelected(1);
        return raw;
    }
    // A Figure Text of the outlines, at the scene origin, selected alone.
    CFigureText* AddFigure(const std::vector<std::vector<CFPoint>>& outlines)
    {
        COutlineList list;
        for (const auto& points : outlines) {
            COutlineArray o;
            for (const CFPoint& p : points) {
                CFigurePoint q;
                q.selected = 0;
                q.curve = 0;
                q.point = p;
                o.Add(q);
            }
            list.Add(o);
        }
        auto figure = std::make_unique<CFigureText>();
        figure->SetOutlines(list);
        figure->OnAfterLoad();
        figure->SetFrameRange(0, 3);
        CFigureText* raw = figure.get();
        GetScene().AddObject(std::move(figure));
        raw->SetFrame(0, 1);
        GetScene().SelectNone();
        raw->SetSelected(1);
        return raw;
    }
    // A press at `from`, moves to `to` and the release, through the tool.
    void Drag(CTool& tool, POINT from, POINT to, UINT flags = MK_LBUTTON)
    {
        Post(WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
        Post(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
        Post(WM_LBUTTONUP, to.x, to.y);
        CPoint p(from.x, from.y);
        tool.OnLButtonDown(flags, &p);
    }
    static CComandmanger& Undo() { return GetComandManager(); }
};

}  // namespace

// The font fit of a new text: along the line by the width, across by the height, all in integers.
TEST(TextFontFit, FillsTheRectangleInIntegerSteps)
{
    const struct {
        int orientation, n, k, ls, ks, modelW, modelH, rectW, rectH, width, height;
    } cases[] = {
        // 6 glyphs at spacing 5, 275 wide at 144, into 500: (500 - 25) x 144 / (275 - 25).
        {0, 6, 1, 5, 0, 275, 100, 500, 100, 273, 144},
        // A model that is all spacing divides by 1.
        {0, 6, 1, 5, 0, 25, 100, 30, 100, (30 - 25) * 144, 144},
        // A size below 4 becomes 4.
        {0, 6, 1, 5, 0, 275, 100, 26, 2, 4, 4},
        // Two lines 10 apart: the height keeps the line spacing out.
        {0, 3, 2, 0, 10, 100, 210, 100, 410, 144, 288},
        // A vertical text runs its lines down the height and across the width.
        {1, 6, 1, 5, 0, 100, 275, 100, 500, 273, 144},
    };
    for (const auto& c : cases) {
        CTextStyle style = Style("x", 144);
        style.orientation = c.orientation;
        style.letterSpacing = static_cast<float>(c.ls);
        style.lineSpacing = static_cast<float>(c.ks);
        TextFit fit;
        fit.maxLineLength = c.n;
        fit.lineCount = c.k;
        fit.modelWidth = c.modelW;
        fit.modelHeight = c.modelH;
        fit.rectWidth = c.rectW;
        fit.rectHeight = c.rectH;
        FitTextFont(style, fit);
        EXPECT_EQ(style.font.width, c.width) << c.modelW << " in " << c.rectW;
        EXPECT_EQ(style.font.height, c.height) << c.modelH << " in " << c.rectH;
    }
}

// New texts: at the rectangle's corner, laid out normally whatever the favourites say, the small
// text mode below 48, one undo step; a press of at most one unit selects instead.
TEST_F(TextToolsTest, TheTextToolMakesANormalTextAtTheRectanglesCorner)
{
    const struct {
        int size;
        int mode;
    } cases[] = {{40, CDecorationSet::kSmallText}, {48, CDecorationSet::kSmooth}};
    for (const auto& c : cases) {
        GetScene().DeleteAllObjects();
        Undo().Clear();
        CTextStyle favourite = Style("Hi", c.size);
        favourite.arrangeMode = static_cast<int>(TextArrangeMode::Circle);
        ASSERT_EQ(SaveTextAttrib(favourite), 1);
        CTextTool tool;
        tool.SetRecalcFontSize(0);
        Drag(tool, POINT{50, 60}, POINT{250, 160});
        ASSERT_EQ(GetScene().GetObjectCount(), 1) << c.size;
        auto* text = dynamic_cast<CTextObject*>(GetScene().GetObjectAt(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetStyle().arrangeMode, 0);
        EXPECT_EQ(text->GetStyle().pathNodes.GetSize(), 0);
        EXPECT_EQ(text->GetDecorations().mode, c.mode) << c.size;
        EXPECT_TRUE(text->IsSelected());
        const RECT b = text->GetModel()->GetBounds();
        EXPECT_NEAR(text->TransformField().position.x + static_cast<float>(b.left), 50.0f, 1.0f);
        EXPECT_NEAR(text->TransformField().position.y + static_cast<float>(b.top), 60.0f, 1.0f);
        Undo().Undo();
        EXPECT_EQ(GetScene().GetObjectCount(), 0) << c.size;
    }

    // A click selects what it hits (Ctrl adds), and clears the selection on empty canvas.
    CEllipse* a = AddEllipse(20, 20);
    CEllipse* b = AddEllipse(200, 200);
    GetScene().SelectNone();
    CTextTool tool;
    const int count = GetScene().GetObjectCount();
    Drag(tool, POINT{40, 35}, POINT{41, 35});
    EXPECT_TRUE(a->IsSelected());
    Drag(tool, POINT{220, 215}, POINT{220, 215}, MK_LBUTTON | MK_CONTROL);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    Drag(tool, POINT{380, 10}, POINT{380, 10});
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(GetScene().GetObjectCount(), count);
}

TEST_F(TextToolsTest, RecalculatingTheFontFillsTheDraggedRectangle)
{
    ASSERT_EQ(SaveTextAttrib(Style("Wide", 60)), 1);
    CTextTool tool;
    tool.SetRecalcFontSize(1);
    Drag(tool, POINT{20, 40}, POINT{320, 140});
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    auto* text = dynamic_cast<CTextObject*>(GetScene().GetObjectAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->GetStyle().font.width, 60);
    const RECT b = text->GetModel()->GetBounds();
    // Within the spacing and glyph side bearings of the rectangle's width.
    EXPECT_NEAR(b.right - b.left, 300, 30);
}

// The arrangement tool drags the nodes of an arranged text only, one undo pair per press.
TEST_F(TextToolsTest, TheArrangementToolMovesACircleTextsNodeWithOneUndoPair)
{
    CArtTextTool tool;
    CTextObject* normal = AddText(Style("Plain", 40));
    const int undos = Undo().GetUndoCount();
    Drag(tool, POINT{200, 150}, POINT{200, 100});
    EXPECT_EQ(Undo().GetUndoCount(), undos);

    CTextStyle circle = Style("Circle", 40);
    circle.arrangeMode = static_cast<int>(TextArrangeMode::Circle);
    GetScene().DeleteObjectAt(GetScene().IndexOfObject(normal));
    CTextObject* text = AddText(circle);
    ASSERT_EQ(text->GetStyle().pathNodes.GetSize(), 3);
    text->GetHandles()->SetupTextEditor(0);
    const CFPoint middle = text->GetHandles()->GetTextEditor().GetNode(1).point;
    const CFPoint before = text->GetStyle().pathNodes[1].point;
    const RECT boundsBefore = text->GetModel()->GetBounds();
    Drag(tool, POINT{static_cast<int>(middle.x), static_cast<int>(middle.y)},
         POINT{static_cast<int>(middle.x), static_cast<int>(middle.y) - 30});
    EXPECT_EQ(Undo().GetUndoCount(), undos + 2);
    // The press lands on the node's pixel, not its exact place.
    EXPECT_NEAR(text->GetStyle().pathNodes[1].point.y, before.y - 30.0f, 3.0f);
    // The text follows the higher arc.
    EXPECT_LT(text->GetModel()->GetBounds().top, boundsBefore.top - 10);
    Undo().Undo();
    auto* back = dynamic_cast<CTextObject*>(GetScene().GetCurrentObject());
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->GetStyle().pathNodes[1].point.y, before.y, 0.01f);
}

// What the figure-text tool says without a Figure Text, and the conversion it offers for a Text.
TEST_F(TextToolsTest, TheFigureTextToolReportsOrOffersToConvert)
{
    CFigureTextTool tool;
    CPoint p(10, 10);
    SetStatusText("");
    tool.OnLButtonDown(MK_LBUTTON, &p);
    EXPECT_EQ(GetStatusText(), "There is not selected Figure Text Object!");

    AddEllipse(20, 20);
    GetScene().GetObjectAt(0)->SetSelected(1);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    tool.OnLButtonDown(MK_LBUTTON, &p);
    auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "There is not selected Figure Text Object!");

    CModalScript::Reset();
    CTextObject* text = AddText(Style("Fig", 40));
    const int count = GetScene().GetObjectCount();
    const int undos = Undo().GetUndoCount();
    CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
    tool.OnLButtonDown(MK_LBUTTON, &p);
    boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "This object is not Figure Text Object, Click OK to Convert it  to Figure Text Object!");
    EXPECT_EQ(GetScene().GetCurrentObject(), text);
    EXPECT_EQ(Undo().GetUndoCount(), undos);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    tool.OnLButtonDown(MK_LBUTTON, &p);
    ASSERT_NE(GetScene().GetCurrentObject(), nullptr);
    EXPECT_EQ(GetScene().GetCurrentObject()->GetTypeName(), "Figure Text");
    EXPECT_EQ(GetScene().GetObjectCount(), count);
}

// The point editor's presses, one per mode, on a square outline at the scene origin (the view and
// the object's transform are both the identity here).
TEST_F(TextToolsTest, FigureEditorPressesInEachMode)
{
    const std::vector<CFPoint> square = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    const struct {
        const char* what;
        int mode;
        UINT flags;
        int pressed;  // point index
        int wantCount;
        std::vector<int> wantSelected;
        const char* wantBox;
    } cases[] = {
        {"plain click selects the hit point only", 0, 0, 2, 4, {2}, nullptr},
        {"shift selects the whole outline", 0, MK_SHIFT, 2, 4, {0, 1, 2, 3}, nullptr},
        {"insert after the last appends the midpoint", 1, 0, 3, 5, {3}, nullptr},
        {"the first point is not deleted", 2, 0, 0, 4, {0}, "The start and end Point can not be deleted!"},
        {"an inner point is deleted", 2, 0, 1, 3, {}, nullptr},
        {"the whole outline mode selects the outline", 4, 0, 1, 4, {0, 1, 2, 3}, nullptr},
    };
    for (const auto& c : cases) {
        GetScene().DeleteAllObjects();
        CModalScript::Reset();
        CFigureText* figure = AddFigure({square});
        CFigurePointEditor& editor = figure->GetHandles()->GetFigureEditor();
        editor.SelectPoint(0);
        *GetFigureEditMode() = c.mode;
        if (c.wantBox) CModalScript::Push(ModalKind::MessageBox, IDOK);
        const CFPoint at = square[static_cast<std::size_t>(c.pressed)];
        Post(WM_LBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
        editor.OnLButtonDown(c.flags, &m_canvas, POINT{static_cast<int>(at.x), static_cast<int>(at.y)},
                             *figure->GetTransform());
        ResetMessageQueue();
        const COutlineArray& o = editor.Outlines()[0];
        EXPECT_EQ(o.GetSize(), c.wantCount) << c.what;
        std::vector<int> selected;
        for (int i = 0; i < o.GetSize(); ++i)
            if (o[i].selected) selected.push_back(i);
        EXPECT_EQ(selected, c.wantSelected) << c.what;
        const auto boxes = CModalScript::Records(ModalKind::MessageBox);
        EXPECT_EQ(boxes.size(), c.wantBox ? 1u : 0u) << c.what;
        if (c.wantBox && !boxes.empty()) EXPECT_EQ(boxes[0].text, c.wantBox);
        if (c.mode == 1) {
            EXPECT_FLOAT_EQ(o[4].point.x, 100.0f);
            EXPECT_FLOAT_EQ(o[4].point.y, 150.0f);
            EXPECT_EQ(o[4].curve, 0);
        }
    }

    // Ctrl keeps what was selected; the last point never changes kind.
    GetScene().DeleteAllObjects();
    CFigureText* figure = AddFigure({square});
    CFigurePointEditor& editor = figure->GetHandles()->GetFigureEditor();
    editor.SelectPoint(0);
    *GetFigureEditMode() = 0;
    Post(WM_LBUTTONUP, 200, 200);
    editor.OnLButtonDown(MK_CONTROL, &m_canvas, POINT{200, 200}, *figure->GetTransform());
    EXPECT_TRUE(editor.IsPointSelected(0));
    EXPECT_TRUE(editor.IsPointSelected(2));
    *GetFigureEditMode() = 3;
    editor.TogglePointKind(3);
    EXPECT_EQ(editor.Outlines()[0][3].curve, 0);
    editor.TogglePointKind(1);
    EXPECT_EQ(editor.Outlines()[0][1].curve, 1);
}

TEST_F(TextToolsTest, FigureEditorDeletesSelectionsKeepingThreePoints)
{
    CFigureText* figure = AddFigure({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{50, 50}, {60, 50}, {60, 60}}});
    CFigurePointEditor& editor = figure->GetHandles()->GetFigureEditor();
    CGraphHandles& handles = *figure->GetHandles();
    EXPECT_FALSE(handles.CanDeleteFigureTextPoint());
    // The first and last points and any point of a three-point outline are not deletable.
    for (int code : {0, 3, kFigurePointCodeStep + 1}) editor.SelectPoint(code);
    EXPECT_FALSE(handles.CanDeleteFigureTextPoint());
    editor.SelectPoint(1);
    editor.SelectPoint(2);
    EXPECT_TRUE(handles.CanDeleteFigureTextPoint());
    handles.DeleteFigureTextPoints();
    COutlineList outlines;
    figure->GetOutlines(outlines);
    EXPECT_EQ(outlines[0].GetSize(), 3);
    EXPECT_EQ(outlines[1].GetSize(), 3);
}

// The rubber band over two outlines, then turning the box: selected points turn about the
// box centre, the others stay; each press through the tool is one undo pair.
TEST_F(TextToolsTest, BandSelectionAcrossOutlinesAndTurningTheBox)
{
    CFigureText* figure =
        AddFigure({{{100, 100}, {140, 100}, {140, 140}, {100, 140}}, {{160, 100}, {200, 100}, {200, 140}}});
    CFigureTextTool tool;
    const int undos = Undo().GetUndoCount();
    // A band from (90, 90) to (170, 150): outline 0 whole and the first point of outline 1.
    Drag(tool, POINT{90, 90}, POINT{170, 150});
    EXPECT_EQ(Undo().GetUndoCount(), undos + 2);
    CFigurePointEditor& editor = figure->GetHandles()->GetFigureEditor();
    for (int code : {0, 1, 2, 3, kFigurePointCodeStep}) EXPECT_TRUE(editor.IsPointSelected(code)) << code;
    EXPECT_FALSE(editor.IsPointSelected(kFigurePointCodeStep + 1));

    // The rotation handle sits 15 pixels right of the middle of the box's right edge.
    CFPoint handles[5];
    editor.GetBox().GetHandlePoints(handles, 1);
    const CFPoint c = editor.GetBox().box.GetCenter();
    const CFPoint r = handles[4];
    // A quarter turn: from the handle to the point as far below the centre.
    const float reach = r.x - c.x;
    Drag(tool, POINT{static_cast<int>(r.x), static_cast<int>(r.y)},
         POINT{static_cast<int>(c.x), static_cast<int>(c.y + reach)});
    EXPECT_EQ(Undo().GetUndoCount(), undos + 4);
    COutlineList after;
    figure->GetOutlines(after);
    // (100, 100) turns a quarter about the centre (130, 120).
    EXPECT_NEAR(after[0][0].point.x, 150.0f, 2.0f);
    EXPECT_NEAR(after[0][0].point.y, 90.0f, 2.0f);
    EXPECT_FLOAT_EQ(after[1][1].point.x, 200.0f);
    EXPECT_FLOAT_EQ(after[1][1].point.y, 100.0f);
}

// The text page on its own window, as the options panel holds it.
class TextPageTest : public TextToolsTest {
protected:
    void SetUp() override
    {
        TextToolsTest::SetUp();
        std::filesystem::remove(GetDataFilePath("Text_Attrib"));
    }
    CEditCtrl* Edit(CWnd& page, UINT id) { return dynamic_cast<CEditCtrl*>(page.GetDlgItem(static_cast<int>(id))); }
    CBmpBtn* Button(CWnd& page, UINT id) { return dynamic_cast<CBmpBtn*>(page.GetDlgItem(static_cast<int>(id))); }
};

TEST_F(TextPageTest, WithoutFavouritesThePageShowsTheDefaultsAndKeepsTypedText)
{
    {
        CTextPage page;
        ASSERT_TRUE(page.Create(CTextPage::kTemplateId, &m_canvas));
        CTextStyle style;
        page.GetStyle(style);
        EXPECT_EQ(style.text, "Motion");
        EXPECT_EQ(style.font.face, "Arial");
        EXPECT_EQ(style.font.width, 144);
        EXPECT_EQ(style.font.height, 144);
        page.SetDlgItemText(static_cast<int>(CTextPage::kTextId), "\xE4\xB8\xAD\xE6\x96\x87\r\nAb");
        page.DestroyWindow();
    }
    CTextPage again;
    ASSERT_TRUE(again.Create(CTextPage::kTemplateId, &m_canvas));
    EXPECT_EQ(again.GetDlgItemText(static_cast<int>(CTextPage::kTextId)), "\xE4\xB8\xAD\xE6\x96\x87\r\nAb");
    CTextStyle style;
    again.GetStyle(style);
    EXPECT_EQ(style.text, "\xE4\xB8\xAD\xE6\x96\x87\r\nAb");
}

TEST_F(TextPageTest, EditsGoToTheCurrentTextWithOneUndoPairEach)
{
    CTextStyle circle = Style("Round", 40);
    circle.arrangeMode = static_cast<int>(TextArrangeMode::Circle);
    CTextObject* text = AddText(circle);
    const CTextStyle before = text->GetStyle();
    ASSERT_EQ(before.pathNodes.GetSize(), 3);
    CTextPage page;
    ASSERT_TRUE(page.Create(CTextPage::kTemplateId, &m_canvas));
    page.UpdateFromObject(text);
    const std::string attrib = GetDataFilePath("Text_Attrib");

    // The text typed (the edit's change applies it): arrangement and its three nodes stay.
    int undos = Undo().GetUndoCount();
    page.SetDlgItemText(static_cast<int>(CTextPage::kTextId), "Rounder");
    EXPECT_EQ(text->GetStyle().text, "Rounder");
    EXPECT_EQ(text->GetStyle().arrangeMode, before.arrangeMode);
    ASSERT_EQ(text->GetStyle().pathNodes.GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(text->GetStyle().pathNodes[i].point.Equals(before.pathNodes[i].point));
    EXPECT_EQ(Undo().GetUndoCount(), undos + 2);
    EXPECT_TRUE(std::filesystem::exists(attrib));

    // "128 x 128" from the size menu.
    undos = Undo().GetUndoCount();
    page.OnSizeItem(1493);
    EXPECT_EQ(text->GetStyle().font.width, 128);
    EXPECT_EQ(text->GetStyle().font.height, 128);
    EXPECT_EQ(Edit(page, CTextPage::kWidthId)->GetValue(), 128.0);
    EXPECT_EQ(Undo().GetUndoCount(), undos + 2);

    // "Vertical Center align", and the page opened again on the object shows it down.
    Button(page, 568)->SetCheck(1);
    page.OnAlignClicked(5);
    EXPECT_EQ(text->GetStyle().orientation, 1);
    EXPECT_EQ(text->GetStyle().alignment, 1);
    EXPECT_EQ(Button(page, 383)->GetCheck(), 0);
    page.DestroyWindow();
    CTextPage reopened;
    ASSERT_TRUE(reopened.Create(CTextPage::kTemplateId, &m_canvas));
    reopened.UpdateFromObject(text);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Button(reopened, CTextPage::kAlignIds[static_cast<std::size_t>(i)])->GetCheck(), i == 5 ? 1 : 0) << i;

    // One undo takes the alignment back.
    Undo().Undo();
    auto* back = dynamic_cast<CTextObject*>(GetScene().GetCurrentObject());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStyle().orientation, 0);
    EXPECT_EQ(back->GetStyle().font.width, 128);
}

TEST_F(TextPageTest, SymbolModeStoresOneByte)
{
    CTextPage page;
    ASSERT_TRUE(page.Create(CTextPage::kTemplateId, &m_canvas));
    CTextStyle symbol = Style("x", 64);
    symbol.symbolMode = 1;
    symbol.font.face = "Wingdings";
    const struct {
        int index;
        std::string text;
    } cases[] = {{0, "!"}, {CTextPage::kSymbolCount - 1, std::string(1, '\xFF')}};
    for (const auto& c : cases) {
        page.SetStyle(symbol);
        page.m_symbolIndex = c.index;
        CTextStyle out;
        page.GetStyle(out);
        EXPECT_EQ(out.text, c.text) << c.index;
    }
    // A style whose text starts with a byte above 127 selects its entry again.
    symbol.text = "\xB0";
    page.SetStyle(symbol);
    EXPECT_EQ(page.m_symbolIndex, 0xB0 - 33);
}

TEST_F(TextPageTest, ADamagedFavouritesFileGivesTheDefaults)
{
    // A style record whose node count reaches far beyond its bytes.
    std::vector<unsigned char> bytes;
    {
        const std::string path = m_folder.File("styled");
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        Style("Damaged", 30).Write(ar);
        ar.Close();
        file.Close();
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 4u);
    // The node count is the record's last four bytes.
    bytes[bytes.size() - 4] = 0x10;
    bytes[bytes.size() - 3] = 0x27;
    std::filesystem::create_directories(std::filesystem::path(GetDataFilePath("Text_Attrib")).parent_path());
    std::ofstream(GetDataFilePath("Text_Attrib"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CTextStyle style;
    EXPECT_EQ(LoadTextAttrib(style), 0);
    EXPECT_EQ(style.text, "Motion");
    CTextPage page;
    ASSERT_TRUE(page.Create(CTextPage::kTemplateId, &m_canvas));
    CTextStyle shown;
    page.GetStyle(shown);
    EXPECT_EQ(shown.text, "Motion");
}

// The arrangement page.
TEST_F(TextPageTest, TheArrangementPageSwitchesArrangementsAndPens)
{
    CTextObject* text = AddText(Style("Arc", 40));
    CArtTextToolDlg page;
    page.m_penMode = 3;
    ASSERT_TRUE(page.Create(CArtTextToolDlg::kTemplateId, &m_canvas));
    auto enabled = [&](UINT id) {
        CWnd* button = page.m_penList.GetDlgItem(static_cast<int>(id));
        return button && button->IsWindowEnabled();
    };
    EXPECT_FALSE(enabled(CArtTextToolDlg::kRotateId));

    // Circle while "Total Modify Tool" is chosen: back to "Modify Points".
    const int undos = Undo().GetUndoCount();
    page.m_arrangeMode = 1;
    page.UpdateData(FALSE);
    page.m_arrangeMode = 1;
    page.m_arrangeList.UpdateButtons();
    page.OnArrangeChanged();
    EXPECT_EQ(text->GetStyle().arrangeMode, 1);
    EXPECT_EQ(page.m_penMode, 1);
    EXPECT_EQ(text->GetStyle().pathNodes.GetSize(), 3);
    EXPECT_TRUE(enabled(CArtTextToolDlg::kRotateId));
    EXPECT_TRUE(enabled(CArtTextToolDlg::kReverseId));
    EXPECT_FALSE(enabled(CArtTextToolDlg::kTotalId));
    EXPECT_EQ(Undo().GetUndoCount(), undos);

    // Circle to curve: the arc's nodes go and the curve gets its two default nodes.
    page.m_arrangeMode = 2;
    page.m_arrangeList.UpdateButtons();
    page.OnArrangeChanged();
    EXPECT_EQ(text->GetStyle().arrangeMode, 2);
    EXPECT_EQ(text->GetStyle().pathNodes.GetSize(), 2);
    EXPECT_FALSE(enabled(CArtTextToolDlg::kRotateId));
    EXPECT_TRUE(enabled(CArtTextToolDlg::kTotalId));
}

TEST_F(TextPageTest, SkirlAndTrapeziaEditsFollowTheSelectedKind)
{
    CTextObject* text = AddText(Style("Skew", 40));
    CArtTextToolDlg page;
    ASSERT_TRUE(page.Create(CArtTextToolDlg::kTemplateId, &m_canvas));
    Edit(page, CArtTextToolDlg::kSkirlXId)->SetValue(12.5);
    page.OnArrangeChanged();
    EXPECT_FLOAT_EQ(text->shearPoint.x, 12.5f);
    EXPECT_TRUE(page.GetDlgItem(static_cast<int>(CArtTextToolDlg::kSkirlXId))->IsWindowEnabled());

    auto image = CreateObjectByTypeName("Image");
    ASSERT_NE(image, nullptr);
    CGraphObj* raw = image.get();
    GetScene().AddObject(std::move(image));
    GetScene().SelectNone();
    raw->SetSelected(1);
    page.OnSceneChanged();
    for (UINT id : {CArtTextToolDlg::kSkirlXId, CArtTextToolDlg::kSkirlYId, CArtTextToolDlg::kTrapeziaTId,
                    CArtTextToolDlg::kTrapeziaBId})
        EXPECT_FALSE(page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
}

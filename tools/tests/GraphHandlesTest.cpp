/*
 * Checks the handles of scene objects: what a point near them hits, what selecting loads into
 * their editors, which marks they draw, and how edits made through them reach the object and the
 * undo records. Drawing is judged without pixels: GLRecorder runs an overlay in OpenGL's feedback
 * mode and turns the returned values into line segments, which the tests count, measure and tell
 * apart by colour. A recorder must exist before the overlay is drawn, because its constructor
 * makes the context current. Mouse drags are posted to the queue before the call that tracks them.
 */
#include "tools/tests/ToolTestSupport.h"

#include "geometry/ShapeSet.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/GLPlatform.h"
#include "platform/ResourceScript.h"
#include "geometry/StatusText.h"
#include "tools/GraphHandles.h"
#include "formfx/GridForm.h"
#include "tools/FfdTool.h"
#include "tools/SelectTool.h"
#include "tools/ToolGroups.h"
#include "model/TweenMarks.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// One drawn line as GL's feedback reports it: end points and the colour of the first.
struct FedLine {
    CFPoint a, b;
    float r = 0, g = 0, bl = 0;
    float Length() const { return std::hypot(b.x - a.x, b.y - a.y); }
    // The margins of 0.01 absorb rounding of the colour on its way through GL.
    bool IsWhite() const { return r > 0.99f && g > 0.99f && bl > 0.99f; }
    bool IsRed() const { return r > 0.99f && g < 0.01f && bl < 0.01f; }
};

// A GL context of its own that records what an overlay draws instead of drawing it.
class GLRecorder {
public:
    GLRecorder()
    {
        const int format = GLChoosePixelFormat(0);
        m_surface = GLCreateSurface(format, 400, 300);
        m_context = GLCreateContext(format, nullptr);
        GLMakeCurrent(m_surface, m_context);
        glViewport(0, 0, 400, 300);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel and y grows downwards, as on the canvas. Feedback reports lines
        // after clipping, so marks outside 400 x 300 would be cut or missing from the record.
        glOrtho(0, 400, 300, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    ~GLRecorder()
    {
        // The context is let go before it is deleted, and each handle is tested because creation
        // may have failed.
        GLMakeCurrent(nullptr, nullptr);
        if (m_context) GLDeleteContext(m_context);
        if (m_surface) GLDestroySurface(m_surface);
    }
    bool Ready() const { return m_context && m_surface; }
    template <class F>
    std::vector<FedLine> Record(F draw)
    {
        // Room for 65536 values, about 4300 lines at 15 each. On overflow glRenderMode returns a
        // negative count, the loop below does not run and the result is empty.
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        std::vector<FedLine> lines;
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(buffer[static_cast<std::size_t>(i)]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                const GLfloat* v = &buffer[static_cast<std::size_t>(i) + 1];
                FedLine line;
                // Window y counts from the bottom, so it is turned back: a line drawn at y = 60 is
                // reported at 240, and 300 - 240 = 60.
                line.a = CFPoint(v[0], 300 - v[1]);
                line.r = v[3];
                line.g = v[4];
                line.bl = v[5];
                // A vertex takes 7 values (x, y, z and four of colour), so the second one starts
                // at v[7].
                line.b = CFPoint(v[7], 300 - v[8]);
                lines.push_back(line);
                // The token and two vertices: 1 + 2 * 7.
                i += 15;
            } else if (token == GL_POINT_TOKEN) {
                i += 8;
            } else if (token == GL_POLYGON_TOKEN) {
                // The token, the vertex count and the vertices: a triangle takes 2 + 7 * 3 = 23
                // values.
                i += 2 + 7 * static_cast<GLint>(buffer[static_cast<std::size_t>(i) + 1]);
            } else {
                // Another token's vertex is passed over value by value. Its coordinates reach 400
                // at most and its colours 1, so they cannot be taken for token codes, which start
                // at 1792.
                ++i;
            }
        }
        return lines;
    }

private:
    HGLSURFACE m_surface = nullptr;
    HGLRC m_context = nullptr;
};

// A "Text" object that is not a painter.
class TextStandIn : public CGraphObj {
public:
    TextStandIn()
    {
        SetTypeName("Text");
        m_outline = std::make_unique<CShapeSet>();
    }
};

// A loaded "Figure Text" object with outlines of its own.
class FigureTextStandIn : public CGraphObj, public CFigureTextOutlines {
public:
    FigureTextStandIn() { SetTypeName("Figure Text"); }
    // Both directions copy the list, so a selection that wrote an empty list back would show in
    // m_outlines.
    void GetFigureOutlines(COutlineList& outlines) const override { outlines = m_outlines; }
    void SetFigureOutlines(const COutlineList& outlines) override { m_outlines = outlines; }
    COutlineList m_outlines;
};


class GraphHandlesTest : public ToolTest {
protected:
    void TearDown() override
    {
        // The marks are kept outside the fixture and refer to objects; both are cleared before the
        // base class tears down, so none points at an object of a finished test.
        SetTweenMark(nullptr, 0);
        SetTweenMark(nullptr, 1);
        ToolTest::TearDown();
    }
};

} // namespace

TEST_F(GraphHandlesTest, HandleRectanglesReachTwoPixelsAndTheAnchorEight)
{
    CEllipse* e = AddEllipse(100, 100, 60, 40);
    CFPoint p[10];
    e->GetHandles()->GetHandlePoints(p);
    const int ax = static_cast<int>(p[9].x), ay = static_cast<int>(p[9].y);
    const int cx = static_cast<int>(p[0].x), cy = static_cast<int>(p[0].y);
    // Code 13 comes with the index of the point hit. The anchor's area is half open: 8 to the left
    // still hits, 7 to the right hits and 8 does not. A plain handle is hit 1 pixel off and missed
    // at 3.
    const struct {
        POINT at;
        int code;
        int index;
    } cases[] = {
        {{ax + 7, ay}, 13, 9}, {{ax - 8, ay}, 13, 9}, {{ax + 8, ay}, 15, -1},
        {{cx + 1, cy}, 13, 0}, {{cx - 3, cy}, 10, -1}, {{cx + 3, cy - 3}, 10, -1},
    };
    for (const auto& c : cases) {
        // These equal the result expected for a miss beside a handle; codes 13 and 15 have to be
        // written by the call.
        int code = 10, index = -1;
        e->HitTestHandles(c.at, code, index);
        EXPECT_EQ(code, c.code) << c.at.x - ax << "," << c.at.y - ay;
        EXPECT_EQ(index, c.index) << c.at.x - ax << "," << c.at.y - ay;
    }
}

TEST_F(GraphHandlesTest, AnEllipseIsArmedWithItsMaskEditorOnly)
{
    CEllipse* e = AddEllipse(10, 10);
    CBezierPath mask;
    mask.CreateShape(0, nullptr, 0.0f);
    RECT r{0, 0, 20, 20};
    mask.CreateShape(0, &r, 0.0f);
    // The mask is in place before the selection, because selecting is what loads the editor with
    // it.
    e->SetMaskPath(mask);
    e->SetSelected(1);
    EXPECT_EQ(e->GetHandles()->GetCurveEditor().GetCount(), 0);
    EXPECT_EQ(e->GetHandles()->GetMaskEditor().GetCount(), mask.GetCount());
    EXPECT_TRUE(e->GetHandles()->GetMaskEditor().IsClosed());

    // A "Curver" gets its outline into the curve editor.
    CBezierPath line;
    line.AddNode(0, 0);
    line.AddNode(30, 10);
    line.AddNode(60, 0);
    auto curve = std::make_unique<CCurver>(line);
    CCurver* c = curve.get();
    GetScene().AddObject(std::move(curve));
    c->SetSelected(1);
    EXPECT_EQ(c->GetHandles()->GetCurveEditor().GetCount(), 3);
}

TEST_F(GraphHandlesTest, TweenStartShowsItsTriangleWhiteAndRedUnderneathWhenSelected)
{
    GLRecorder gl;
    ASSERT_TRUE(gl.Ready());
    CEllipse* e = AddEllipse(100, 100, 80, 60);
    SetTweenMark(e, 0);
    CSelectTool select;
    auto count = [](const std::vector<FedLine>& lines, bool red) {
        int n = 0;
        for (const FedLine& l : lines) n += red ? l.IsRed() : l.IsWhite();
        return n;
    };
    const auto unselected = gl.Record([&] { e->GetHandles()->DrawToolOverlay(&select, &m_canvas); });
    // Exactly the triangle's three edges: an unselected object adds no other lines here.
    EXPECT_EQ(unselected.size(), 3u);
    EXPECT_EQ(count(unselected, false), 3);
    e->SetSelected(1);
    const auto selected = gl.Record([&] { e->GetHandles()->DrawToolOverlay(&select, &m_canvas); });
    EXPECT_EQ(count(selected, true), 3);
    // The red triangle comes before (under) the white one.
    std::size_t firstRed = selected.size(), lastWhite = 0;
    // Lines are recorded in drawing order, and later ones cover earlier ones. The start values
    // make the check below fail if either colour is missing: without red firstRed stays at the
    // size, without white lastWhite stays 0.
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (selected[i].IsRed()) firstRed = std::min(firstRed, i);
        if (selected[i].IsWhite()) lastWhite = i;
    }
    EXPECT_LT(firstRed, lastWhite);
}

// With the effect-editing tool only the selected object shows its effect's grid and pivot; an
// unselected one shows its corner marks as it would without an effect.
TEST_F(GraphHandlesTest, TheEffectToolShowsTheGridOfTheSelectedObjectOnly)
{
    GLRecorder gl;
    ASSERT_TRUE(gl.Ready());
    CFfdTool ffd;
    CTool* effectTool = &ffd;
    // Both ellipses have the same place and size, so a difference in line count comes from the
    // effect or the selection.
    CEllipse* plain = AddEllipse(100, 100, 80, 60);
    CEllipse* formed = AddEllipse(100, 100, 80, 60);
    formed->SetFormEffect(std::make_unique<CGridForm>());
    const auto draw = [&](CEllipse* e) { return gl.Record([&] { e->GetHandles()->DrawToolOverlay(effectTool, &m_canvas); }).size(); };
    EXPECT_EQ(draw(formed), draw(plain)) << "an unselected object drew its effect's marks";
    formed->SetSelected(1);
    EXPECT_GT(draw(formed), draw(plain)) << "the selected object's grid is missing";
}

TEST_F(GraphHandlesTest, CornerMarksTickLongEdgesAndDrawShortOnesWhole)
{
    GLRecorder gl;
    ASSERT_TRUE(gl.Ready());
    for (int side : {40, 10}) {
        CEllipse* e = AddEllipse(50, 50, side, side);
        e->SetSelected(1);
        const auto lines = gl.Record([&] { e->GetHandles()->DrawCornerMarks(&m_canvas); });
        ASSERT_EQ(lines.size() % 2, 0u);
        float drawn = 0.0f;
        for (const FedLine& l : lines) drawn += l.Length();
        CFPoint c[5];
        e->GetHandles()->GetCorners(c);
        const float edge = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        // A long edge gets 16 units of marks in all: corners 40 apart give 4 * 16 = 64, whereas
        // corners 10 apart give the whole outline, 40.
        if (edge >= 16) EXPECT_NEAR(drawn, 4 * 16.0f, 0.5f) << side;
        else EXPECT_NEAR(drawn, 4 * edge, 0.5f) << side;
        GetScene().DeleteObjectAt(GetScene().IndexOfObject(e));
    }
}

TEST_F(GraphHandlesTest, PickForEditWarnsOutsideTheSelectionAreaAndOffersToConvertOthers)
{
    auto painter = std::make_unique<CPainter>();
    painter->SetPixels(new DWORD[100 * 100](), 100, 100);
    painter->SetFrameRange(0, 3);
    CPainter* p = painter.get();
    GetScene().AddObject(std::move(painter));
    p->TransformField().position = CFPoint(50.0f, 50.0f);
    p->SetFrame(0, 1);
    CSelectionArea& area = GetScene().GetSelectionArea();
    // Both points below pick the same painter, but only (20, 30) lies within 10 to 40. The warning
    // goes with a successful pick; it does not refuse it.
    area.SetRectangle(RECT{10, 10, 40, 40});
    area.BuildMask(0);
    ASSERT_FALSE(area.IsEmpty());

    SetStatusText("");
    EXPECT_EQ(PickObjectForEdit(CPoint(20, 30), 1), p);
    EXPECT_EQ(GetStatusText(), "");
    EXPECT_EQ(PickObjectForEdit(CPoint(80, 80), 1), p);
    EXPECT_EQ(GetStatusText(), "Hit outside of the selection area!");
    EXPECT_TRUE(p->IsSelected());

    // A text object asks before converting; Cancel leaves it.
    auto text = std::make_unique<TextStandIn>();
    text->SetFrameRange(0, 3);
    TextStandIn* t = text.get();
    GetScene().InsertObject(std::move(text), 0);
    // The painter is still selected from the picks above and would otherwise compete with the text
    // object.
    GetScene().SelectNone();
    t->SetSelected(1);
    // The answer has to be queued first, since the message box is opened and closed inside the
    // pick.
    CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
    EXPECT_EQ(PickObjectForEdit(CPoint(0, 0), 1), nullptr);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadResString(156));
    // The same pointer and a count of 2 show that the text was neither replaced nor given a
    // painter beside it.
    EXPECT_EQ(GetScene().GetObjectAt(0), t);
    EXPECT_EQ(GetScene().GetObjectCount(), 2);
}

TEST_F(GraphHandlesTest, DeletingACurveNodeKeepsTwoNodes)
{
    for (int count : {3, 2}) {
        CBezierPath line;
        for (int i = 0; i < count; ++i) line.AddNode(static_cast<float>(20 * i), static_cast<float>(5 * i));
        line.SetClosed(0);
        auto curve = std::make_unique<CCurver>(line);
        CCurver* c = curve.get();
        GetScene().AddObject(std::move(curve));
        c->SetSelected(1);
        CEditablePath& editor = c->GetHandles()->GetCurveEditor();
        editor.SetCurrentNode(1);
        editor.SelectNode(1);
        // Records pile up over the two passes, so the count is taken relative to this. Three nodes
        // become two and leave a pair of records; with two nodes nothing is removed or recorded.
        const int undos = GetComandManager().GetUndoCount();
        c->GetHandles()->DeleteCurveNode();
        EXPECT_EQ(c->GetOutline()->GetOutline(0).GetCount(), 2) << count;
        EXPECT_EQ(GetComandManager().GetUndoCount(), undos + (count == 3 ? 2 : 0)) << count;
    }
}

TEST_F(GraphHandlesTest, AMotionPathDragIsOneUndoPair)
{
    CEllipse* e = AddEllipse(10, 10);
    e->TransformField().position = e->TransformField().position + CFPoint(100.0f, 50.0f);
    // Stores the moved position at frame 2; the next call returns to frame 0 without storing. The
    // path then has two nodes, and node 1 is the one at frame 2.
    e->SetFrame(2, 1);
    e->SetFrame(0, 0);
    CEditablePath& path = e->GetHandles()->GetMotionPath();
    ASSERT_EQ(path.GetCount(), 2);
    // Copied by value, because the drag changes the path that the reference leads to.
    const CFPoint node = path.GetNode(1).point;
    const int undos = GetComandManager().GetUndoCount();
    Post(WM_MOUSEMOVE, static_cast<int>(node.x) + 10, static_cast<int>(node.y));
    Post(WM_LBUTTONUP, static_cast<int>(node.x) + 10, static_cast<int>(node.y));
    e->GetHandles()->EditMotionPath(static_cast<int>(node.x), static_cast<int>(node.y), &m_canvas);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undos + 2);
    EXPECT_EQ(e->GetHandles()->IsEditDragging(), 0);
    // The mouse takes whole pixels, so casting the node's position can lose up to a pixel; hence
    // the tolerance of 1.
    EXPECT_NEAR(e->GetHandles()->GetMotionPath().GetNode(1).point.x, node.x + 10, 1.0f);
}

TEST_F(GraphHandlesTest, SelectingALoadedFigureTextKeepsItsOutlines)
{
    auto figure = std::make_unique<FigureTextStandIn>();
    COutlineArray three;
    for (const CFPoint& p : {CFPoint(1.0f, 2.0f), CFPoint(3.0f, 4.0f), CFPoint(5.0f, 0.0f)}) {
        CFigurePoint point;
        point.point = p;
        three.Add(point);
    }
    figure->m_outlines.Add(three);
    // A copy made before the selection, so the comparison does not follow changes to the object's
    // own list.
    const COutlineList loaded = figure->m_outlines;
    FigureTextStandIn* f = figure.get();
    GetScene().AddObject(std::move(figure));
    f->SetSelected(1);
    ASSERT_EQ(f->m_outlines.GetSize(), 1);
    EXPECT_EQ(f->m_outlines[0].GetSize(), loaded[0].GetSize());
    ASSERT_EQ(f->GetHandles()->GetFigureEditor().Outlines().GetSize(), 1);
    EXPECT_EQ(f->GetHandles()->GetFigureEditor().Outlines()[0].GetSize(), 3);
}

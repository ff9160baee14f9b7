// The attribute panel and its pages, driven as the program drives them: a palette on a parent
// window makes the panel, tools are chosen through the tool manager, and the pages' controls
// are set and their end-of-change commands sent.

#include "model/tests/ChangeEar.h"
#include "AttributePanelFixture.h"

#include "formfx/FormEffectRegistry.h"
#include "formfx/tests/FakeEffects.h"
#include "geometry/CanvasWindow.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/KeySetsComand.h"
#include "model/Scene.h"
#include "model/SceneObserver.h"
#include "model/TextObject.h"
#include "model/FavoriteThumbnail.h"
#include "geometry/ArgbImage.h"
#include "geometry/RendererSettings.h"
#include "geometry/StatusText.h"
#include "model/EdgeDecoration.h"
#include "model/FaceDecoration.h"
#include "model/LightingStyle.h"
#include "model/PipeDecoration.h"
#include "model/FrameDecoration.h"
#include "geometry/EditablePath.h"
#include "tools/GraphHandles.h"
#include "platform/Folders.h"
#include "platform/AtomicFile.h"
#include "model/CurrentDecoration.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "model/ShadowDecoration.h"
#include "panels/AttributeNotify.h"
#include "panels/DecorationKindPages.h"
#include "panels/DecorationPanel.h"
#include "panels/FavoriteStylePage.h"
#include "panels/PageDialogs.h"
#include "panels/SurfaceStylePage.h"
#include "paint/BrushLibraryWnd.h"
#include "model/BrushDecoration.h"
#include "formfx/Light.h"
#include "panels/ImageListCtrl.h"
#include "panels/AttributePanel.h"
#include "panels/EditCtrl.h"
#include "panels/EffectPage.h"
#include "panels/EyeLightDlg.h"
#include "panels/LightCtrl.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/ShadowEyeCtrl.h"
#include "tools/ToolWindows.h"
#include "panels/ShadowCastPointDlg.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "panels/TransformPage.h"
#include "tools/ToolManager.h"
#include "tools/ToolPaletteDlg.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class AttributePanelTest : public AttributePanelFixture {
protected:
    AttributePanelTest() : AttributePanelFixture(10) {}
    void SetUp() override
    {
        AttributePanelFixture::SetUp();
        GetComandManager().Clear();
    }
    // The palette's window is hidden in these tests: a page's own flag tells what it would show.
    bool Shown(int page) { return (Panel().GetPageAt(page)->GetStyle() & WS_VISIBLE) != 0; }
    static CEllipse* AddEllipse(int start = 0, int end = 10)
    {
        auto e = std::make_unique<CEllipse>();
        e->width = 40;
        e->height = 30;
        e->BuildPath();
        e->SetFrameRange(start, end);
        CEllipse* raw = e.get();
        GetScene().AddObject(std::move(e));
        raw->SetSelected(1);
        raw->SetFrame(0, 1);
        return raw;
    }
    template <class Note>
    void Send(Note& note, UINT code)
    {
        note.hdr.code = code;
        Panel().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note.hdr));
    }
    static void SetField(CWnd* page, UINT id, double value)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(value);
    }
    static double Field(CWnd* page, UINT id)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)));
        return edit ? edit->GetValue() : -12345.0;
    }
    static void EndChange(CWnd* page, UINT id)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), 0);
    }
};

}  // namespace

TEST_F(AttributePanelTest, TheCurrentToolPicksThePageAndSelectionKeepsIt)
{
    ASSERT_EQ(Panel().GetPageCount(), 6);
    CToolManager& tools = GetScene().GetToolManager();
    const struct {
        int tool;
        int page;
    } cases[] = {{376, 4}, {378, 5}, {298, 3}, {330, 0}, {1807, 2}, {294, 1}};
    for (const auto& c : cases) {
        const int index = tools.IndexOfTool(c.tool);
        ASSERT_GE(index, 0) << c.tool;
        m_palette.SelectTool(index);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(i), i == c.page) << c.tool << " page " << i;
    }
    // Selecting an object of another kind changes nothing of that.
    AddEllipse();
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_TRUE(Shown(1));
    Panel().SetPage(7);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Shown(i)) << i;
}

TEST_F(AttributePanelTest, NotificationsActOnTheCurrentObjectOnly)
{
    // Without an object every code is ignored and nothing is recorded.
    NMATTRFRAMES frames;
    frames.newFirst = 3;
    frames.newEnd = 3;
    Send(frames, ATTRN_FRAMERANGE);
    NMATTRTRANSFORM transform;
    Send(transform, ATTRN_TRANSFORM);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);

    CEllipse* ellipse = AddEllipse();
    Send(frames, ATTRN_FRAMERANGE);  // an end not above the first: one frame from the first
    EXPECT_EQ(ellipse->GetStartFrame(), 3);
    EXPECT_EQ(ellipse->GetEndFrame(), 4);
    // Edits are made where the object shows: at a frame outside its frames no frame shows what
    // they change, and they are no step.
    GetScene().SetCurrentFrame(3, 1);

    NMATTRBYTE alpha;
    alpha.value = 51;
    Send(alpha, ATTRN_TRANSPARENCY);
    EXPECT_FLOAT_EQ(ellipse->GetAlpha(), 51.0f / 255.0f);

    transform.transform.position = CFPoint(100.0f, 20.0f);
    Send(transform, ATTRN_TRANSFORM);
    // The range and the transparency, changed without a step of their own, became one before
    // the transform's pair.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);
    EXPECT_FLOAT_EQ(GetScene().GetCurrentObject()->TransformField().position.x, 100.0f);
    NMATTRFILL fill;
    Send(fill, ATTRN_FILL);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);
    GetComandManager().Undo();
    GetComandManager().Undo();
    EXPECT_FLOAT_EQ(GetScene().GetCurrentObject()->TransformField().position.x, 0.0f);
}

TEST_F(AttributePanelTest, TextStyleRebuildsTheTextObjectAsOneUndoPair)
{
    // Another kind of object takes no text style and records nothing.
    AddEllipse();
    NMATTRTEXTSTYLE note;
    note.style.text = "Wave";
    note.style.font.face = "DejaVu Sans";
    note.style.font.width = note.style.font.height = 40;
    Send(note, ATTRN_TEXTSTYLE);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    GetScene().GetCurrentObject()->SetSelected(0);

    auto text = std::make_unique<CTextObject>();
    CTextStyle first = note.style;
    first.text = "T";
    text->BuildModel(first);
    text->SetFrameRange(0, 10);
    CTextObject* raw = text.get();
    GetScene().AddObject(std::move(text));
    raw->SetSelected(1);
    const RECT before = raw->GetBounds();
    Send(note, ATTRN_TEXTSTYLE);
    EXPECT_EQ(raw->GetStyle().text, "Wave");
    EXPECT_GT(raw->GetBounds().right - raw->GetBounds().left, before.right - before.left);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    GetComandManager().Undo();
    auto* undone = dynamic_cast<CTextObject*>(GetScene().GetCurrentObject());
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->GetStyle().text, "T");
}

TEST_F(AttributePanelTest, TransformPageKeepsScalesAndFrameRangesInBounds)
{
    CTransformPage* page = Panel().GetTransformPage();
    ASSERT_NE(page, nullptr);
    CEllipse* ellipse = AddEllipse();
    ellipse->SetAlpha(0.5f);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_EQ(page->m_transparency, 127);

    // A scale too close to 0 keeps its sign at 0.001.
    for (const auto& [typed, kept] : {std::pair{0.0, 0.001f}, {-0.0004, -0.001f}}) {
        SetField(page, CTransformPage::kScaleX, typed);
        EndChange(page, CTransformPage::kScaleX);
        EXPECT_FLOAT_EQ(page->m_transform.scale.x, kept) << typed;
        EXPECT_FLOAT_EQ(static_cast<float>(Field(page, CTransformPage::kScaleX)), kept) << typed;
        EXPECT_FLOAT_EQ(GetScene().GetCurrentObject()->TransformField().scale.x, kept) << typed;
    }

    // Ten frames: a range past the end and a reversed range are mended before they are applied.
    // A value cut to the project's frames is not cut silently: the status bar says why.
    const struct {
        int start, end, first, last;
        bool told;
    } ranges[] = {{12, 15, 9, 10, true}, {0, 11, 0, 10, true}, {4, 2, 4, 5, false}};
    std::vector<std::string> said;
    const StatusTextSink old = SetStatusTextSink([&](const std::string& text) { said.push_back(text); });
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        said.clear();
        SetField(page, CTransformPage::kStart, r.start);
        SetField(page, CTransformPage::kEnd, r.end);
        EndChange(page, CTransformPage::kEnd);
        EXPECT_EQ(page->m_firstFrame, r.first);
        EXPECT_EQ(page->m_endFrame, r.last);
        EXPECT_EQ(GetScene().GetCurrentObject()->GetStartFrame(), r.first);
        EXPECT_EQ(GetScene().GetCurrentObject()->GetEndFrame(), r.last);
        const bool told = std::any_of(said.begin(), said.end(), [](const std::string& t) { return t.find("The project has 10 frames") == 0; });
        EXPECT_EQ(told, r.told);
    }
    SetStatusTextSink(old);
}

// An object can stand, be scaled and be turned far beyond the 1000 a field holds by default (a
// painter dragged off a wide canvas, an object sized to a canvas of 16384): the page shows where it
// is, and an edit of one field moves nothing the user did not touch, even beyond what a field holds.
TEST_F(AttributePanelTest, TransformFieldsShowTheObjectAndAnEditOfOneMovesNothingElse)
{
    CTransformPage* page = Panel().GetTransformPage();
    CEllipse* ellipse = AddEllipse();
    const struct {
        float x, scale, angle;
        double shownX;
    } cases[] = {{-16120.0f, 8195.0f, 1440.0f, -16120.0}, {3.0e6f, -2.5e6f, -1.5e6f, 1.0e6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CObjectTransform& t = ellipse->TransformField();
        t.position.x = c.x;
        t.scale.x = c.scale;
        t.angle = c.angle;
        ellipse->SetFrame(0, 1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        EXPECT_EQ(Field(page, CTransformPage::kPositionX), c.shownX);
        SetField(page, CTransformPage::kPositionY, 42.0);
        EndChange(page, CTransformPage::kPositionY);
        EXPECT_EQ(t.position.y, 42.0f);
        EXPECT_EQ(t.position.x, c.x);
        EXPECT_EQ(t.scale.x, c.scale);
        EXPECT_EQ(t.angle, c.angle);
    }
}

// An object of 16 frames on a 16-frame project, selected: the page shows its opacity in percent,
// as the field's "%" says, and the frame it ends at. Reading the fields back (as any other field's
// change does) leaves the byte the object's alpha came from as it was.
TEST_F(AttributePanelTest, TransformPageShowsPercentAndTheEndOfASixteenFrameObject)
{
    GetScene().GetFrameList()->SetFrameCount(16, 0, 0);
    CTransformPage* page = Panel().GetTransformPage();
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(static_cast<int>(CTransformPage::kTransparency)));
    ASSERT_NE(slider, nullptr);
    CEllipse* ellipse = AddEllipse(0, 16);
    const struct {
        float alpha;
        int percent, byte;
    } cases[] = {{1.0f, 100, 255}, {0.5f, 50, 127}, {0.2f, 20, 51}, {0.0f, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        ellipse->SetAlpha(c.alpha);
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        EXPECT_EQ(slider->GetPos(), static_cast<float>(c.percent));
        EXPECT_EQ(Field(page, CTransformPage::kStart), 0.0);
        EXPECT_EQ(Field(page, CTransformPage::kEnd), 16.0);
        page->UpdateData(TRUE);
        EXPECT_EQ(page->m_transparency, c.byte);
        EXPECT_EQ(page->m_endFrame, 16);
    }
}

// The timeline's bar drag records the key set and the range; its undo and redo tell the views the
// objects changed as a whole, which the pages hear as a change of the object's attributes.
TEST_F(AttributePanelTest, TheTransformPageShowsTheRangeThatUndoAndRedoGiveBack)
{
    GetScene().GetFrameList()->SetFrameCount(8, 0, 0);
    CTransformPage* page = Panel().GetTransformPage();
    CEllipse* ellipse = AddEllipse(0, 4);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    {
        CKeySetsComand before({0}, 0);
        ellipse->SetFrameRange(0, 5);
        CKeySetsComand after({0}, 1);
    }
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(Field(page, CTransformPage::kEnd), 5.0);
    for (const auto& [undo, end] : {std::pair{true, 4}, {false, 5}}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        ASSERT_TRUE(undo ? GetComandManager().Undo() : GetComandManager().Redo());
        ASSERT_EQ(GetScene().GetObjectAt(0)->GetEndFrame(), end);
        EXPECT_EQ(Field(page, CTransformPage::kEnd), end);
        EXPECT_EQ(page->m_endFrame, end);
    }
}

TEST_F(AttributePanelTest, TransparencyDragChangesTheObjectAtEachStepAsOneUndoStep)
{
    CTransformPage* page = Panel().GetTransformPage();
    CEllipse* ellipse = AddEllipse();
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(static_cast<int>(CTransformPage::kTransparency)));
    ASSERT_NE(slider, nullptr);
    // The slider moves in percent; the object takes the nearest of the 256 alpha steps.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, CCN_BEGINCHANGE), 0);
    for (const auto& [percent, byte] : {std::pair{80, 204}, {60, 153}, {50, 128}}) {
        slider->SetPos(static_cast<float>(percent));
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, CCN_CHANGE), 0);
        EXPECT_NEAR(ellipse->GetAlpha(), byte / 255.0f, 1e-4) << percent;
    }
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, CCN_ENDCHANGE), 0);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    GetComandManager().Undo();
    EXPECT_FLOAT_EQ(GetScene().GetCurrentObject()->GetAlpha(), 1.0f);
}

TEST_F(AttributePanelTest, FrameChangesReachTheTransformPageAndNoDeadPage)
{
    CEllipse* ellipse = AddEllipse();
    CTransformPage* page = Panel().GetTransformPage();
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    ellipse->SetFrameRange(1, 10);
    GetScene().SetCurrentFrame(2, 1);
    EXPECT_EQ(page->m_firstFrame, 1);
    {
        CTransformPage lone;
        ASSERT_TRUE(lone.Create(CTransformPage::kTemplateId, &m_parent));
    }
    // The destroyed page left the scene's listeners: this reaches no freed memory.
    GetScene().SetCurrentFrame(3, 1);
}

namespace {

std::unique_ptr<CFormEffect> MakeFake7() { return std::make_unique<CFakeFormEffect>(907, "Seven"); }
std::unique_ptr<CFormEffect> MakeFake3() { return std::make_unique<CFakeFormEffect>(903, "Three"); }

// A fake that asks for in, stay and out times.
class CTimedFake : public CFakeFormEffect {
public:
    CTimedFake() : CFakeFormEffect(905, "Five") {}
    int HasStayOnly() const override { return 0; }
};
std::unique_ptr<CFormEffect> MakeFake5() { return std::make_unique<CTimedFake>(); }

}  // namespace

TEST_F(AttributePanelTest, EffectPageListsByIdAndAttachesWithOneUndoPair)
{
    using Info = CFormEffectRegistry::Info;
    CFormEffectRegistry& registry = CFormEffectRegistry::Instance();
    CScopedRegistration<CFormEffectRegistry> a(registry, 907, Info{&MakeFake7, nullptr, "Seven", 1});
    CScopedRegistration<CFormEffectRegistry> b(registry, 903, Info{&MakeFake3, nullptr, "Three", 1});
    CScopedRegistration<CFormEffectRegistry> c(registry, 905, Info{&MakeFake5, nullptr, "Five", 1});
    // A page made now lists them, by ascending id.
    CEffectPage page(&Panel());
    ASSERT_TRUE(page.Create(CEffectPage::kTemplateId, &Panel()));
    std::vector<std::int32_t> ids;
    for (int i = 0; i < page.GetCombo().GetCount(); ++i) ids.push_back(page.TypeAt(i));
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    const int three = static_cast<int>(std::find(ids.begin(), ids.end(), 903) - ids.begin());
    ASSERT_LT(three, static_cast<int>(ids.size()));
    EXPECT_EQ(page.GetCombo().GetLBText(three), "Three");
    EXPECT_EQ(ids[static_cast<std::size_t>(three) + 1], 905);
    EXPECT_EQ(ids[static_cast<std::size_t>(three) + 2], 907);

    // Cancelled "Keyframes Setup": the effect is attached all the same, as one undo pair.
    CEllipse* ellipse = AddEllipse(0, 10);
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    page.SelectEffect(three);
    ASSERT_NE(ellipse->GetFormEffect(), nullptr);
    EXPECT_EQ(ellipse->GetFormEffect()->GetType(), 903);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_EQ(page.GetSelectedIndex(), three);

    // In 5, stay 10, out 5 from frame 0 on a 12-frame project: the object ends at 21 and the
    // project grows to 21; one Undo gives back 12.
    GetScene().GetFrameList()->SetFrameCount(12, 0, 0);
    ModalAnswer keys;
    keys.result = IDOK;
    keys.act = [](CWnd* dialog) {
        for (const auto& [id, value] : {std::pair{418, 5}, {422, 10}, {425, 5}})
            dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(id))->SetValue(value);
    };
    CModalScript::Push(ModalKind::Dialog, keys);
    page.SelectEffect(three + 1);
    CGraphObj* object = GetScene().GetCurrentObject();
    EXPECT_EQ(object->GetFormEffect()->GetType(), 905);
    EXPECT_EQ(object->GetEndFrame(), 21);
    EXPECT_EQ(GetScene().GetFrameList()->GetCount(), 21);
    GetComandManager().Undo();
    EXPECT_EQ(GetScene().GetFrameList()->GetCount(), 12);
    EXPECT_EQ(GetScene().GetCurrentObject()->GetEndFrame(), 10);
    EXPECT_EQ(GetScene().GetCurrentObject()->GetFormEffect()->GetType(), 903);
}

TEST_F(AttributePanelTest, ShadowCastPointDialogTellsItsTargetOnRelease)
{
    CShadowCastPointDlg dialog;
    dialog.SetCastPoint(CVector3f(1.0f, 2.0f, 37.8f));
    CRecorderWnd target;
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    int received = 0;
    ModalAnswer answer;
    answer.result = IDOK;
    answer.act = [&](CWnd* window) {
        auto* slider = dynamic_cast<CSliderCtrlBar*>(window->GetDlgItem(272));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetPos(), 37);
        NMSLIDERBAR note;
        note.hdr = {slider->m_hWnd, 272, SLN_DRAG};
        window->SendMessage(WM_NOTIFY, 272, reinterpret_cast<LPARAM>(&note.hdr));
        MSG msg;
        while (PeekMessage(&msg, target.m_hWnd, WM_POINT_CHANGED, WM_POINT_CHANGED, PM_REMOVE)) ++received;
        EXPECT_EQ(received, 0);
        note.hdr.code = SLN_RELEASE;
        window->SendMessage(WM_NOTIFY, 272, reinterpret_cast<LPARAM>(&note.hdr));
        while (PeekMessage(&msg, target.m_hWnd, WM_POINT_CHANGED, WM_POINT_CHANGED, PM_REMOVE)) ++received;
    };
    dialog.m_target = &target;
    CModalScript::Push(ModalKind::Dialog, answer);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(received, 1);
    CVector3f point;
    dialog.GetCastPoint(point);
    EXPECT_FLOAT_EQ(point.z, 37.0f);

    // Without a target the dialog runs and posts nothing.
    dialog.m_target = nullptr;
    answer.act = [&](CWnd* window) {
        NMSLIDERBAR note;
        note.hdr = {nullptr, 272, SLN_RELEASE};
        window->SendMessage(WM_NOTIFY, 272, reinterpret_cast<LPARAM>(&note.hdr));
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_POINT_CHANGED, WM_POINT_CHANGED, PM_REMOVE));
    target.DestroyWindow();
}

namespace {

std::vector<int> KindsOf(const CDecorationSet& set)
{
    std::vector<int> kinds;
    for (int i = 0; i < set.GetCount(); ++i) kinds.push_back(set.GetAt(i)->kind);
    return kinds;
}

}  // namespace

TEST_F(AttributePanelTest, DecorationPanelAddsDeletesAndMovesWithUndoPairs)
{
    CDecorationPanel* panel = Panel().GetDecorationPanel();
    ASSERT_NE(panel, nullptr);
    CEllipse* ellipse = AddEllipse();
    CDecorationSet& set = ellipse->GetDecorations();
    set.DeleteAll();
    for (int kind : {0, 1, 0, 1, 0}) set.Add(kind == 0 ? std::unique_ptr<CDecoration>(std::make_unique<CFaceDecoration>()) : std::make_unique<CEdgeDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    ASSERT_EQ(panel->GetList().GetCount(), 5);

    // A Shadow added with line 2 selected goes to index 2 and is selected.
    panel->GetList().SetCurSel(2);
    panel->SendMessage(WM_COMMAND, CDecorationPanel::kAddShadow, 0);
    EXPECT_EQ(KindsOf(ellipse->GetDecorations()), (std::vector<int>{0, 1, 2, 0, 1, 0}));
    EXPECT_EQ(panel->GetList().GetCurSel(), 2);
    EXPECT_EQ(panel->GetList().GetText(2), "Shadow");
    ASSERT_NE(panel->GetKindPage(), nullptr);
    EXPECT_EQ(panel->GetKindPage()->GetKindCode(), 2);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    // Front on the first line and Back on the last change and record nothing.
    panel->GetList().SetCurSel(0);
    panel->SendMessage(WM_COMMAND, CDecorationPanel::kMoveFront, 0);
    panel->GetList().SetCurSel(5);
    panel->SendMessage(WM_COMMAND, CDecorationPanel::kMoveBack, 0);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    panel->GetList().SetCurSel(2);
    panel->SendMessage(WM_COMMAND, CDecorationPanel::kMoveFront, 0);
    EXPECT_EQ(KindsOf(ellipse->GetDecorations()), (std::vector<int>{0, 2, 1, 0, 1, 0}));
    EXPECT_EQ(panel->GetList().GetCurSel(), 1);

    // "3D Style" then "Drill": a fresh Drill style, whatever the 3D style held.
    panel->GetBorderCombo().SetCurSel(2);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
    auto* lit = dynamic_cast<CLightingStyle*>(ellipse->GetDecorations().GetAt(1)->style.get());
    ASSERT_NE(lit, nullptr);
    lit->width = 12.0f;
    panel->GetBorderCombo().SetCurSel(3);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
    auto* drill = dynamic_cast<CLightingStyle*>(ellipse->GetDecorations().GetAt(1)->style.get());
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->kind, CSurfaceStyle::kDrill);
    EXPECT_FLOAT_EQ(drill->width, CLightingStyle(CSurfaceStyle::kDrill).width);

    // The last decoration is never deleted.
    ellipse->GetDecorations().DeleteAll();
    ellipse->GetDecorations().Add(std::make_unique<CFaceDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    panel->SendMessage(WM_COMMAND, CDecorationPanel::kDelete, 0);
    ASSERT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox)[0].text, "There is at least one decoration!");
    EXPECT_EQ(ellipse->GetDecorations().GetCount(), 1);
}

TEST_F(AttributePanelTest, ShadowPageSwitchesToCastAndTheEyeRunRestoresOnCancel)
{
    CDecorationPanel* panel = Panel().GetDecorationPanel();
    CEllipse* ellipse = AddEllipse();
    ellipse->GetDecorations().DeleteAll();
    ellipse->GetDecorations().Add(std::make_unique<CShadowDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    CDecorationPage* page = panel->GetKindPage();
    ASSERT_NE(page, nullptr);
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(477));
    combo->SetCurSel(2);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(477, CBN_SELCHANGE), 0);
    auto* shadow = dynamic_cast<CShadowDecoration*>(GetScene().GetCurrentObject()->GetDecorations().GetAt(0));
    EXPECT_EQ(shadow->type, CShadowDecoration::kCast);
    EXPECT_TRUE(page->GetDlgItem(CShadowDecorationPage::kEyeButton)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(407)->IsWindowEnabled());
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    // The eye moved in the dialog reaches the shadow; Cancel puts the old point back.
    const CVector3f before = shadow->eye;
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&](CWnd* window) {
        auto* slider = dynamic_cast<CSliderCtrlBar*>(window->GetDlgItem(272));
        slider->SetPos(60);
        NMSLIDERBAR note;
        note.hdr = {slider->m_hWnd, 272, SLN_RELEASE};
        window->SendMessage(WM_NOTIFY, 272, reinterpret_cast<LPARAM>(&note.hdr));
        Pump();
        EXPECT_FLOAT_EQ(shadow->eye.z, 60.0f);
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CShadowDecorationPage::kEyeButton, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(shadow->eye.x, before.x);
    EXPECT_FLOAT_EQ(shadow->eye.y, before.y);
    EXPECT_FLOAT_EQ(shadow->eye.z, before.z);
    // The eye run put back as it was is no step.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    // Enter in Softness commits the field and leaves the page open.
    auto* softness = dynamic_cast<CEditCtrl*>(page->GetDlgItem(431));
    ASSERT_NE(softness, nullptr);
    softness->m_edit.SetFocus();
    softness->m_edit.SetWindowText("");
    TypeChars(&softness->m_edit, "9");
    PressKey(&softness->m_edit, VK_RETURN);
    EXPECT_TRUE(page->GetSafeHwnd() && page->IsWindowVisible() == (panel->IsWindowVisible()));
    EXPECT_EQ(panel->GetKindPage(), page);
    EXPECT_EQ(GetScene().GetCurrentObject()->GetDecorations().GetAt(0)->softness, 9);
}

namespace {

// Stand-ins for the dialogs of other windows: each answers as told and lets the test act while
// it "runs".
class CStandInEyeLight : public CEyeLightDialog {
public:
    void SetTarget(CWnd* window) override { target = window; }
    CWnd* GetTarget() const override { return target; }
    void SetLights(const CLight in[3], const CVector3f& e) override
    {
        std::copy(in, in + 3, lights);
        eye = e;
    }
    void GetLights(CLight out[3], CVector3f& e) override
    {
        std::copy(lights, lights + 3, out);
        e = eye;
    }
    void SetEyeUnused(bool) override {}
    INT_PTR DoModal() override
    {
        lights[1].position = CVector3f(3.0f, 4.0f, 5.0f);
        eye = CVector3f(1.0f, 2.0f, 30.0f);
        target->PostMessage(WM_POINT_CHANGED, 0, 0);
        Pump();
        if (during) during();
        return answer;
    }
    CWnd* target = nullptr;
    CLight lights[3];
    CVector3f eye;
    INT_PTR answer = IDCANCEL;
    std::function<void()> during;
};

class CStandInBrushEditor : public CBrushEditDialog {
public:
    explicit CStandInBrushEditor(INT_PTR a) : answer(a) {}
    void SetBrush(const CPaintBrush& b) override { brush = b; }
    void GetBrush(CPaintBrush& out) override { out.CopySettingsFrom(brush); }
    INT_PTR DoModal() override
    {
        brush.width = 77.0f;
        brush.colour.color = 0xFF00FF00;
        return answer;
    }
    CPaintBrush brush;
    INT_PTR answer;
};

struct PredefinedRun {
    INT_PTR answer = IDOK;
    std::vector<std::pair<CGraphObj*, int>> applied;
};

class CStandInPredefined : public CPredefinedEffectsDialog {
public:
    explicit CStandInPredefined(PredefinedRun& r) : run(r) {}
    INT_PTR DoModal() override { return run.answer; }
    void Apply(CGraphObj* object, int firstFrame) override { run.applied.emplace_back(object, firstFrame); }
    PredefinedRun& run;
};

}  // namespace

TEST_F(AttributePanelTest, LightBrushEditorAndPredefinedEffectsRunTheirDialogs)
{
    CDecorationPanel* panel = Panel().GetDecorationPanel();
    CEllipse* ellipse = AddEllipse(3, 10);
    ellipse->GetDecorations().DeleteAll();
    ellipse->GetDecorations().Add(std::make_unique<CEdgeDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    // Without their dialogs the buttons stay disabled (whatever dialogs an earlier test left).
    SetEyeLightDialog(nullptr);
    SetPredefinedEffectsDialogFactory(nullptr);
    auto chooseBorder = [&](int index) {
        panel->GetBorderCombo().SetCurSel(index);
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
        return panel->GetBorderPage();
    };
    EXPECT_FALSE(chooseBorder(2)->GetDlgItem(CLightingStylePage::kLightButton)->IsWindowEnabled());
    EXPECT_FALSE(Panel().GetTransformPage()->GetDlgItem(CTransformPage::kPredefined)->IsWindowEnabled());

    // "Light": the style follows the dialog while it runs; Cancel puts the lights and the eye
    // back, and the run is one undo step.
    CStandInEyeLight eyeLight;
    SetEyeLightDialog(&eyeLight);
    CSurfaceStylePage* lighting = chooseBorder(3);
    ASSERT_TRUE(lighting->GetDlgItem(CLightingStylePage::kLightButton)->IsWindowEnabled());
    auto litStyle = [&] { return dynamic_cast<CLightingStyle*>(GetScene().GetCurrentObject()->GetDecorations().GetAt(0)->style.get()); };
    const CLight savedLight = litStyle()->lights[1];
    const CVector3f savedEye = litStyle()->eye;
    eyeLight.during = [&] {
        EXPECT_FLOAT_EQ(litStyle()->lights[1].position.x, 3.0f);
        EXPECT_FLOAT_EQ(litStyle()->eye.z, 30.0f);
    };
    GetComandManager().Clear();
    lighting->SendMessage(WM_COMMAND, MAKEWPARAM(CLightingStylePage::kLightButton, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(litStyle()->lights[1].position.x, savedLight.position.x);
    EXPECT_FLOAT_EQ(litStyle()->lights[1].position.z, savedLight.position.z);
    EXPECT_FLOAT_EQ(litStyle()->eye.z, savedEye.z);
    // Cancel put the lights back as they were: no step.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    EXPECT_EQ(eyeLight.target, lighting);
    eyeLight.answer = IDOK;
    eyeLight.during = nullptr;
    lighting->SendMessage(WM_COMMAND, MAKEWPARAM(CLightingStylePage::kLightButton, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(litStyle()->lights[1].position.y, 4.0f);
    chooseBorder(0);
    EXPECT_EQ(eyeLight.target, nullptr);  // the page that went cleared it
    SetEyeLightDialog(nullptr);

    // The brush preview's editor: OK takes the shape and keeps the colour; Cancel takes nothing.
    ellipse = dynamic_cast<CEllipse*>(GetScene().GetCurrentObject());
    ellipse->GetDecorations().InsertAt(0, std::make_unique<CBrushDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    CDecorationPage* brushPage = panel->GetKindPage();
    ASSERT_NE(brushPage, nullptr);
    EXPECT_EQ(GetBrushLibraryWnd(), brushPage);
    auto brushOf = [] { return dynamic_cast<CBrushDecoration*>(GetScene().GetCurrentObject()->GetDecorations().GetAt(0)); };
    const CPaintBrush before = brushOf()->brush;
    for (INT_PTR answer : {IDCANCEL, IDOK}) {
        SetBrushEditDialogFactory([answer](CWnd*) { return std::make_unique<CStandInBrushEditor>(answer); });
        GetComandManager().Clear();
        NMHDR edit{brushPage->GetDlgItem(CBrushDecorationPage::kPreviewId)->m_hWnd, CBrushDecorationPage::kPreviewId,
                   CBrushDecorationPage::kPreviewEditNotify};
        brushPage->SendMessage(WM_NOTIFY, CBrushDecorationPage::kPreviewId, reinterpret_cast<LPARAM>(&edit));
        EXPECT_FLOAT_EQ(brushOf()->brush.width, answer == IDOK ? 77.0f : before.width) << answer;
        EXPECT_EQ(brushOf()->brush.colour, before.colour);
        EXPECT_EQ(GetComandManager().GetUndoCount(), answer == IDOK ? 2 : 0) << answer;
    }
    SetBrushEditDialogFactory(nullptr);
    ellipse = dynamic_cast<CEllipse*>(GetScene().GetCurrentObject());
    ellipse->GetDecorations().DeleteAll();
    ellipse->GetDecorations().Add(std::make_unique<CFaceDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_EQ(GetBrushLibraryWnd(), nullptr);

    // "Predefined Effects" applies from the object's first frame on OK only.
    PredefinedRun run;
    SetPredefinedEffectsDialogFactory([&run](CWnd*) { return std::make_unique<CStandInPredefined>(run); });
    CTransformPage* transform = Panel().GetTransformPage();
    for (INT_PTR answer : {IDCANCEL, IDOK}) {
        run.answer = answer;
        transform->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kPredefined, BN_CLICKED), 0);
    }
    ASSERT_EQ(run.applied.size(), 1u);
    EXPECT_EQ(run.applied[0].first, GetScene().GetCurrentObject());
    EXPECT_EQ(run.applied[0].second, 3);
    GetScene().GetCurrentObject()->SetSelected(0);
    transform->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kPredefined, BN_CLICKED), 0);
    EXPECT_EQ(run.applied.size(), 1u);
    SetPredefinedEffectsDialogFactory(nullptr);
}

namespace {

int TakePosted(CWnd& target)
{
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, target.m_hWnd, WM_LIGHTS_CHANGED, WM_LIGHTS_CHANGED, PM_REMOVE)) ++count;
    return count;
}

}  // namespace

// The full form made for an effect without an eye (Page Curl) greys the eye's bar and its
// label; made for one with an eye it leaves them live.
TEST_F(AttributePanelTest, TheEyesBarIsGreyWhereTheEffectHasNoEye)
{
    InstallEyeLightDialogs();
    CRecorderWnd target;
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    CLight lights[3];
    for (bool unused : {true, false}) {
        std::unique_ptr<CEyeLightDialog> dialog = MakeEyeLightDialog(EyeLightForm::Full, lights);
        ASSERT_NE(dialog, nullptr);
        dialog->SetLights(lights, CVector3f(0.0f, 0.0f, 5.0f));
        dialog->SetEyeUnused(unused);
        dialog->SetTarget(&target);
        ModalAnswer answer;
        answer.result = IDCANCEL;
        answer.act = [&](CWnd* window) {
            CWnd* bar = window->GetDlgItem(CEyeLightDlg::kEyeZ);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->IsWindowEnabled() == FALSE, unused);
            for (CWnd* child : window->GetChildren())
                if (child->GetWindowText() == "Eye(Z)") EXPECT_EQ(child->IsWindowEnabled() == FALSE, unused);
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    }
    SetEyeLightDialog(nullptr);
    SetEyeLightDialogFactory(nullptr);
}

TEST_F(AttributePanelTest, EyeLightDialogEditsLightsAndKeepsTheEditingWindowsStill)
{
    CRecorderWnd target;
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    CLight lights[3];
    lights[0].position = CVector3f(1.0f, 2.0f, 999.7f);
    lights[0].red = 0.5f;
    lights[1].enabled = 1;

    // Without a target it does not even open.
    CEyeLightDlg lightsOnly(lights);
    EXPECT_EQ(lightsOnly.DoModal(), -1);
    EXPECT_TRUE(CModalScript::Records(ModalKind::Dialog).empty());

    // The lights-only form: z on whole-number bars, colours as bytes; the eye is left alone. Every
    // bar scroll but thumb tracking, a release, a swatch change and a check box tell the target.
    SetToolPaletteWnd(&m_palette);
    std::vector<std::pair<int, int>> posted;
    ModalAnswer answer;
    answer.result = IDOK;
    answer.act = [&](CWnd* window) {
        EXPECT_FALSE(m_palette.IsWindowEnabled());
        EXPECT_FALSE(Panel().IsWindowEnabled());
        EXPECT_FALSE(m_canvas.IsWindowEnabled());
        EXPECT_EQ(window->GetDlgItem(CEyeLightDlg::kEyeZ), nullptr);
        // No eye marker on the light square of a form without an eye.
        auto* square = dynamic_cast<CLightCtrl*>(window->GetDlgItem(CEyeLightDlg::kLightCtrl));
        ASSERT_NE(square, nullptr);
        CRect client;
        square->GetClientRect(&client);
        client.InflateRect(16, 8);  // the marker's diamond reaches 16 across and 8 down
        EXPECT_FALSE(client.PtInRect(square->GetItemPos(LightItem::Eye))) << "an eye marker is drawn";
        EXPECT_EQ(dynamic_cast<CSliderCtrlBar*>(window->GetDlgItem(CEyeLightDlg::kLight1Z))->GetPos(), 999);
        CFillStyle fill = dynamic_cast<CColorIconCtrl*>(window->GetDlgItem(CEyeLightDlg::kLight1Colour))->GetFill();
        EXPECT_EQ((fill.color >> 16) & 0xFF, 127u);
        TakePosted(target);
        for (int code = 0; code <= 8; ++code) {
            window->SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), 0);
            posted.emplace_back(code, TakePosted(target));
        }
        NMSLIDERBAR note;
        note.hdr = {nullptr, CEyeLightDlg::kLight2Z, SLN_DRAG};
        window->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note.hdr));
        posted.emplace_back(100 + SLN_DRAG, TakePosted(target));
        // A colour dragged in the colour window reaches the swatch as tracking notes: each one is
        // a change that the lit picture shows at once, not only at the release.
        for (UINT code : {SLN_RELEASE, NM_FILLCHANGE, SEN_CHANGED, NM_COLORTRACK}) {
            note.hdr.code = code;
            window->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note.hdr));
            posted.emplace_back(100 + static_cast<int>(code), TakePosted(target));
        }
        window->GetDlgItem(CEyeLightDlg::kLight3On)->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
        window->SendMessage(WM_COMMAND, MAKEWPARAM(CEyeLightDlg::kLight3On, BN_CLICKED), 0);
        posted.emplace_back(1016, TakePosted(target));
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    lightsOnly.SetTarget(&target);
    EXPECT_EQ(lightsOnly.DoModal(), IDOK);
    EXPECT_TRUE(m_palette.IsWindowEnabled());
    EXPECT_TRUE(Panel().IsWindowEnabled());
    EXPECT_TRUE(m_canvas.IsWindowEnabled());
    EXPECT_EQ(TakePosted(target), 1);  // OK hands over the places the light control holds
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {6, 1}, {7, 1}, {8, 1},
                                                       {121, 0}, {122, 1}, {135, 1}, {157, 1}, {133, 1}, {1016, 1}};
    EXPECT_EQ(posted, expected);
    CLight out[3];
    CVector3f eye(7.0f, 8.0f, 9.0f);
    lightsOnly.GetLights(out, eye);
    EXPECT_FLOAT_EQ(out[0].position.z, 999.0f);
    EXPECT_NEAR(out[0].position.x, 1.0f, 20.0f / 100.0f);
    EXPECT_FLOAT_EQ(out[0].red, 127.0f / 255.0f);
    EXPECT_EQ(out[1].enabled, 1);
    EXPECT_EQ(out[2].enabled, 1);
    EXPECT_FLOAT_EQ(eye.x, 7.0f);
    EXPECT_FLOAT_EQ(eye.z, 9.0f);
    SetToolPaletteWnd(nullptr);

    // The program's full form serves the lighting page's "Light" button.
    InstallEyeLightDialogs();
    EXPECT_EQ(GetEyeLightDialog(), &TheEyeLightDlg());
    CDecorationPanel* panel = Panel().GetDecorationPanel();
    CEllipse* ellipse = AddEllipse();
    ellipse->GetDecorations().DeleteAll();
    ellipse->GetDecorations().Add(std::make_unique<CEdgeDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    panel->GetBorderCombo().SetCurSel(3);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
    CSurfaceStylePage* lighting = panel->GetBorderPage();
    ASSERT_TRUE(lighting->GetDlgItem(CLightingStylePage::kLightButton)->IsWindowEnabled());
    ModalAnswer full;
    full.result = IDOK;
    full.act = [&](CWnd* window) {
        auto* eyeBar = dynamic_cast<CSliderCtrlBar*>(window->GetDlgItem(CEyeLightDlg::kEyeZ));
        ASSERT_NE(eyeBar, nullptr);
        eyeBar->SetPos(4321);
    };
    CModalScript::Reset();
    CModalScript::Push(ModalKind::Dialog, full);
    lighting->SendMessage(WM_COMMAND, MAKEWPARAM(CLightingStylePage::kLightButton, BN_CLICKED), 0);
    ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 1u);
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog)[0].flags, 232u);
    auto* style = dynamic_cast<CLightingStyle*>(GetScene().GetCurrentObject()->GetDecorations().GetAt(0)->style.get());
    EXPECT_FLOAT_EQ(style->eye.z, 4321.0f);
    panel->GetBorderCombo().SetCurSel(0);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
    EXPECT_EQ(TheEyeLightDlg().GetTarget(), nullptr);
    SetEyeLightDialog(nullptr);
    SetEyeLightDialogFactory(nullptr);
    target.DestroyWindow();
}


TEST_F(AttributePanelTest, ImageObjectsEmptyTheDecorationPanel)
{
    CDecorationPanel* panel = Panel().GetDecorationPanel();
    // Only the type name tells an image.
    struct CImageStandIn : CGraphObj {
        CImageStandIn() { SetTypeName("Image"); }
    };
    auto image = std::make_unique<CImageStandIn>();
    image->SetSelected(1);
    CGraphObj* raw = image.get();
    GetScene().AddObject(std::move(image));
    raw->GetDecorations().Add(std::make_unique<CFaceDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_EQ(panel->GetList().GetCount(), 0);
    for (UINT id : {CDecorationPanel::kBorderCombo, CDecorationPanel::kBackground, CDecorationPanel::kMask, CDecorationPanel::kTexture,
                    CDecorationPanel::kMaskTransparency, CDecorationPanel::kTextureTransparency, CDecorationPanel::kSkirlX,
                    CDecorationPanel::kTrapeziaB})
        EXPECT_FALSE(panel->GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
}

TEST_F(AttributePanelTest, FavoriteLibraryKeepsTwoAppliesCopiesAndSurvivesDamagedFiles)
{
    CFavoriteStylePage* favorites = GetFavoriteStylePage();
    ASSERT_NE(favorites, nullptr);
    EXPECT_EQ(favorites->GetCount(), 0);  // no file yet
    CEllipse* ellipse = AddEllipse();
    ellipse->GetDecorations().DeleteAll();
    ellipse->GetDecorations().Add(std::make_unique<CEdgeDecoration>());
    // Command 1544 on the canvas's menu reaches the library.
    favorites->SendMessage(WM_COMMAND, CFavoriteStylePage::kAddToFavorites, 0);
    favorites->SendMessage(WM_COMMAND, CFavoriteStylePage::kAddToFavorites, 0);
    ASSERT_EQ(favorites->GetCount(), 2);
    favorites->GetGrid()->SetCurSel(0);
    favorites->OnRemove();
    EXPECT_EQ(favorites->GetCount(), 2);
    favorites->OnAddToFavorites();
    favorites->OnRemove();
    EXPECT_EQ(favorites->GetCount(), 2);

    // Applying gives a copy: a later edit of the object leaves the favourite alone.
    favorites->GetGrid()->SetCurSel(1);
    GetScene().GetCurrentObject()->GetDecorations().DeleteAll();
    GetComandManager().Clear();
    favorites->OnApply();
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    GetScene().GetCurrentObject()->GetDecorations().Add(std::make_unique<CFaceDecoration>());
    EXPECT_EQ(favorites->GetAt(1)->GetCount(), 1);

    // The file round-trips.
    ASSERT_TRUE(favorites->SaveLibrary());
    FavoriteStyleList read;
    ASSERT_TRUE(LoadFavoriteStyles(read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(KindsOf(*read[1]), std::vector<int>{1});
    // Damaged files read as an empty library.
    const std::vector<BYTE> good = WriteFavoriteStyles(read);
    std::vector<std::vector<BYTE>> damaged = {
        {0xFF, 0xFF, 0xFF, 0xFF},                      // count -1
        {0xE8, 0x03, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},    // 1000 sets in 8 bytes
        std::vector<BYTE>(good.begin(), good.end() - 6),  // the last set cut short
    };
    for (const auto& bytes : damaged) {
        FavoriteStyleList out;
        EXPECT_FALSE(ReadFavoriteStyles(bytes.data(), bytes.size(), out));
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(AttributePanelTest, ThumbnailsShowTheLetterAndLeaveTheProjectUnmodified)
{
    CFavoriteStylePage* favorites = GetFavoriteStylePage();
    ASSERT_NE(favorites, nullptr);
    CEllipse* ellipse = AddEllipse();
    ellipse->GetDecorations().DeleteAll();
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.color = 0xFFFF0000;
    ellipse->GetDecorations().Add(std::move(face));
    favorites->OnAddToFavorites();
    favorites->OnAddToFavorites();
    GetScene().SetModifiedFlag(FALSE);
    favorites->LoadThumbnails();
    EXPECT_FALSE(GetScene().GetModifiedFlag());
    CImageListCtrl* grid = favorites->GetGrid();
    ASSERT_EQ(grid->GetCount(), 2);
    const CArgbImage& picture = grid->images[0];
    ASSERT_EQ(picture.Width(), CFavoriteStylePage::kThumbnailSize);
    // Beside the foot of the stem is the card; the stem in the middle wears the red face.
    const COLORREF card = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(picture.pixels[(picture.Height() - 3) * picture.Width() + 2] & 0xFFFFFFu, (DWORD(GetRValue(card)) << 16) | (DWORD(GetGValue(card)) << 8) | GetBValue(card));
    int red = 0;
    for (int y = 30; y < 60; ++y) {
        const DWORD p = picture.pixels[y * picture.Width() + 34];
        if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) ++red;
    }
    EXPECT_GT(red, 10);
    // The set itself kept its own background.
    EXPECT_EQ(favorites->GetAt(0)->background, ellipse->GetDecorations().background);
}

TEST_F(AttributePanelTest, AnOffscreenSurfaceThatDrawsDifferentlyIsSwitchedOffAndStaysOff)
{
    // Both targets draw the ramp two pixels in.
    CArgbImage window, offscreen;
    RenderTestPattern(0, window);
    RenderTestPattern(1, offscreen);
    EXPECT_TRUE(window.EqualsBuffer(offscreen));
    EXPECT_EQ(offscreen.pixels[2 * 16 + 2], 0u);
    EXPECT_EQ(offscreen.pixels[5 * 16 + 7], DWORD(3 * 16 + 5) * 0x01010101u);
    EXPECT_TRUE(TestOffscreenRendering());

    // A driver whose two surfaces disagree: the first thumbnail switches the setting off.
    ResetOffscreenRenderingCheck();
    SetTestPatternHook([](int target, CArgbImage& image) { if (target == 1) image.pixels[40] ^= 1; });
    AddEllipse();
    GetFavoriteStylePage()->OnAddToFavorites();
    SetTestPatternHook(nullptr);
    ResetOffscreenRenderingCheck();
    EXPECT_EQ(GetScene().GetSystemSet().independentRenderDevice, 0);
    EXPECT_EQ(GetIndependentRenderDevice(), 0);
    // The scene saves it at exit, and the next start reads it back.
    m_palette.DestroyWindow();
    DestroyScene();
    EXPECT_EQ(GetScene().GetSystemSet().independentRenderDevice, 0);
    GetScene().GetSystemSet().independentRenderDevice = 1;
}

namespace {

std::unique_ptr<CDecoration> Face(DWORD colour)
{
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.type = CFillStyle::kColor;
    face->fill.color = colour;
    return face;
}

std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a new user starts with: a face in the default fill colour with an edge around it, and a
// few favourite styles, the first of them the same.
FavoriteStyleList StartingStyles()
{
    FavoriteStyleList sets;
    auto add = [&](std::vector<std::unique_ptr<CDecoration>> decorations) {
        sets.push_back(std::make_unique<CDecorationSet>(std::move(decorations)));
    };
    std::vector<std::unique_ptr<CDecoration>> first;
    first.push_back(Face(0xFFAF8F00u));
    first.push_back(std::make_unique<CEdgeDecoration>());
    add(std::move(first));
    std::vector<std::unique_ptr<CDecoration>> shadowed;
    shadowed.push_back(Face(0xFF3070D0u));
    shadowed.push_back(std::make_unique<CShadowDecoration>());
    add(std::move(shadowed));
    std::vector<std::unique_ptr<CDecoration>> lit;
    lit.push_back(Face(0xFF40A050u));
    lit.front()->style = std::make_unique<CLightingStyle>(CSurfaceStyle::kLighting3D);
    add(std::move(lit));
    std::vector<std::unique_ptr<CDecoration>> piped;
    piped.push_back(Face(0xFFD04030u));
    piped.push_back(std::make_unique<CPipeDecoration>());
    add(std::move(piped));
    return sets;
}

}  // namespace

// The shipped "Current Vurev" and "Favorate.Sys" hold the starting styles. With
// VEXALOOM_WRITE_STARTING_STYLES set they are written anew into resources/Defaults first.
TEST(StartingStyles, ShippedRecordsHoldAVisibleFaceAndTheFavorites)
{
    const std::string folder = std::string(VEXALOOM_SOURCE_RESOURCES) + "/Defaults/";
    const FavoriteStyleList expected = StartingStyles();
    std::vector<BYTE> current;
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        expected.front()->Serialize(ar);
        ar.Close();
        // An object record holds the set's own bytes, with no count before them.
        current = file.Detach();
    }
    if (std::getenv("VEXALOOM_WRITE_STARTING_STYLES")) {
        std::filesystem::create_directories(folder);
        WriteBytes(folder + kCurrentDecorationRecord + ".dat", current);
        WriteBytes(folder + kFavoriteStyleFile, WriteFavoriteStyles(expected));
    }
    EXPECT_EQ(ReadBytes(folder + kCurrentDecorationRecord + ".dat"), current);
    const std::vector<BYTE> shipped = ReadBytes(folder + kFavoriteStyleFile);
    FavoriteStyleList favorites;
    ASSERT_TRUE(ReadFavoriteStyles(shipped.data(), shipped.size(), favorites));
    ASSERT_EQ(favorites.size(), expected.size());
    EXPECT_EQ(shipped, WriteFavoriteStyles(expected));
    // The face shows on the black background.
    EXPECT_EQ(KindsOf(*favorites.front()), (std::vector<int>{CDecoration::kFace, CDecoration::kEdge}));
    EXPECT_EQ(favorites.front()->GetAt(0)->fill.color, 0xFFAF8F00u);
}

TEST_F(AttributePanelTest, EffectSettingsPageFollowsTheObjectsAndResetsKeys)
{
    CEffectPage* page = Panel().GetFormEffectPage();
    ASSERT_NE(page, nullptr);
    CEllipse* first = AddEllipse();
    CEllipse* second = AddEllipse();
    first->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(-1));
    second->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(-1));
    GetScene().SelectNone();
    first->SetSelected(1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    CEffectSettingsPage* shown = page->GetSettingsPage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetEffect(), first->GetFormEffect());
    // Another object with an effect of the same type: the same page, the new instance.
    GetScene().SelectNone();
    second->SetSelected(1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_EQ(page->GetSettingsPage(), shown);
    EXPECT_EQ(shown->GetEffect(), second->GetFormEffect());

    // The settings page asks for the keys to go: the effect track has none left.
    InOutPattern pattern{2, 3, 2};
    second->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(-1), &pattern);
    ASSERT_GT(second->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 0);
    NMHDR reset{shown->GetWindow()->m_hWnd, 0, static_cast<UINT>(EFFECTNOTIFY_RESET_KEYS)};
    page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reset));
    EXPECT_EQ(second->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 0);

    // Reset: a fresh instance; just like the old one, so no undo step. The effect's values are
    // keyed at the frame first, as the edit's own record keys a track without keys.
    second->SetFrame(GetScene().GetCurFrame(), 1);
    GetComandManager().Clear();
    const CFormEffect* old = second->GetFormEffect();
    page->GetCombo().SetCurSel(0);
    page->UpdateData(TRUE);
    NMHDR click{page->GetDlgItem(static_cast<int>(CEffectPage::kResetButton))->m_hWnd, CEffectPage::kResetButton, BBN_CLICK};
    page->SendMessage(WM_NOTIFY, CEffectPage::kResetButton, reinterpret_cast<LPARAM>(&click));
    EXPECT_NE(GetScene().GetCurrentObject()->GetFormEffect(), old);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
}

// A settings page tells its effect page of every change, also of those that take no undo step
// (a slider still moving, a particle curve, pasted attributes): the project is marked, the
// object's frames are drawn again and the other views hear of it.
TEST_F(AttributePanelTest, EveryChangeASettingsPageTellsMarksTheProjectAndTheViews)
{
    ChangeEar ear;
    ear.Attach(&GetScene());
    CEllipse* ellipse = AddEllipse(2, 5);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    CFrameList& frames = *GetScene().GetFrameList();
    for (CEffectPage* page : {Panel().GetFormEffectPage(), Panel().GetImageEffectPage()}) {
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->m_formFlag ? "form effects" : "image effects");
        GetScene().SetModifiedFlag(0);
        for (int i = 0; i < frames.GetCount(); ++i) frames.GetAt(i)->thumbnailStale = 0;
        ear.heard = 0;
        NMHDR changed{nullptr, 0, static_cast<UINT>(EFFECTNOTIFY_CHANGED)};
        page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&changed));
        EXPECT_EQ(GetScene().GetModifiedFlag(), 1);
        EXPECT_GT(ear.heard, 0);
        for (int i = 0; i < frames.GetCount(); ++i)
            EXPECT_EQ(frames.GetAt(i)->thumbnailStale != 0, i >= ellipse->GetStartFrame() && i < ellipse->GetEndFrame()) << i;
    }
}

// Undo and Redo of effect choices: after every step the page (and so the menu's check) names
// the effect the object has, and its settings page is that effect's, bound to it.
TEST_F(AttributePanelTest, TheEffectPagesFollowTheObjectThroughUndoAndRedo)
{
    AddEllipse();
    for (CEffectPage* page : {Panel().GetFormEffectPage(), Panel().GetImageEffectPage()}) {
        ASSERT_NE(page, nullptr);
        const bool form = page->m_formFlag != 0;
        SCOPED_TRACE(form ? "form effects" : "image effects");
        GetComandManager().Clear();
        const auto effectOf = [form]() -> std::pair<std::int32_t, const void*> {
            CGraphObj* o = GetScene().GetCurrentObject();
            if (form) return {o->GetFormEffect() ? o->GetFormEffect()->GetType() : -1, o->GetFormEffect()};
            return {o->GetImageEffect() ? o->GetImageEffect()->GetType() : -1, o->GetImageEffect()};
        };
        const auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            const auto [type, effect] = effectOf();
            EXPECT_EQ(page->TypeAt(page->GetSelectedIndex()), type);
            CEffectSettingsPage* settings = page->GetSettingsPage();
            if (!effect) return;
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->GetEffectType(), type);
            EXPECT_EQ(settings->GetEffect(), effect);
        };
        for (int index : {3, 5}) {
            CModalScript::Push(ModalKind::Dialog, IDCANCEL);
            page->SelectEffect(index);
            check("chosen");
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(GetComandManager().Undo());
            check("undone");
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(GetComandManager().Redo());
            check("redone");
        }
    }
}

// With the selection gone (a pasted object's paste undone), the effect pages name no effect and
// show no settings, and a choice there applies nothing and leaves them so; the transform page's
// Predefined Effects button, which acts on the selected object, is greyed.
TEST_F(AttributePanelTest, WithNothingSelectedThePagesNameNoEffect)
{
    for (CEffectPage* page : {Panel().GetFormEffectPage(), Panel().GetImageEffectPage()}) {
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->m_formFlag ? "form effects" : "image effects");
        CEllipse* ellipse = AddEllipse();
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        CModalScript::Push(ModalKind::Dialog, IDCANCEL);
        page->SelectEffect(3);
        ASSERT_NE(page->TypeAt(page->GetSelectedIndex()), -1);
        ASSERT_NE(page->GetSettingsPage(), nullptr);
        GetScene().SelectNone();
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        EXPECT_EQ(page->TypeAt(page->GetSelectedIndex()), -1) << "the page names an effect with nothing selected";
        EXPECT_EQ(page->TypeAt(page->GetCombo().GetCurSel()), -1);
        EXPECT_EQ(page->GetSettingsPage(), nullptr);
        GetComandManager().Clear();
        page->SelectEffect(5);
        EXPECT_EQ(page->TypeAt(page->GetCombo().GetCurSel()), -1) << "a choice with nothing selected shows an effect";
        EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
        // Selected again, the page names the object's effect.
        ellipse->SetSelected(1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        const std::int32_t applied = page->m_formFlag ? ellipse->GetFormEffect()->GetType() : ellipse->GetImageEffect()->GetType();
        EXPECT_EQ(page->TypeAt(page->GetCombo().GetCurSel()), applied);
        GetScene().DeleteObjectAt(0);
    }
    PredefinedRun run;
    SetPredefinedEffectsDialogFactory([&run](CWnd*) { return std::make_unique<CStandInPredefined>(run); });
    CTransformPage* transform = Panel().GetTransformPage();
    CWnd* predefined = transform->GetDlgItem(static_cast<int>(CTransformPage::kPredefined));
    ASSERT_NE(predefined, nullptr);
    AddEllipse();
    for (const bool selected : {true, false, true}) {
        SCOPED_TRACE(selected ? "selected" : "nothing selected");
        GetScene().GetObjectAt(0)->SetSelected(selected ? 1 : 0);
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        EXPECT_EQ(predefined->IsWindowEnabled() != FALSE, selected);
        // Every control of the page: with nothing selected none can be edited, and no field
        // holds the last object's numbers.
        int controls = 0;
        for (CWnd* child = transform->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
            ++controls;
            if (child == predefined) continue;
            EXPECT_EQ(child->IsWindowEnabled() != FALSE, selected) << child->GetDlgCtrlID();
            if (!selected && dynamic_cast<CEditCtrl*>(child)) EXPECT_EQ(child->GetWindowText(), "") << child->GetDlgCtrlID();
        }
        EXPECT_GT(controls, 10);
        if (selected) EXPECT_EQ(Field(transform, CTransformPage::kPositionX), GetScene().GetObjectAt(0)->TransformField().position.x);
    }
    SetPredefinedEffectsDialogFactory(nullptr);
}

TEST_F(AttributePanelTest, PathEditButtonsSetTheModeWhichIsNoUndoStep)
{
    AddEllipse();
    CTransformPage* page = Panel().GetTransformPage();
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    page->m_pathEditMode = 2;
    page->SendMessage(WM_COMMAND, CTransformPage::kModifyContinuity, 0);
    CGraphObj* object = GetScene().GetCurrentObject();
    ASSERT_NE(object->GetHandles(), nullptr);
    EXPECT_EQ(object->GetHandles()->GetMotionPath().GetEditMode(), PathEditMode::InsertPoint);
    // The mode is how the path is edited, not the project: the pair around it records nothing.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
}

// The path edit buttons write the motion path's nodes back into the object's keys: where a node
// stood apart from them the object moves, and the page and the frames that show it follow.
TEST_F(AttributePanelTest, APathEditButtonThatMovesTheObjectShowsWhereItIsNow)
{
    CEllipse* object = AddEllipse();
    CTransformPage* page = Panel().GetTransformPage();
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    ASSERT_NE(object->GetHandles(), nullptr);
    CEditablePath& path = object->GetHandles()->GetMotionPath();
    ASSERT_GE(path.GetNodeArray().GetSize(), 1);
    const float x = object->TransformField().position.x;
    ASSERT_FLOAT_EQ(static_cast<float>(Field(page, CTransformPage::kPositionX)), x);
    const CFPoint node = path.GetNode(0).point;
    path.MoveNode(0, node.x + 12.0f, node.y);
    CFrameList& frames = *GetScene().GetFrameList();
    for (int i = 0; i < frames.GetCount(); ++i) frames.GetAt(i)->thumbnailStale = 0;

    page->SendMessage(WM_COMMAND, CTransformPage::kModifyPoints, 0);
    ASSERT_FLOAT_EQ(object->TransformField().position.x, x + 12.0f);
    EXPECT_NEAR(Field(page, CTransformPage::kPositionX), x + 12.0f, 0.05);
    EXPECT_EQ(frames.GetAt(frames.GetCurrentIndex())->thumbnailStale, 1);
}

TEST_F(AttributePanelTest, KindPagesStayForTheSameKindAndTheCurrentSetFollowsSelection)
{
    CDecorationPanel* panel = Panel().GetDecorationPanel();
    CEllipse* ellipse = AddEllipse();
    CDecorationSet& set = ellipse->GetDecorations();
    set.DeleteAll();
    set.Add(std::make_unique<CPipeDecoration>());
    set.Add(std::make_unique<CPipeDecoration>());
    set.Add(std::make_unique<CFrameDecoration>());
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    // A set with decorations becomes the one new objects start from.
    EXPECT_EQ(KindsOf(GetCurrentDecoration()), KindsOf(set));
    CDecorationPage* pipe = panel->GetKindPage();
    panel->GetList().SetCurSel(1);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kList, LBN_SELCHANGE), 0);
    EXPECT_EQ(panel->GetKindPage(), pipe);
    EXPECT_EQ(pipe->GetDecoration(), set.GetAt(1));

    // A Frame's Extend changes both margins of the pair.
    panel->GetList().SetCurSel(2);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kList, LBN_SELCHANGE), 0);
    CDecorationPage* frame = panel->GetKindPage();
    ASSERT_EQ(frame->GetKindCode(), CDecoration::kFrame);
    SetField(frame, 1063, 20);
    EndChange(frame, 1063);
    auto* decoration = dynamic_cast<CFrameDecoration*>(GetScene().GetCurrentObject()->GetDecorations().GetAt(2));
    EXPECT_EQ(decoration->extend[0], 20);
    EXPECT_EQ(decoration->extend[2], 20);

    // An empty set shows no kind page and is not made current.
    GetScene().GetCurrentObject()->GetDecorations().DeleteAll();
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_EQ(panel->GetKindPage(), nullptr);
    EXPECT_EQ(GetCurrentDecoration().GetCount(), 3);
}

TEST_F(AttributePanelTest, FavoritesThatCannotBeWrittenKeepTheOldFile)
{
    CFavoriteStylePage* favorites = GetFavoriteStylePage();
    ASSERT_NE(favorites, nullptr);
    // No file: the library is empty, and writing it gives count 0.
    ASSERT_TRUE(favorites->SaveLibrary());
    std::vector<BYTE> bytes = ReadBytes(GetFavoriteStylePath());
    EXPECT_EQ(bytes, (std::vector<BYTE>{0, 0, 0, 0}));
    // A write that fails (a full disk, a folder that refuses it) keeps the old file and tells
    // the user once.
    AddEllipse();
    favorites->OnAddToFavorites();
    CAtomicFile::SetWriteLimitForTest(2);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    const bool written = favorites->SaveLibrary();
    CAtomicFile::SetWriteLimitForTest(std::nullopt);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(GetFavoriteStylePath()), bytes);
    ASSERT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    EXPECT_NE(CModalScript::Records(ModalKind::MessageBox)[0].text.find("Favorate.Sys"), std::string::npos);
}

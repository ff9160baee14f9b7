// Compounds: their outline around the children, their image drawn off-screen, their record
// (nested too) in the project file; grouping, ungrouping, aligning and rectangle selection; and
// the image object that shows a picture file.

#include "SceneFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/GLCamera.h"
#include "geometry/GLRenderer.h"
#include "geometry/ShapeOutline.h"
#include "media/ImageFile.h"
#include "model/Comandmanger.h"
#include "model/Compound.h"
#include "model/Curver.h"
#include "model/ImageObj.h"
#include "model/KeySet.h"
#include "model/ModifyObjectComand.h"
#include "model/KeyTrack.h"
#include "model/MotionKeyTrack.h"
#include "model/ObjectFactory.h"
#include "fx3d/Rotate3DForm.h"
#include "panels/TCItem.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/ModalScript.h"
#include "geometry/RenderFlags.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

CBezierPath RectPath(const RECT& r)
{
    CBezierPath p;
    p.CreateShape(0, &r, 0.0f);
    p.SetClosed(1);
    return p;
}

// A rectangle whose drawn extent is exactly the given scene rectangle (the shape set adds its
// 2-pixel margin around the path), drawn as one solid colour.
class CSolidRect : public CCurver {
public:
    CSolidRect(const RECT& extent, DWORD colour)
        : CCurver(RectPath(RECT{-(extent.right - extent.left) / 2 + 2, -(extent.bottom - extent.top) / 2 + 2,
                                (extent.right - extent.left) / 2 - 2, (extent.bottom - extent.top) / 2 - 2})),
          m_colour(colour)
    {
        TransformField().position =
            CFPoint(static_cast<float>(extent.left + extent.right) / 2, static_cast<float>(extent.top + extent.bottom) / 2);
    }
    void BuildImage() override
    {
        CCurver::BuildImage();
        if (GetImage()) GetImage()->Fill(m_colour);
    }

private:
    DWORD m_colour;
};

DWORD PixelAt(const CArgbImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y - image.rect.top) * image.Width() + (x - image.rect.left)];
}

// The object's record as a project file or an undo step stores it.
std::vector<BYTE> RecordOf(CGraphObj& object)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Detach();
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::vector<CGraphObj*> Order(CScene& s)
{
    std::vector<CGraphObj*> out;
    for (int i = 0; i < s.GetObjectCount(); ++i) out.push_back(s.GetObjectAt(i));
    return out;
}

std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

class CompoundTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        CModalScript::Reset();
        ResetFileErrorReports();
        GetViewTransform().SetOutputScale(1.0f);
        GetViewTransform().SetIdentity(0);
    }
    void TearDown() override
    {
        SetStatusTextSink(nullptr);
        ResetFileErrorReports();
        SceneTest::TearDown();
    }

    static CGraphObj* AddRect(CScene& s, const RECT& extent, DWORD colour = 0xFF204060, int selected = 0)
    {
        auto o = std::make_unique<CSolidRect>(extent, colour);
        o->SetSelected(selected);
        o->SetFrameRange(0, 10);
        CGraphObj* raw = o.get();
        s.AddObject(std::move(o));
        return raw;
    }

    static std::unique_ptr<CCompound> Group(std::vector<std::unique_ptr<CGraphObj>> children)
    {
        auto c = std::make_unique<CCompound>();
        c->SetChildren(std::move(children));
        return c;
    }

    // A 200 x 100 picture whose pixel (x, y) is opaque with red x and green y.
    std::string Picture(const std::string& name, int w = 200, int h = 100)
    {
        std::vector<DWORD> px(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * w + x] = 0xFF000000u | (static_cast<DWORD>(x) << 16) | (static_cast<DWORD>(y) << 8);
        const std::string path = m_folder.File(name);
        CImageFile file;
        EXPECT_TRUE(file.Save(path, 0, 0, w, h, px.data()));
        return path;
    }
};

TEST_F(CompoundTest, OutlineSurroundsTheChildren)
{
    InitializedScene();
    std::vector<std::unique_ptr<CGraphObj>> children;
    children.push_back(std::make_unique<CSolidRect>(RECT{10, 10, 50, 50}, 0xFFFF0000));
    children.push_back(std::make_unique<CSolidRect>(RECT{40, 20, 110, 90}, 0xFF0000FF));
    EXPECT_TRUE(SameRect(GetFormEffectBounds(*children[0]), RECT{10, 10, 50, 50}));
    auto c = Group(std::move(children));

    const CShapeOutline& path = c->GetOutline()->GetOutline(0);
    ASSERT_TRUE(path.nodes);
    ASSERT_EQ(path.nodes->GetSize(), 4);
    EXPECT_EQ((*path.nodes)[0].point, CFPoint(-48.0f, -38.0f));
    EXPECT_EQ((*path.nodes)[2].point, CFPoint(48.0f, 38.0f));
    EXPECT_EQ(path.closed, 1);
    EXPECT_TRUE(SameRect(c->GetOutline()->GetBounds(), RECT{-50, -40, 50, 40}));
    EXPECT_EQ(c->TransformField().position, CFPoint(60.0f, 50.0f));
    EXPECT_EQ(c->GetOrigin().x, 60);
    EXPECT_EQ(c->GetOrigin().y, 50);
    EXPECT_EQ(GetViewTransform().GetIdentity(), 0);
}

TEST_F(CompoundTest, ImageHoldsTheChildrenInStraightColourWithTheirOpacity)
{
    InitializedScene();
    std::vector<std::unique_ptr<CGraphObj>> children;
    children.push_back(std::make_unique<CSolidRect>(RECT{10, 10, 50, 50}, 0xFFFFFFFF));
    children.push_back(std::make_unique<CSolidRect>(RECT{40, 20, 110, 90}, 0xFF3080C0));
    children.push_back(std::make_unique<CSolidRect>(RECT{60, 30, 70, 40}, 0xFF00FF00));
    children[0]->SetAlpha(0.5f);
    children[2]->SetVisible(0);
    CGraphObj* hidden = children[2].get();
    auto c = Group(std::move(children));
    const CFPoint hiddenAt = hidden->TransformField().position;

    // The outer state is whatever the caller had: a build puts it back.
    GetViewTransform().SetOutputScale(0.5f);
    SetOffscreenRenderFlag(1);
    c->BuildImage();
    EXPECT_FLOAT_EQ(GetViewTransform().GetOutputScale(), 0.5f);
    EXPECT_EQ(GetRenderFlags()[1], 1);
    EXPECT_EQ(GetViewTransform().GetIdentity(), 0);
    EXPECT_EQ(GetScene().IsOffscreen(), 0);
    SetOffscreenRenderFlag(0);
    GetViewTransform().SetOutputScale(1.0f);

    const CArgbImage* image = c->GetImage();
    ASSERT_TRUE(image && image->pixels);
    EXPECT_TRUE(SameRect(image->rect, RECT{-50, -40, 50, 40}));
    // Scene (20, 30) is inside the white child alone, drawn at half opacity: its own colour.
    const DWORD half = PixelAt(*image, 20 - 60, 30 - 50);
    EXPECT_NEAR(static_cast<int>(half >> 24), 127, 1);
    for (int shift : {0, 8, 16}) EXPECT_GE(static_cast<int>((half >> shift) & 0xFF), 250) << shift;
    // Scene (100, 80) is inside the opaque blue child alone.
    EXPECT_EQ(PixelAt(*image, 100 - 60, 80 - 50), 0xFF3080C0u);
    // Where the two overlap the opaque child on top wins.
    EXPECT_EQ(PixelAt(*image, 45 - 60, 45 - 50), 0xFF3080C0u);
    // The hidden child is neither drawn nor moved; nothing covers scene (15, 80).
    EXPECT_EQ(PixelAt(*image, 65 - 60, 35 - 50), 0xFF3080C0u);
    EXPECT_EQ(hidden->TransformField().position, hiddenAt);
    EXPECT_EQ(PixelAt(*image, 15 - 60, 80 - 50), 0u);
}

// Children farther apart than the largest image side an object gets: the group's picture would
// take gigabytes and a frame larger than any surface, and its upload scaled it through GLU, whose
// byte count overflows for it. No picture is made, as for any object that large, and the group
// draws without one.
TEST_F(CompoundTest, ChildrenSpreadPastTheLargestImageSideMakeNoPicture)
{
    InitializedScene();
    std::vector<std::unique_ptr<CGraphObj>> children;
    children.push_back(std::make_unique<CSolidRect>(RECT{0, 0, 40, 40}, 0xFFFF0000));
    children.push_back(std::make_unique<CSolidRect>(RECT{20000, 15000, 20040, 15040}, 0xFF0000FF));
    auto c = Group(std::move(children));
    c->BuildImage();
    ASSERT_NE(c->GetImage(), nullptr);
    EXPECT_EQ(c->GetImage()->PixelCount(), 0u);
    c->SetDirty(1);
    c->Render();
    EXPECT_EQ(GetViewTransform().GetIdentity(), 0);
}

TEST_F(CompoundTest, NestedCompoundDrawsLikeTheSameChildrenGroupedOnce)
{
    InitializedScene();
    auto make = [](const RECT& r, DWORD colour) { return std::make_unique<CSolidRect>(r, colour); };
    std::vector<std::unique_ptr<CGraphObj>> inner;
    inner.push_back(make(RECT{10, 10, 50, 50}, 0xFFFF0000));
    inner.push_back(make(RECT{30, 30, 70, 60}, 0x80008000));
    std::vector<std::unique_ptr<CGraphObj>> outer;
    outer.push_back(Group(std::move(inner)));
    outer.push_back(make(RECT{40, 20, 110, 90}, 0xFF0000FF));
    auto nested = Group(std::move(outer));

    std::vector<std::unique_ptr<CGraphObj>> flat;
    flat.push_back(make(RECT{10, 10, 50, 50}, 0xFFFF0000));
    flat.push_back(make(RECT{30, 30, 70, 60}, 0x80008000));
    flat.push_back(make(RECT{40, 20, 110, 90}, 0xFF0000FF));
    auto once = Group(std::move(flat));

    nested->BuildImage();
    once->BuildImage();
    ASSERT_TRUE(nested->GetImage() && once->GetImage());
    ASSERT_TRUE(SameRect(nested->GetImage()->rect, once->GetImage()->rect));
    int worst = 0;
    for (std::size_t i = 0; i < once->GetImage()->PixelCount(); ++i)
        for (int shift : {0, 8, 16, 24}) {
            const int a = static_cast<int>((nested->GetImage()->pixels[i] >> shift) & 0xFF);
            const int b = static_cast<int>((once->GetImage()->pixels[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
    EXPECT_LE(worst, 2);
}

TEST_F(CompoundTest, CompoundAndImageObjectsSurviveTheProjectFile)
{
    CScene& s = InitializedScene();
    const std::string picture = Picture("cat.png");
    AddRect(s, RECT{0, 0, 20, 20}, 0xFF112233, 1);
    AddRect(s, RECT{30, 10, 60, 40}, 0xFF445566, 1);
    AddRect(s, RECT{70, 10, 90, 40}, 0xFF778899, 0);
    ASSERT_TRUE(s.GroupSelected(0));  // the first two, on top
    s.SelectNone();
    s.GetObjectAt(0)->SetSelected(1);
    s.GetObjectAt(1)->SetSelected(1);
    ASSERT_TRUE(s.GroupSelected(0));  // the third and the first group: a group inside a group
    auto image = std::make_unique<CImageObj>();
    image->SetFileName(picture);
    image->SetPartRect(RECT{10, 10, 60, 40});
    image->SetOutline(RectPath(RECT{0, 0, 50, 30}));
    s.AddObject(std::move(image));

    const std::string path = m_folder.File("group.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const std::vector<BYTE> saved = ReadBytes(path);
    ASSERT_TRUE(s.OpenFile(path));

    ASSERT_EQ(s.GetObjectCount(), 2);
    auto* outer = dynamic_cast<CCompound*>(s.GetObjectAt(0));
    ASSERT_TRUE(outer);
    std::vector<CGraphObj*> children;
    ASSERT_EQ(outer->GetChildren(children), 2);
    EXPECT_EQ(children[0]->GetTypeName(), "Curver");
    auto* inner = dynamic_cast<CCompound*>(children[1]);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GetChildCount(), 2);
    // Each level's outline was rebuilt from its children: the inner one first.
    EXPECT_EQ(inner->TransformField().position, CFPoint(30.0f, 20.0f));
    EXPECT_EQ(outer->TransformField().position, CFPoint(45.0f, 20.0f));
    EXPECT_TRUE(SameRect(outer->GetOutline()->GetBounds(), RECT{-45, -20, 45, 20}));
    auto* loaded = dynamic_cast<CImageObj*>(s.GetObjectAt(1));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetFileName(), picture);
    EXPECT_TRUE(SameRect(loaded->GetPartRect(), RECT{10, 10, 60, 40}));

    // Saved again, the project is the same bytes.
    const std::string again = m_folder.File("again.anb");
    ASSERT_TRUE(s.SaveFile(again));
    EXPECT_EQ(ReadBytes(again), saved);
}

TEST_F(CompoundTest, AMovedGroupKeepsItsPlaceThroughUndoRedoAndTheProjectFile)
{
    CScene& s = InitializedScene();
    GetComandManager().Clear();
    AddRect(s, RECT{0, 0, 20, 20}, 0xFF112233, 1);
    AddRect(s, RECT{30, 10, 60, 40}, 0xFF445566, 1);
    CGraphObj* group = s.GroupSelected(0);
    ASSERT_TRUE(group);
    group->SetFrame(0, 1);
    {
        CModifyObjectComand before(group, 0, 0);
        group->TransformField().position = CFPoint(35.0f, 23.0f);
        group->SetFrame(0, 1);
        CModifyObjectComand after(group, 1, 0);
    }
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(s.GetObjectAt(0)->TransformField().position, CFPoint(30.0f, 20.0f));
    ASSERT_EQ(GetComandManager().Redo(), 1);
    // Read back from its record, the group stays where it was moved, and recording its keys
    // (as the idle rendering does) keeps it there.
    EXPECT_EQ(s.GetObjectAt(0)->TransformField().position, CFPoint(35.0f, 23.0f));
    s.UpdateObjectsAtFrameWithHandles();
    s.UpdateObjectsAtFrame();
    EXPECT_EQ(s.GetObjectAt(0)->TransformField().position, CFPoint(35.0f, 23.0f));

    const std::string path = m_folder.File("moved.anb");
    ASSERT_TRUE(s.SaveFile(path));
    ASSERT_TRUE(s.OpenFile(path));
    ASSERT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(s.GetObjectAt(0)->TransformField().position, CFPoint(35.0f, 23.0f));
    EXPECT_TRUE(SameRect(s.GetObjectAt(0)->GetOutline()->GetBounds(), RECT{-30, -20, 30, 20}));
}

// A 3D form effect places its mesh through the camera, which holds what the last drawing pass
// left: the canvas window's rectangle, panned and zoomed, or a frame rendered at the canvas's own
// size. Grouping measures its children in scene space after any of them, so that Redo, which
// groups them again, puts the group where the grouping did.
TEST_F(CompoundTest, GroupingAgainPlacesThreeDimensionalChildrenAsWhateverWasDrawnLast)
{
    CScene& s = InitializedScene();
    GetComandManager().Clear();
    for (const RECT& extent : {RECT{0, 0, 40, 40}, RECT{60, 20, 100, 60}}) {
        CGraphObj* o = AddRect(s, extent, 0xFF336699, 1);
        auto effect = std::make_unique<CRotate3DForm>();
        effect->Params().rotation.Set(0.0f, 30.0f, 0.0f);
        o->SetFormEffect(std::move(effect));
    }
    struct Pass {
        const char* name;
        float width, height, zoom;
        RECT canvas;
    };
    const Pass passes[] = {
        {"the canvas window, panned", 800, 600, 1.0f, {300, 120, 556, 376}},
        {"a frame rendered at the canvas's size", 256, 256, 1.0f, {0, 0, 256, 256}},
        {"the canvas window, zoomed in", 800, 600, 2.0f, {100, 40, 612, 552}},
    };
    const CGLCamera camera = *GetGLCamera();
    const float zoom = GetViewTransform().GetZoom();
    const auto drawnBy = [](const Pass& pass) {
        CGLCamera& c = *GetGLCamera();
        c.SetViewSize(pass.width, pass.height);
        CGLLens lens;
        lens.aspect = static_cast<float>(pass.canvas.right - pass.canvas.left) / static_cast<float>(pass.canvas.bottom - pass.canvas.top);
        c.SetProjection(lens);
        c.SetViewport(pass.canvas, static_cast<int>(pass.height));
        GetViewTransform().SetZoom(pass.zoom);
    };
    drawnBy(passes[0]);
    ASSERT_TRUE(s.GroupSelected(1));
    const CFPoint place = s.GetObjectAt(0)->TransformField().position;
    const std::vector<BYTE> grouped = RecordOf(*s.GetObjectAt(0));
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        ASSERT_EQ(GetComandManager().Undo(), 1);
        ASSERT_EQ(s.GetObjectCount(), 2);
        drawnBy(pass);
        ASSERT_EQ(GetComandManager().Redo(), 1);
        ASSERT_EQ(s.GetObjectCount(), 1);
        EXPECT_EQ(s.GetObjectAt(0)->TransformField().position, place);
        EXPECT_TRUE(RecordOf(*s.GetObjectAt(0)) == grouped);
    }
    *GetGLCamera() = camera;
    GetViewTransform().SetZoom(zoom);
}

TEST_F(CompoundTest, DamagedChildCountsFailTheLoadAndKeepTheProject)
{
    CScene& s = InitializedScene();
    AddRect(s, RECT{0, 0, 20, 20}, 0xFF112233, 1);
    AddRect(s, RECT{30, 10, 60, 40}, 0xFF445566, 1);
    ASSERT_TRUE(s.GroupSelected(0));
    const std::string path = m_folder.File("group.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const std::vector<BYTE> good = ReadBytes(path);
    // The scene names the object's kind, then the compound's record begins with its child count.
    const std::string name = "Compound";
    auto at = std::search(good.begin(), good.end(), name.begin(), name.end());
    ASSERT_NE(at, good.end());
    const std::size_t countAt = static_cast<std::size_t>(at - good.begin()) + name.size();
    ASSERT_EQ(good[countAt], 2);

    AddRect(s, RECT{0, 0, 5, 5});
    const std::vector<CGraphObj*> before = Order(s);
    for (std::int32_t count : {0, -1, 1000000}) {
        SCOPED_TRACE(count);
        std::vector<BYTE> bad = good;
        std::memcpy(&bad[countAt], &count, 4);
        WriteBytes(path, bad);
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        EXPECT_FALSE(s.OpenFile(path));
        EXPECT_EQ(Order(s), before);
    }
}

TEST_F(CompoundTest, GroupingOneObjectChangesNothing)
{
    CScene& s = InitializedScene();
    AddRect(s, RECT{0, 0, 10, 10});
    AddRect(s, RECT{0, 0, 10, 10}, 0xFF000000, 1);
    AddRect(s, RECT{0, 0, 10, 10}, 0xFF000000, 1)->SetLocked(1);
    const std::vector<CGraphObj*> before = Order(s);
    EXPECT_EQ(s.GroupSelected(1), nullptr);
    EXPECT_EQ(Order(s), before);
    int i = 0;
    for (CTCItem* row = s.GetTimeLineRoot()->firstChild; row; row = row->nextSibling, ++i)
        EXPECT_EQ(row, before[static_cast<std::size_t>(i)]->GetTimeLineItem());
    EXPECT_EQ(i, 3);
    EXPECT_EQ(before[1]->IsSelected(), 1);
    EXPECT_EQ(before[2]->IsSelected(), 1);
}

TEST_F(CompoundTest, UngroupingPutsTheChildrenAtTheGroupsPlace)
{
    CScene& s = InitializedScene();
    std::vector<CGraphObj*> o;
    for (int i = 0; i < 6; ++i) o.push_back(AddRect(s, RECT{10 * i, 0, 10 * i + 8, 8}, 0xFF000000, i == 0 || i == 3 || i == 5));
    CGraphObj* group = s.GroupSelected(1);
    ASSERT_TRUE(group);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{o[1], o[2], o[4], group}));
    s.MoveObjectTo(group, 2);
    s.SelectNone();
    group->SetSelected(1);
    s.UngroupCurrent(1);
    EXPECT_EQ(Order(s), (std::vector<CGraphObj*>{o[1], o[2], o[0], o[3], o[5], o[4]}));
    int i = 0;
    for (CTCItem* row = s.GetTimeLineRoot()->firstChild; row; row = row->nextSibling, ++i)
        EXPECT_EQ(row->object, s.GetObjectAt(i));
    EXPECT_EQ(i, 6);
    // A current object that is no compound is left alone.
    s.SelectNone();
    o[0]->SetSelected(1);
    s.UngroupCurrent(1);
    EXPECT_EQ(s.GetObjectCount(), 6);
}

TEST_F(CompoundTest, AligningCentresOneObjectOnTheCanvasAndOtherCodesOnlyRecordKeys)
{
    CScene& s = InitializedScene();
    s.SetCanvasSize(320, 240);
    CGraphObj* o = AddRect(s, RECT{10, 20, 50, 40});
    AlignObjects({o}, 4);
    EXPECT_TRUE(SameRect(GetFormEffectBounds(*o), RECT{140, 110, 180, 130}));

    CGraphObj* a = AddRect(s, RECT{0, 0, 10, 10});
    CGraphObj* b = AddRect(s, RECT{50, 30, 70, 60});
    CMotionKeyTrack* track = a->GetKeySet().GetPositionTrack();
    ASSERT_TRUE(track);
    const int keys = track->GetKeyCount();
    const CFPoint at = a->TransformField().position;
    AlignObjects({a, b}, 7);
    EXPECT_EQ(a->TransformField().position, at);
    EXPECT_GE(track->GetKeyCount(), std::max(keys, 1));
    AlignObjects({a, b}, 3);
    EXPECT_EQ(GetFormEffectBounds(*a).bottom, 60);
    EXPECT_EQ(GetFormEffectBounds(*b).bottom, 60);
}

TEST_F(CompoundTest, AligningTheSelectionIsOneUndoStep)
{
    CScene& s = InitializedScene();
    DeleteComandManager();
    CGraphObj* a = AddRect(s, RECT{0, 0, 10, 10}, 0xFF000000, 1);
    CGraphObj* b = AddRect(s, RECT{50, 30, 70, 60}, 0xFF000000, 1);
    CGraphObj* other = AddRect(s, RECT{200, 200, 210, 210});
    const CFPoint pa = a->TransformField().position, pb = b->TransformField().position;
    s.AlignSelected(1);  // right edges
    EXPECT_EQ(GetFormEffectBounds(*a).right, 70);
    EXPECT_EQ(b->TransformField().position, pb);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(a->TransformField().position, pa);
    EXPECT_EQ(b->TransformField().position, pb);
    EXPECT_EQ(other->TransformField().position, CFPoint(205.0f, 205.0f));
    ASSERT_EQ(GetComandManager().Redo(), 1);
    EXPECT_EQ(GetFormEffectBounds(*a).right, 70);
    DeleteComandManager();
}

TEST_F(CompoundTest, RectangleSelectionAddsObjectsItMeets)
{
    CScene& s = InitializedScene();
    CGraphObj* a = AddRect(s, RECT{0, 0, 10, 10});
    CGraphObj* b = AddRect(s, RECT{50, 50, 60, 60});
    CGraphObj* locked = AddRect(s, RECT{5, 5, 15, 15});
    locked->SetLocked(1);
    CGraphObj* elsewhere = AddRect(s, RECT{100, 100, 110, 110}, 0xFF000000, 1);
    s.SelectObjectsInRect(RECT{8, 8, 52, 52});
    EXPECT_EQ(a->IsSelected(), 1);
    EXPECT_EQ(b->IsSelected(), 1);
    EXPECT_EQ(locked->IsSelected(), 0);
    EXPECT_EQ(elsewhere->IsSelected(), 1);
}

TEST_F(CompoundTest, ImageObjectLoadsItsPictureDirectlyAtEveryRebuild)
{
    InitializedScene();
    const std::string picture = Picture("wide.png");
    CImageObj o;
    o.SetFileName(picture);
    o.SetOutline(RectPath(RECT{0, 0, 200, 100}));
    o.BuildImage();
    ASSERT_TRUE(o.GetImage());
    EXPECT_TRUE(SameRect(o.GetImage()->rect, RECT{-100, -50, 100, 50}));
    EXPECT_TRUE(SameRect(o.GetPartRect(), RECT{0, 0, 200, 100}));
    const CShapeOutline& path = o.GetOutline()->GetOutline(0);
    EXPECT_EQ((*path.nodes)[0].point, CFPoint(-98.0f, -48.0f));
    EXPECT_EQ((*path.nodes)[2].point, CFPoint(98.0f, 48.0f));
    EXPECT_EQ(PixelAt(*o.GetImage(), -100 + 30, -50 + 20), 0xFF1E1400u);
    const CArgbImage first = *o.GetImage();

    // The outline the load left brings the same picture at the next build, and so does a copy
    // read from the object's record (a project opened again, an undo step): not one masked two
    // pixels inside with a soft edge.
    o.BuildImage();
    ASSERT_TRUE(o.GetImage());
    EXPECT_TRUE(o.GetImage()->EqualsBuffer(first));
    EXPECT_TRUE(SameRect(o.GetImage()->rect, first.rect));
    CMemFile in(RecordOf(o));
    CArchive ar(&in, CArchive::load);
    CImageObj read;
    read.Serialize(ar);
    read.BuildImage();
    ASSERT_TRUE(read.GetImage());
    EXPECT_TRUE(read.GetImage()->EqualsBuffer(first));

    // An outline of another size takes the picture through the fill.
    o.SetOutline(RectPath(RECT{-60, -30, 60, 30}));
    o.BuildImage();
    ASSERT_TRUE(o.GetImage());
    EXPECT_FALSE(o.GetImage()->EqualsBuffer(first));
    const DWORD centre = PixelAt(*o.GetImage(), 0, 0);
    EXPECT_EQ(centre >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 100, 3);
    EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 50, 3);

    // A part renders through the fill too, whatever the outline.
    CImageObj part;
    part.SetFileName(picture);
    part.SetPartRect(RECT{10, 10, 60, 40});
    part.SetOutline(RectPath(RECT{0, 0, 200, 100}));
    part.BuildImage();
    ASSERT_TRUE(part.GetImage());
    const DWORD corner = PixelAt(*part.GetImage(), 2, 2);
    EXPECT_NEAR(static_cast<int>((corner >> 16) & 0xFF), 10, 3);
    EXPECT_NEAR(static_cast<int>((corner >> 8) & 0xFF), 10, 3);
    EXPECT_TRUE(SameRect(part.GetPartRect(), RECT{10, 10, 60, 40}));
}

TEST_F(CompoundTest, MissingPicturesAreFoundReportedOnceAndKeptOnSave)
{
    InitializedScene();
    int reports = 0;
    std::string said;
    SetStatusTextSink([&](const std::string& text) {
        ++reports;
        said = text;
    });

    // Moved into the image search folder: found there by its name.
    const std::string moved = Picture("moved.png");
    std::filesystem::create_directories(m_folder.File("Image"));
    CImageObj o;
    o.SetFileName(m_folder.File("old/moved.png"));
    const std::vector<BYTE> record = RecordOf(o);
    std::filesystem::rename(moved, m_folder.File("Image/moved.png"));
    CMemFile in(record);
    CArchive ar(&in, CArchive::load);
    CImageObj read;
    read.Serialize(ar);
    EXPECT_EQ(std::filesystem::path(read.GetFileName()).lexically_normal(),
              std::filesystem::path(m_folder.File("Image/moved.png")).lexically_normal());

    // Found nowhere: an empty path, the outline opaque black, one report over ten rebuilds.
    CImageObj gone;
    gone.SetFileName(m_folder.File("nowhere/gone.png"));
    gone.SetOutline(RectPath(RECT{0, 0, 40, 20}));
    {
        // Writing stores the path as it was; the object's own path is empty afterwards.
        CMemFile back(RecordOf(gone));
        CArchive r(&back, CArchive::load);
        EXPECT_EQ(r.ReadString(), m_folder.File("nowhere/gone.png"));
    }
    EXPECT_EQ(gone.GetFileName(), "");
    for (int i = 0; i < 10; ++i) gone.BuildImage();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(said, "File not exit!");
    ASSERT_TRUE(gone.GetImage());
    EXPECT_EQ(PixelAt(*gone.GetImage(), 20, 10), 0xFF000000u);
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());

    // A picture chosen afterwards is made: the status bar no longer says there is no file, and
    // an object without a file is reported again.
    EXPECT_EQ(GetStatusText(), "File not exit!");
    CImageObj chosen;
    chosen.SetOutline(RectPath(RECT{0, 0, 40, 20}));
    chosen.BuildImage();
    chosen.SetFileName(Picture("chosen.png"));
    chosen.BuildImage();
    EXPECT_EQ(GetStatusText(), "");
    gone.BuildImage();
    EXPECT_EQ(reports, 3) << "the report, its withdrawal, the report again";
    EXPECT_EQ(said, "File not exit!");

    // Restoring the size of a picture that cannot be read changes nothing.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    const CFPoint node = (*gone.GetOutline()->GetOutline(0).nodes)[2].point;
    gone.TransformField().scale = CFPoint(2.0f, 2.0f);
    gone.RestoreOriginalSize();
    EXPECT_EQ((*gone.GetOutline()->GetOutline(0).nodes)[2].point, node);
    EXPECT_EQ(gone.TransformField().scale, CFPoint(2.0f, 2.0f));
    ASSERT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox)[0].text, "File not exit!");
}

TEST_F(CompoundTest, TheFactoryMakesCompoundsAndImageObjects)
{
    InitializedScene();
    EXPECT_TRUE(dynamic_cast<CCompound*>(CreateObjectByTypeName("Compound").get()));
    EXPECT_TRUE(dynamic_cast<CImageObj*>(CreateObjectByTypeName("Image").get()));
}

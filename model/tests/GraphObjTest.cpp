// Graphic objects: the object root and its mask, the shared object record, the life cycle from
// image to texture, hit tests, tweening, the curve, ellipse and star objects and the factory.

#include "SceneFixture.h"

#include "formfx/FormEffect.h"
#include "formfx/FreeForm.h"
#include "formfx/ScalarEffectParams.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ShapeSet.h"
#include "geometry/TaperMapper.h"
#include "geometry/tests/ArchiveBytes.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "model/BrushDecoration.h"
#include "model/CurrentDecoration.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/FigureText.h"
#include "model/TextObject.h"
#include "geometry/TextModel.h"
#include "model/FaceDecoration.h"
#include "model/TextureRef.h"
#include "model/ObjectFactory.h"
#include "model/Star.h"
#include "paint/ArcApproximator.h"
#include "panels/TCItem.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "geometry/ViewTransform.h"
#include "tools/GraphHandles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The corners run from left-top through right-top and right-bottom to left-bottom, so node 2 is
// the right-bottom one, which the tween test reads. Both control points sit on their node, which
// keeps the sides straight. With closed 0 the last side is left open, and the curve then counts as
// a stroke.
CBezierPath RectPath(float l, float t, float r, float b, int closed = 1)
{
    CBezierPath p;
    const CFPoint pts[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(closed);
    return p;
}

// Counts the uploads into the texture and remembers the last rectangle.
class CCountingCurver : public CCurver {
public:
    explicit CCountingCurver(const CBezierPath& path) : CCurver(path, 1) {}
    int uploads = 0;
    RECT lastRect{};

protected:
    // The base method is not called, so the pixels go nowhere and Render can be tested by the
    // count and the rectangle alone.
    void UploadPixels(const DWORD*, const RECT& rect) override
    {
        ++uploads;
        lastRect = rect;
    }
};

// An image effect whose output is 5 pixels wider and 4 higher than its input.
class CGrowingImageEffect : public CImageEffect {
public:
    // The effect and its parameter object are given the same number, 501. The parameters live
    // inside the effect, so a pointer to them is good just as long as the effect is.
    CGrowingImageEffect() : CImageEffect(501), m_params(501, 0.0f, CScalarEffectParams::Compare::exact,
                                                        CScalarEffectParams::Storage::value,
                                                        CScalarEffectParams::kRising)
    {
    }
    std::string GetName() const override { return "Grow"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    void Serialize(CArchive&) override {}
    // Keeps the input size for GetOutputSize, which has no other source for it. Asked before any
    // Prepare, GetOutputSize would start from 0 x 0 and answer 5 x 4.
    BOOL Prepare(const DWORD*, const SIZE& size, int) override
    {
        m_size = size;
        return TRUE;
    }
    // Fills the larger output with zero pixels. The tests using this effect look at sizes and
    // upload counts, so the content does not matter, but the whole destination is still written.
    void Process(const DWORD*, const SIZE&, DWORD* destination, const SIZE& destinationSize) override
    {
        std::fill(destination, destination + destinationSize.cx * destinationSize.cy, 0u);
    }
    // Writes into the caller's SIZE and returns that same object, so no reference to a local or a
    // member leaves the method.
    SIZE& GetOutputSize(SIZE& out) const override
    {
        out = SIZE{m_size.cx + 5, m_size.cy + 4};
        return out;
    }
    CEffectParams& GetParams() override { return m_params; }

private:
    SIZE m_size{};
    CScalarEffectParams m_params;
};

std::vector<BYTE> StoreObject(CGraphObj& o)
{
    return StoreBytes([&](CArchive& ar) { o.Serialize(ar); });
}

// The build number is in force while Serialize reads, and it selects which gated fields are
// expected. The default fits bytes that StoreObject has just written; for a hand-built record the
// caller must pass the build it was laid out for, or the reader gets out of step.
void LoadObject(CGraphObj& o, const std::vector<BYTE>& bytes, int build = kProgramBuildNumber)
{
    const CScopedFileBuild scope(build);
    LoadBytes(bytes, [&](CArchive& ar) { o.Serialize(ar); });
}

// A shared record as a file of the given build stores it: the fields gated by build left out,
// and the nested records (mask, outline, decorations) in that build's layout too.
std::vector<BYTE> HandBuiltRecord(const char* typeName, int build, const CObjectMask& mask, int locked)
{
    return StoreBytes([&](CArchive& ar) {
        ar.WriteString(typeName);
        // The tests read the 3 back as the start frame, the 9 as the end frame and 0.75 as the
        // alpha.
        ar << std::int32_t(1) << std::int32_t(3) << std::int32_t(9) << 0.75f;
        // The mask is there from build 10 on. Its transparency, from build 66, sits between the
        // file name and the path, so a reader with a wrong gate would take path data for a float
        // and misread what follows.
        if (build >= 10) {
            ar << mask.softness << mask.maskWord;
            ar.WriteString(mask.maskFile);
            if (build >= 66) ar << mask.transparency;
            ar << std::int32_t(kPathFree) << std::int32_t(0) << std::int32_t(0) << std::int32_t(0) << std::int32_t(0);
        }
        ar << std::int32_t(1);
        if (build >= 64) ar << std::int32_t(locked);
        ar << std::int32_t(0) << std::int32_t(-1) << std::int32_t(-1);
        // Read back as two points: (10, 20) is the taper point and (30, 40) the shear point.
        if (build >= 30) ar << 10.0f << 20.0f << 30.0f << 40.0f;
        CObjectTransform t;
        t.position = CFPoint(12.0f, 34.0f);
        t.Serialize(ar);
        // Outline: one closed square.
        ar << std::int32_t(1) << std::int32_t(1) << 1.0f << std::int32_t(4);
        const float pts[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (const auto& p : pts) {
            ar << std::int32_t(0);
            // The same pair goes out three times, for the node and its two control points, so the
            // square has straight sides and the order of the three does not show.
            for (int k = 0; k < 3; ++k) ar << p[0] << p[1];
            if (build >= kPathNodeSelectedBuild) ar << std::int32_t(0);
        }
        CObjectTransform().Serialize(ar);
        // An empty decoration set.
        if (build >= 61) {
            // From build 61 on the set's own Serialize supplies the bytes. The older layout in the
            // other branch has to be spelled out by hand, since the present writer no longer
            // produces it.
            CDecorationSet empty;
            empty.Serialize(ar);
        } else {
            ar << std::int32_t(0);
            ar << std::int32_t(0) << std::uint32_t(0) << std::int32_t(0) << std::int32_t(0) << std::int32_t(0);
            if (build >= kDecorationModeBuild) ar << std::int32_t(3);
            // Two texture references follow one another, and the three gates apply to both. A
            // build below all of them stores nothing here.
            for (int ref = 0; ref < 2; ++ref) {
                if (build >= kTextureRefDegreeBuild) ar << 0.5f << std::string();
                if (build >= kTextureRefSizeBuild) ar << 100.0f;
                if (build >= kTextureRefScaleBuild) ar << std::int32_t(1);
            }
        }
        for (int i = 0; i < 7; ++i) ar << std::int32_t(0);
    });
}

// Compares coordinates exactly, with no tolerance, and checks the counts first so that the
// indexing stays in range for both sets. Closed flags and selection are not looked at, so two sets
// may differ in those and still count as the same.
bool SameNodes(const CShapeSet& a, const CShapeSet& b)
{
    if (a.GetOutlineCount() != b.GetOutlineCount()) return false;
    for (int i = 0; i < a.GetOutlineCount(); ++i) {
        const CShapeOutline& oa = a.GetOutline(i);
        const CShapeOutline& ob = b.GetOutline(i);
        if (oa.GetCount() != ob.GetCount()) return false;
        for (int k = 0; k < oa.GetCount(); ++k) {
            const CPathNode& na = (*oa.nodes)[k];
            const CPathNode& nb = (*ob.nodes)[k];
            if (!(na.point == nb.point && na.control1 == nb.control1 && na.control2 == nb.control2)) return false;
        }
    }
    return true;
}

}  // namespace

class GraphObjTest : public SceneTest {};

// Object root and mask.

TEST_F(GraphObjTest, WorldShapeTaperAndShear)
{
    // With the taper and shear points left at zero the world shape must equal the outline exactly;
    // this is the base line for the tapered case below.
    CCurver c(RectPath(0, 0, 40, 20));
    EXPECT_TRUE(SameNodes(c.GetWorldShape(), *c.GetOutline()));

    c.taperPoint = CFPoint(50.0f, 0.0f);
    CShapeSet& world = c.GetWorldShape();
    CTaperMapper mapper;
    const RECT bounds = c.GetOutline()->GetBounds();
    // The taper point is in percent while the mapper takes a fraction: 50 becomes 0.5. The bounds
    // are those of the untapered outline, 40 x 20.
    mapper.Init(0.5f, 0.0f, bounds);
    const CBezierNodeArray& original = *c.GetOutline()->GetOutline(0).nodes;
    const CBezierNodeArray& mapped = *world.GetOutline(0).nodes;
    for (int i = 0; i < original.GetSize(); ++i) {
        CFPoint expected;
        mapper.Map(expected, original[i].point);
        // Exact equality is fair here because both sides should run the same mapper arithmetic on
        // the same input.
        EXPECT_EQ(mapped[i].point, expected) << i;
    }
    // The taper must land in the world shape and leave the stored outline as it was. If the
    // outline itself were changed, this comparison would find the two equal.
    EXPECT_FALSE(SameNodes(world, *c.GetOutline()));
}

TEST_F(GraphObjTest, ObjectMaskTweenAndOldRecords)
{
    CObjectMask a, b, out;
    b.softness = 25;
    b.transparency = 1.0f;
    b.maskFile = "other";
    // The softness of a is the default 20, so the halves are 10 and 12.5, and the second is cut to
    // 12 before the sum. The transparency goes from the default 0.5 to 1.0, which gives 0.75. The
    // file name of b is not taken over.
    out.Tween(a, b, 0.5f);
    EXPECT_EQ(out.softness, 22);  // 10 + 12, each product truncated
    EXPECT_FLOAT_EQ(out.transparency, 0.75f);
    EXPECT_EQ(out.maskFile, "");

    // A build-60 record has no transparency: the path follows the file name.
    CObjectMask written;
    written.softness = 7;
    written.maskFile = "m.bmp";
    written.path = RectPath(1, 2, 3, 4);
    // The bytes are written field by field because the mask's own Serialize would follow the
    // current layout, which includes the transparency.
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
        ar << written.softness << written.maskWord;
        ar.WriteString(written.maskFile);
        written.path.Serialize(ar);
    });
    CObjectMask read;
    read.transparency = 0.5f;
    {
        const CScopedFileBuild scope(60);
        LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    }
    // The record holds no value for this field, so the one set before the load has to survive. A
    // reader without the gate would take the first bytes of the path for it.
    EXPECT_FLOAT_EQ(read.transparency, 0.5f);
    EXPECT_EQ(read.softness, 7);
    EXPECT_EQ(read.maskFile, "m.bmp");
    EXPECT_TRUE(read.path.Equals(written.path));
}

// Frame range and key evaluation.

TEST_F(GraphObjTest, NewObjectRangeAndSetFrame)
{
    CScene& s = GetScene();
    s.SetFrameRange(0, 20);
    // The current frame is set before the object is made, because a new object takes its one-frame
    // range, 7 to 8, from it.
    s.SetCurrentFrame(7, 0);
    CCountingCurver c(RectPath(0, 0, 10, 10));
    EXPECT_EQ(c.GetStartFrame(), 7);
    EXPECT_EQ(c.GetEndFrame(), 8);
    c.TransformField().angle = 45.0f;
    // The key stores the angle the object has at this moment, 45. As it is the only key, any frame
    // that is evaluated gives 45, and an angle still at 0 shows that the frame was skipped.
    c.GetKeySet().GetRotationTrack()->NewKey(0);
    // Frame 8 is evaluated although it is the end frame, so SetFrame counts the end as inside.
    // Frames 9 and 6 lie just outside on either side and leave the angle alone.
    for (const auto& [frame, expected] : std::vector<std::pair<int, float>>{{8, 45.0f}, {9, 0.0f}, {6, 0.0f}}) {
        c.TransformField().angle = 0.0f;
        c.SetFrame(frame, 0);
        EXPECT_EQ(c.TransformField().angle, expected) << frame;
    }
    // Outside the range playback evaluates only while the image needs no rebuild.
    c.TransformField().angle = 0.0f;
    // A new object still needs its image built, so frame 12, beyond the range, must not touch the
    // angle.
    c.UpdateAtFrame(12);
    EXPECT_EQ(c.TransformField().angle, 0.0f);
    // Building and then rendering clears the rebuild flag. The same call for frame 12 then does
    // evaluate the track, although the range has not changed.
    c.BuildImage();
    c.Render();
    ASSERT_EQ(c.NeedsRebuild(), 0);
    c.UpdateAtFrame(12);
    EXPECT_EQ(c.TransformField().angle, 45.0f);
}

TEST_F(GraphObjTest, SetFrameRecordsAndApplies)
{
    CCurver c(RectPath(0, 0, 10, 10));
    c.SetFrameRange(0, 10);
    // The second argument 1 records the object's values into the tracks, while 0 makes the tracks
    // overwrite the object.
    c.SetFrame(0, 1);  // every track is empty: one key each
    CKeySet& keys = c.GetKeySet();
    EXPECT_EQ(keys.GetPositionTrack()->GetKeyCount(), 1);
    EXPECT_EQ(keys.GetTransparencyTrack()->GetKeyCount(), 1);
    EXPECT_EQ(keys.GetAnchorTrack()->GetKeyCount(), 0);  // never evaluated

    c.TransformField().position = CFPoint(50.0f, 60.0f);
    // Recording compares the object with what the tracks give at frame 5 and adds a key where they
    // differ. Rotation and transparency still match their key from frame 0, so they stay at one.
    c.SetFrame(5, 1);  // only the position differs from what the tracks give
    EXPECT_EQ(keys.GetPositionTrack()->GetKeyCount(), 2);
    EXPECT_EQ(keys.GetRotationTrack()->GetKeyCount(), 1);
    EXPECT_EQ(keys.GetTransparencyTrack()->GetKeyCount(), 1);
    // The motion path has one node for each position key, so it must grow along with the track.
    EXPECT_EQ(c.GetHandles()->GetMotionPath().GetCount(), 2);

    c.TransformField().position = CFPoint(0.0f, 0.0f);
    c.SetAlpha(0.3f);
    // Without recording, the edits made just above are lost: the position returns to the key at
    // frame 5 and the alpha to the 1.0 keyed at frame 0.
    c.SetFrame(5, 0);
    EXPECT_EQ(c.TransformField().position, CFPoint(50.0f, 60.0f));
    EXPECT_FLOAT_EQ(c.GetAlpha(), 1.0f);
}

// Render and upload.

TEST_F(GraphObjTest, RenderUploadsOnlyWhenNeeded)
{
    CCountingCurver c(RectPath(0, 0, 20, 10));
    c.BuildImage();
    c.Render();
    EXPECT_EQ(c.uploads, 1);
    EXPECT_EQ(c.NeedsRebuild(), 0);
    EXPECT_EQ(c.IsDirty(), 0);
    c.Render();
    EXPECT_EQ(c.uploads, 1);  // flags clear, none effect: nothing

    c.SetImageEffect(std::make_unique<CGrowingImageEffect>());
    c.Render();
    c.Render();
    // One upload came from the first Render and two more from the renders with the effect,
    // although nothing changed between those two.
    EXPECT_EQ(c.uploads, 3);  // another effect processes every time
    const RECT image = c.GetImage()->rect;
    // The extra size is shared between the two sides with the odd pixel going right: 5 extra
    // columns give 2 on the left and 3 on the right, 4 extra rows give 2 and 2. This keeps the
    // grown picture centred on the original.
    EXPECT_EQ(c.lastRect.left, image.left - 2);
    EXPECT_EQ(c.lastRect.right, image.right + 3);
    EXPECT_EQ(c.lastRect.top, image.top - 2);
    EXPECT_EQ(c.lastRect.bottom, image.bottom + 2);
}

TEST_F(GraphObjTest, UnknownFillModeRendersNothing)
{
    CCountingCurver c(RectPath(0, 0, 20, 10));
    c.SetFillMode(5);
    // No image comes out of a mode the builder does not know. Render then has to cope with a null
    // image on both of its ways, with the none effect and with a processing one.
    c.RebuildImage();
    EXPECT_EQ(c.GetImage(), nullptr);
    c.Render();
    c.SetImageEffect(std::make_unique<CGrowingImageEffect>());
    c.Render();
    EXPECT_EQ(c.uploads, 0);
}

// The shared record.

TEST_F(GraphObjTest, SharedRecordBuildGates)
{
    CObjectMask mask;
    mask.softness = 9;
    mask.transparency = 0.25f;
    // The builds lie around the gates: 9 has no mask, 29 has a mask but no taper or shear, 63 has
    // these but no locked flag, and 66 has them all.
    for (int build : {9, 29, 63, 66}) {
        CCurver c;
        // Locked before the load, so that the 0 expected for old builds proves the loader clears
        // the flag instead of leaving it.
        c.SetLocked(1);
        LoadObject(c, HandBuiltRecord("Curver", build, mask, 1), build);
        EXPECT_EQ(c.GetTypeName(), "Curver") << build;
        EXPECT_EQ(c.GetStartFrame(), 3);
        EXPECT_EQ(c.GetEndFrame(), 9);
        EXPECT_FLOAT_EQ(c.GetAlpha(), 0.75f);
        EXPECT_EQ(c.TransformField().position, CFPoint(12.0f, 34.0f));
        // A record without a mask leaves the new object's defaults in place, softness 20 and
        // transparency 0.5.
        EXPECT_EQ(c.GetMask().softness, build >= 10 ? 9 : 20) << build;
        EXPECT_EQ(c.GetMask().transparency, build >= 66 ? 0.25f : 0.5f) << build;
        EXPECT_EQ(c.taperPoint, build >= 30 ? CFPoint(10.0f, 20.0f) : CFPoint(0.0f, 0.0f)) << build;
        EXPECT_EQ(c.shearPoint, build >= 30 ? CFPoint(30.0f, 40.0f) : CFPoint(0.0f, 0.0f)) << build;
        EXPECT_EQ(c.IsLocked(), build >= 64 ? 1 : 0) << build;
        EXPECT_EQ(c.GetOutline()->GetOutlineCount(), 1);
    }

    // Writing a build-63 object again takes the locked flag from its row, 0 without one.
    CCurver c;
    // The locked argument 1 has no effect here, since a build-63 record has no place for it.
    LoadObject(c, HandBuiltRecord("Curver", 63, mask, 1), 63);
    CCurver again;
    LoadObject(again, StoreObject(c));
    EXPECT_EQ(again.IsLocked(), 0);
    // Setting the flag on the row alone is enough for the next record to carry it.
    c.GetTimeLineItem()->locked = 1;
    LoadObject(again, StoreObject(c));
    EXPECT_EQ(again.IsLocked(), 1);
}

TEST_F(GraphObjTest, CurrentRecordRoundTrips)
{
    CEllipse e;
    e.width = 30;
    e.height = 20;
    e.startAngle = 15.0f;
    e.BuildPath();
    e.SetAlpha(0.5f);
    e.taperPoint = CFPoint(5.0f, 6.0f);
    e.GetMask().softness = 3;
    e.SetFrameRange(2, 6);
    // Two recordings with a move between them give the position track two keys, so the record
    // holds real animation and not just empty tracks.
    e.SetFrame(2, 1);
    e.TransformField().position = CFPoint(7.0f, 8.0f);
    e.SetFrame(4, 1);
    const std::vector<BYTE> first = StoreObject(e);
    auto read = CreateObjectByTypeName(e.GetTypeName());
    ASSERT_NE(read, nullptr);
    LoadObject(*read, first);
    EXPECT_EQ(read->OnAfterLoad(), 1);
    // Storing the loaded object again and comparing bytes also catches fields that have no check
    // of their own here, as long as the writer puts them out.
    EXPECT_EQ(StoreObject(*read), first);
    EXPECT_EQ(read->GetKeySet().GetPositionTrack()->GetKeyCount(), 2);
    EXPECT_EQ(read->GetHandles()->GetMotionPath().GetCount(), 2);
}

// An object read back before it builds its picture keeps the rectangle its mesh effect was
// drawn with (the picture's, a few pixels off the outline's bounds) and the lattice on it, to the
// bit: Undo and Redo read such records.
TEST_F(GraphObjTest, AMeshEffectReadBackBeforeThePictureKeepsItsRectangleAndLattice)
{
    CEllipse e;
    e.width = 40;
    e.height = 20;
    e.BuildPath();
    e.SetFormEffect(std::make_unique<CFreeForm>(), nullptr);
    auto* mesh = dynamic_cast<CFreeForm*>(e.GetFormEffect());
    ASSERT_NE(mesh, nullptr);
    // As a drawing sets it: the picture's rectangle, larger than the outline by its border.
    const RECT bounds = e.GetBounds();
    const RECT picture{bounds.left - 3, bounds.top - 3, bounds.right + 3, bounds.bottom + 3};
    mesh->SetRect(picture);
    e.SetFrame(e.GetStartFrame(), 1);
    const std::vector<BYTE> first = StoreObject(e);
    auto read = CreateObjectByTypeName(e.GetTypeName());
    ASSERT_NE(read, nullptr);
    LoadObject(*read, first);
    ASSERT_NE(read->GetFormEffect(), nullptr);
    // Neither OnAfterLoad nor an image build has run on this object, so the rectangle can only
    // have come from the record. Fitting the effect to the outline's bounds during the load would
    // shift it by 3 pixels.
    const RECT kept = read->GetFormEffect()->GetRect();
    EXPECT_EQ(kept.left, picture.left);
    EXPECT_EQ(kept.right, picture.right);
    EXPECT_EQ(StoreObject(*read), first);
}

TEST_F(GraphObjTest, TruncatedRecordsFail)
{
    CEllipse e;
    e.width = e.height = 10;
    e.BuildPath();
    e.SetFrame(e.GetStartFrame(), 1);
    const std::vector<BYTE> bytes = StoreObject(e);
    // The cuts fall near the start, in the middle and one byte before the end. The last one shows
    // that the reader consumes the record to its final byte, so a missing tail cannot pass as an
    // older layout.
    for (std::size_t cut : {std::size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        // A fresh object for each cut, as a load that throws may leave the previous one half
        // filled.
        CEllipse r;
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(LoadObject(r, part), CException) << cut;
    }
}

TEST_F(GraphObjTest, CopyFromKeepsTypeNameAndTree)
{
    CScene& s = GetScene();
    auto curve = std::make_unique<CCurver>(RectPath(0, 0, 30, 30));
    curve->SetAlpha(0.25f);
    CGraphObj* source = curve.get();
    s.AddObject(std::move(curve));
    auto ellipse = std::make_unique<CEllipse>();
    CGraphObj* target = ellipse.get();
    s.AddObject(std::move(ellipse));
    // A third object puts the target's row in the middle, so a row that was removed and appended
    // again, or inserted twice, would show in the checks below.
    s.AddObject(std::make_unique<CStar>());
    ASSERT_EQ(s.GetTimeLineRoot()->GetChildCount(), 3);

    target->CopyFrom(*source);
    // The type name selects the class when a file is read, so the copy must not bring the curve's
    // name to an ellipse. The alpha shows that the shared values did come over.
    EXPECT_EQ(target->GetTypeName(), "Elipse");
    EXPECT_FLOAT_EQ(target->GetAlpha(), 0.25f);
    CTCItem* root = s.GetTimeLineRoot();
    ASSERT_EQ(root->GetChildCount(), 3);
    CTCItem* row = root->GetChild(1);
    // The row must be the object's own, with the links to object and parent intact. A plain copy
    // of the source's row would leave it pointing at the curve.
    EXPECT_EQ(row, target->GetTimeLineItem());
    EXPECT_EQ(row->object, target);
    EXPECT_EQ(row->parent, root);
    EXPECT_EQ(row->caption, "Elipse");
    EXPECT_EQ(root->GetChild(2)->object, s.GetObjectAt(2));
    s.DeleteAllObjects();
}

TEST_F(GraphObjTest, TweenAlphaAndKinds)
{
    CScene& s = GetScene();
    s.SetFrameRange(0, 20);
    CEllipse a, b, mid;
    a.SetAlpha(0.4f);
    b.SetAlpha(0.4f);
    a.width = 10;
    a.height = 10;
    b.width = 30;
    b.height = 21;
    b.TransformField().position = CFPoint(100.0f, 0.0f);
    mid.Tween(&a, &b, 0.3f, 5);
    // Compared exactly: blending two equal alphas must not bring in a rounding error.
    EXPECT_EQ(mid.GetAlpha(), 0.4f);
    EXPECT_EQ(mid.GetStartFrame(), 5);
    EXPECT_EQ(mid.GetEndFrame(), 6);
    EXPECT_FLOAT_EQ(mid.TransformField().position.x, 30.0f);
    // Each product is cut to an integer before the sum: 10 * 0.7 gives 7 and 30 * 0.3 gives 9. For
    // the height, 21 * 0.3 is 6.3 and counts as 6, which makes 13.
    EXPECT_EQ(mid.width, 7 + 9);
    EXPECT_EQ(mid.height, 7 + 6);

    // Different kinds: only alpha and transform.
    CCurver c(RectPath(0, 0, 10, 10));
    c.SetAlpha(1.0f);
    c.GetMask().softness = 40;
    CEllipse other;
    other.width = 50;
    other.Tween(&c, &b, 0.5f, 5);
    // The alpha is the middle of 1.0 and 0.4. The width stays 50 and the mask softness stays at
    // its default 20, where a blend of 40 and 20 would have given 30.
    EXPECT_FLOAT_EQ(other.GetAlpha(), 0.7f);
    EXPECT_EQ(other.width, 50);
    EXPECT_EQ(other.GetMask().softness, 20);

    // Same kinds blend their outlines, when both have as many outlines.
    CCurver small(RectPath(0, 0, 10, 10)), large(RectPath(0, 0, 30, 30)), between(RectPath(5, 5, 6, 6));
    large.taperPoint = CFPoint(20.0f, 0.0f);
    between.Tween(&small, &large, 0.5f, 5);
    // Node 2 is the right-bottom corner, halfway between (10, 10) and (30, 30). The taper point is
    // blended in the same way, from 0 to 20.
    EXPECT_EQ((*between.GetOutline()->GetOutline(0).nodes)[2].point, CFPoint(20.0f, 20.0f));
    EXPECT_EQ(between.taperPoint, CFPoint(10.0f, 0.0f));
    // Now one side has two outlines and the other has one. There is no pairing between them, so
    // the target keeps its own outline, whose node 2 is (6, 6).
    large.GetOutline()->AddPath(RectPath(0, 0, 3, 3), 1);
    CCurver kept(RectPath(5, 5, 6, 6));
    kept.Tween(&small, &large, 0.5f, 5);
    EXPECT_EQ((*kept.GetOutline()->GetOutline(0).nodes)[2].point, CFPoint(6.0f, 6.0f));
}

// Hit tests.

TEST_F(GraphObjTest, HitTestHandlesSquares)
{
    // Under the identity view, canvas coordinates can be used directly as mouse points.
    GetViewTransform().SetIdentity(1);
    CCurver c(RectPath(20, 20, 60, 40));
    c.GetFormEffect()->SetRect(RECT{0, 0, 0, 0});
    CFPoint corners[5];
    c.GetHandles()->GetCorners(corners);
    const POINT corner{static_cast<int>(corners[0].x), static_cast<int>(corners[0].y)};
    struct Case {
        int dx, dy, code, index;
    };
    // Code 13 is a hit on a handle and 10 a miss. The square around a corner takes in -2 but not
    // 2, so it is half open. The index starts at 99 to prove that a miss really writes -1.
    for (const Case& k : std::vector<Case>{{-2, -2, 13, 0}, {2, 0, 10, -1}, {0, 2, 10, -1}}) {
        int code = 0, index = 99;
        c.HitTestHandles(POINT{corner.x + k.dx, corner.y + k.dy}, code, index);
        EXPECT_EQ(code, k.code) << k.dx << "," << k.dy;
        EXPECT_EQ(index, k.index) << k.dx << "," << k.dy;
    }
    // The rotation centre, away from the box.
    c.TransformField().anchor = CFPoint(200.0f, 200.0f);
    // The square of the rotation centre is larger, from -8 up to 7, and 8 is already outside. It
    // reports the same code as a corner, so index 9 is what tells the two apart.
    for (const Case& k : std::vector<Case>{{-8, -8, 13, 9}, {7, 7, 13, 9}, {8, 0, 10, -1}, {0, 8, 10, -1}}) {
        int code = 0, index = 99;
        c.HitTestHandles(POINT{200 + k.dx, 200 + k.dy}, code, index);
        EXPECT_EQ(code, k.code) << k.dx << "," << k.dy;
        EXPECT_EQ(index, k.index) << k.dx << "," << k.dy;
    }
    // The view transform is shared between tests, so the identity is switched off again for those
    // that follow.
    GetViewTransform().SetIdentity(0);
}

TEST_F(GraphObjTest, HitTestDiagonalAndEdgesNeedEffectBounds)
{
    GetViewTransform().SetIdentity(1);
    CCurver c(RectPath(0, 0, 40, 40));
    CFPoint corners[5];
    c.GetHandles()->GetCorners(corners);
    // Ten across and five down lies clear of the square's diagonal, so this point hits without
    // help from the effect's rectangle. The next two lie exactly on the diagonal and on the top
    // side.
    const POINT inside{static_cast<int>(corners[0].x) + 10, static_cast<int>(corners[0].y) + 5};
    const POINT diagonal{static_cast<int>(corners[0].x) + 10, static_cast<int>(corners[0].y) + 10};
    const POINT edge{static_cast<int>(corners[0].x) + 10, static_cast<int>(corners[0].y)};
    c.GetFormEffect()->SetRect(RECT{0, 0, 0, 0});
    c.GetFormEffect()->SetDirty(1);
    EXPECT_EQ(c.HitTest(inside), 1);
    EXPECT_EQ(c.HitTest(diagonal), 0);
    EXPECT_EQ(c.HitTest(edge), 0);
    // The rectangle now covers all the points, and those on the lines, which missed before, count
    // as hits.
    c.GetFormEffect()->SetRect(RECT{-100, -100, 100, 100});
    c.GetFormEffect()->SetDirty(1);
    EXPECT_EQ(c.HitTest(diagonal), 1);
    EXPECT_EQ(c.HitTest(edge), 1);
    GetViewTransform().SetIdentity(0);
}

// Curve, ellipse and star.

TEST_F(GraphObjTest, EllipseBuildPath)
{
    CEllipse e;
    e.circle = 1;
    const RECT r{0, 0, 100, 60};
    e.BuildPath(&r);
    EXPECT_EQ(e.width, 100);
    EXPECT_EQ(e.height, 60);
    const CFRect b = e.GetOutline()->GetFloatBounds();
    // A circle takes the mean of the two sides as its diameter: (100 + 60) / 2 = 80. The width and
    // height fields keep the 100 and 60 they were given.
    EXPECT_NEAR(b.Width(), 80.0f, 0.01f);
    EXPECT_NEAR(b.Height(), 80.0f, 0.01f);
    EXPECT_NE(e.GetTimeLineItem(), nullptr);

    // The builder gets 360 minus each angle, and the fan flag unchanged.
    CEllipse arc;
    arc.width = 50;
    arc.height = 30;
    arc.startAngle = 30.0f;
    arc.endAngle = 120.0f;
    arc.fan = 1;
    arc.BuildPath();
    CBezierPath expected;
    expected.SetClosed(1);
    // The start angle 30 becomes 330 and the end angle 120 becomes 240, and the fan flag stands
    // between the two in the argument list.
    BuildEllipsePath(RECT{0, 0, 50, 30}, 330.0f, 1, 240.0f, expected);
    CShapeSet set;
    set.AddPath(expected, 1);
    EXPECT_TRUE(SameNodes(*arc.GetOutline(), set));
}

TEST_F(GraphObjTest, StarVertices)
{
    CStar star;
    star.SetRadius(100.0f);
    star.SetShape(1.0f, 5, 0.0f, 0.0f, 1);
    const CBezierNodeArray& nodes = *star.GetOutline()->GetOutline(0).nodes;
    ASSERT_EQ(nodes.GetSize(), 10);
    for (int i = 0; i < 10; ++i) {
        const float r = std::hypot(nodes[i].point.x, nodes[i].point.y);
        // Even nodes are the inner ones. With ratio 1 they lie in the middle of the line between
        // two neighbouring tips, at 100 * cos 36° = 80.9017, so the star looks like a plain
        // pentagon.
        EXPECT_NEAR(r, i % 2 == 0 ? 80.9017f : 100.0f, 0.01f) << i;
        EXPECT_EQ(nodes[i].control1, nodes[i].point);
        EXPECT_EQ(nodes[i].control2, nodes[i].point);
    }
    EXPECT_NEAR(nodes[0].point.x, 0.0f, 1e-3f);
    EXPECT_GT(nodes[0].point.y, 0.0f);  // below the centre, y pointing down
    EXPECT_NEAR(nodes[5].point.x, 0.0f, 1e-3f);
    // Node 5 is an outer tip, straight above the centre.
    EXPECT_NEAR(nodes[5].point.y, -100.0f, 1e-3f);

    // The third argument is the roundness. Above zero it moves the control points off their nodes.
    // The outline is fetched again afterwards, since SetShape builds a new path.
    star.SetShape(1.0f, 5, 0.5f, 0.0f, 1);
    const CBezierNodeArray& round = *star.GetOutline()->GetOutline(0).nodes;
    EXPECT_NE(round[1].control1, round[1].point);
}

TEST_F(GraphObjTest, StarBuild47ReadsOnlyTheOldFields)
{
    CStar star;
    star.SetRadius(50.0f);
    star.BuildPath();
    const std::vector<BYTE> shared = HandBuiltRecord("star", 47, CObjectMask(), 0);
    std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { ar << 1.0f << 2.0f << 33.0f << 0.5f; });
    // The star's own fields come before the shared record, so the four floats have to stand first.
    bytes.insert(bytes.end(), shared.begin(), shared.end());
    CStar read;
    read.points = 5;
    LoadObject(read, bytes, 47);
    EXPECT_EQ(read.storedPoint, CFPoint(1.0f, 2.0f));
    EXPECT_EQ(read.radius, 33.0f);
    EXPECT_EQ(read.ratio, 0.5f);
    // A build-47 record has no number of points, so the value set before the load has to stay.
    EXPECT_EQ(read.points, 5);
    EXPECT_EQ(read.roundness, 0.0f);
    EXPECT_EQ(read.GetTypeName(), "star");
}

TEST_F(GraphObjTest, OpenCurveGetsOneBrushDecoration)
{
    CDecorationSet current;
    current.Add(std::make_unique<CFaceDecoration>());
    current.Add(std::make_unique<CFaceDecoration>());
    // New curves take their decorations from this shared set. Two faces are put in, so that a copy
    // of the set can be told from the single brush an open curve gets.
    GetCurrentDecoration().CopyFrom(current);

    CCurver closed(RectPath(0, 0, 10, 10, 1), 7);
    EXPECT_EQ(closed.GetDecorations().GetCount(), 2);

    CCurver open(RectPath(0, 0, 10, 10, 0), 7);
    ASSERT_EQ(open.GetDecorations().GetCount(), 1);
    auto* brush = dynamic_cast<CBrushDecoration*>(open.GetDecorations().GetAt(0));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->brush.width, 7.0f);
    EXPECT_EQ(brush->brush.spacing, CPaintBrush().spacing);
    EXPECT_EQ(open.GetStrokeWidth(), 7);

    CPaintBrush given;
    given.spacing = 55.0f;
    CCurver withBrush(RectPath(0, 0, 10, 10, 0), 3, &given);
    auto* b2 = dynamic_cast<CBrushDecoration*>(withBrush.GetDecorations().GetAt(0));
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->brush.spacing, 55.0f);
    // The brush passed in supplies the spacing, while its width is replaced by the stroke width
    // argument, 3.
    EXPECT_EQ(b2->brush.width, 3.0f);
    // Emptied again, because the current decoration outlives this test and would show up in curves
    // made later.
    GetCurrentDecoration().CopyFrom(CDecorationSet());
}

TEST_F(GraphObjTest, CurverWithoutOutlineIsUnusable)
{
    CCurver c;
    // A curve made without a path still owns an outline, if an empty one, and counts as usable.
    // After ReleaseParts there is none, and the result 0 tells the loader to refuse the object.
    EXPECT_EQ(c.OnAfterLoad(), 1);
    c.ReleaseParts();
    EXPECT_EQ(c.OnAfterLoad(), 0);
}

TEST_F(GraphObjTest, FactoryNames)
{
    // These names are stored in files, so their spelling has to stay as it is, "Elipse" included.
    // The match depends on case, as the refused names below show.
    for (const char* name : {"Curver", "star", "Elipse", "Painter"}) {
        auto o = CreateObjectByTypeName(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->GetTypeName(), name);
    }
    EXPECT_NE(dynamic_cast<CStar*>(CreateObjectByTypeName("star").get()), nullptr);
    EXPECT_NE(dynamic_cast<CEllipse*>(CreateObjectByTypeName("Elipse").get()), nullptr);
    for (const char* name : {"Graph", "", "curver", "text", "painter"}) EXPECT_EQ(CreateObjectByTypeName(name), nullptr);
}

// Objects as the project file, the clipboard and undo store them: the type name, then the record.
// These records also seed the fuzz corpus of the object reader (written to the folder named by
// VEXALOOM_CORPUS_OUT when it is set).
TEST_F(GraphObjTest, TypeNameAndRecordThroughTheFactory)
{
    std::vector<std::unique_ptr<CGraphObj>> objects;
    // The path is open, so this record carries a brush decoration with a width of 4, unlike the
    // closed shapes after it.
    auto curve = std::make_unique<CCurver>(RectPath(0, 0, 30, 20, 0), 4);
    curve->SetFrameRange(0, 12);
    curve->SetFrame(0, 1);
    curve->TransformField().position = CFPoint(40.0f, 10.0f);
    curve->TransformField().angle = 30.0f;
    curve->SetFrame(8, 1);
    curve->GetMask().path = RectPath(2, 2, 8, 8);
    objects.push_back(std::move(curve));
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->width = 40;
    ellipse->height = 25;
    ellipse->startAngle = 20.0f;
    ellipse->endAngle = 300.0f;
    ellipse->fan = 1;
    ellipse->BuildPath();
    ellipse->SetFillMode(1);
    objects.push_back(std::move(ellipse));
    auto star = std::make_unique<CStar>();
    star->SetRadius(30.0f);
    star->SetShape(0.6f, 7, 0.3f, 15.0f, 1);
    star->SetAlpha(0.5f);
    star->SetFrame(star->GetStartFrame(), 1);
    objects.push_back(std::move(star));
    auto text = std::make_unique<CTextObject>();
    CTextStyle style;
    // The text has a line break and bytes beyond ASCII, so the record covers several lines and a
    // multi-byte character.
    style.text = "Ab\n\xE4\xB8\xAD";
    style.font.face = "DejaVu Sans";
    style.font.width = style.font.height = 40;
    style.arrangeMode = 1;
    text->BuildModel(style);
    text->SetFrame(0, 1);
    auto figure = std::make_unique<CFigureText>();
    figure->CopyFrom(*text);
    COutlineList outlines;
    // The outlines come from the text object's model, so this must run before the text is moved
    // into the list, which leaves its pointer null.
    text->GetModel()->ExportOutlines(outlines);
    figure->SetOutlines(outlines);
    objects.push_back(std::move(text));
    objects.push_back(std::move(figure));

    const char* out = std::getenv("VEXALOOM_CORPUS_OUT");
    int n = 0;
    for (auto& o : objects) {
        const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
            ar.WriteString(o->GetTypeName());
            o->Serialize(ar);
        });
        std::unique_ptr<CGraphObj> read;
        LoadBytes(bytes, [&](CArchive& ar) {
            read = CreateObjectByTypeName(ar.ReadString());
            // Inside the lambda a failed assertion leaves just the lambda. The check is therefore
            // repeated after the load, where it ends the test before the null pointer is used.
            ASSERT_NE(read, nullptr);
            read->Serialize(ar);
        });
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->OnAfterLoad(), 1);
        EXPECT_EQ(StoreObject(*read), StoreObject(*o)) << o->GetTypeName();
        if (out) {
            // The running number keeps the file names apart. The folder has to exist already,
            // since fopen does not create one.
            const std::string path = std::string(out) + "/" + o->GetTypeName() + "_" + std::to_string(n++);
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
}

// A project holding objects saves and opens again unchanged; a kind that has not landed yet
// fails the open and leaves the project as it was.
TEST_F(GraphObjTest, ProjectWithObjectsRoundTrips)
{
    auto readFile = [](const std::string& path) {
        std::vector<char> bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        // A file that cannot be opened reads as empty, so the comparison with the first save fails
        // and nothing crashes.
        if (!f) return bytes;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
        return bytes;
    };
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(10, 0, 0);
    auto curve = std::make_unique<CCurver>(RectPath(0, 0, 30, 20));
    curve->SetFrameRange(0, 10);
    curve->SetFrame(0, 1);
    curve->TransformField().position = CFPoint(80.0f, 40.0f);
    curve->SetFrame(9, 1);
    s.AddObject(std::move(curve));
    auto star = std::make_unique<CStar>();
    star->SetRadius(20.0f);
    star->SetShape(0.5f, 6, 0.0f, 0.0f, 1);
    s.AddObject(std::move(star));
    // Placed at the current frame, as the editor leaves its objects: a file whose placements
    // disagree with their keys there is put right when it opens.
    s.UpdateObjectsAtFrame();
    const std::string path = m_folder.File("objects.anb");
    ASSERT_TRUE(s.SaveFile(path));
    const auto first = readFile(path);

    // Opening into a new scene makes sure that what is found afterwards came from the file. The
    // reference s must not be used past this point.
    DestroyScene();
    CScene& t = InitializedScene();
    ASSERT_TRUE(t.OpenFile(path));
    ASSERT_EQ(t.GetObjectCount(), 2);
    EXPECT_EQ(t.GetObjectAt(0)->GetTypeName(), "Curver");
    EXPECT_EQ(t.GetObjectAt(1)->GetTypeName(), "star");
    EXPECT_EQ(t.GetObjectAt(0)->GetKeySet().GetPositionTrack()->GetKeyCount(), 2);
    EXPECT_EQ(t.GetTimeLineRoot()->GetChildCount(), 2);
    ASSERT_TRUE(t.SaveFile(path));
    // The second save overwrites the same file, so the comparison is with the bytes kept in memory
    // from the first.
    EXPECT_EQ(readFile(path), first);

    // The same project with the star's type name changed to a kind still to come.
    std::vector<char> bytes = first;
    // The string is stored with a length byte in front. Searching for that byte as well avoids a
    // match inside a longer string.
    const std::string from = std::string("\x04star", 5);
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    // The new name has the same length, so nothing after it moves and the type name is the one
    // thing wrong with the file.
    std::copy_n("\x04Text", 5, at);
    const std::string other = m_folder.File("text.anb");
    FILE* f = std::fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::vector<std::string> boxes;
    // The handler collects the text and answers OK, so no real box waits for a user.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    EXPECT_FALSE(t.OpenFile(other));
    // Put back before the results are checked, because the handler refers to the local list of
    // texts.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Load File " + other + " Error!\nnot a project file, or a damaged one"}));
    // The refused file must not have cleared or partly replaced the open project.
    EXPECT_EQ(t.GetObjectCount(), 2);
    EXPECT_EQ(t.GetObjectAt(1)->GetTypeName(), "star");
}

TEST_F(GraphObjTest, EffectsRenameTheirRowsAndPassTheDrawFlags)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(10, 0, 0);
    CCurver c(RectPath(0, 0, 10, 10));
    c.SetFrameRange(2, 5);
    CTCItem* row = c.GetTimeLineItem();
    ASSERT_EQ(row->GetChildCount(), 4);
    EXPECT_EQ(row->GetChild(0)->caption, "Transform");
    EXPECT_EQ(row->GetChild(2)->caption, "No Form FX");
    EXPECT_EQ(row->GetChild(3)->caption, "No Image FX");
    // The row points at the object's own track, not at a copy, so edits in the time line reach the
    // keys directly.
    EXPECT_EQ(row->GetChild(0)->GetChild(0)->track, c.GetKeySet().GetPositionTrack());
    EXPECT_EQ(c.SetImageEffect(std::make_unique<CGrowingImageEffect>()), 0);
    EXPECT_EQ(row->GetChild(3)->caption, "Grow");
    // The parameters belong to the effect, so a new effect has to redirect the track. Otherwise it
    // would still drive the parameters of the one that was replaced.
    EXPECT_EQ(c.GetKeySet().GetImageEffectTrack()->GetTarget(), &c.GetImageEffect()->GetParams());

    // Frames the list lacks for a pattern after the start frame.
    EXPECT_EQ(c.GetExtraFramesFor(InOutPattern{1, 1, 0}), 0);   // ends inside the range
    EXPECT_EQ(c.GetExtraFramesFor(InOutPattern{3, 2, 1}), 0);   // 9 frames fit in 10
    // The need is the start frame, plus the three numbers of the pattern, plus one: 2 + 15 + 1 =
    // 18, which is 8 more than the list's 10. For the pattern before, 2 + 6 + 1 = 9 fits.
    EXPECT_EQ(c.GetExtraFramesFor(InOutPattern{5, 5, 5}), 8);   // 18 needed
    // A range longer than the list (frames removed since) holds no frames the list lacks.
    c.SetFrameRange(2, 20);
    // The shortage is measured against the list's 10 frames. Measured against the range's end at
    // 20, the result would wrongly be 0.
    EXPECT_EQ(c.GetExtraFramesFor(InOutPattern{5, 5, 5}), 8);
    c.SetFrameRange(2, 5);

    s.GetProjectSet().antiAlias = 1;
    c.GetTexture().SetMipmaps(1);
    c.GetDecorations().mode = CDecorationSet::kSmooth;
    c.UpdateEffectFlags();
    // The three flags come from three places: the project's anti-alias setting, the texture's
    // mipmaps and the decoration mode.
    EXPECT_EQ(c.GetFormEffect()->GetRenderFlags(), FORMFX_ANTIALIAS | FORMFX_SMOOTH_TEXTURE | FORMFX_LINEAR_FILTER);
    s.GetProjectSet().antiAlias = 0;
    c.GetDecorations().mode = CDecorationSet::kSharp;
    c.UpdateEffectFlags();
    // The mipmaps are still on, so their flag is the one that stays. The other two must vanish,
    // which shows that the flags are set afresh and not added to the earlier ones.
    EXPECT_EQ(c.GetFormEffect()->GetRenderFlags(), FORMFX_SMOOTH_TEXTURE);
}

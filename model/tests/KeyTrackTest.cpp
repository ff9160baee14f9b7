// Key tracks, the key set and the motion path: evaluation, interpolation, recording, the key
// operations, the records and the path kept in step with the position keys.

#include "SceneFixture.h"

#include "formfx/FormEffectRegistry.h"
#include "geometry/BezierPath.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/tests/ArchiveBytes.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/Curver.h"
#include "model/KeySet.h"
#include "platform/Exceptions.h"
#include "tools/GraphHandles.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Both handles start on the value, so segments are straight until a test moves a handle. Handles
// hold absolute positions, not offsets from the value.
CVectorKey* AddVector(CKeyTrack& track, int frame, CFPoint p)
{
    auto key = std::make_unique<CVectorKey>();
    key->value.point = key->inHandle.point = key->outHandle.point = p;
    key->SetFrame(frame);
    // Taken before the move, since the track owns the key afterwards. The pointer is good only
    // until that key is replaced or removed, for instance by another key added on the same frame.
    CVectorKey* raw = key.get();
    track.AddKey(std::move(key));
    return raw;
}

// Scalar counterpart of AddVector, with the same ownership: the track keeps the key and the caller
// gets a borrowed pointer.
CScalarKey* AddScalar(CKeyTrack& track, int frame, float v)
{
    auto key = std::make_unique<CScalarKey>();
    key->value.value = key->inHandle.value = key->outHandle.value = v;
    key->SetFrame(frame);
    CScalarKey* raw = key.get();
    track.AddKey(std::move(key));
    return raw;
}

std::vector<int> Frames(const CKeyTrack& track)
{
    std::vector<int> frames;
    for (int i = 0; i < track.GetKeyCount(); ++i) frames.push_back(track.GetKey(i)->GetFrame());
    return frames;
}

// Two parameter classes under one id, one per registry, with records of different lengths: a
// key read through the wrong registry would read the wrong number of bytes.
constexpr int kSharedId = 777;

// All three values take part in copying, comparing and tweening, but only the first m_fields are
// serialized. The record is therefore 4 bytes for one field and 12 for three. The casts are
// unchecked, so both sides must be CTestParams.
class CTestParams : public CEffectParams {
public:
    explicit CTestParams(int fields) : m_fields(fields) {}
    int32_t GetType() const override { return kSharedId; }
    // Passes the field count on, so that an object made from this one reads and writes records of
    // the same length.
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CTestParams>(m_fields); }
    void Copy(const CEffectParams& other) override { values = static_cast<const CTestParams&>(other).values; }
    int IsEqual(const CEffectParams& other) const override
    {
        return values == static_cast<const CTestParams&>(other).values;
    }
    // Linear per element: t = 0 gives a, t = 1 gives b, and 0 to 100 at t = 0.25 gives 25. Each
    // element is read before it is written, so the target may also be a or b.
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override
    {
        for (int i = 0; i < 3; ++i)
            values[i] = (1 - t) * static_cast<const CTestParams&>(a).values[i] +
                        t * static_cast<const CTestParams&>(b).values[i];
    }
    void Serialize(CArchive& ar) override
    {
        for (int i = 0; i < m_fields; ++i) {
            if (ar.IsStoring())
                ar << values[i];
            else
                ar >> values[i];
        }
    }
    // Only kind 2 gives 100 in the first value; other kinds give 0. The other two values are left
    // alone.
    int SetPreset(int kind) override
    {
        values[0] = kind == 2 ? 100.0f : 0.0f;
        return kind;
    }
    std::array<float, 3> values{0.0f, 0.0f, 0.0f};

private:
    int m_fields;
};

std::unique_ptr<CEffectParams> FormTestParams() { return std::make_unique<CTestParams>(1); }
std::unique_ptr<CEffectParams> ImageTestParams() { return std::make_unique<CTestParams>(3); }

// Fills process-wide registries that outlive the test. Two tests call this, so within one run the
// same id may be registered twice.
void RegisterSharedId()
{
    CFormEffectRegistry::Instance().Register(kSharedId, "Test form", nullptr, &FormTestParams, 1);
    CImageEffectRegistry::Instance().Register(kSharedId, "Test image", nullptr, &ImageTestParams, 0);
}

}  // namespace

class KeyTrackTest : public SceneTest {};

TEST_F(KeyTrackTest, EvaluationHoldsAtTheEnds)
{
    // No key holds -1, so finding it after Evaluate proves that the track wrote nothing.
    float target = -1.0f;
    CScalarKeyTrack track(&target, 1);
    track.Evaluate(4, 0);
    EXPECT_EQ(target, -1.0f);  // no keys: unchanged
    AddScalar(track, 5, 3.0f);
    // A single key gives its value before, on and after its own frame.
    for (int f : {0, 5, 9}) {
        target = -1.0f;
        track.Evaluate(f, 0);
        EXPECT_EQ(target, 3.0f) << f;
    }
    AddScalar(track, 10, 7.0f);
    struct Case {
        int frame;
        float value;
    };
    // Frames outside 5 to 10 take the nearest key's value. Frame 6 is one fifth of the way: 3 +
    // 0.2 * 4 = 3.8.
    for (const Case& c : std::vector<Case>{{0, 3.0f}, {5, 3.0f}, {10, 7.0f}, {20, 7.0f}, {6, 3.8f}}) {
        track.Evaluate(c.frame, 0);
        EXPECT_FLOAT_EQ(target, c.value) << c.frame;
    }
    // A disabled track leaves its target alone even though it has keys.
    track.SetEnabled(0);
    target = -1.0f;
    track.Evaluate(6, 0);
    EXPECT_EQ(target, -1.0f);
}

TEST_F(KeyTrackTest, RotationIsAStraightLineInValue)
{
    float angle = 0.0f;
    CScalarKeyTrack track(&angle, 1);
    AddScalar(track, 0, 0.0f);
    AddScalar(track, 10, 360.0f);
    // Half of 360 is 180: a full turn is interpolated as a plain number and not reduced to the
    // shortest way round, which would be no turn at all.
    track.Evaluate(5, 0);
    EXPECT_FLOAT_EQ(angle, 180.0f);
}

TEST_F(KeyTrackTest, PositionStraightAndAtConstantSpeed)
{
    CFPoint p;
    CVectorKeyTrack track(&p, 1);
    AddVector(track, 0, CFPoint(0.0f, 0.0f));
    CVectorKey* b = AddVector(track, 10, CFPoint(100.0f, 50.0f));
    // Three tenths of the way along (100, 50).
    track.Evaluate(3, 0);
    EXPECT_FLOAT_EQ(p.x, 30.0f);
    EXPECT_FLOAT_EQ(p.y, 15.0f);

    // Handles pulled away: the object follows the curve, covering equal lengths per frame.
    static_cast<CVectorKey*>(track.GetKey(0))->outHandle.point = CFPoint(0.0f, 120.0f);
    // With both handles at y = 120 the middle of the cubic lies near (3 * 120 + 3 * 120 + 50) / 8
    // = 96, while the straight line never rises above 50.
    b->inHandle.point = CFPoint(100.0f, 120.0f);
    std::vector<CFPoint> points;
    for (int f = 0; f <= 10; ++f) {
        track.Evaluate(f, 0);
        points.push_back(p);
    }
    EXPECT_GT(points[5].y, 60.0f);  // off the straight line
    std::vector<float> steps;
    // Equal steps in the curve's own parameter would cover unequal lengths, so this checks that
    // frames are mapped by length. The distances are chords, a little shorter than the curve
    // between the frames, hence the tolerance.
    for (int f = 1; f <= 10; ++f) steps.push_back(std::hypot(points[f].x - points[f - 1].x, points[f].y - points[f - 1].y));
    for (float s : steps) EXPECT_NEAR(s, steps[0], steps[0] * 0.03f);
}

TEST_F(KeyTrackTest, RecordingAddsOnlyWhereTheValueDiffers)
{
    float v = 2.0f;
    CScalarKeyTrack track(&v, 1);
    // A second argument of 1 turns Evaluate round: the target's current value is read and
    // recorded, where 0 writes the track's value to the target.
    track.Evaluate(4, 1);
    ASSERT_EQ(track.GetKeyCount(), 1);  // an empty track always gets the key
    EXPECT_EQ(track.GetKey(0)->handlesFlag, 1);
    EXPECT_EQ(track.GetKey(0)->smooth, 0);
    track.Evaluate(8, 1);
    EXPECT_EQ(track.GetKeyCount(), 1);  // one key giving the same value
    v = 6.0f;
    // The only key would hold 2 at frame 8, so the 6 is a real change and gets a key.
    track.Evaluate(8, 1);
    ASSERT_EQ(track.GetKeyCount(), 2);
    v = 4.0f;
    // Between 2 at frame 4 and 6 at frame 8, frame 6 gives 2 + 0.5 * 4 = 4, so a key here would
    // add nothing.
    track.Evaluate(6, 1);  // the interpolation already gives 4
    EXPECT_EQ(track.GetKeyCount(), 2);
    v = 9.0f;
    track.Evaluate(8, 1);  // changes the key on that frame
    ASSERT_EQ(track.GetKeyCount(), 2);
    EXPECT_EQ(static_cast<CScalarKey*>(track.GetKey(1))->value.value, 9.0f);
    EXPECT_EQ(static_cast<CScalarKey*>(track.GetKey(1))->outHandle.value, 9.0f);  // handles move along
}

TEST_F(KeyTrackTest, ShiftScaleReverseAndMove)
{
    float v = 0.0f;
    CScalarKeyTrack track(&v, 1);
    AddScalar(track, 2, 1.0f);
    AddScalar(track, 10, 2.0f);
    // Frame 2 would land on -3 and stops at 0, while 10 moves to 5. The gap between the keys
    // shrinks from 8 to 5, so shifting back does not restore them.
    track.ShiftKeys(-5);
    EXPECT_EQ(Frames(track), (std::vector<int>{0, 5}));

    CScalarKeyTrack scaled(&v, 1);
    AddScalar(scaled, 3, 1.0f);
    AddScalar(scaled, 10, 2.0f);
    // 3 * 0.5 = 1.5 is cut down to frame 1, not rounded up.
    scaled.ScaleKeys(0.5f);
    EXPECT_EQ(Frames(scaled), (std::vector<int>{1, 5}));

    CScalarKeyTrack reversed(&v, 1);
    AddScalar(reversed, 2, 1.0f);
    AddScalar(reversed, 5, 2.0f);
    CScalarKey* last = AddScalar(reversed, 9, 3.0f);
    // Each key moves to the last frame minus its own: 9 goes to 0, 5 to 4 and 2 to 7. The first
    // key then sits on frame 0, whatever the gap before the keys was.
    reversed.ReverseKeys();
    EXPECT_EQ(Frames(reversed), (std::vector<int>{0, 4, 7}));
    // The key objects are reordered, not copied, so pointers to them still hold.
    EXPECT_EQ(reversed.GetKey(0), last);
    // Handles carry a frame of their own, which has to follow the key.
    EXPECT_EQ(last->inHandle.frame, 0);

    // Moving onto an occupied frame replaces that key; adding does the same.
    reversed.MoveKey(last, 4);
    // The key that was on frame 4 is gone, and the moved key is still the same object.
    EXPECT_EQ(Frames(reversed), (std::vector<int>{4, 7}));
    EXPECT_EQ(reversed.GetKey(0), last);
    AddScalar(reversed, 7, 8.0f);
    EXPECT_EQ(reversed.GetKeyCount(), 2);
    // Indices outside the track, on either side, give null.
    EXPECT_EQ(reversed.GetKey(5), nullptr);
    EXPECT_EQ(reversed.GetKey(-1), nullptr);
}

TEST_F(KeyTrackTest, CloneCopiesHandlesOnlyWithTheFlag)
{
    CVectorKey key;
    key.value.point = CFPoint(1.0f, 2.0f);
    key.outHandle.point = CFPoint(5.0f, 5.0f);
    key.SetFrame(6);
    key.smooth = 1;
    key.selected = 1;
    auto plain = key.Clone();
    auto* p = static_cast<CVectorKey*>(plain.get());
    EXPECT_EQ(p->value.point, CFPoint(1.0f, 2.0f));
    // Neither the source's (5, 5) nor the key's own value (1, 2): without handlesFlag, a clone's
    // handle positions say nothing about the source.
    EXPECT_EQ(p->outHandle.point, CFPoint(200.0f, 200.0f));
    // The handle frame follows the key's frame even when the handle position is not copied.
    EXPECT_EQ(p->outHandle.frame, 6);
    // Of the two marks set above, smooth is dropped and selected is kept.
    EXPECT_EQ(p->smooth, 0);
    EXPECT_EQ(p->selected, 1);
    key.handlesFlag = 1;
    auto withHandles = key.Clone();
    EXPECT_EQ(static_cast<CVectorKey*>(withHandles.get())->outHandle.point, CFPoint(5.0f, 5.0f));
}

TEST_F(KeyTrackTest, RemoveSelectedKeysShowsTheLastKeyAtOnce)
{
    // The track has to belong to an object here, because the test watches the object's angle and
    // not a local target.
    CCurver c;
    CScalarKeyTrack& track = *c.GetKeySet().GetRotationTrack();
    AddScalar(track, 0, 10.0f);
    AddScalar(track, 5, 20.0f)->selected = 1;
    AddScalar(track, 9, 30.0f)->selected = 1;
    // No key holds 99, so the 10 expected below can only come from an evaluation during the
    // removal. The one key left holds 10 at any frame.
    c.TransformField().angle = 99.0f;
    // The removed keys are handed to the caller, who owns them from here on.
    std::vector<std::unique_ptr<CKey>> removed = track.RemoveSelectedKeys();
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(track.GetKeyCount(), 1);
    EXPECT_EQ(c.TransformField().angle, 10.0f);
}

TEST_F(KeyTrackTest, KeyRecordSizes)
{
    CCurver c;
    // Recording once on an unkeyed object gives each track listed below exactly one key.
    c.SetFrame(c.GetStartFrame(), 1);
    CKeySet& keys = c.GetKeySet();
    struct Case {
        CKeyTrack* track;
        std::size_t bytes;
    };
    // A vector key is 12 bytes longer than a scalar one: its value and two handles each store a
    // second 4-byte coordinate. The effect keys take 16 bytes here, with no parameter bytes after
    // them.
    for (const Case& k : std::vector<Case>{{keys.GetPositionTrack(), 44},
                                           {keys.GetScaleTrack(), 44},
                                           {keys.GetRotationTrack(), 32},
                                           {keys.GetTransparencyTrack(), 32},
                                           {keys.GetFormEffectTrack(), 16},
                                           {keys.GetImageEffectTrack(), 16}}) {
        ASSERT_EQ(k.track->GetKeyCount(), 1);
        const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { k.track->Serialize(ar); });
        // The extra 4 bytes are the key count in front of the keys.
        EXPECT_EQ(bytes.size(), 4 + k.bytes);
    }
    // The whole key set: seven counts and the six keys.
    const std::vector<BYTE> all = StoreBytes([&](CArchive& ar) { keys.Serialize(ar); });
    // 28 bytes of counts and 184 of keys, 212 in all. There is one more count than there are keys,
    // as an empty track still writes its count.
    EXPECT_EQ(all.size(), 7 * 4 + 44 + 44 + 32 + 32 + 16 + 16);
    CCurver other;
    LoadBytes(all, [&](CArchive& ar) { other.GetKeySet().Serialize(ar); });
    // Storing the loaded copy again and comparing bytes covers every stored field without
    // comparing keys one by one.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { other.GetKeySet().Serialize(ar); }), all);
}

TEST_F(KeyTrackTest, EffectKeysReadThroughTheirOwnRegistry)
{
    RegisterSharedId();
    CTestParams formTarget(1), imageTarget(3);
    CEffectKeyTrack form(&formTarget, 0, &CreateFormEffectParams);
    CEffectKeyTrack image(&imageTarget, 0, &CreateImageEffectParams);
    formTarget.values = {4.0f, 0.0f, 0.0f};
    imageTarget.values = {1.0f, 2.0f, 3.0f};
    // NewKey takes the parameters from the track's target, so the values have to be set first.
    form.NewKey(2);
    image.NewKey(3);
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
        form.Serialize(ar);
        image.Serialize(ar);
    });
    // Each track is a count, a 16-byte key and its parameters: 24 bytes for the form track with
    // one float, 32 for the image track with three.
    EXPECT_EQ(bytes.size(), (4 + 16 + 4) + (4 + 16 + 12));

    CTestParams formBack(1), imageBack(3);
    CEffectKeyTrack form2(&formBack, 0, &CreateFormEffectParams);
    CEffectKeyTrack image2(&imageBack, 0, &CreateImageEffectParams);
    // Must read in the order of writing. Nothing separates the tracks, so a form key read as an
    // image key would take 12 parameter bytes in place of 4 and run into the next track.
    LoadBytes(bytes, [&](CArchive& ar) {
        form2.Serialize(ar);
        image2.Serialize(ar);
    });
    // The new targets start at zero, so the values checked below must come from the keys that were
    // read.
    form2.Evaluate(2, 0);
    image2.Evaluate(3, 0);
    EXPECT_EQ(formBack.values[0], 4.0f);
    EXPECT_EQ(imageBack.values, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
}

TEST_F(KeyTrackTest, UnknownEffectIdOrBadCountFailsTheRead)
{
    const std::vector<BYTE> unknown = StoreBytes([](CArchive& ar) {
        // A count of one and a complete 16-byte key, so the read fails on the effect id and not
        // for want of data.
        ar << std::int32_t(1) << std::int32_t(0) << std::int32_t(123456) << std::int32_t(0) << std::int32_t(0);
    });
    const std::vector<BYTE> negative = StoreBytes([](CArchive& ar) { ar << std::int32_t(-1); });
    // Promises 1000 keys but has only four more bytes.
    const std::vector<BYTE> tooMany = StoreBytes([](CArchive& ar) { ar << std::int32_t(1000) << std::int32_t(0); });
    for (const auto* bytes : {&unknown, &negative, &tooMany}) {
        CTestParams target(1);
        CEffectKeyTrack track(&target, 0, &CreateFormEffectParams);
        // Gives the track something to lose: a read that cleared the old keys before it had
        // succeeded would fail the count check below.
        track.NewKey(1);
        EXPECT_THROW(LoadBytes(*bytes, [&](CArchive& ar) { track.Serialize(ar); }), CException);
        EXPECT_EQ(track.GetKeyCount(), 1);  // the keys stay as they were
    }
}

TEST_F(KeyTrackTest, InOutPatternWritesPresetKeys)
{
    RegisterSharedId();
    CCurver c;
    // A start other than 0 shows that the pattern is laid out from the object's first frame.
    c.SetFrameRange(2, 30);
    CTestParams* params = static_cast<CTestParams*>(CFormEffectRegistry::Instance().CreateParams(kSharedId).release());
    std::unique_ptr<CTestParams> owned(params);
    CEffectKeyTrack& track = *c.GetKeySet().GetFormEffectTrack();
    // The track only borrows this target, so owned has to stay alive while it is bound.
    // ApplyInOutPattern must then bind the track to other parameters.
    track.SetTarget(owned.get());
    const InOutPattern pattern{3, 4, 5};
    // The object's none effect has nothing to key: only the rebinding happens.
    c.GetKeySet().ApplyInOutPattern(&pattern);
    EXPECT_NE(track.GetTarget(), owned.get());
    EXPECT_EQ(track.GetKeyCount(), 4);  // the none effect's values, all equal
    // Each length is added to the frame before it: 2 + 3 = 5, 5 + 4 = 9 and 9 + 5 = 14. Three
    // lengths thus give four keys.
    EXPECT_EQ(Frames(track), (std::vector<int>{2, 5, 9, 14}));
    // A null pattern clears the keys that the previous one wrote.
    c.GetKeySet().ApplyInOutPattern(nullptr);
    EXPECT_EQ(track.GetKeyCount(), 0);
}

// The motion path.

TEST_F(KeyTrackTest, MotionPathFollowsThePositionKeys)
{
    CCurver c;
    CMotionKeyTrack& track = *c.GetKeySet().GetPositionTrack();
    // Set before the keys go in, so that the path updates they cause already see it. Path nodes
    // are the key position plus the anchor, so (50, 0) shows as (51, 2).
    c.TransformField().anchor = CFPoint(1.0f, 2.0f);
    AddVector(track, 0, CFPoint(0.0f, 0.0f));
    // The flag is set after the key was added, yet node 1 has to show it once the next key is in.
    AddVector(track, 10, CFPoint(50.0f, 0.0f))->smooth = 1;
    AddVector(track, 25, CFPoint(50.0f, 40.0f));
    const CBezierPath& path = c.GetHandles()->GetMotionPath();
    ASSERT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetType(), kPathMotion);
    EXPECT_EQ(path.GetNode(1).point, CFPoint(51.0f, 2.0f));
    EXPECT_EQ(path.GetNode(1).smooth, 1);
    const CSegmentInfoArray& infos = path.GetSegmentInfo();
    // One entry per node, not per segment. Word 4 is the number of frames to the next key: 10 - 0
    // and 25 - 10, and 0 for the last node, which has no segment after it.
    ASSERT_EQ(infos.GetSize(), 3);
    EXPECT_EQ(infos[0].words[4], 10);
    EXPECT_EQ(infos[1].words[4], 15);
    EXPECT_EQ(infos[2].words[4], 0);

    AddVector(track, 10, CFPoint(60.0f, 0.0f));  // replaces the key on frame 10
    EXPECT_EQ(track.GetKeyCount(), 3);
    // The reference taken earlier still shows the current path after a key was replaced.
    EXPECT_EQ(path.GetCount(), 3);
}

TEST_F(KeyTrackTest, DraggedNodeMovesTheKeyAndTheObject)
{
    CScene& s = GetScene();
    s.SetFrameRange(0, 30);
    // The scene stands on the frame of the key being dragged, which is why the object itself has
    // to end up at the new position.
    s.SetCurrentFrame(10, 0);
    CCurver c;
    c.SetFrameRange(0, 30);
    CMotionKeyTrack& track = *c.GetKeySet().GetPositionTrack();
    AddVector(track, 0, CFPoint(0.0f, 0.0f));
    AddVector(track, 10, CFPoint(50.0f, 0.0f));
    CBezierPath& path = c.GetHandles()->GetMotionPath();
    // A copy: edits reach the path through SetNodes, and the keys only through ApplyMotionPath.
    CBezierNodeArray nodes = path.GetNodeArray();
    // The controls are absolute, so they must move together with the node to keep both segments
    // straight.
    for (CFPoint* p : {&nodes[1].point, &nodes[1].control1, &nodes[1].control2}) p->x += 5.0f;
    path.SetNodes(nodes);
    c.GetHandles()->ApplyMotionPath();
    const auto* key = static_cast<CVectorKey*>(track.GetKey(1));
    EXPECT_EQ(key->value.point, CFPoint(55.0f, 0.0f));
    EXPECT_EQ(key->inHandle.point, CFPoint(55.0f, 0.0f));
    EXPECT_EQ(key->outHandle.point, CFPoint(55.0f, 0.0f));
    // Dragging changes where the object is, not when.
    EXPECT_EQ(key->GetFrame(), 10);
    EXPECT_EQ(c.TransformField().position, CFPoint(55.0f, 0.0f));
}

TEST_F(KeyTrackTest, PathTangent)
{
    CFPoint p;
    CMotionKeyTrack track(&p);
    // With fewer than two keys there is no segment to take a direction from, and this fixed value
    // is returned.
    EXPECT_EQ(track.GetPathTangent(3), CFPoint(-1.0f, 1.0f));
    AddVector(track, 5, CFPoint(0.0f, 0.0f));
    EXPECT_EQ(track.GetPathTangent(3), CFPoint(-1.0f, 1.0f));
    AddVector(track, 10, CFPoint(10.0f, 0.0f));
    CVectorKey* last = AddVector(track, 20, CFPoint(10.0f, 10.0f));
    last->inHandle.point = CFPoint(20.0f, 5.0f);  // a curved last segment
    // Frame 0 lies before the first key. The first segment has its handles on its nodes, so
    // control minus node would be zero, yet the direction must still come out along +x.
    const CFPoint before = track.GetPathTangent(0);
    EXPECT_GT(before.x, 0.0f);
    EXPECT_FLOAT_EQ(before.y, 0.0f);
    // Frames before the first key use the tangent at that key.
    EXPECT_EQ(track.GetPathTangent(0), track.GetPathTangent(5));
    // Frames past the end use the last key's tangent. From (20, 5) to (10, 10) is (-10, 5); only
    // the angle is compared, so the length of the result is left open.
    const CFPoint after = track.GetPathTangent(40);
    EXPECT_EQ(after, track.GetPathTangent(20));
    // The end of the last segment points from its second control to its end.
    EXPECT_NEAR(std::atan2(after.y, after.x), std::atan2(5.0f, -10.0f), 1e-3f);
}

/*
 * Checks the decorations a shape can carry, singly and as a set: their defaults, their saved form,
 * list edits, deep copying, blending between two states, and the current set that outlives a run.
 * The serialization tests write a set to a byte vector, sometimes patch or hand-build those bytes,
 * and read them into a second set to compare. FillAllKinds supplies the rich sample that the
 * round-trip, copy and current-set tests share. Several expected numbers rest on constructor
 * defaults, so changing a default also changes results in the blending and old-build tests. The
 * current set is one object for the whole process, which is why its test loads before it looks.
 */
#include "geometry/ScopedFileBuild.h"
#include "geometry/tests/ArchiveBytes.h"
#include "model/BrushDecoration.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/EdgeDecoration.h"
#include "model/EmbossStyle.h"
#include "model/FaceDecoration.h"
#include "model/FrameDecoration.h"
#include "model/PipeDecoration.h"
#include "model/ShadowDecoration.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

// The set is taken by non-const reference because the same Serialize call serves both saving and
// loading.
std::vector<BYTE> StoreSet(CDecorationSet& set)
{
    return StoreBytes([&](CArchive& ar) { set.Serialize(ar); });
}

// Gives the decoration at an index as its concrete type. The cast is to a reference, so a
// decoration of another kind throws std::bad_cast instead of yielding a null that later lines
// would follow. The result can be written through even though the set is const.
template <class T>
T& At(const CDecorationSet& set, int i)
{
    return dynamic_cast<T&>(*set.GetAt(i));
}

// A set of every kind with fields away from their defaults.
void FillAllKinds(CDecorationSet& set)
{
    // The six kinds go in by ascending kind number, Face 0 to Pipe 5, so that an index into this
    // set is also the kind. Tests that call At with a fixed index depend on this order.
    auto face = std::make_unique<CFaceDecoration>();
    face->softness = 4;
    face->style = std::make_unique<CEmbossStyle>();
    set.Add(std::move(face));
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->type = CEdgeDecoration::kBorder;
    edge->length = 5.5f;
    edge->show = 0;
    set.Add(std::move(edge));
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->type = CShadowDecoration::kCast;
    shadow->eye.Set(1.0f, 2.0f, 3.0f);
    shadow->style = CreateSurfaceStyle(CSurfaceStyle::kDrill);
    set.Add(std::move(shadow));
    auto frame = std::make_unique<CFrameDecoration>();
    frame->extend[0] = 1;
    frame->extend[3] = 4;
    frame->arc = 2;
    frame->cut = 0;
    set.Add(std::move(frame));
    auto brush = std::make_unique<CBrushDecoration>();
    brush->type = CBrushDecoration::kOuter;
    brush->brush.width = 9.0f;
    brush->brush.name = "Edge brush";
    brush->style = CreateSurfaceStyle(CSurfaceStyle::kGradient);
    set.Add(std::move(brush));
    auto pipe = std::make_unique<CPipeDecoration>();
    pipe->length = 12.0f;
    pipe->fill.color = 0x80ff0000;
    pipe->style = CreateSurfaceStyle(CSurfaceStyle::kShine);
    set.Add(std::move(pipe));
    // kSharp is 2 while a new set starts at mode 3, so a mode lost in a copy or a load shows up.
    set.mode = CDecorationSet::kSharp;
    set.background.color = 0x11223344;
    set.current = 2;
}

// A fill record as a file before build 61 holds it: type, colour, no layers, no content.
void WriteOldColourFill(CArchive& ar, std::uint32_t colour)
{
    // The explicit 32-bit types fix each field at four bytes, twenty for the record. A plain
    // literal would leave the width to overload choice.
    ar << std::int32_t(0) << colour << std::int32_t(0) << std::int32_t(0) << std::int32_t(0);
}

}  // namespace

TEST(Decoration, DefaultsOfEachKind)
{
    // One expected row per kind. Holding type_info by reference is fine, since those objects live
    // as long as the program.
    struct Case {
        int kind;
        const std::type_info& type;
        DWORD colour;
        int softness;
    };
    const Case cases[] = {{0, typeid(CFaceDecoration), 0xff000000, 0},   {1, typeid(CEdgeDecoration), 0xff000000, 0},
                          {2, typeid(CShadowDecoration), 0xff000000, 6}, {3, typeid(CFrameDecoration), 0xff9f6f00, 0},
                          {4, typeid(CBrushDecoration), 0xff000000, 0},  {5, typeid(CPipeDecoration), 0xff000000, 0}};
    for (const Case& c : cases) {
        auto d = CreateDecoration(c.kind);
        ASSERT_TRUE(d);
        // The type is polymorphic, so typeid of the dereferenced pointer names the object actually
        // created, not the base class.
        EXPECT_EQ(typeid(*d), c.type);
        EXPECT_EQ(d->kind, c.kind);
        EXPECT_EQ(d->fill.color, c.colour) << c.kind;
        EXPECT_EQ(d->softness, c.softness) << c.kind;
        EXPECT_EQ(d->show, 1);
        EXPECT_EQ(d->style->kind, 0);
        // Clone goes through a base pointer and must still give the derived kind, without slicing
        // it down to the base.
        EXPECT_EQ(typeid(*d->Clone()), c.type);
    }
    // Kinds run from 0 to 5, so 6 is the first number past the end and gives a null pointer.
    EXPECT_FALSE(CreateDecoration(6));
    CDecorationSet set;
    EXPECT_EQ(set.mode, 3);
    EXPECT_EQ(set.current, -1);
    EXPECT_EQ(set.background.color, 0u);
}

TEST(DecorationSet, RoundTripOfEveryKind)
{
    CDecorationSet set;
    FillAllKinds(set);
    set.GetMaskRef().degree = 0.75f;
    const auto bytes = StoreSet(set);
    CDecorationSet back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 6);
    // Saving the loaded set again and comparing bytes covers the fields that are written. A field
    // left out of both saving and loading would pass this, so the lines below also look at single
    // values.
    EXPECT_EQ(StoreSet(back), bytes);
    EXPECT_EQ(At<CShadowDecoration>(back, 2).style->kind, CSurfaceStyle::kDrill);
    EXPECT_FLOAT_EQ(At<CShadowDecoration>(back, 2).eye.z, 3.0f);
    EXPECT_EQ(At<CFrameDecoration>(back, 3).extend[3], 4);
    EXPECT_EQ(At<CBrushDecoration>(back, 4).brush.name, "Edge brush");
    EXPECT_EQ(At<CBrushDecoration>(back, 4).style->kind, CSurfaceStyle::kGradient);
    EXPECT_EQ(back.mode, 2);
    EXPECT_FLOAT_EQ(back.GetMaskRef().degree, 0.75f);
}

TEST(DecorationSet, BrushRecordStartsWithItsType)
{
    // The brush puts its own type before the base record, whereas a Shadow writes its type after
    // it. Swapping the two would make existing files unreadable.
    CBrushDecoration brush;
    brush.type = CBrushDecoration::kOuter;
    const auto bytes = StoreBytes([&](CArchive& ar) { brush.Serialize(ar); });
    ASSERT_GE(bytes.size(), 8u);
    // Integers are stored low byte first, so a small value can be read from the first byte of its
    // four: kOuter is 1 here.
    EXPECT_EQ(bytes[0], 1);  // type
    EXPECT_EQ(bytes[4], 4);  // then the base record's kind
}

TEST(DecorationSet, OldBuildsKeepDefaults)
{
    // One Shadow, no mode word, texture references of degree and path; the eye from build 31.
    auto bytes = [](int build) {
        return StoreBytes([build](CArchive& ar) {
            ar << std::int32_t(1) << std::int32_t(2);                    // one Shadow
            ar << std::int32_t(2) << std::int32_t(5) << std::int32_t(1);  // kind, softness, show
            ar << std::int32_t(0) << std::int32_t(0);                    // style kind, style record
            WriteOldColourFill(ar, 0xff0000ff);
            ar << std::int32_t(1) << 4.0f << 90.0f;  // type, length, direction
            if (build >= 31) ar << 1.0f << 2.0f << 3.0f;
            WriteOldColourFill(ar, 0x01020304);                    // background
            ar << 0.5f << std::string() << 0.5f << std::string();  // mask, material
        });
    };
    // The two builds lie on either side of 31. At 30 the eye is not in the bytes and its z keeps
    // the default 10; at 43 it is read as 3. Neither layout has a mode word, so mode stays 3 in
    // both.
    for (int build : {30, 43}) {
        // The build number has to be in force before Serialize runs, because it decides which
        // fields are expected. The scope ends with each pass of the loop.
        const CScopedFileBuild scope(build);
        CDecorationSet set;
        LoadBytes(bytes(build), [&](CArchive& ar) { set.Serialize(ar); });
        ASSERT_EQ(set.GetCount(), 1);
        const auto& shadow = At<CShadowDecoration>(set, 0);
        EXPECT_FLOAT_EQ(shadow.eye.z, build >= 31 ? 3.0f : 10.0f);
        EXPECT_FLOAT_EQ(shadow.direction, 90.0f);
        EXPECT_EQ(shadow.softness, 5);
        EXPECT_EQ(set.mode, 3);
        EXPECT_EQ(set.background.color, 0x01020304u);
    }
}

// Overwrites one integer at a time in a valid one-Face record. The offsets follow the layout:
// count at 0, outer kind at 4, then the base record with kind at 8, softness at 12, show at 16 and
// style kind at 20. A new field before any of these shifts the table.
TEST(DecorationSet, DamagedRecordsFailAndKeepTheSet)
{
    CDecorationSet good;
    good.Add(std::make_unique<CFaceDecoration>());
    auto bytes = StoreSet(good);
    struct Case {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    const Case cases[] = {
        {"decoration kind 9", 4, 9},
        {"inner kind other than the outer", 8, 1},
        {"style kind 8", 20, 8},
        {"count beyond the bytes left", 0, 1000},
        {"negative count", 0, -1},
    };
    for (const Case& c : cases) {
        auto damaged = bytes;
        // Writes the value low byte first: 1000 is 0x3E8 and becomes E8 03 00 00, and -1 becomes
        // four FF bytes. The cast to unsigned comes first so that the shift brings in zeros.
        for (int k = 0; k < 4; ++k) damaged[c.at + k] = static_cast<BYTE>(static_cast<std::uint32_t>(c.value) >> (8 * k));
        CDecorationSet set;
        // The set starts with an Edge and mode 1, unlike the Face being loaded, so a load that
        // altered the set before failing would be noticed.
        set.Add(std::make_unique<CEdgeDecoration>());
        set.mode = 1;
        EXPECT_THROW(LoadBytes(damaged, [&](CArchive& ar) { set.Serialize(ar); }), CArchiveException) << c.what;
        ASSERT_EQ(set.GetCount(), 1) << c.what;
        EXPECT_EQ(set.GetAt(0)->kind, CDecoration::kEdge);
        EXPECT_EQ(set.mode, 1);
    }
    // One byte short, the record runs out just before its end, after nearly everything has been
    // read. Even then nothing may reach the set.
    bytes.pop_back();
    CDecorationSet cut;
    EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { cut.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(cut.GetCount(), 0);
}

TEST(DecorationSet, TexturePathsResolveInTheirFolders)
{
    const CTestFolder folder;
    std::filesystem::create_directories(folder.File("Mask"));
    std::ofstream(folder.File("Mask/soft.png")) << "x";
    CDecorationSet set;
    // After a save and a load, only the file name under the Mask folder counts: the foreign
    // directory is replaced by this test's folder. The material path climbs out with dots and
    // comes back empty.
    set.GetMaskRef().path = "C:\\Old\\Mask\\soft.png";
    set.GetMaterialRef().path = "../../etc/passwd";
    const auto bytes = StoreSet(set);
    CDecorationSet back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(std::filesystem::path(back.GetMaskRef().path), std::filesystem::path(folder.File("Mask/soft.png")));
    EXPECT_EQ(back.GetMaterialRef().path, "");
}

// Follows one list through its edits. It starts as Shadow, Face, Edge; MoveDown(0) gives Face,
// Shadow, Edge; MoveUp(2) gives Face, Edge, Shadow; RemoveAt(1) leaves Face, Shadow. Moves past
// either end and the removal at index 7 change nothing.
TEST(DecorationSet, ListOperations)
{
    CDecorationSet set;
    set.Add(std::make_unique<CFaceDecoration>());
    set.Add(std::make_unique<CEdgeDecoration>());
    set.InsertAt(0, std::make_unique<CShadowDecoration>());
    // These are borrowed pointers; the set still owns the decorations, so they must not be used
    // once an entry is removed.
    std::vector<CDecoration*> reversed;
    set.GetReversed(reversed);
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_EQ(reversed[0]->kind, CDecoration::kEdge);
    EXPECT_EQ(reversed[2]->kind, CDecoration::kShadow);
    set.MoveUp(0);    // nothing at the top
    set.MoveDown(2);  // nor at the bottom
    EXPECT_EQ(set.GetAt(0)->kind, CDecoration::kShadow);
    set.MoveDown(0);
    EXPECT_EQ(set.GetAt(1)->kind, CDecoration::kShadow);
    set.MoveUp(2);
    EXPECT_EQ(set.GetAt(1)->kind, CDecoration::kEdge);
    set.RemoveAt(1);
    set.RemoveAt(7);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetAt(1)->kind, CDecoration::kShadow);

    set.GetAt(1)->fill.type = CFillStyle::kImage;
    set.GetAt(1)->fill.SetImageFile("/pics/a.png");
    EXPECT_TRUE(set.UsesImageFile("/pics/a.png"));
    EXPECT_FALSE(set.UsesImageFile("/pics/b.png"));
}

TEST(DecorationSet, CopyFromKeepsMaskAndMaterial)
{
    CDecorationSet source;
    FillAllKinds(source);
    // Source and target get different mask paths, so that a copy which took the mask along could
    // not go unnoticed.
    source.GetMaskRef().path = "source-mask.png";
    CDecorationSet target;
    target.GetMaskRef().path = "own-mask.png";
    target.GetMaterialRef().degree = 0.1f;
    target.CopyFrom(source);
    EXPECT_EQ(target.GetCount(), 6);
    EXPECT_EQ(target.current, 2);
    EXPECT_EQ(target.mode, 2);
    EXPECT_EQ(target.background.color, 0x11223344u);
    EXPECT_EQ(target.GetMaskRef().path, "own-mask.png");
    EXPECT_FLOAT_EQ(target.GetMaterialRef().degree, 0.1f);
    // Both the decoration and the style it owns must be new objects, otherwise editing the copy
    // would alter the source.
    EXPECT_NE(target.GetAt(0), source.GetAt(0));
    EXPECT_EQ(target.GetAt(0)->style->kind, CSurfaceStyle::kEmboss);
    EXPECT_NE(target.GetAt(0)->style.get(), source.GetAt(0)->style.get());
}

TEST(DecorationTween, BaseFieldsAndKinds)
{
    CFaceDecoration a, b, out;
    b.softness = 10;
    a.softness = 3;
    out.Tween(a, b, 0.5f);
    // Each side is truncated before the sum, so the result can be lower than truncating the total,
    // 6.5 in sum being lucky here.
    EXPECT_EQ(out.softness, 6);  // trunc(1.5) + trunc(5.0)

    // A Face blends base fields whatever the other kind; an Edge against a Shadow does nothing.
    CShadowDecoration shadow;
    out.Tween(a, shadow, 0.5f);
    EXPECT_EQ(out.softness, 4);  // trunc(1.5) + trunc(3.0)
    CEdgeDecoration edge, edgeOut;
    edgeOut.length = 7.0f;
    edgeOut.softness = 2;
    edgeOut.Tween(edge, shadow, 0.5f);
    EXPECT_FLOAT_EQ(edgeOut.length, 7.0f);
    EXPECT_EQ(edgeOut.softness, 2);

    CShadowDecoration s2;
    s2.length = 4.0f;
    s2.direction = 45.0f;
    s2.type = CShadowDecoration::kCast;
    s2.eye.Set(0.5f, 0.5f, 20.0f);
    CShadowDecoration shadowOut;
    shadowOut.Tween(shadow, s2, 0.5f);
    EXPECT_FLOAT_EQ(shadowOut.length, 3.0f);
    // The average is plain: a start of 315 and an end of 45 meet at 180, not at 0 by the shorter
    // way round.
    EXPECT_FLOAT_EQ(shadowOut.direction, 180.0f);
    EXPECT_FLOAT_EQ(shadowOut.eye.z, 15.0f);
    EXPECT_EQ(shadowOut.type, CShadowDecoration::kDrop);

    CFrameDecoration f1, f2;
    f2.thick = 13;
    f2.cut = 0;
    f2.extend[0] = 20;
    // The output is also the first input, so each field must be read before it is overwritten. The
    // flag cut is not blended and stays that of the first frame.
    f1.Tween(f1, f2, 0.5f);
    EXPECT_EQ(f1.thick, 10);  // trunc(4) + trunc(6.5)
    EXPECT_EQ(f1.cut, 1);
    EXPECT_EQ(f1.extend[0], 8);

    CBrushDecoration b1, b2;
    b2.brush.width = 32.0f;
    b2.type = 0;
    b1.Tween(b1, b2, 0.25f);
    // A quarter of the way from 16 to 32: 12 + 8 = 20. The type stays that of the first brush.
    EXPECT_FLOAT_EQ(b1.brush.width, 20.0f);
    EXPECT_EQ(b1.type, CBrushDecoration::kAll);
}

TEST(DecorationTween, SetsBridgeOneMissingDecoration)
{
    CDecorationSet two, withShadow, withFrame;
    for (CDecorationSet* s : {&two, &withShadow, &withFrame}) {
        s->Add(std::make_unique<CFaceDecoration>());
        s->Add(std::make_unique<CEdgeDecoration>());
    }
    withShadow.Add(std::make_unique<CShadowDecoration>());
    withFrame.Add(std::make_unique<CFrameDecoration>());

    // Two to three: the third fades in from nothing.
    CDecorationSet r;
    // The result begins as a copy of the first set, and Tween then adds the third decoration to
    // it.
    r.CopyFrom(two);
    r.Tween(two, withShadow, 0.0f);
    ASSERT_EQ(r.GetCount(), 3);
    EXPECT_FLOAT_EQ(At<CShadowDecoration>(r, 2).length, 0.0f);
    CDecorationSet r2;
    r2.CopyFrom(two);
    r2.Tween(two, withFrame, 0.0f);
    ASSERT_EQ(r2.GetCount(), 3);
    // A Frame fades through the alpha of its fill, leaving the colour 9f6f00 as it is; a Shadow
    // fades through its length. Halfway, 255 * 0.5 is cut to 127, which is 0x7f.
    EXPECT_EQ(r2.GetAt(2)->fill.color, 0x009f6f00u);
    CDecorationSet r3;
    r3.CopyFrom(two);
    r3.Tween(two, withFrame, 0.5f);
    EXPECT_EQ(r3.GetAt(2)->fill.color >> 24, 0x7fu);

    // Three to two: the third fades out.
    CDecorationSet r4;
    r4.CopyFrom(withShadow);
    r4.Tween(withShadow, two, 1.0f);
    // Even at the very end the faded decoration stays in the list with length 0; it is not
    // removed.
    ASSERT_EQ(r4.GetCount(), 3);
    EXPECT_FLOAT_EQ(At<CShadowDecoration>(r4, 2).length, 0.0f);

    // Counts two apart: only the background.
    CDecorationSet one, three;
    one.Add(std::make_unique<CEdgeDecoration>());
    for (int i = 0; i < 3; ++i) three.Add(std::make_unique<CEdgeDecoration>());
    At<CEdgeDecoration>(three, 0).length = 9.0f;
    three.background.color = 0xff000000;
    CDecorationSet r5;
    r5.CopyFrom(one);
    r5.Tween(one, three, 0.5f);
    EXPECT_EQ(r5.GetCount(), 1);
    // Blending with the 9.0 set above would have given 6; 3 shows the edge was left alone.
    EXPECT_FLOAT_EQ(At<CEdgeDecoration>(r5, 0).length, 3.0f);
    EXPECT_EQ(r5.background.color, 0x7f000000u);
}

TEST(CurrentDecoration, StartsAsOneFaceAndComesBackFromTheLastRun)
{
    const CTestFolder folder;
    LoadCurrentDecoration();
    // The reference is kept through the later loads and sets, so these must refill the same object
    // and not replace it.
    CDecorationSet& current = GetCurrentDecoration();
    ASSERT_EQ(current.GetCount(), 1);
    EXPECT_EQ(typeid(*current.GetAt(0)), typeid(CFaceDecoration));
    EXPECT_EQ(current.GetAt(0)->fill.color, 0xff000000u);
    EXPECT_EQ(current.GetAt(0)->softness, 0);
    EXPECT_EQ(current.GetAt(0)->show, 1);

    CDecorationSet empty;
    // An empty set is ignored, so the current set keeps its one decoration.
    SetCurrentDecoration(empty);
    EXPECT_EQ(current.GetCount(), 1);

    CDecorationSet edited;
    FillAllKinds(edited);
    SetCurrentDecoration(edited);
    ASSERT_EQ(SaveCurrentDecoration(), 1);
    // This change is made after the save and never written, so the load below must bring back the
    // six saved decorations and drop the Pipe.
    CDecorationSet single;
    single.Add(std::make_unique<CPipeDecoration>());
    SetCurrentDecoration(single);
    EXPECT_EQ(current.GetCount(), 1);

    LoadCurrentDecoration();  // the next start-up
    ASSERT_EQ(current.GetCount(), 6);
    EXPECT_FLOAT_EQ(At<CEdgeDecoration>(current, 1).length, 5.5f);

    // A damaged record gives the single default Face.
    const std::string path = GetDataFilePath(kCurrentDecorationRecord);
    // Ten bytes cannot hold even one full decoration, so the load fails partway. It must then fall
    // back to the default and not keep the six from before.
    std::filesystem::resize_file(path, 10);
    LoadCurrentDecoration();
    ASSERT_EQ(current.GetCount(), 1);
    EXPECT_EQ(current.GetAt(0)->kind, CDecoration::kFace);
}

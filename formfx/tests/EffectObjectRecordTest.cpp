// Objects carrying the lattice and block effects stored and read back through the object record,
// as project files, undo records and the clipboard do. VX_WRITE_FUZZ_SEEDS=<folder> also writes
// each record there as a seed of the object fuzz target (fuzz/corpus/graph_object).

#include "../../model/tests/SceneFixture.h"
#include "formfx/BlockScaleForm.h"
#include "formfx/DeformToolState.h"
#include "formfx/FlyEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/FreeForm.h"
#include "formfx/GridForm.h"
#include "formfx/LensForm.h"
#include "formfx/LibrateFormEffect.h"
#include "formfx/PathFormEffect.h"
#include "formfx/RotateCircleEffect.h"
#include "formfx/WaterWobbleForm.h"
#include "fx3d/CopyBlurEffect.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/RippleEffect.h"
#include "model/Ellipse.h"
#include "model/ObjectFactory.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"

#include "EffectTestUtil.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

class EffectObjectRecordTest : public SceneTest {};

// For each effect id, gives an object settings that differ from the defaults, stores it, reads it
// back, stores that and reads it once more. Both the bytes of the later records and the settings
// themselves are compared.
TEST_F(EffectObjectRecordTest, ObjectsWithEachEffectReadBackUnchanged)
{
    InitializedScene();
    for (int id : {0, 1, 4, 20000, 3, 7, 3008, 20, 36, 204, 1000, 1200, 1201, 3007, 3009, 3010}) {
        CEllipse e;
        e.width = 70;
        e.height = 50;
        e.BuildPath();
        e.SetFrameRange(0, 10);
        e.SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id));
        // The casts here pick the settings by the effect's class, so an id whose class matches
        // none of them goes through with its defaults. 25 differs from the default strength of 10,
        // so a value lost on the way shows.
        if (auto* water = dynamic_cast<CWaterWobbleForm*>(e.GetFormEffect())) water->Wave().Key().strength = 25.0f;
        if (auto* block = dynamic_cast<CBlockScaleForm*>(e.GetFormEffect())) {
            block->Params().degree = 60.0f;
            block->H = 3;
            block->V = 5;
        }
        if (auto* rotate = dynamic_cast<CRotateCircleEffect*>(e.GetFormEffect())) rotate->radius = 50.0f;
        if (auto* librate = dynamic_cast<CLibrateFormEffect*>(e.GetFormEffect())) librate->Wave().strength = 40.0f;
        if (auto* fly = dynamic_cast<CFlyEffect*>(e.GetFormEffect())) fly->strips = 30;
        if (auto* free = dynamic_cast<CFreeForm*>(e.GetFormEffect())) {
            // These two values go to the brush shared through DeformBrush(), not into the object,
            // which the checks after the reload rely on.
            free->SetToolRadius(120.0f);
            free->SetStrength(60.0f);
            // Moves the middle point of the lattice. An empty lattice has no such point, and
            // indexing it would run past the end.
            if (!free->Grid().points.empty()) free->Grid().points[free->Grid().points.size() / 2] += CFPoint(3.0f, -2.0f);
        }
        if (auto* grid = dynamic_cast<CGridForm*>(e.GetFormEffect())) {
            // The edit goes through the point editor, as a drag of 5 across and 4 down would, and
            // the effect is then told that its grid changed.
            grid->PointEditor().SelectHit(2, 3);
            grid->PointEditor().MoveSelected(POINT{0, 0}, POINT{5, 4});
            grid->OnGridChanged();
        }
        if (auto* lens = dynamic_cast<CLensForm*>(e.GetFormEffect())) {
            // Two lenses with different rectangles and only the second set to shrink, so a
            // mixed-up order or a lost kind would show.
            lens->Lenses().lenses.resize(2);
            lens->Lenses().lenses[0].rect.Set(10.0f, 10.0f, 40.0f, 30.0f);
            lens->Lenses().lenses[1].rect.Set(20.0f, 5.0f, 60.0f, 45.0f);
            lens->Lenses().lenses[1].kind = CLensRect::kShrink;
        }
        e.SetFrame(0, 1);
        const std::vector<BYTE> record = StoreObjectRecord(e);
        // Free form's tool is the user's, not the object's: the record does not carry it, and
        // reading the object back leaves it as it stands.
        if (dynamic_cast<CFreeForm*>(e.GetFormEffect())) DeformBrush() = CDeformBrush{};
        // Read back, an object stores what it read (the loader fits the effect to the object's
        // texture rectangle first, which the object written here had not done yet).
        std::unique_ptr<CGraphObj> read = LoadObjectRecord(record);
        // The assertions on null come first because the lines after them dereference both
        // pointers.
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetFormEffect(), nullptr);
        EXPECT_EQ(read->GetFormEffect()->GetType(), id);
        // The reference for the comparison is this second record and not the first, since the
        // first load may still adjust the effect. From here on, storing and reading must change
        // nothing.
        const std::vector<BYTE> once = StoreObjectRecord(*read);
        std::unique_ptr<CGraphObj> again = LoadObjectRecord(once);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(StoreObjectRecord(*again) == once) << id;
        // Equal bytes are not enough: a setting dropped by the first load would be missing from
        // both later records. Hence the values are also compared with those set at the start.
        if (auto* block = dynamic_cast<CBlockScaleForm*>(again->GetFormEffect())) {
            EXPECT_EQ(block->H, 3);
            EXPECT_EQ(block->V, 5);
        }
        if (auto* water = dynamic_cast<CWaterWobbleForm*>(again->GetFormEffect())) EXPECT_EQ(water->Wave().Key().strength, 25.0f);
        if (auto* rotate = dynamic_cast<CRotateCircleEffect*>(again->GetFormEffect())) EXPECT_EQ(rotate->radius, 50.0f);
        if (auto* librate = dynamic_cast<CLibrateFormEffect*>(again->GetFormEffect())) EXPECT_EQ(librate->Wave().strength, 40.0f);
        if (auto* fly = dynamic_cast<CFlyEffect*>(again->GetFormEffect())) EXPECT_EQ(fly->strips, 30);
        if (auto* free = dynamic_cast<CFreeForm*>(again->GetFormEffect())) {
            // The brush was reset to its defaults before the load, so 50 and 25 here mean that
            // reading did not bring back the 120 and 60 set above.
            EXPECT_EQ(free->GetToolSize(), 50.0f);
            EXPECT_EQ(free->GetStrength(), 25.0f);
            // The first record was written with the brush at 120 and 60, this one at the defaults.
            // They can match only if neither value is stored.
            EXPECT_TRUE(StoreObjectRecord(e) == record) << "the tool's size reached the record";
        }
        if (auto* lens = dynamic_cast<CLensForm*>(again->GetFormEffect())) {
            ASSERT_EQ(lens->Lenses().lenses.size(), 2u);
            EXPECT_EQ(lens->Lenses().lenses[1].kind, CLensRect::kShrink);
        }
        WriteFuzzSeedIfAsked("Elipse_form_effect_" + std::to_string(id), record);
        // Build 66 wrote the effect's record without the settings appended since: the same
        // object with that tail taken out (read at 67 it is cut short and rejected).
        const size_t kept = id == 3009 ? 4 : (id == 3010 ? 4 : (id == 20 ? 8 : 0));
        // The effect stored alone gives the bytes to look for inside the object's record, which
        // locates it without knowing the layout around it.
        const std::vector<BYTE> own = StoreEffect(*e.GetFormEffect());
        const auto at = std::search(record.begin(), record.end(), own.begin(), own.end());
        // kept is 0 for ids that have no shorter form. If the bytes are not found in one piece, no
        // seed is written either.
        if (kept && at != record.end()) {
            // Keeps everything up to the first kept bytes of the effect, then goes on after its
            // full length. For id 20 the first 8 bytes stay and the rest of the effect's record
            // goes.
            std::vector<BYTE> old(record.begin(), at + static_cast<std::ptrdiff_t>(kept));
            old.insert(old.end(), at + static_cast<std::ptrdiff_t>(own.size()), record.end());
            WriteFuzzSeedIfAsked("Elipse_form_effect_" + std::to_string(id) + "_build66", old);
        }
    }
}

// Settings of the effects' dialogs that a project file does not keep: the record still carries
// each one, so that a copy or an undo record brings back what the user set, while the project saved
// with it and opened again has the effect's default.
TEST_F(EffectObjectRecordTest, DialogSettingsAProjectDoesNotKeepComeBackAsTheDefaults)
{
    CScene& s = InitializedScene();
    // One effect's settings: set applies the user's values and read returns them as floats, so
    // whole numbers and fractions share one comparison. read returns an empty list when the effect
    // is of another class, which equals neither expected list.
    struct Case {
        const char* name;
        std::function<void(CGraphObj&)> set;
        std::function<std::vector<float>(const CGraphObj&)> read;
        std::vector<float> user, defaults;
    };
    // The returned function holds its own copy of the id, so it may be called after form has
    // returned.
    auto form = [](int id) {
        return [id](CGraphObj& o) { o.SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id)); };
    };
    // The second argument only carries the wanted type; callers pass a null pointer, which is
    // never dereferenced.
    auto as = [](const CGraphObj& o, auto* type) { return dynamic_cast<std::remove_pointer_t<decltype(type)>*>(o.GetFormEffect()); };
    // Both blur ids use the same class and setting. The inner functions capture by copy because
    // they outlive this call and its id; the cases written out below may capture by reference, as
    // the helpers live as long as the array.
    auto blur = [&](int id) {
        return Case{id == 5000 ? "Rotate Blur" : "Zoom Blur",
                    [=](CGraphObj& o) {
                        form(id)(o);
                        static_cast<CCopyBlurEffect*>(o.GetFormEffect())->compensateColor = 1;
                    },
                    [=](const CGraphObj& o) {
                        const auto* b = as(o, static_cast<CCopyBlurEffect*>(nullptr));
                        return b ? std::vector<float>{static_cast<float>(b->compensateColor)} : std::vector<float>{};
                    },
                    {1}, {0}};
    };
    // The first list of each case repeats what set writes, the second is what the reopened project
    // must show: for Fly, 30 strips and then 120. The order within a list is that of its read
    // function.
    const Case cases[] = {
        {"Librate Form",
         [&](CGraphObj& o) {
             form(3009)(o);
             CWaveKey& w = static_cast<CLibrateFormEffect*>(o.GetFormEffect())->Wave();
             w.strength = 40.0f, w.frequency = 20.0f, w.velocity = 30.0f;
         },
         [&](const CGraphObj& o) {
             auto* l = as(o, static_cast<CLibrateFormEffect*>(nullptr));
             return l ? std::vector<float>{l->Wave().strength, l->Wave().frequency, l->Wave().velocity} : std::vector<float>{};
         },
         {40, 20, 30}, {5, 10, 5}},
        {"Fly",
         [&](CGraphObj& o) {
             form(20)(o);
             static_cast<CFlyEffect*>(o.GetFormEffect())->strips = 30;
         },
         [&](const CGraphObj& o) {
             auto* f = as(o, static_cast<CFlyEffect*>(nullptr));
             return f ? std::vector<float>{static_cast<float>(f->strips)} : std::vector<float>{};
         },
         {30}, {120}},
        {"Rotate Circle",
         [&](CGraphObj& o) {
             form(3010)(o);
             static_cast<CRotateCircleEffect*>(o.GetFormEffect())->radius = 50.0f;
         },
         [&](const CGraphObj& o) {
             auto* r = as(o, static_cast<CRotateCircleEffect*>(nullptr));
             return r ? std::vector<float>{r->radius} : std::vector<float>{};
         },
         {50}, {10}},
        {"Ripple",
         [](CGraphObj& o) {
             // Ripple is an image effect, so it comes from another registry and sits in another
             // slot of the object than the form effects above.
             o.SetImageEffect(CImageEffectRegistry::Instance().CreateEffectOrNone(CRippleEffect::kTypeId));
             auto* r = static_cast<CRippleEffect*>(o.GetImageEffect());
             r->number = 9, r->speed = 8, r->radius = 7, r->weight = 90, r->density = 9;
         },
         [](const CGraphObj& o) {
             auto* r = dynamic_cast<CRippleEffect*>(o.GetImageEffect());
             return r ? std::vector<float>{static_cast<float>(r->number), static_cast<float>(r->speed), static_cast<float>(r->radius),
                                           static_cast<float>(r->weight), static_cast<float>(r->density)}
                      : std::vector<float>{};
         },
         {9, 8, 7, 90, 9}, {5, 5, 3, 70, 5}},
        blur(5000),
        blur(5001),
    };
    const std::string path = m_folder.File("settings.anb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object reopened by the case before is still in the scene; without this the count of
        // 1 below would fail from the second case on.
        s.DeleteAllObjects();
        auto owned = std::make_unique<CEllipse>();
        owned->width = 70;
        owned->height = 50;
        owned->BuildPath();
        owned->SetFrameRange(0, 1);
        c.set(*owned);
        // Confirms that the settings took hold, so a later mismatch must come from storing or
        // reading.
        ASSERT_EQ(c.read(*owned), c.user);
        // A copy or an undo record keeps the user's setting.
        std::unique_ptr<CGraphObj> copied = LoadObjectRecord(StoreObjectRecord(*owned));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(c.read(*copied), c.user) << "a copy or an undo record";
        // The scene owns the object from here on and owned is null, so the result is read through
        // the scene after opening.
        s.AddObject(std::move(owned));
        ASSERT_TRUE(s.SaveFile(path));
        ASSERT_TRUE(s.OpenFile(path));
        ASSERT_EQ(s.GetObjectCount(), 1);
        // The same settings that survived the object record above must be back at their defaults
        // here.
        EXPECT_EQ(c.read(*s.GetObjectAt(0)), c.defaults) << "the project opened again";
    }
}

// PathForm's keys at the edges of what a record may hold: a path far out (coordinates near
// 1e30) reads back; a node count past the bytes left fails the object's load.
TEST_F(EffectObjectRecordTest, PathFormKeysFarOutReadAndAHugeNodeCountFails)
{
    InitializedScene();
    CEllipse e;
    e.width = 70;
    e.height = 50;
    e.BuildPath();
    e.SetFrameRange(0, 10);
    e.SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(CPathFormEffect::kTypeId));
    auto* path = dynamic_cast<CPathFormEffect*>(e.GetFormEffect());
    ASSERT_NE(path, nullptr);
    for (CPathNode& n : path->Params().Key().nodes) {
        // A coordinate of 70 becomes 7e29, far outside a canvas but well below the largest float,
        // about 3.4e38, so the values stay finite.
        n.point = n.point * 1e28f;
        // Both control points move onto the node, so they are just as far out.
        n.control1 = n.point;
        n.control2 = n.point;
    }
    e.SetFrame(0, 1);
    const std::vector<BYTE> far = StoreObjectRecord(e);
    std::unique_ptr<CGraphObj> read = LoadObjectRecord(far);
    ASSERT_NE(read, nullptr);
    // Here the first load must already reproduce the bytes exactly.
    EXPECT_TRUE(StoreObjectRecord(*read) == far);
    WriteFuzzSeedIfAsked("Elipse_form_effect_20000_far", far);

    // The key's own bytes (position, count, nodes) stand in the record: the count made huge.
    const std::vector<BYTE> own = StoreRecord(path->Params());
    const auto at = std::search(far.begin(), far.end(), own.begin(), own.end());
    // Without a match the offset computed below would point past the record.
    ASSERT_NE(at, far.end());
    std::vector<BYTE> huge = far;
    // The key's position takes the first 4 bytes, so the count starts at offset 4.
    const size_t count = static_cast<size_t>(at - far.begin()) + 4;
    // The bytes FF FF FF 7F, lowest first, make 2147483647, the largest signed 32-bit value. It is
    // positive, so a check for negative counts alone would let it pass.
    for (size_t b = 0; b < 4; ++b) huge[count + b] = b == 3 ? 0x7F : 0xFF;
    // The load must end in a null object, not in an attempt to make room for that many nodes.
    EXPECT_EQ(TryLoadObjectRecord(huge), nullptr);
    WriteFuzzSeedIfAsked("Elipse_form_effect_20000_huge_count", huge);
}

// Saves a project with a lattice effect, finds the lattice in the file's bytes and writes damaged
// variants of it. Opening each one must fail with a single message and leave the open project as
// it was.
TEST_F(EffectObjectRecordTest, ADamagedLatticeFailsTheLoadAndKeepsTheOpenProject)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(3, 0, 0);
    auto e = std::make_unique<CEllipse>();
    e->width = 70;
    e->height = 50;
    e->BuildPath();
    e->SetFrameRange(0, 3);
    // Kept before the move, which leaves e null; the scene owns the object afterwards.
    CGraphObj* object = e.get();
    s.AddObject(std::move(e));
    object->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(7));
    const std::string path = m_folder.File("wave.anb");
    ASSERT_TRUE(s.SaveFile(path));
    std::vector<BYTE> good;
    {
        // Binary mode keeps the bytes as stored, since text mode on Windows would translate line
        // ends and shift offsets.
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        BYTE buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) good.insert(good.end(), buffer, buffer + n);
        std::fclose(f);
    }
    // The lattice header: grid size 10, the rectangle, H = V = 16.
    const BYTE counts[8] = {16, 0, 0, 0, 16, 0, 0, 0};
    size_t at = std::string::npos;
    // The grid size (4 bytes) and the rectangle (16) stand before the counts, so the search starts
    // at 20 and looks 20 bytes back. 00 00 20 41 is 10.0 as a little-endian float; asking for it
    // too avoids a chance match on two 16s elsewhere.
    for (size_t k = 20; k + 8 <= good.size(); ++k)
        if (std::equal(counts, counts + 8, good.begin() + static_cast<std::ptrdiff_t>(k)) && good[k - 20] == 0x00 &&
            good[k - 19] == 0x00 && good[k - 18] == 0x20 && good[k - 17] == 0x41) {
            at = k;
            break;
        }
    ASSERT_NE(at, std::string::npos) << "no lattice record in the project file";

    // The project open now: a different one, which the failed loads must leave alone.
    s.GetProjectSet().canvasWidth = 77;
    // With the flag set, a failed load that cleared it would be noticed.
    s.SetModifiedFlag(1);
    const int objects = s.GetObjectCount();
    // One case for each count with a value that must be refused, and one with valid counts whose
    // points are missing.
    struct Case {
        const char* name;
        int32_t h, v;
        bool cut;
    } cases[] = {{"H 3", 3, 16, false}, {"V 5000", 16, 5000, false}, {"points cut short", 16, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bad = good;
        // Writes each count lowest byte first: 5000 is 0x1388, so the bytes are 88 13 00 00.
        for (int b = 0; b < 4; ++b) {
            bad[at + static_cast<size_t>(b)] = static_cast<BYTE>(c.h >> (8 * b));
            bad[at + 4 + static_cast<size_t>(b)] = static_cast<BYTE>(c.v >> (8 * b));
        }
        // Keeps the 8 bytes of the counts and 100 after them. That is room for 25 floats at most,
        // far too few for a lattice of 16 x 16.
        if (c.cut) bad.resize(at + 8 + 100);
        const std::string badPath = m_folder.File("bad.anb");
        FILE* f = std::fopen(badPath.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bad.data(), 1, bad.size(), f);
        std::fclose(f);
        std::vector<std::string> boxes;
        // The handler stands in for the real box, which would wait for a click, and keeps its
        // text. It refers to the local list, so the previous handler must be back before this pass
        // of the loop ends.
        MessageBoxHandler previous = SetMessageBoxHandler([&](void*, const std::string& t, const std::string&, UINT) {
            boxes.push_back(t);
            return IDOK;
        });
        EXPECT_FALSE(s.OpenFile(badPath));
        SetMessageBoxHandler(previous);
        // Checked before the text is read, and exactly one: a failure reported at two levels would
        // show two boxes.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Load File " + badPath + " Error!\nnot a project file, or a damaged one");
        // Width, object count and modified flag together show that the failed load neither
        // replaced nor partly cleared the project.
        EXPECT_EQ(s.GetProjectSet().canvasWidth, 77);
        EXPECT_EQ(s.GetObjectCount(), objects);
        EXPECT_EQ(s.GetModifiedFlag(), 1);
    }
}

/*
 * Checks surface styles and texture references through their public fields and their archive
 * records. Styles are built directly or by CreateSurfaceStyle from a kind number, stored to bytes
 * and loaded into another object whose fields are then compared. The tween tests blend two styles
 * into a third and pin down which fields move and which stay. Where a layout depends on the file
 * version, the CScopedFileBuild has to exist before the load, since the readers choose their
 * fields by that build.
 */
#include "geometry/ScopedFileBuild.h"
#include "geometry/tests/ArchiveBytes.h"
#include "model/EmbossStyle.h"
#include "model/GradientStyle.h"
#include "model/LightingStyle.h"
#include "model/ShineStyle.h"
#include "model/TextureRef.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

// Kinds 1 and 6 share CEmbossStyle and kinds 2 to 4 share CLightingStyle, so the type check alone
// would miss a mixed-up kind; the kind field is compared as well.
TEST(SurfaceStyle, ReaderCreatesTheClassOfEachKind)
{
    struct Case {
        int kind;
        const std::type_info& type;
    };
    const Case cases[] = {{0, typeid(CSurfaceStyle)},  {1, typeid(CEmbossStyle)},   {2, typeid(CLightingStyle)},
                          {3, typeid(CLightingStyle)}, {4, typeid(CLightingStyle)}, {5, typeid(CGradientStyle)},
                          {6, typeid(CEmbossStyle)},   {7, typeid(CShineStyle)}};
    for (const Case& c : cases) {
        auto style = CreateSurfaceStyle(c.kind);
        ASSERT_TRUE(style) << c.kind;
        EXPECT_EQ(typeid(*style), c.type) << c.kind;
        EXPECT_EQ(style->kind, c.kind);
        // typeid of a dereferenced polymorphic pointer gives the dynamic type, so a Clone that cut
        // the object down to its base class would fail here.
        EXPECT_EQ(typeid(*style->Clone()), c.type);
    }
    // Kinds run from 0 to 7. The numbers just outside either end give a null pointer, which a
    // caller has to test for.
    EXPECT_FALSE(CreateSurfaceStyle(8));
    EXPECT_FALSE(CreateSurfaceStyle(-1));
    // A read "Drill" starts from the "3D Style" defaults; a new one has its own.
    EXPECT_EQ(static_cast<CLightingStyle&>(*CreateSurfaceStyle(3)).profile, 0);
    const CLightingStyle drill(CSurfaceStyle::kDrill);
    EXPECT_EQ(drill.profile, 1);
    EXPECT_FLOAT_EQ(drill.lights[1].position.y, -8.0f);
    EXPECT_EQ(drill.lights[2].enabled, 1);
    EXPECT_EQ(CLightingStyle(CSurfaceStyle::kLighting3D).lights[2].enabled, 0);
}

TEST(SurfaceStyle, EmbossRecordAndBuildGate)
{
    CEmbossStyle style;
    style.height = 9;
    style.direction = 120;
    style.softness = 2;
    style.colour = 0x80112233;
    style.bright = 1;
    const auto bytes = StoreBytes([&](CArchive& ar) { style.Serialize(ar); });
    // Six words of four bytes: kind, height, bright, direction, softness and colour.
    ASSERT_EQ(bytes.size(), 24u);
    CEmbossStyle back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.height, 9);
    EXPECT_EQ(back.direction, 120);
    EXPECT_EQ(back.softness, 2);
    EXPECT_EQ(back.colour, 0x80112233u);
    EXPECT_EQ(back.bright, 1);

    // Build 45 files have no bright word between height and direction.
    const auto old = StoreBytes([](CArchive& ar) {
        ar << std::int32_t(1) << std::int32_t(7) << std::int32_t(90) << std::int32_t(4) << std::uint32_t(0xff00ff00);
    });
    // Set only after the round trip above, which needs the current layout with its bright word.
    // Under build 45 the reader takes five words and leaves bright at its default.
    const CScopedFileBuild build(45);
    CEmbossStyle read;
    LoadBytes(old, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.bright, 0);
    EXPECT_EQ(read.height, 7);
    EXPECT_EQ(read.direction, 90);
    EXPECT_EQ(read.colour, 0xff00ff00u);
}

TEST(SurfaceStyle, EmbossTweenBlendsIntegersOnlyWithinOneKind)
{
    CEmbossStyle a, b;
    b.height = 8;
    b.direction = 45;
    b.softness = 10;
    b.colour = 0xffffffff;
    b.bright = 1;
    CEmbossStyle out = a;
    out.Tween(a, b, 0.5f);
    // Each side is scaled and truncated before the two are added, so both can lose a fraction. The
    // lowest colour byte ends at 0x7f, which is half of 255 cut down to 127, and bright is not
    // blended.
    EXPECT_EQ(out.height, 6);  // trunc(2.5) + trunc(4.0)
    EXPECT_EQ(out.direction, 45);
    EXPECT_EQ(out.softness, 6);  // trunc(1.5) + trunc(5.0)
    EXPECT_EQ(out.colour, 0xffffff7fu);
    EXPECT_EQ(out.bright, 0);

    // The classes match here and only the kind differs, which is enough to stop the blend: the
    // height keeps its default of 5.
    CEmbossStyle other = b;
    other.kind = CSurfaceStyle::kEmbossAlt;
    CEmbossStyle unchanged = a;
    unchanged.Tween(a, other, 0.5f);
    EXPECT_EQ(unchanged.height, 5);
    // Tweening into one of the inputs sees the input as it was.
    a.Tween(a, b, 0.5f);
    EXPECT_EQ(a.height, 6);
}

TEST(SurfaceStyle, LightingTweenOnlyWithinOneKind)
{
    CLightingStyle a(CSurfaceStyle::kLighting3D), drill(CSurfaceStyle::kDrill);
    CLightingStyle out(CSurfaceStyle::kLighting3D);
    out.width = 11.0f;
    out.Tween(a, drill, 0.5f);  // "3D Style" against "Drill": nothing at all
    EXPECT_FLOAT_EQ(out.width, 11.0f);

    CLightingStyle b(CSurfaceStyle::kLighting3D);
    b.width = 10.0f;
    b.focus = 99.0f;
    b.profile = 3;
    b.eye.Set(1.5f, 0.5f, 100.0f);
    b.lights[0].red = 1.0f;
    b.lights[0].enabled = 0;
    b.specular = 0xffa0a0a2;
    out.Tween(a, b, 0.5f);
    // The old width of 11 plays no part; the result comes from a and b alone. Focus, profile and
    // the enabled switch are not blended, so b's 99, 3 and 0 leave no trace. The specular colour
    // is blended by channel: 0xa0 and 0xa2 give 0xa1.
    EXPECT_FLOAT_EQ(out.width, 50.0f);
    EXPECT_FLOAT_EQ(out.focus, 30.0f);
    EXPECT_EQ(out.profile, 0);
    EXPECT_FLOAT_EQ(out.eye.x, 1.0f);
    EXPECT_FLOAT_EQ(out.lights[0].red, 0.75f);
    EXPECT_EQ(out.lights[0].enabled, 1);
    EXPECT_EQ(out.specular, 0xffa0a0a1u);
}

TEST(SurfaceStyle, LightingRoundTrip)
{
    CLightingStyle style(CSurfaceStyle::kLightingEmboss);
    style.reserved = 7;
    style.height = 12.5f;
    style.eye.Set(0.1f, 0.2f, 0.3f);
    style.lights[2].enabled = 1;
    style.lights[2].blue = 0.25f;
    style.lights[1].type = 1;
    const auto bytes = StoreBytes([&](CArchive& ar) { style.Serialize(ar); });
    // The reader must be created with the kind that was stored, as three lighting kinds share this
    // class. Even the reserved word has to survive the trip.
    auto back = CreateSurfaceStyle(CSurfaceStyle::kLightingEmboss);
    LoadBytes(bytes, [&](CArchive& ar) { back->Serialize(ar); });
    const auto& l = static_cast<const CLightingStyle&>(*back);
    EXPECT_EQ(l.kind, 4);
    EXPECT_EQ(l.reserved, 7);
    EXPECT_FLOAT_EQ(l.height, 12.5f);
    EXPECT_FLOAT_EQ(l.eye.z, 0.3f);
    EXPECT_EQ(l.lights[2].enabled, 1);
    EXPECT_FLOAT_EQ(l.lights[2].blue, 0.25f);
    EXPECT_EQ(l.lights[1].type, 1);
}

TEST(SurfaceStyle, GradientAndShineRecords)
{
    CGradientStyle gradient;
    gradient.profile = 2;
    gradient.factor = 12.0f;
    gradient.ramp.count = 2;
    const auto g = StoreBytes([&](CArchive& ar) { gradient.Serialize(ar); });
    auto gradientBack = CreateSurfaceStyle(CSurfaceStyle::kGradient);
    LoadBytes(g, [&](CArchive& ar) { gradientBack->Serialize(ar); });
    const auto& gb = static_cast<const CGradientStyle&>(*gradientBack);
    EXPECT_EQ(gb.kind, 5);  // the record holds no kind
    EXPECT_EQ(gb.profile, 2);
    EXPECT_FLOAT_EQ(gb.factor, 12.0f);
    EXPECT_EQ(gb.ramp.count, 2);

    CShineStyle shine;
    shine.light.enabled = 1;
    shine.light.red = 0.1f;
    shine.values[1] = 4;
    shine.radius = 3.0f;
    const auto s = StoreBytes([&](CArchive& ar) { shine.Serialize(ar); });
    // The light is not part of these 20 bytes. The red and enabled values set above are therefore
    // lost, and the loaded style shows those of a default CLight.
    EXPECT_EQ(s.size(), 20u);
    CShineStyle shineBack;
    LoadBytes(s, [&](CArchive& ar) { shineBack.Serialize(ar); });
    const CLight defaults;
    EXPECT_EQ(shineBack.light.enabled, defaults.enabled);
    EXPECT_FLOAT_EQ(shineBack.light.red, defaults.red);
    EXPECT_EQ(shineBack.values[1], 4);
    EXPECT_FLOAT_EQ(shineBack.radius, 3.0f);
}

TEST(SurfaceStyle, KindWordMustNameTheClass)
{
    // An emboss record claiming "3D Style" would send the renderer to the wrong fields.
    const auto bytes = StoreBytes([](CArchive& ar) {
        // As many words as a genuine emboss record has, so the load cannot fail for lack of data;
        // only the leading 3 is wrong.
        for (std::int32_t v : {3, 1, 0, 2, 3, 0}) ar << v;
    });
    CEmbossStyle style;
    style.height = 42;
    EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { style.Serialize(ar); }), CArchiveException);
    // The kind is checked before any field is assigned, so a refused record leaves the style as it
    // was.
    EXPECT_EQ(style.height, 42);
    EXPECT_EQ(style.kind, 1);
}

TEST(TextureRef, BuildGates)
{
    CTextureRef ref;
    ref.scale = 0;
    ref.degree = 0.25f;
    ref.size = 50.0f;
    ref.path = "a.png";
    const auto bytes = StoreBytes([&](CArchive& ar) { ref.Serialize(ar); });
    struct Case {
        int build;
        float degree;
        float size;
        int scale;
        const char* path;
    };
    // A reader of an older file keeps what that file lacks.
    const Case cases[] = {{28, 0.5f, 100.0f, 1, ""}, {49, 0.25f, 100.0f, 1, "a.png"},
                          {50, 0.25f, 50.0f, 1, "a.png"}, {51, 0.25f, 50.0f, 0, "a.png"}};
    // One set of bytes, written with every field, is read under each build. Size appears from
    // build 50 and scale from 51; before that the defaults 100 and 1 remain. Build 28 takes
    // neither degree nor path.
    for (const Case& c : cases) {
        const CScopedFileBuild build(c.build);
        CTextureRef back;
        LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_FLOAT_EQ(back.degree, c.degree) << c.build;
        EXPECT_FLOAT_EQ(back.size, c.size) << c.build;
        EXPECT_EQ(back.scale, c.scale) << c.build;
        EXPECT_EQ(back.path, c.path) << c.build;
    }
}

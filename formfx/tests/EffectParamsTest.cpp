/*
 * Checks the pass-through and the scalar effect values for stored bytes, blending, comparison,
 * creation and presets. Two helpers run Serialize against a file in memory, so a test can look at
 * single bytes or feed in a shortened record. A scalar's constructor fixes its id, value, way of
 * comparing, stored form and preset table, and the tests choose these to suit each check.
 */
#include "formfx/PassThroughParams.h"
#include "formfx/ScalarEffectParams.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

namespace {

using Compare = CScalarEffectParams::Compare;
using Storage = CScalarEffectParams::Storage;

// The parameter is not const because the same Serialize both stores and loads.
std::vector<BYTE> Store(CEffectParams& params)
{
    CMemFile file;
    {
        // The archive must close before the bytes are taken, as closing it flushes what it still
        // buffers.
        CArchive ar(&file, CArchive::store);
        params.Serialize(ar);
    }
    return file.Detach();
}

// An archive error passes through to the caller, which the test of a short record relies on.
void Load(CEffectParams& params, std::vector<BYTE> bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    params.Serialize(ar);
}

} // namespace

TEST(EffectParamsTest, PassThroughValuesAreAllAlikeAndStoreNothing)
{
    CPassThroughParams a, b;
    EXPECT_EQ(a.GetType(), -1);
    EXPECT_EQ(a.IsEqual(b), 1);
    // The target is also one of the two sources, which must do no harm.
    a.Tween(a, b, 0.5f);
    EXPECT_EQ(a.SetPreset(2), 2);
    EXPECT_TRUE(Store(a).empty());
    // An empty record must load without an error, since nothing was stored.
    Load(a, {});
    auto created = a.Create();
    EXPECT_EQ(created->GetType(), -1);
    EXPECT_EQ(created->IsEqual(a), 1);
}

TEST(EffectParamsTest, ScalarStoredFormIsTheValueOrTheIdAndTheValue)
{
    CScalarEffectParams idAndValue(1200, 4.0f, Compare::tolerant, Storage::idAndValue, CScalarEffectParams::kFalling);
    const std::vector<BYTE> both = Store(idAndValue);
    // 4 bytes of id and 4 of value.
    ASSERT_EQ(both.size(), 8u);
    EXPECT_EQ(both[0], 0xB0); // 1200, little-endian
    EXPECT_EQ(both[1], 0x04);

    CScalarEffectParams valueOnly(3007, 0.0f, Compare::exact, Storage::value, CScalarEffectParams::kRising);
    EXPECT_EQ(Store(valueOnly).size(), 4u);

    // Reading replaces the held id with the stored one; Copy and Tween keep the target's id.
    CScalarEffectParams source(555, 12.5f, Compare::exact, Storage::idAndValue, CScalarEffectParams::kFalling);
    CScalarEffectParams target(200, 0.0f, Compare::exact, Storage::idAndValue, CScalarEffectParams::kFalling);
    // The target starts with id 200 and takes over 555, which the later Copy must then leave
    // alone.
    Load(target, Store(source));
    EXPECT_EQ(target.GetType(), 555);
    EXPECT_EQ(target.GetValue(), 12.5f);
    CScalarEffectParams other(200, 3.0f, Compare::exact, Storage::idAndValue, CScalarEffectParams::kFalling);
    target.Copy(other);
    EXPECT_EQ(target.GetType(), 555);
    EXPECT_EQ(target.GetValue(), 3.0f);

    // A short record leaves the value as it was and reports the archive's error.
    CScalarEffectParams shortRead(200, 9.0f, Compare::exact, Storage::idAndValue, CScalarEffectParams::kFalling);
    std::vector<BYTE> truncated = Store(source);
    // 6 bytes hold the whole id and half of the value. The id can be read, yet it must not be
    // taken over unless the value follows.
    truncated.resize(6);
    EXPECT_ANY_THROW(Load(shortRead, truncated));
    EXPECT_EQ(shortRead.GetType(), 200);
    EXPECT_EQ(shortRead.GetValue(), 9.0f);
}

TEST(EffectParamsTest, ScalarTweenCompareAndCreate)
{
    CScalarEffectParams a(20, 0.0f, Compare::exact, Storage::value, CScalarEffectParams::kFalling);
    CScalarEffectParams b(20, 100.0f, Compare::exact, Storage::value, CScalarEffectParams::kFalling);
    CScalarEffectParams r(20, 50.0f, Compare::exact, Storage::value, CScalarEffectParams::kFalling);
    // 0 + (100 - 0) * 0.25 = 25; the 50 that r held before plays no part.
    r.Tween(a, b, 0.25f);
    EXPECT_FLOAT_EQ(r.GetValue(), 25.0f);
    // Create gives the class's default, not a copy of this value.
    auto fresh = r.Create();
    // r holds 25 by now, so 50 cannot be a copy of its current value.
    EXPECT_EQ(static_cast<CScalarEffectParams&>(*fresh).GetValue(), 50.0f);
    EXPECT_EQ(fresh->GetType(), 20);

    struct Case {
        Compare compare;
        float x, y;
        int equal;
    };
    // Near 50 a float can tell 50.00005 from 50, so the exact comparison sees a difference. The
    // tolerant one accepts 0.00005 but not 0.001.
    const Case cases[] = {
        {Compare::exact, 50.0f, 50.00005f, 0},
        {Compare::tolerant, 50.0f, 50.00005f, 1},
        {Compare::exact, 50.0f, 50.0f, 1},
        {Compare::tolerant, 50.0f, 50.001f, 0},
    };
    for (const Case& c : cases) {
        CScalarEffectParams x(1, c.x, c.compare, Storage::value, CScalarEffectParams::kFalling);
        CScalarEffectParams y(1, c.y, c.compare, Storage::value, CScalarEffectParams::kFalling);
        EXPECT_EQ(x.IsEqual(y), c.equal) << c.x << " vs " << c.y;
    }
}

TEST(EffectParamsTest, ScalarPresets)
{
    struct Case {
        CScalarEffectParams::Presets presets;
        int kind;
        float expected;
    };
    // Falling and blur start from their full value and reach 0 at kind 2, rising goes the other
    // way. Kinds 3 and -1 are outside the table and leave the value alone.
    const Case cases[] = {
        {CScalarEffectParams::kFalling, 0, 100.0f}, {CScalarEffectParams::kFalling, 1, 100.0f},
        {CScalarEffectParams::kFalling, 2, 0.0f},   {CScalarEffectParams::kBlur, 0, 60.0f},
        {CScalarEffectParams::kBlur, 1, 60.0f},     {CScalarEffectParams::kBlur, 2, 0.0f},
        {CScalarEffectParams::kRising, 2, 100.0f},  {CScalarEffectParams::kRising, 0, 0.0f},
        {CScalarEffectParams::kFalling, 3, 33.0f},  {CScalarEffectParams::kRising, -1, 33.0f},
    };
    for (const Case& c : cases) {
        // 33 is no preset's value, so an untouched value can be told from one that was set.
        CScalarEffectParams p(1, 33.0f, Compare::exact, Storage::value, c.presets);
        EXPECT_EQ(p.SetPreset(c.kind), c.kind);
        EXPECT_EQ(p.GetValue(), c.expected) << "kind " << c.kind;
    }
}

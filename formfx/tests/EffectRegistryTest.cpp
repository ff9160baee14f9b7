/*
 * Checks the effect registries that are keyed by id: the order of the menu list and its command
 * ids, the replacement of an entry, and which registry answers when both know an id. The listing
 * and replacement tests fill a CTestRegistry of their own and so leave the process-wide entries
 * alone. The CreateEffectParams tests have to go through the two singletons and register there by
 * CScopedRegistration, which puts an earlier entry back. The value of the created parameters, 42
 * or 7, tells which registration served.
 */
#include "formfx/CreateEffectParams.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/tests/FakeEffects.h"
#include "imagefx/ImageEffectRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both fakes are built with the default id 0 whatever id they are registered under, so an effect's
// own type must not be compared with its key here.
std::unique_ptr<CFormEffect> MakeFakeForm() { return std::make_unique<CFakeFormEffect>(); }
std::unique_ptr<CImageEffect> MakeFakeImage() { return std::make_unique<CFakeImageEffect>(); }
// MakeOtherParams passes the same 200, so only the value tells the two factories apart. 42 and 7
// are exact as floats, which is why the tests can compare them with EXPECT_EQ.
std::unique_ptr<CEffectParams> MakeMarkerParams()
{
    return std::make_unique<CScalarEffectParams>(200, 42.0f, CScalarEffectParams::Compare::exact,
                                                 CScalarEffectParams::Storage::idAndValue, CScalarEffectParams::kFalling);
}
std::unique_ptr<CEffectParams> MakeOtherParams()
{
    return std::make_unique<CScalarEffectParams>(200, 7.0f, CScalarEffectParams::Compare::exact,
                                                 CScalarEffectParams::Storage::value, CScalarEffectParams::kRising);
}

struct Registered {
    int id;
    const char* name;
    int category;
};

// The form effects and their ids, names and categories as every build knows them.
const Registered kFormEffects[] = {
    {-1, "No Form FX", 1},       {0, "Free form", 1},         {1, "Grid Form", 1},
    {2, "Morpher", 1},           {3, "Water wobble", 1},      {4, "Lens Form", 1},
    {5, "Flag", 2},              {6, "Circle water wave", 2}, {7, "Water wave", 1},
    {10, "Rotate 3D", 2},        {15, "Page Curl", 2},        {20, "Fly", 1},
    {22, "Spray Light", 3},      {30, "Scroll With Rotate 3D", 2}, {35, "Particle", 3},
    {36, "Skew", 1},             {200, "Twist", 2},           {203, "Explode", 2},
    {204, "Twirl", 1},           {302, "Cylinder", 2},        {303, "Sphere", 2},
    {1000, "Illusion", 1},       {1001, "Tile", 2},           {1005, "Feature Form", 1},
    {1200, "Sphere Wave", 1},    {1201, "Scale Len", 1},      {3007, "Circle Form", 1},
    {3008, "BlockScale Form", 1}, {3009, "Librate Form", 1},  {3010, "Rotate Circle", 1},
    {5000, "Rotate Blur", 3},    {5001, "Zoom Blur", 3},      {10000, "Tile Transition", 2},
    {10001, "Fire", 3},          {20000, "PathForm", 1},
};

// Kept out of ascending order on purpose of the test: 3003 comes first and -1 last, so a list in
// order of registration would fail.
const Registered kImageEffects[] = {
    {3003, "Ripple", 0}, {100, "Light", 0},   {101, "Wipe", 0},          {102, "Blur", 0},  {103, "Color Change", 0},
    {200, "Gray", 0},    {201, "Emboss", 0},  {202, "Bright Contrast", 0}, {203, "Noise", 0}, {205, "Flare", 0},
    {300, "Mosaic", 0},  {3000, "Crack", 0},  {3001, "Color Wipe", 0},   {3002, "Dissolve", 0}, {-1, "No Image FX", 0},
};

} // namespace

TEST(EffectRegistryTest, TheFormEffectMenuListsByAscendingIdWithCommandIds)
{
    CTestRegistry<CFormEffect> registry;
    registry.SetFirstCommandId(31000);
    // Registered out of order, as static initialisation may run them.
    for (int i = static_cast<int>(std::size(kFormEffects)) - 1; i >= 0; --i)
        registry.Register(kFormEffects[i].id, kFormEffects[i].name, &MakeFakeForm, &MakeOtherParams,
                          kFormEffects[i].category);
    // The list holds every category; the menu of one category is got by filtering it, which keeps
    // the ascending order.
    const auto list = registry.List();
    ASSERT_EQ(list.size(), std::size(kFormEffects));
    std::vector<std::string> twoD;
    for (const auto& entry : list)
        if (entry.info->category == 1) twoD.push_back(entry.info->name);
    const std::vector<std::string> expected = {
        "No Form FX",   "Free form",   "Grid Form",  "Morpher",     "Water wobble",    "Lens Form",    "Water wave",
        "Fly",          "Skew",        "Twirl",      "Illusion",    "Feature Form",    "Sphere Wave",  "Scale Len",
        "Circle Form",  "BlockScale Form", "Librate Form", "Rotate Circle", "PathForm"};
    EXPECT_EQ(twoD, expected);
    // Gives -1 for a name that is not listed, which no expected command id equals.
    auto commandOf = [&](const std::string& name) {
        for (const auto& entry : list)
            if (entry.info->name == name) return entry.commandId;
        return -1;
    };
    EXPECT_EQ(commandOf("No Form FX"), 31000);
    EXPECT_EQ(commandOf("Free form"), 31001);
    // A command id is the first id plus the position in the whole list, not the effect's id and
    // not its place within the category. Flag follows -1, 0, 1, 2, 3 and 4, so it has index 6 and
    // gets 31000 + 6.
    EXPECT_EQ(commandOf("Flag"), 31006);
}

TEST(EffectRegistryTest, TheImageEffectMenuListsByAscendingId)
{
    CTestRegistry<CImageEffect> registry;
    registry.SetFirstCommandId(32000);
    for (const Registered& r : kImageEffects) registry.Register(r.id, r.name, &MakeFakeImage, &MakeOtherParams, 0);
    std::vector<std::string> names;
    for (const auto& entry : registry.List()) names.push_back(entry.info->name);
    const std::vector<std::string> expected = {"No Image FX", "Light", "Wipe", "Blur", "Color Change",
                                               "Gray", "Emboss", "Bright Contrast", "Noise", "Flare",
                                               "Mosaic", "Crack", "Color Wipe", "Dissolve", "Ripple"};
    EXPECT_EQ(names, expected);
    // Light has id 100 but stands second after -1, so its command is 32000 + 1.
    EXPECT_EQ(registry.List()[1].commandId, 32001);
    EXPECT_EQ(registry.List()[1].id, 100);
}

TEST(EffectRegistryTest, ALaterRegistrationReplacesTheWholeEntry)
{
    CTestRegistry<CFormEffect> registry;
    registry.Register(7, "first", &MakeFakeForm, &MakeOtherParams, 1);
    // The null factory is the point: if the entries were merged, the first one's MakeFakeForm
    // would survive and CreateEffect below would return an object.
    registry.Register(7, "second", nullptr, &MakeMarkerParams, 3);
    ASSERT_EQ(registry.GetCount(), 1);
    const auto* info = registry.Lookup(7);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "second");
    EXPECT_EQ(info->category, 3);
    EXPECT_EQ(registry.CreateEffect(7), nullptr);
    auto params = registry.CreateParams(7);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(static_cast<CScalarEffectParams&>(*params).GetValue(), 42.0f);
    EXPECT_EQ(registry.Lookup(8), nullptr);
    EXPECT_EQ(registry.CreateParams(8), nullptr);
}

TEST(EffectRegistryTest, ImageKeysWinOverFormKeysOfTheSameId)
{
    // An id no effect of the program registers (Gray and Twist share 200), so that only the
    // test's own registrations count.
    constexpr int kSharedId = 4200;
    // The form entry has to be tried before the image entry exists, as afterwards the image entry
    // hides it. Where an id was free, the destructor has nothing to put back and the entry
    // outlives the test, so no other test may count on this id being unknown.
    CScopedRegistration form(CFormEffectRegistry::Instance(), kSharedId, {&MakeFakeForm, &MakeOtherParams, "Twist", 2});
    {
        // Only the form registry knows the id: its factory serves.
        auto params = CreateEffectParams(kSharedId);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(static_cast<CScalarEffectParams&>(*params).GetValue(), 7.0f);
    }
    // From here both registries hold the id, and the value changes from 7 to 42 although the form
    // entry is still there.
    CScopedRegistration image(CImageEffectRegistry::Instance(), kSharedId, {&MakeFakeImage, &MakeMarkerParams, "Gray", 0});
    auto params = CreateEffectParams(kSharedId);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(static_cast<CScalarEffectParams&>(*params).GetValue(), 42.0f);
    EXPECT_EQ(CreateEffectParams(987654), nullptr);
}

TEST(EffectRegistryTest, PassThroughKeysComeFromTheImageRegistry)
{
    // Both registries hold -1 without any test registering it.
    ASSERT_NE(CFormEffectRegistry::Instance().Lookup(-1), nullptr);
    const auto* none = CImageEffectRegistry::Instance().Lookup(-1);
    ASSERT_NE(none, nullptr);
    // Only the parameter factory is swapped; the effect factory, name and category are taken over
    // from the present entry. A value of 42 can then come only from the image registry. The old
    // entry is put back at the end of the scope, which later tests need.
    CScopedRegistration image(CImageEffectRegistry::Instance(), -1,
                              {none->create, &MakeMarkerParams, none->name, none->category});
    auto params = CreateEffectParams(-1);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(static_cast<CScalarEffectParams&>(*params).GetValue(), 42.0f);
}

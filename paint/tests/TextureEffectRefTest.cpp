/*
 * Checks references that hold a texture effect by name: lookup in the shared registry, assignment,
 * comparison, storing and loading. A small effect with one float is the payload, so each step can
 * be followed through that number. The last test feeds in a record with an unregistered name and
 * expects the reference to keep its former name and an effect.
 */
#include "paint/TextureEffectRef.h"
#include "paint/TextureEffectRegistry.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include "paint/tests/RoundTrip.h"

#include <gtest/gtest.h>

namespace {

// An effect with one parameter, registered by this test only.
class CTestTexture : public CTextureEffect {
public:
    float strength = 50.0f;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << strength;
        else
            ar >> strength;
    }
    void CopyFrom(const CTextureEffect& other) override
    {
        // The reference cast throws std::bad_cast for another effect type, whereas IsEqual uses
        // the pointer form and answers false.
        strength = dynamic_cast<const CTestTexture&>(other).strength;
    }
    bool IsEqual(const CTextureEffect& other) const override
    {
        const auto* o = dynamic_cast<const CTestTexture*>(&other);
        return o && o->strength == strength;
    }
    void Apply(CArgbImage&) override {}
};

void RegisterTestTexture()
{
    // The registry is shared by the tests, so the static's initialiser lets Add run once per
    // process however often this is called.
    static const bool once = [] {
        GetTextureEffectRegistry().Add("TestTexture", [] { return std::unique_ptr<CTextureEffect>(new CTestTexture); });
        return true;
    }();
    (void)once;
}

float Strength(const CTextureEffectRef& ref) { return dynamic_cast<CTestTexture&>(*ref.GetEffect()).strength; }

}  // namespace

TEST(TextureEffectRefTest, RegistryLookup)
{
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    EXPECT_EQ(registry.Find("NoEffect"), 0);
    EXPECT_EQ(registry.Find("noeffect"), -1);
    EXPECT_EQ(registry.GetName(0), "NoEffect");
    EXPECT_EQ(registry.Create("Nothing"), nullptr);
    EXPECT_NE(registry.CreateAt(0), nullptr);
}

TEST(TextureEffectRefTest, AssignCompareStoreLoad)
{
    RegisterTestTexture();
    CTextureEffectRef plain;
    EXPECT_EQ(plain.GetName(), "NoEffect");
    EXPECT_TRUE(plain == CTextureEffectRef());

    CTextureEffectRef source;
    ASSERT_TRUE(source.SetName("TestTexture"));
    dynamic_cast<CTestTexture&>(*source.GetEffect()).strength = 80.0f;

    CTextureEffectRef copy;
    copy = source;
    EXPECT_EQ(copy.GetName(), "TestTexture");
    // Equal but distinct objects: assignment must not share the effect, so setting the copy to 10
    // below leaves the source at 80.
    EXPECT_NE(copy.GetEffect(), source.GetEffect());
    EXPECT_TRUE(copy == source);
    dynamic_cast<CTestTexture&>(*copy.GetEffect()).strength = 10.0f;
    EXPECT_FALSE(copy == source);
    EXPECT_EQ(Strength(source), 80.0f);
    EXPECT_FALSE(plain == source);

    CTextureEffectRef back;
    LoadRecord(back, StoreRecord(source));
    EXPECT_TRUE(back == source);
    // A fresh effect starts at 50, so 80 can only have come from the record.
    EXPECT_EQ(Strength(back), 80.0f);
}

TEST(TextureEffectRefTest, UnknownNameFailsTheRead)
{
    CTextureEffectRef named;
    named.SetName("NoEffect");
    std::vector<BYTE> bytes;
    {
        // The inner scope ends the archive before Detach takes the bytes it wrote.
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << std::string("Marblee") << 1.0f;
        }
        bytes = file.Detach();
    }
    EXPECT_THROW(LoadRecord(named, bytes), CArchiveException);
    EXPECT_EQ(named.GetName(), "NoEffect");
    EXPECT_NE(named.GetEffect(), nullptr);
}

// The Gray key value that Gray and Twist share.

#include "formfx/ScalarEffectParams.h"
#include "imagefx/GrayParams.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

TEST(GrayParamsTest, DefaultsPresetsEqualityAndTheRecord)
{
    std::unique_ptr<CEffectParams> p = CreateGrayParams();
    auto* gray = dynamic_cast<CScalarEffectParams*>(p.get());
    // Stops the test here if the factory made another class, since the lines below dereference the
    // pointer.
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->GetType(), 200);
    EXPECT_EQ(gray->GetValue(), 4.0f);

    const float presets[3] = {100.0f, 100.0f, 0.0f};
    for (int kind = 0; kind < 3; ++kind) {
        gray->SetPreset(kind);
        EXPECT_EQ(gray->GetValue(), presets[kind]) << kind;
    }
    std::unique_ptr<CEffectParams> other = CreateGrayParams();
    auto* near = dynamic_cast<CScalarEffectParams*>(other.get());
    gray->SetValue(50.0f);
    // About three float steps above 50, so the comparison is shown to have no tolerance.
    near->SetValue(50.00001f);
    EXPECT_EQ(gray->IsEqual(*near), 0);
    near->SetValue(50.0f);
    EXPECT_EQ(gray->IsEqual(*near), 1);

    // The id and the value, 8 bytes; reading takes the stored id.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // 77 differs from the 200 the factory sets, so finding it after the load proves that the
        // type was replaced.
        ar << int32_t(77) << 12.5f;
    }
    EXPECT_EQ(file.GetLength(), 8u);
    file.Seek(0, CFile::begin);
    {
        // Loads into the object already used above, whose value is 50, so 12.5 can only come from
        // the record.
        CArchive ar(&file, CArchive::load);
        gray->Serialize(ar);
    }
    EXPECT_EQ(gray->GetType(), 77);
    EXPECT_EQ(gray->GetValue(), 12.5f);
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        gray->Serialize(ar);
    }
    // Checks the length that Serialize itself writes, as the first record was written by hand.
    EXPECT_EQ(out.GetLength(), 8u);
}

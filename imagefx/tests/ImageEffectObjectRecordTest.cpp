// Objects carrying each per-pixel image effect stored and read back through the object record,
// as project files, undo records and the clipboard do. VX_WRITE_FUZZ_SEEDS=<folder> also writes
// each record there as a seed of the object fuzz target (fuzz/corpus/graph_object).

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/Ellipse.h"

#include <gtest/gtest.h>

namespace {

class ImageEffectObjectRecordTest : public SceneTest {};

const int kEffectIds[] = {100, 101, 102, 103, 200, 201, 202, 203, 205, 300, 3000, 3002, 3003};

} // namespace

TEST_F(ImageEffectObjectRecordTest, ObjectsWithEachEffectReadBackUnchangedAndACutEffectRecordFails)
{
    InitializedScene();
    for (int id : kEffectIds) {
        SCOPED_TRACE(id);
        CEllipse e;
        e.width = 70;
        e.height = 50;
        e.BuildPath();
        e.SetFrameRange(0, 10);
        e.SetImageEffect(CImageEffectRegistry::Instance().CreateEffect(id));
        e.GetImageEffect()->Step();
        e.SetFrame(0, 1);
        const std::vector<BYTE> record = StoreObjectRecord(e);
        std::unique_ptr<CGraphObj> read = LoadObjectRecord(record);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetImageEffect(), nullptr);
        EXPECT_EQ(read->GetImageEffect()->GetType(), id);
        EXPECT_EQ(read->GetImageEffect()->GetParams().IsEqual(e.GetImageEffect()->GetParams()), 1);
        EXPECT_EQ(StoreObjectRecord(*read), record);

        // The effect's own record cut by a byte is refused.
        std::vector<BYTE> own = StoreRecord(*e.GetImageEffect());
        own.pop_back();
        CMemFile file;
        file.Write(own.data(), static_cast<UINT>(own.size()));
        file.Seek(0, CFile::begin);
        std::unique_ptr<CImageEffect> cut = CImageEffectRegistry::Instance().CreateEffect(id);
        EXPECT_ANY_THROW({
            CArchive ar(&file, CArchive::load);
            cut->Serialize(ar);
        });

        WriteFuzzSeedIfAsked("Elipse_image_effect_" + std::to_string(id), record);
    }
}

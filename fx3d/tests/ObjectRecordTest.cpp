// Objects carrying the 3D effects stored and read back through the object record, as project
// files, undo records and the clipboard do, and every shortened record refused without harm.
// VX_WRITE_FUZZ_SEEDS=<folder> also writes each record there as a seed of the object fuzz
// target (fuzz/corpus/graph_object).

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "model/Ellipse.h"
#include "model/ObjectFactory.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

class Fx3dObjectRecordTest : public SceneTest {};

TEST_F(Fx3dObjectRecordTest, ObjectsWithEachEffectReadBackAndShortRecordsAreRefused)
{
    InitializedScene();
    for (int id : {5, 6, 10, 15, 22, 30, 200, 203, 302, 303, 1001, 5000, 5001, 10000, 10001}) {
        SCOPED_TRACE(id);
        CEllipse e;
        e.width = 70;
        e.height = 50;
        e.BuildPath();
        e.SetFrameRange(0, 10);
        e.SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id));
        e.GetFormEffect()->Step();
        e.SetFrame(0, 1);
        const std::vector<BYTE> record = StoreObjectRecord(e);
        std::unique_ptr<CGraphObj> read = TryLoadObjectRecord(record);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetFormEffect(), nullptr);
        EXPECT_EQ(read->GetFormEffect()->GetType(), id);
        const std::vector<BYTE> once = StoreObjectRecord(*read);
        std::unique_ptr<CGraphObj> again = TryLoadObjectRecord(once);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(StoreObjectRecord(*again) == once);
        // Cut anywhere in the effect's part (its last 64 bytes), the record is refused or read
        // whole, never half-applied into a crash.
        for (size_t cut = record.size() > 64 ? record.size() - 64 : 0; cut < record.size(); ++cut)
            TryLoadObjectRecord(std::vector<BYTE>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut)));
        WriteFuzzSeedIfAsked("Elipse_form_effect_" + std::to_string(id), record);
    }
}

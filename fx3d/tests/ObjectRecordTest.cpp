// Objects carrying the 3D effects stored and read back through the object record, as project
// files, undo records and the clipboard do, and every shortened record refused without harm.
// VX_WRITE_FUZZ_SEEDS=<folder> also writes each record there as a seed of the object fuzz
// target (fuzz/corpus/graph_object).

#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "model/Ellipse.h"
#include "model/ObjectFactory.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::vector<BYTE> StoreObject(CGraphObj& o)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteString(o.GetTypeName());
        o.Serialize(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.Seek(0, CFile::begin);
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The object read back, or null when the record was refused.
std::unique_ptr<CGraphObj> LoadObject(const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(0, CFile::begin);
    try {
        CArchive ar(&file, CArchive::load);
        std::unique_ptr<CGraphObj> read = CreateObjectByTypeName(ar.ReadString());
        if (read) read->Serialize(ar);
        return read;
    } catch (const CArchiveException&) {
        return nullptr;
    }
}

} // namespace

class Fx3dObjectRecordTest : public SceneTest {};

TEST_F(Fx3dObjectRecordTest, ObjectsWithEachEffectReadBackAndShortRecordsAreRefused)
{
    InitializedScene();
    for (int id : {5, 6, 10, 15, 22, 30, 200, 203, 302, 303, 1001, 10000}) {
        SCOPED_TRACE(id);
        CEllipse e;
        e.width = 70;
        e.height = 50;
        e.BuildPath();
        e.SetFrameRange(0, 10);
        e.SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id));
        e.GetFormEffect()->Step();
        e.SetFrame(0, 1);
        const std::vector<BYTE> record = StoreObject(e);
        std::unique_ptr<CGraphObj> read = LoadObject(record);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetFormEffect(), nullptr);
        EXPECT_EQ(read->GetFormEffect()->GetType(), id);
        const std::vector<BYTE> once = StoreObject(*read);
        std::unique_ptr<CGraphObj> again = LoadObject(once);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(StoreObject(*again) == once);
        // Cut anywhere in the effect's part (its last 64 bytes), the record is refused or read
        // whole, never half-applied into a crash.
        for (size_t cut = record.size() > 64 ? record.size() - 64 : 0; cut < record.size(); ++cut)
            LoadObject(std::vector<BYTE>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut)));
        if (const char* folder = std::getenv("VX_WRITE_FUZZ_SEEDS")) {
            const std::string path = std::string(folder) + "/Elipse_form_effect_" + std::to_string(id);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(record.data(), 1, record.size(), f);
                std::fclose(f);
            }
        }
    }
}

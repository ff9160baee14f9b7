// Reads one graphic object from arbitrary bytes as every reader does: the type name, an object
// made by the factory, its record at the program's own build. A rejected record is dropped; an
// accepted one must store and load again unchanged and survive being brought to its frames.
#include "FuzzRecordRoundTrip.h"
#include "FuzzScene.h"

#include "model/GraphObj.h"
#include "model/ObjectFactory.h"
#include "model/ObjectReadScope.h"
#include "platform/Exceptions.h"

#include <string>

namespace {

std::unique_ptr<CGraphObj> ReadObject(const std::vector<BYTE>& bytes, std::string& typeName)
{
    std::unique_ptr<CGraphObj> object;
    LoadBytes(bytes, [&](CArchive& ar) {
        typeName = ar.ReadString();
        object = CreateObjectByTypeName(typeName);
        if (object) object->Serialize(ar);
    });
    return object;
}

// Under the name the factory made it by: a record may carry another name of its own, which
// then replaces the object's.
std::vector<BYTE> StoreObject(const std::string& typeName, CGraphObj& object)
{
    return StoreBytes([&](CArchive& ar) {
        ar.WriteString(typeName);
        object.Serialize(ar);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzScene();
    // As every road that reads objects: a file an object names is told after the read.
    CObjectReadScope reading;
    const std::vector<BYTE> bytes(data, data + size);
    std::string typeName;
    std::unique_ptr<CGraphObj> object;
    try {
        object = ReadObject(bytes, typeName);
    } catch (const CException&) {
        return 0;
    }
    if (!object) return 0;
    object->OnAfterLoad();

    const std::vector<BYTE> first = StoreObject(typeName, *object);
    std::string again;
    std::unique_ptr<CGraphObj> copy = ReadObject(first, again);
    if (!copy || StoreObject(typeName, *copy) != first) std::abort();

    object->UpdateAtFrame(object->GetStartFrame());
    object->SetFrame(object->GetEndFrame(), 0);
    object->GetWorldShape();
    return 0;
}

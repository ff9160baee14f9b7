/*
 * Both directions keep one order, name before record, because the name must pick the class whose
 * Serialize can read the rest.
 */
#include "model/ObjectEntry.h"

#include "model/GraphObj.h"
#include "model/ObjectFactory.h"
#include "model/ObjectReadScope.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

void WriteObjectEntry(CArchive& ar, CGraphObj& object)
{
    ar << object.GetTypeName();
    object.Serialize(ar);
}

std::unique_ptr<CGraphObj> ReadObjectEntry(CArchive& ar)
{
    // Declared first, so that it outlives OnAfterLoad and file error boxes wait until then.
    CObjectReadScope reading;
    const std::string typeName = ar.ReadString();
    std::unique_ptr<CGraphObj> object = CreateObjectByTypeName(typeName);
    if (!object) throw CArchiveException(CArchiveException::badClass, typeName);
    object->Serialize(ar);
    object->OnAfterLoad();
    return object;
}

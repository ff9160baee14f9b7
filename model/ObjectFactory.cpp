#include "model/ObjectFactory.h"

#include "model/GraphObj.h"

std::unique_ptr<CGraphObj> CreateObjectByTypeName(const std::string&)
{
    // The object kinds register here as they are built; none of them exists yet.
    return nullptr;
}

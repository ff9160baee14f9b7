#include "model/ObjectFactory.h"

#include "model/GraphObj.h"
#include "paint/Painter.h"

std::unique_ptr<CGraphObj> CreateObjectByTypeName(const std::string& typeName)
{
    // The object kinds register here as they are built.
    if (typeName == "Painter") return std::make_unique<CPainter>();
    return nullptr;
}

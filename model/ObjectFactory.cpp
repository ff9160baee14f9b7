/*
 * Turns a stored type name into a new, default-built object, looking first in a fixed table and
 * then in a map filled by registration. Both hold plain function pointers that return an owned
 * object, which the caller then fills from its record. Because the table is searched first,
 * registering a name it already holds has no effect on what is made.
 */
#include "model/ObjectFactory.h"

#include "model/Compound.h"
#include "model/Curver.h"
#include "model/Ellipse.h"
#include "model/FigureText.h"
#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "model/MovieObject.h"
#include "model/Star.h"
#include "model/TextObject.h"
#include "paint/Painter.h"

#include <map>

namespace {

template <class T>
std::unique_ptr<CGraphObj> Make()
{
    return std::make_unique<T>();
}

struct FactoryEntry {
    const char* name;
    std::unique_ptr<CGraphObj> (*create)();
};

// In the order files name them. Kinds built above this folder register their names at start-up.
const FactoryEntry kFactory[] = {
    {"Curver", &Make<CCurver>},
    {"star", &Make<CStar>},
    {"Elipse", &Make<CEllipse>},
    {"Image", &Make<CImageObj>},
    {"Movie", &Make<CMovieObject>},
    {"Compound", &Make<CCompound>},
    {"Painter", &Make<CPainter>},
    {"Text", &Make<CTextObject>},
    {"Figure Text", &Make<CFigureText>},
};

// Made on first use: registrars run during static initialisation in any order.
std::map<std::string, ObjectTypeMaker>& RegisteredKinds()
{
    static std::map<std::string, ObjectTypeMaker> kinds;
    return kinds;
}

}  // namespace

std::unique_ptr<CGraphObj> CreateObjectByTypeName(const std::string& typeName)
{
    for (const FactoryEntry& entry : kFactory)
        if (typeName == entry.name) return entry.create();
    const auto& kinds = RegisteredKinds();
    // A name registered with a null maker is treated like an unknown one and gives null.
    if (auto it = kinds.find(typeName); it != kinds.end() && it->second) return it->second();
    return nullptr;
}

void RegisterObjectTypeName(const std::string& typeName, ObjectTypeMaker make)
{
    RegisteredKinds()[typeName] = make;
}

#include "model/ObjectFactory.h"

#include "model/Compound.h"
#include "model/Curver.h"
#include "model/Ellipse.h"
#include "model/FigureText.h"
#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "model/Star.h"
#include "model/TextObject.h"
#include "paint/Painter.h"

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

// In the order files name them. The kinds still to come ("Movie", "Simulate Control") join this
// table as they land; until then a record naming one fails to load.
const FactoryEntry kFactory[] = {
    {"Curver", &Make<CCurver>},
    {"star", &Make<CStar>},
    {"Elipse", &Make<CEllipse>},
    {"Image", &Make<CImageObj>},
    {"Compound", &Make<CCompound>},
    {"Painter", &Make<CPainter>},
    {"Text", &Make<CTextObject>},
    {"Figure Text", &Make<CFigureText>},
};

}  // namespace

std::unique_ptr<CGraphObj> CreateObjectByTypeName(const std::string& typeName)
{
    for (const FactoryEntry& entry : kFactory)
        if (typeName == entry.name) return entry.create();
    return nullptr;
}

// An object's bounds as the menu commands measure it.

#include "model/Compound.h"
#include "model/GraphObj.h"
#include "model/Scene.h"

RECT GetObjectSceneBounds(CGraphObj* object)
{
    if (!object) return RECT{};
    // An object not drawn since its last edit gets its image first, or its bounds would be
    // those of its previous picture.
    if (object->NeedsRebuild()) object->RebuildImage();
    return GetFormEffectBounds(*object);
}

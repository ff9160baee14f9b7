/*
 * Writes a light's fields in a fixed order and loads them through a copy, so a read that throws
 * leaves the light as it was.
 */
#include "formfx/Light.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"

void CLight::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << type << position.x << position.y << position.z << red << green << blue << enabled;
        return;
    }
    CLight read = *this;
    ar >> read.type >> read.position.x >> read.position.y >> read.position.z >> read.red >> read.green >> read.blue;
    if (GetFileBuild() >= 56) ar >> read.enabled;
    *this = read;
}

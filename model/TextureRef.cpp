/*
 * Stores and loads a texture reference, reading just the fields that the file's build number
 * promises.
 */
#include "model/TextureRef.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"
#include "platform/TextCodec.h"

void CTextureRef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << degree << path << size << scale;
        return;
    }
    const int build = GetFileBuild();
    // Read into a copy, so an exception midway leaves the object unchanged.
    CTextureRef read = *this;
    if (build >= kTextureRefDegreeBuild) {
        ar >> read.degree >> read.path;
        read.path = StoredTextToUtf8(read.path);
    }
    if (build >= kTextureRefSizeBuild) ar >> read.size;
    if (build >= kTextureRefScaleBuild) ar >> read.scale;
    *this = std::move(read);
}

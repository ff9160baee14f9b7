/*
 * Stores a layer as its kind and float; loading discards the kind read.
 */
#include "paint/FillLayer.h"

#include "platform/Archive.h"

void CFillLayer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(kind) << value;
    } else {
        std::int32_t k = 0;
        ar >> k >> value;
    }
}

/*
 * Stores the kind and both ramps; reading consumes the stored kind without using it.
 */
#include "paint/GradientFill.h"

#include "platform/Archive.h"

void CGradientFill::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(kind);
    } else {
        std::int32_t k = 0;
        ar >> k;
    }
    gradient.Serialize(ar);
    second.Serialize(ar);
}

/*
 * Starts the layer as kind 3 at position (0.5, 0.5), and writes kind, float and placement in one
 * fixed order.
 */
#include "paint/TransformedFillLayer.h"

#include "platform/Archive.h"

CTransformedFillLayer::CTransformedFillLayer()
{
    kind = 3;
    transform.position = CFPoint(0.5f, 0.5f);
}

void CTransformedFillLayer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(kind) << value;
    } else {
        std::int32_t k = 0;
        ar >> k >> value;
    }
    transform.Serialize(ar);
}

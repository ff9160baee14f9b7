/*
 * Fills a polygon with a copied point array, or empties it.
 */
#include "geometry/PolygonNode.h"

CPolygonNode::~CPolygonNode() = default;

void CPolygonNode::SetPoints(const CFPoint* source, int count)
{
    if (!source || count <= 0) {
        points.clear();
        return;
    }
    points.assign(source, source + count);
}

/*
 * Appends and stores outline points, sixteen bytes for each point.
 */
#include "geometry/OutlineArray.h"

#include "platform/Archive.h"

int COutlineArray::Append(const COutlineArray& other)
{
    // Taken before the append, this is also the index of the first added point.
    const int old = GetSize();
    CGrowableArray<CFigurePoint>::Append(other);
    return old;
}

void COutlineArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetSize());
        for (const CFigurePoint& p : *this)
            ar << static_cast<std::int32_t>(p.selected) << static_cast<std::int32_t>(p.curve) << p.point.x << p.point.y;
        return;
    }
    const std::size_t n = ar.ReadInt32Count(16);
    // Points are read into a separate list and swapped in last, so an exception midway leaves this
    // one intact.
    COutlineArray read;
    read.SetSize(static_cast<int>(n));
    for (CFigurePoint& p : read) {
        std::int32_t selected, curve;
        ar >> selected >> curve >> p.point.x >> p.point.y;
        p.selected = selected;
        p.curve = curve;
    }
    Swap(read);
}

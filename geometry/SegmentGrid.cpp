/*
 * Allocates zeroed list heads for a rectangle's pixels and releases them with their entries.
 */
#include "geometry/SegmentGrid.h"

void CSegmentGrid::Allocate(const RECT& r)
{
    Free();
    rect = r;
    long long n = static_cast<long long>(Width()) * Height();
    if (Width() > 0 && Height() > 0 && n > 0) cells = new SegmentRef*[static_cast<size_t>(n)]();
}

void CSegmentGrid::Free()
{
    if (!cells) return;
    // The count comes from the rectangle, so it must not change while heads are held.
    long long n = static_cast<long long>(Width()) * Height();
    for (long long i = n; i-- > 0;) {
        SegmentRef* e = cells[i];
        while (e) {
            SegmentRef* next = e->next;
            delete e;
            e = next;
        }
    }
    delete[] cells;
    cells = nullptr;
}

/*
 * Begins and ends the lifetime of lists in storage the caller allocates and frees.
 */
#include "geometry/OutlineList.h"

#include <new>

void ConstructOutlineArrays(COutlineArray* first, int n)
{
    for (int i = 0; i < n; ++i) new (first + i) COutlineArray();
}

void DestructOutlineArrays(COutlineArray* first, int n)
{
    for (int i = 0; i < n; ++i) first[i].~COutlineArray();
}

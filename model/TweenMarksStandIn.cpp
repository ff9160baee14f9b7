/*
 * Keeps the two tween marks as a process-wide pair of pointers that are compared and never
 * dereferenced.
 */
#include "model/TweenMarks.h"

namespace {
CGraphObj* g_marks[2] = {nullptr, nullptr};
}

int IsTweenMark(const CGraphObj* object, int index)
{
    if (index < 0 || index > 1 || !object) return 0;
    return g_marks[index] == object ? 1 : 0;
}

void SetTweenMark(CGraphObj* object, int index)
{
    if (index < 0 || index > 1) return;
    g_marks[index] = object;
    // For index 0 this is slot 1, and the reverse.
    if (object && g_marks[1 - index] == object) g_marks[1 - index] = nullptr;
}

CGraphObj* GetTweenMark(int index)
{
    return index == 0 || index == 1 ? g_marks[index] : nullptr;
}

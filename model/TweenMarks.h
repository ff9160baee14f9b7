#pragma once

// The two objects marked as tween start (0) and tween end (1). Stand-in until the tweening
// operations land with their own copy: it holds the marks only, and never dereferences them.

class CGraphObj;

// 1 when the object is the mark of that index.
int IsTweenMark(const CGraphObj* object, int index);
// The mark of the index becomes the object (null clears it); when the object is the other mark,
// the other mark is cleared.
void SetTweenMark(CGraphObj* object, int index);
CGraphObj* GetTweenMark(int index);

#pragma once

// The two tween marks: the objects the user picked as the start (index 0) and the end (index 1)
// of a tween. They are references held for the whole session, not ownership; a mark counts only
// while its object is in the scene. An object holds at most one of the two marks.

class CGraphObj;

int IsTweenMark(const CGraphObj* object, int index);
// The mark of the index becomes the object (null clears it); the other mark lets go of it.
void SetTweenMark(CGraphObj* object, int index);
// The mark of the index as set, whether or not its object is still in the scene.
CGraphObj* GetTweenMark(int index);
// An object going away gives up its mark, so that nothing new made at its address inherits it.
void ForgetTweenMark(const CGraphObj* object);

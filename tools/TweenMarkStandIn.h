#pragma once

// Stand-in: which object carries the tween start (0) or end (1) mark. The tweening code owns
// the marks; until it lands here the edit handles ask through this hook, which it (or a test)
// installs. Without a hook no object is marked.

class CGraphObj;

using TweenMarkQuery = int (*)(const CGraphObj* object, int index);
void SetTweenMarkQuery(TweenMarkQuery query);
int IsTweenMark(const CGraphObj* object, int index);

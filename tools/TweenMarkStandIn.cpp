/*
 * Passes tween mark questions to the installed hook; without hook or object the answer is 0.
 */
#include "tools/TweenMarkStandIn.h"

namespace {
TweenMarkQuery g_query = nullptr;
}

void SetTweenMarkQuery(TweenMarkQuery query) { g_query = query; }

int IsTweenMark(const CGraphObj* object, int index) { return g_query && object ? g_query(object, index) : 0; }

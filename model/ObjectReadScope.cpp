#include "model/ObjectReadScope.h"

namespace {

thread_local int t_objectReads = 0;

} // namespace

bool IsReadingObjects() { return t_objectReads > 0; }

CObjectReadScope::CObjectReadScope() { ++t_objectReads; }

// The count ends before the hold does: the boxes the hold lets go are told outside the read.
CObjectReadScope::~CObjectReadScope() { --t_objectReads; }

#pragma once

// The application-wide decoration set that new graphic objects copy as their own. It lives for
// the whole run; the user's last set is kept in the data folder between runs.

#include "model/DecorationSet.h"

CDecorationSet& GetCurrentDecoration();
// Copies the given set (CopyFrom) when it holds at least one decoration; an empty set leaves the
// current one as it is.
void SetCurrentDecoration(const CDecorationSet& set);
// At start-up: the set saved at the last exit, or, when there is none or it cannot be read or
// holds no decoration, a single Face with its defaults.
void LoadCurrentDecoration();
// At exit: writes the set record to the data folder. Returns 0 when it cannot be written.
int SaveCurrentDecoration();

// The data record that keeps the set between runs.
inline constexpr const char* kCurrentDecorationRecord = "Current Vurev";

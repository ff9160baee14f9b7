#pragma once

// The installed font families whose outlines are TrueType (quadratic): the families the text
// tools can outline. Families that are only CFF (OpenType with cubic outlines) or bitmap fonts
// are left out.

#include <string>
#include <vector>

// Sorted family names, each once.
std::vector<std::string> ListTrueTypeFontFamilies();

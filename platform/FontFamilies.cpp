/*
 * Asks fontconfig for the installed fonts, keeps the first family name of each TrueType outline
 * font, and returns the names sorted and without repeats.
 */
#include "platform/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

std::vector<std::string> ListTrueTypeFontFamilies()
{
    std::vector<std::string> names;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_OUTLINE, nullptr);
    // The empty pattern matches every font; the object set limits which properties come back.
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* format = nullptr;
            FcBool outline = FcFalse;
            if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
            if (std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0) continue;
            // A font that does not state this property is kept.
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
            FcChar8* family = nullptr;
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
                names.emplace_back(reinterpret_cast<const char*>(family));
        }
        // The strings read above belong to this set, so they had to be copied before it goes.
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    std::sort(names.begin(), names.end());
    // unique drops only neighbouring repeats, so the sort must come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

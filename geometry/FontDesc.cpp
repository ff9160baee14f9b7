/*
 * Turns a stored font description into a live font, and writes, reads and compares the
 * description. CreateFont tests its result through SpecOf, the same description the glyph reader
 * uses, before handing the font over.
 */
#include "geometry/FontDesc.h"

#include "platform/Archive.h"
#include "platform/Font.h"
#include "platform/FontFamilies.h"
#include "platform/GdiObject.h"
#include "platform/GlyphOutline.h"

#include <algorithm>

std::unique_ptr<CFont> CFontDesc::CreateFont() const
{
    std::string name = face;
    if (name.empty()) {
        const std::vector<std::string> families = ListTrueTypeFontFamilies();
        if (!families.empty()) name = families.front();
    }
    // Sizes below 4 are raised to 4; the top bound only keeps a damaged record's size a number.
    const float h = std::clamp(static_cast<float>(height), 4.0f, 1.0e6f);
    const float w = std::clamp(static_cast<float>(width), 4.0f, 1.0e6f);
    auto font = std::make_unique<CFont>();
    // The negative height asks for character height rather than cell height. The default 144 by
    // 144 gives height -144 and average width 72, from 145 x 0.5 = 72.5 truncated.
    if (!font->CreateFont(-static_cast<int>(h + 0.5f), static_cast<int>((w + 1.0f) * 0.5f), 0, 0, bold ? 900 : 500,
                          italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                          ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str()))
        return nullptr;
    // Fontconfig substitutes a missing family; only a system with no font at all has none.
    TEXTMETRICA tm;
    if (!GetTextMetricsA(SpecOf(*font), &tm)) return nullptr;
    return font;
}

GlyphFontSpec CFontDesc::SpecOf(const CFont& font)
{
    LOGFONT lf;
    font.GetLogFont(&lf);
    return GlyphFontFromLogFont(lf);
}

void CFontDesc::Write(CArchive& ar) const
{
    ar.WriteString(face);
    ar << width << height << italic << bold;
}

void CFontDesc::Read(CArchive& ar)
{
    // Reading into a local leaves this description whole if a read throws. The field order must
    // match Write.
    CFontDesc read;
    read.face = ar.ReadString();
    ar >> read.width >> read.height >> read.italic >> read.bold;
    *this = std::move(read);
}

bool operator==(const CFontDesc& a, const CFontDesc& b)
{
    // The raw fields are compared, so heights 2 and 4 differ although CreateFont raises both to 4.
    return a.face == b.face && a.width == b.width && a.height == b.height && a.italic == b.italic &&
           a.bold == b.bold;
}

/*
 * Turns a font description and a character into native polygon records, and reports font metrics
 * and character widths. A request gets a cached face, sets its size on it and, for outlines and
 * widths, loads a glyph into the face's slot. An outline is restyled there, transformed, and
 * decomposed by FreeType into a writer that packs bytes. Faces are shared, and the next request
 * overwrites their size and slot, so the lock is held from the sizing to the last read. The device
 * context overloads only fetch the selected font's description and pass it on.
 */
#include "platform/GlyphOutline.h"

#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/GdiObject.h"

#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

// FreeType faces are not thread-safe; one lock guards the library, the faces and the caches.
std::mutex g_lock;
FT_Library g_library = nullptr;

// Height and width are left out of the key because one open face serves different sizes; SizedFace
// sets the size anew for each request.
struct FaceKey {
    std::string family;
    int weight;
    bool italic;
    bool operator<(const FaceKey& o) const
    {
        return std::tie(family, weight, italic) < std::tie(o.family, o.weight, o.italic);
    }
};
// A matched face and what the system's font engine would add to it: an emboldened or slanted
// outline when the family has no face of the asked weight or slant, and the symbol character map
// when the face has no Unicode one.
struct FaceEntry {
    FT_Face face = nullptr;
    bool embolden = false;
    bool slant = false;
    bool symbol = false;
};
std::map<FaceKey, FaceEntry> g_faces;

// Asks fontconfig for the closest font, opens its file and works out which styling must be
// synthesised. A font that could not be opened is cached too, with a null face, so it is not
// searched again. The caller must hold g_lock.
FaceEntry FindFace(const GlyphFontSpec& font)
{
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return {};
    FaceKey key{font.faceName, font.weight, font.italic != 0};
    auto it = g_faces.find(key);
    if (it != g_faces.end()) return it->second;

    FaceEntry entry;
    const int weight = std::clamp(font.weight ? font.weight : 400, 1, 1000);
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.faceName.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            int index = 0;
            // The file name belongs to the match pattern, so the face is opened before that
            // pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                if (FT_New_Face(g_library, reinterpret_cast<const char*>(file), index, &entry.face) != 0)
                    entry.face = nullptr;
            }
            int matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
            FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
            // Where the system's configuration synthesises a style, the match reports the weight
            // or slant asked for and flags the synthesis (embolden, a shear matrix) instead.
            FcBool synthBold = FcFalse;
            FcMatrix* synthShear = nullptr;
            FcPatternGetBool(match, FC_EMBOLDEN, 0, &synthBold);
            FcPatternGetMatrix(match, FC_MATRIX, 0, &synthShear);
            // A request for 700 that matches a regular face is thickened; one that matches a bold
            // face without the synthesis flag is not. Requests below 600 are left alone whatever
            // the match.
            entry.embolden = weight >= 600 && (matchedWeight < FC_WEIGHT_DEMIBOLD || synthBold == FcTrue);
            entry.slant = font.italic && (matchedSlant == FC_SLANT_ROMAN || (synthShear && synthShear->xy != 0));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    if (entry.face && FT_Select_Charmap(entry.face, FT_ENCODING_UNICODE) != 0)
        entry.symbol = FT_Select_Charmap(entry.face, FT_ENCODING_MS_SYMBOL) == 0;
    g_faces[key] = entry;
    return entry;
}

// The glyph index of a character; symbol fonts keep their codes at U+F000 and up.
FT_UInt CharIndex(const FaceEntry& entry, UINT ch)
{
    // Code 0x41 is tried as 0xF041 first, then as itself. A result of 0 means the face has no
    // glyph for it.
    if (entry.symbol && ch < 0x100)
        if (FT_UInt index = FT_Get_Char_Index(entry.face, 0xF000 + ch)) return index;
    return FT_Get_Char_Index(entry.face, ch);
}

struct SizedFont {
    FaceEntry entry;
    double em = 16;
    double scaleX = 1;    // the average width's stretch
    // At em 16 this is 16 * 64 / 24, rounded to 43, about two thirds of a pixel.
    FT_Pos emboldenBy = 0;  // 26.6, 0 when not emboldened
};

// The face at the font's size; false when it cannot be had.
bool SizedFace(const GlyphFontSpec& font, SizedFont* out)
{
    FaceEntry entry = FindFace(font);
    FT_Face face = entry.face;
    if (!face || !FT_IS_SCALABLE(face)) return false;
    double em = 16;
    if (font.height < 0) {
        em = -static_cast<double>(font.height);
    } else if (font.height > 0) {
        // The Windows ascent and descent replace the face's own where the OS/2 table has them.
        // GetTextMetricsA picks its cell the same way; if the two differed, tmHeight would no
        // longer come back to the height asked for.
        double cell = face->ascender - face->descender;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
            if (os2->usWinAscent + os2->usWinDescent > 0) cell = os2->usWinAscent + os2->usWinDescent;
        // With 2048 units per em and a cell of 2560 units, height 20 gives an em of 20 * 2048 /
        // 2560 = 16 pixels.
        em = cell > 0 ? font.height * static_cast<double>(face->units_per_EM) / cell : font.height;
    }
    em = std::clamp(em, 1.0, 4096.0);
    // At 72 dpi a point equals a pixel, so em 16 is passed as 16 * 64 = 1024 in 26.6.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return false;
    out->entry = entry;
    out->em = em;
    // Half the em counts as the natural width: at em 16, width 8 gives 1.0 and width 12 gives 1.5.
    out->scaleX = font.width > 0 ? std::clamp(font.width / (em / 2), 1.0 / 64, 64.0) : 1.0;
    // The strength FreeType's own synthetic bold uses: a 24th of the em.
    out->emboldenBy = entry.embolden ? static_cast<FT_Pos>(std::lround(em * 64 / 24)) : 0;
    return true;
}

// Loads a glyph's outline with the synthetic bold and slant and the width stretch applied.
bool LoadStyledGlyph(const SizedFont& sized, FT_UInt index)
{
    FT_Face face = sized.entry.face;
    // Each load refills the slot, so the in-place styling below does not pile up from one call to
    // the next.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // Another glyph format still counts as loaded; GetGlyphOutlineA checks the format itself
    // before it uses the outline.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    // Thickening comes before the stretch so that the added width is stretched too, as
    // StyledAdvance assumes.
    if (sized.emboldenBy) FT_Outline_EmboldenXY(&slot->outline, sized.emboldenBy, sized.emboldenBy);
    if (sized.entry.slant) {
        // 0x366A / 65536 is about 0.213: a point 10 pixels above the baseline moves about 2.1
        // pixels right, and the baseline stays put.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (sized.scaleX != 1.0) {
        FT_Matrix stretch{static_cast<FT_Fixed>(std::lround(sized.scaleX * 65536)), 0, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &stretch);
    }
    return true;
}

// The glyph's advance in pixels, stretched and widened like its outline.
double StyledAdvance(const SizedFont& sized)
{
    // The linear advance is in 16.16 and the strength in 26.6, hence the two divisors. It reads
    // the shared slot, so the glyph must be the one loaded last.
    return (sized.entry.face->glyph->linearHoriAdvance / 65536.0 + sized.emboldenBy / 64.0) * sized.scaleX;
}

double FixedToDouble(const FIXED& f) { return f.value + f.fract / 65536.0; }

// The fraction is unsigned and adds upward: -0.5 is value -1 with fract 0x8000, giving -65536 +
// 32768 = -32768.
FT_Fixed ToFtFixed(const FIXED& f) { return static_cast<FT_Fixed>(f.value) * 65536 + f.fract; }

// 26.6 to 16.16, kept within 32 bits.
std::int32_t ToFixed(double v26)
{
    // One pixel is 64 in 26.6 and 64 * 1024 = 65536 in 16.16. The clamp comes before the cast
    // because casting a double outside the integer's range is undefined.
    double v = std::round(v26 * 1024);
    return static_cast<std::int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Coordinates stay in 26.6 units until PutPoint converts them; doubles keep the halves that
// midpoints produce.
struct Vec {
    double x, y;
};

// Builds the native records of one outline from FreeType's decomposition.
class NativeWriter {
public:
    std::vector<BYTE> bytes;

    void MoveTo(Vec p)
    {
        // Starting a contour writes out the one before it, so the caller has to end the last
        // contour itself.
        EndContour();
        m_start = p;
        m_segments.clear();
        m_open = true;
    }
    void LineTo(Vec p) { m_segments.push_back({1, {}, p}); }
    void ConicTo(Vec c, Vec p) { m_segments.push_back({2, c, p}); }
    void CubicTo(Vec c1, Vec c2, Vec p, Vec from) { AddCubic(from, c1, c2, p, 0); }
    Vec Current() const { return m_segments.empty() ? m_start : m_segments.back().to; }
    // Writes the collected segments as one polygon. A repeated call does nothing, and a contour
    // with no segments left adds no bytes. A square arrives as four lines, loses the closing one
    // and takes 16 + 4 + 3 * 8 = 44 bytes.
    void EndContour()
    {
        if (!m_open) return;
        m_open = false;
        // The system's outlines leave out a closing straight line back to the start.
        if (!m_segments.empty() && m_segments.back().type == 1 && Same(m_segments.back().to, m_start))
            m_segments.pop_back();
        if (m_segments.empty()) return;
        size_t header = bytes.size();
        // The byte count at offset 0 is filled in last, once the curves' size is known. Places are
        // kept as offsets because a resize may move the buffer.
        bytes.resize(header + kPolygonHeaderSize);
        PutU32(header + 4, TT_POLYGON_TYPE);
        PutPoint(header + 8, m_start);
        size_t record = 0;
        int recordType = 0;
        Vec last = m_start;
        for (size_t i = 0; i < m_segments.size(); ++i) {
            const Segment& s = m_segments[i];
            if (s.type == 1) {
                if (recordType != 1) record = BeginRecord(1, recordType);
                AddPoint(record, s.to);
            } else {
                // A conic that starts at the implied midpoint of the previous control and its own
                // continues the spline record: the midpoint is dropped, the control takes its place.
                bool continues = recordType == 2 && s.type == 2 && i > 0 && m_segments[i - 1].type == 2 &&
                                 Same(last, Mid(m_segments[i - 1].control, s.control));
                // The previous segment's type is tested because cubic pieces also sit in records
                // of type 2 and must not be merged. Conics (c1, m) and (c2, p), with m halfway
                // between c1 and c2, are stored as c1, c2, p.
                if (continues) {
                    RemoveLastPoint(record);
                } else {
                    record = BeginRecord(2, recordType);
                }
                AddPoint(record, s.control);
                AddPoint(record, s.to);
            }
            last = s.to;
        }
        PutU32(header, static_cast<DWORD>(bytes.size() - header));
    }

private:
    // Type 3 is a quadratic piece cut from a cubic: written like type 2 but not merged with its
    // neighbours.
    struct Segment {
        int type;  // 1 line, 2 conic
        Vec control;
        Vec to;
    };

    // FreeType delivers whole 26.6 units, so a midpoint between 1 and 2 may arrive as 1 where Mid
    // gives 1.5. The tolerance of half a unit accepts that.
    static bool Same(Vec a, Vec b) { return std::fabs(a.x - b.x) <= 0.5 && std::fabs(a.y - b.y) <= 0.5; }
    static Vec Mid(Vec a, Vec b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

    void PutU32(size_t at, DWORD v) { std::memcpy(bytes.data() + at, &v, 4); }
    void PutU16(size_t at, WORD v) { std::memcpy(bytes.data() + at, &v, 2); }
    void PutPoint(size_t at, Vec p)
    {
        std::int32_t x = ToFixed(p.x), y = ToFixed(p.y);
        std::memcpy(bytes.data() + at, &x, 4);
        std::memcpy(bytes.data() + at + 4, &y, 4);
    }
    size_t BeginRecord(WORD type, int& recordType)
    {
        size_t at = bytes.size();
        bytes.resize(at + 4);
        PutU16(at, type);
        PutU16(at + 2, 0);
        recordType = type;
        return at;
    }
    WORD Count(size_t record) const
    {
        WORD n;
        std::memcpy(&n, bytes.data() + record + 2, 2);
        return n;
    }
    void AddPoint(size_t record, Vec p)
    {
        // Points go at the end of the buffer, so the record must be the last one begun.
        // RemoveLastPoint relies on the same order.
        size_t at = bytes.size();
        bytes.resize(at + 8);
        PutPoint(at, p);
        PutU16(record + 2, static_cast<WORD>(Count(record) + 1));
    }
    void RemoveLastPoint(size_t record)
    {
        bytes.resize(bytes.size() - 8);
        PutU16(record + 2, static_cast<WORD>(Count(record) - 1));
    }

    // Cubic arcs become quadratic pieces whose distance from the cubic stays within 1/64 pixel
    // (one 26.6 unit): the quadratic through the ends with the control (3 (c1 + c2) - p0 - p3) / 4
    // is off by at most sqrt(3) / 36 |p3 - 3 c2 + 3 c1 - p0|.
    void AddCubic(Vec p0, Vec c1, Vec c2, Vec p3, int depth)
    {
        double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x, dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
        double error = std::sqrt(3.0) / 36 * std::hypot(dx, dy);
        // Each halving divides the error by 8: 20 units fall to 2.5 and then to about 0.31, which
        // makes four pieces. The depth limit bounds the recursion for extreme coordinates.
        if (error > 1.0 && depth < 16) {
            // De Casteljau's split at the middle: m lies on the curve and joins the halves. The
            // first half is added first to keep the contour in order.
            Vec a = Mid(p0, c1), b = Mid(c1, c2), c = Mid(c2, p3);
            Vec ab = Mid(a, b), bc = Mid(b, c), m = Mid(ab, bc);
            AddCubic(p0, a, ab, m, depth + 1);
            AddCubic(m, bc, c, p3, depth + 1);
            return;
        }
        // A cubic that is really a quadratic gets its control back exactly: ends 0 and 6 with
        // controls 2 and 4 give (3 * 6 - 0 - 6) / 4 = 3.
        Vec q = {(3 * (c1.x + c2.x) - p0.x - p3.x) / 4, (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
        // Each piece is a spline record of its own: its end is no implied midpoint.
        m_segments.push_back({3, q, p3});
    }

    Vec m_start{};
    std::vector<Segment> m_segments;
    bool m_open = false;
};

// The callbacks return 0 because any other value makes FreeType stop decomposing.
int OnMove(const FT_Vector* to, void* user)
{
    static_cast<NativeWriter*>(user)->MoveTo({static_cast<double>(to->x), static_cast<double>(to->y)});
    return 0;
}
int OnLine(const FT_Vector* to, void* user)
{
    static_cast<NativeWriter*>(user)->LineTo({static_cast<double>(to->x), static_cast<double>(to->y)});
    return 0;
}
int OnConic(const FT_Vector* c, const FT_Vector* to, void* user)
{
    static_cast<NativeWriter*>(user)->ConicTo({static_cast<double>(c->x), static_cast<double>(c->y)},
                                              {static_cast<double>(to->x), static_cast<double>(to->y)});
    return 0;
}
int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* w = static_cast<NativeWriter*>(user);
    // FreeType does not pass a curve's start point, so it is taken from the writer: the last
    // segment's end, or the contour's start.
    w->CubicTo({static_cast<double>(c1->x), static_cast<double>(c1->y)},
               {static_cast<double>(c2->x), static_cast<double>(c2->y)},
               {static_cast<double>(to->x), static_cast<double>(to->y)}, w->Current());
    return 0;
}

}  // namespace

DWORD GetGlyphOutlineA(const GlyphFontSpec& font, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       void* buffer, const MAT2* mat)
{
    if (format != GGO_NATIVE) return GDI_ERROR;
    std::lock_guard<std::mutex> hold(g_lock);
    SizedFont sized;
    if (!SizedFace(font, &sized)) return GDI_ERROR;
    FT_Face face = sized.entry.face;
    FT_UInt index = CharIndex(sized.entry, ch);
    // Index 0 would load the font's missing-glyph shape, so it is refused; metrics and buffer are
    // still untouched here.
    if (index == 0) return GDI_ERROR;
    if (!LoadStyledGlyph(sized, index)) return GDI_ERROR;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return GDI_ERROR;

    MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const MAT2& m = mat ? *mat : identity;
    // FT_Matrix is ordered xx, xy, yx, yy, and eM21 is the share of y in the new x, so the middle
    // two change places. With eM12 = 1, eM21 = -1 and the rest 0, (1, 0) becomes (0, 1), a quarter
    // turn counterclockwise.
    FT_Matrix ftm{ToFtFixed(m.eM11), ToFtFixed(m.eM21), ToFtFixed(m.eM12), ToFtFixed(m.eM22)};
    FT_Outline_Transform(&slot->outline, &ftm);

    // Filled before the buffer is looked at, so a mere size query returns the metrics too.
    if (metrics) {
        double advance = StyledAdvance(sized);
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The box encloses control points as well and may exceed the ink. A width of 230 units
        // gives (230 + 63) / 64 = 4 pixels; an empty glyph still reports 1 by 1.
        metrics->gmBlackBoxX = static_cast<UINT>(std::max<long>(1, (box.xMax - box.xMin + 63) / 64));
        metrics->gmBlackBoxY = static_cast<UINT>(std::max<long>(1, (box.yMax - box.yMin + 63) / 64));
        metrics->gmptGlyphOrigin = {static_cast<LONG>(std::floor(box.xMin / 64.0)),
                                    static_cast<LONG>(std::ceil(box.yMax / 64.0))};
        // The advance turned by the matrix; the vertical part counts downward.
        metrics->gmCellIncX = static_cast<short>(std::lround(FixedToDouble(m.eM11) * advance));
        metrics->gmCellIncY = static_cast<short>(-std::lround(FixedToDouble(m.eM12) * advance));
    }

    NativeWriter writer;
    FT_Outline_Funcs funcs{OnMove, OnLine, OnConic, OnCubic, 0, 0};
    if (slot->outline.n_contours > 0 && FT_Outline_Decompose(&slot->outline, &funcs, &writer) != 0)
        return GDI_ERROR;
    writer.EndContour();
    const DWORD size = static_cast<DWORD>(writer.bytes.size());
    if (size == 0) return 0;
    // A null or zero-sized buffer asks for the length; a short one fails below without a partial
    // copy.
    if (!buffer || bufferSize == 0) return size;
    if (bufferSize < size) return GDI_ERROR;
    std::memcpy(buffer, writer.bytes.data(), size);
    return size;
}

BOOL GetTextMetricsA(const GlyphFontSpec& font, TEXTMETRICA* metrics)
{
    if (!metrics) return FALSE;
    std::lock_guard<std::mutex> hold(g_lock);
    SizedFont sized;
    if (!SizedFace(font, &sized)) return FALSE;
    FT_Face face = sized.entry.face;
    const double em = sized.em;
    double scale = em / face->units_per_EM;
    double ascent = face->ascender, descent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    *metrics = TEXTMETRICA{};
    metrics->tmAscent = static_cast<LONG>(std::lround(ascent * scale));
    metrics->tmDescent = static_cast<LONG>(std::lround(descent * scale));
    // Summed from the rounded parts, so height equals ascent plus descent exactly. Ascent 15 and
    // descent 4 at em 16 leave an internal leading of 3.
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmInternalLeading = std::max<LONG>(0, metrics->tmHeight - static_cast<LONG>(std::lround(em)));
    metrics->tmAveCharWidth =
        static_cast<LONG>(std::lround((os2 ? os2->xAvgCharWidth : face->max_advance_width / 2) * scale * sized.scaleX));
    metrics->tmMaxCharWidth = static_cast<LONG>(std::lround(face->max_advance_width * scale * sized.scaleX));
    // This is the weight asked for, even where the matched face has another.
    metrics->tmWeight = font.weight ? font.weight : 400;
    metrics->tmItalic = font.italic ? 1 : 0;
    return TRUE;
}

// The array needs last - first + 1 entries: 65 to 90 fills 26. A character the face lacks gets the
// measures of glyph 0.
BOOL GetCharABCWidthsFloatA(const GlyphFontSpec& font, UINT first, UINT last, ABCFLOAT* widths)
{
    if (!widths || last < first) return FALSE;
    std::lock_guard<std::mutex> hold(g_lock);
    SizedFont sized;
    if (!SizedFace(font, &sized)) return FALSE;
    FT_Face face = sized.entry.face;
    for (UINT ch = first; ch <= last; ++ch) {
        ABCFLOAT& abc = widths[ch - first];
        abc = ABCFLOAT{};
        FT_UInt index = CharIndex(sized.entry, ch);
        // The slot's metrics do not follow changes to the outline, so the glyph is loaded plain
        // and the strength and stretch are worked into the numbers. The slant is not counted.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        const FT_Glyph_Metrics& gm = face->glyph->metrics;
        double advance = StyledAdvance(sized);
        abc.abcfA = static_cast<float>(gm.horiBearingX / 64.0 * sized.scaleX);
        abc.abcfB = static_cast<float>((gm.width + sized.emboldenBy) / 64.0 * sized.scaleX);
        // Taken as the remainder, so A + B + C is the advance; it is negative where the ink
        // reaches past the advance.
        abc.abcfC = static_cast<float>(advance - abc.abcfA - abc.abcfB);
        if (ch == last) break;  // last may be UINT_MAX
    }
    return TRUE;
}

GlyphFontSpec GlyphFontFromLogFont(const LOGFONT& lf)
{
    GlyphFontSpec fontRequest;
    // The length is bounded by the array because a name that fills it has no terminator.
    fontRequest.faceName = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    fontRequest.height = lf.lfHeight;
    fontRequest.width = lf.lfWidth;
    fontRequest.weight = lf.lfWeight;
    fontRequest.italic = lf.lfItalic ? TRUE : FALSE;
    return fontRequest;
}

namespace {

// Fails without a context, a selected font or its description, so the callers report an error and
// do not measure the default font.
bool SelectedFont(CDC* dc, GlyphFontSpec& fontRequest)
{
    CFont* font = dc ? dc->GetCurrentFont() : nullptr;
    LOGFONT lf;
    if (!font || !font->GetLogFont(&lf)) return false;
    fontRequest = GlyphFontFromLogFont(lf);
    return true;
}

}  // namespace

// No lock is taken here: the overload it calls locks g_lock, and one thread must not lock a
// std::mutex twice.
DWORD GetGlyphOutlineA(CDC* dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* mat)
{
    GlyphFontSpec fontRequest;
    if (!SelectedFont(dc, fontRequest)) return GDI_ERROR;
    return GetGlyphOutlineA(fontRequest, ch, format, metrics, bufferSize, buffer, mat);
}

BOOL GetTextMetricsA(CDC* dc, TEXTMETRICA* metrics)
{
    GlyphFontSpec fontRequest;
    return SelectedFont(dc, fontRequest) ? GetTextMetricsA(fontRequest, metrics) : FALSE;
}

BOOL GetCharABCWidthsFloatA(CDC* dc, UINT first, UINT last, ABCFLOAT* widths)
{
    GlyphFontSpec fontRequest;
    return SelectedFont(dc, fontRequest) ? GetCharABCWidthsFloatA(fontRequest, first, last, widths) : FALSE;
}

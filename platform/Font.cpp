/*
 * Keeps each font as a LOGFONT and builds the Qt font from it on request. CreateFont and
 * CreatePointFont only fill a LOGFONT; both end in CreateFontIndirect, which copies it into a new
 * GdiFont and attaches that to the wrapper.
 */
#include "platform/Font.h"

#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"

#include <cstdlib>
#include <cstring>

QFont GdiFont::ToQ() const
{
    QFont f = DefaultGuiFont();
    if (lf.lfFaceName[0]) f.setFamily(QString::fromUtf8(lf.lfFaceName));
    // A negative height is the character height; a positive one the cell height, of which the
    // character takes about 80 %.
    int px = std::abs(lf.lfHeight);
    // A cell height of 20 gives 16 pixels; a height of 1 would round down to 0 and is held at 1.
    if (lf.lfHeight > 0) px = std::max(1, px * 4 / 5);
    if (px > 0) f.setPixelSize(px);
    // Weight 0 keeps the default font's weight.
    if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setStyleStrategy(lf.lfQuality == 3 /* NONANTIALIASED_QUALITY */ ? QFont::NoAntialias : QFont::PreferDefault);
    return f;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont) return FALSE;
    auto* h = new GdiFont;
    h->lf = *logFont;
    // The caller's name may fill the whole array, and ToQ reads it as a zero-terminated string.
    h->lf.lfFaceName[sizeof(h->lf.lfFaceName) - 1] = 0;
    GdiAdopt(this, h);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC*)
{
    LOGFONT lf;
    // 720 tenths of a point make an inch, and 360 rounds to the nearest pixel: 120 (12 points)
    // gives 11880 / 720 = 16, stored as -16 because a negative value means character height.
    lf.lfHeight = -((pointSize * 96 + 360) / 720);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    GdiFont* f = FontOf(m_hObject);
    if (!f || !logFont) return 0;
    *logFont = f->lf;
    return sizeof(LOGFONT);
}

CFont* CFont::FromHandle(HFONT font) { return GdiWrapper<CFont>(font); }

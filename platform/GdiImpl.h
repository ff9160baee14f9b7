#pragma once

// Internal to the platform layer: what the graphics handles point at, and the state of a DC.

#include "platform/DC.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <vector>

struct GdiHandle {
    explicit GdiHandle(GdiKind k) : kind(k) {}
    virtual ~GdiHandle() = default;
    GdiKind kind;
    bool stock = false;
    CGdiObject* owner = nullptr;              // the object that owns the handle, if any
    std::unique_ptr<CGdiObject> temporary;    // the wrapper FromHandle made for an unowned handle
};

struct GdiPen : GdiHandle {
    GdiPen() : GdiHandle(GdiKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct GdiBrush : GdiHandle {
    GdiBrush() : GdiHandle(GdiKind::Brush) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern;
    QBrush ToQ() const;
};

struct GdiFont : GdiHandle {
    GdiFont() : GdiHandle(GdiKind::Font) {}
    LOGFONT lf;
    QFont ToQ() const;
};

struct CDCImpl;
struct GdiBitmap : GdiHandle {
    GdiBitmap() : GdiHandle(GdiKind::Bitmap) {}
    ~GdiBitmap() override;
    QImage image;
    // The DCs that draw on it: a bitmap deleted while selected lets them go first.
    std::vector<CDCImpl*> selectedBy;
};

struct GdiRegion : GdiHandle {
    GdiRegion() : GdiHandle(GdiKind::Region) {}
    QRegion region;
};

template <class T> T* GdiCast(HGDIOBJ h, GdiKind kind)
{
    auto* g = static_cast<GdiHandle*>(h);
    return g && g->kind == kind ? static_cast<T*>(g) : nullptr;
}
inline GdiPen* PenOf(HGDIOBJ h) { return GdiCast<GdiPen>(h, GdiKind::Pen); }
inline GdiBrush* BrushOf(HGDIOBJ h) { return GdiCast<GdiBrush>(h, GdiKind::Brush); }
inline GdiFont* FontOf(HGDIOBJ h) { return GdiCast<GdiFont>(h, GdiKind::Font); }
inline GdiBitmap* BitmapOf(HGDIOBJ h) { return GdiCast<GdiBitmap>(h, GdiKind::Bitmap); }
inline GdiRegion* RegionOf(HGDIOBJ h) { return GdiCast<GdiRegion>(h, GdiKind::Region); }

// Gives an object a new handle it owns (freeing the old one).
void GdiAdopt(CGdiObject* object, GdiHandle* handle);
// The wrapper object of a handle: its owner, or a temporary kept with the handle.
template <class T> T* GdiWrapper(HGDIOBJ h)
{
    auto* g = static_cast<GdiHandle*>(h);
    if (!g) return nullptr;
    if (g->owner) return static_cast<T*>(g->owner);
    if (!g->temporary) {
        auto wrapper = std::make_unique<T>();
        wrapper->m_hObject = h;
        g->temporary = std::move(wrapper);
    }
    return static_cast<T*>(g->temporary.get());
}

QFont DefaultGuiFont();

struct CDCState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    int rop2 = R2_COPYPEN;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    QPoint viewportOrg;
    QPoint windowOrg;
    QPoint current;
    bool hasClip = false;
    QRegion clip; // device coordinates
};

struct CDCImpl {
    CDC* owner = nullptr;
    CWnd* wnd = nullptr;         // a window DC draws on this window's backing image
    QImage* surface = nullptr;   // what the painter draws on
    QImage scratch;              // a memory DC's bitmap before one is selected
    HGDIOBJ bitmap = nullptr;    // the bitmap selected into a memory DC
    QPaintDevice* device = nullptr; // a printer, when the DC prints
    QRegion baseClip;            // the paint region of a paint DC (device coordinates)
    bool hasBaseClip = false;
    bool printing = false;
    // A preview DC draws printer pixels scaled onto a page on the screen, and tells the
    // printer's size and resolution to whoever asks.
    bool preview = false;
    QTransform previewTransform;
    QSize printerSize;
    int printerDpiX = 0;
    int printerDpiY = 0;
    CDCState state;
    std::vector<CDCState> saved;
    std::unique_ptr<QPainter> painter;

    // The painter, begun on the surface with the DC's origin and clip.
    QPainter* P();
    void EndPainter();
    void SetSurface(QImage* image);
    QRegion EffectiveClip() const;
    void ApplyRop(QPainter& p, int rop2) const;
    QPen MakePen() const;
    QBrush MakeBrush() const;
    QFont MakeFont() const;
    void Touched();
    void SelectBitmap(GdiBitmap* b);
};

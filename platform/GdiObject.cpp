/*
 * Manages the lifetime of graphics handles and supplies the shared stock objects and system
 * colours. A handle has at most one owning object, which frees it; other objects may hold it as
 * borrowed and merely let go of it. Stock handles and system brushes are built on first request,
 * kept in static tables and flagged so that the delete functions leave them alone. Colours come
 * from the Qt palette, apart from two fixed ones.
 */
#include "platform/GdiObject.h"

#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <array>
#include <cstring>

void GdiAdopt(CGdiObject* object, GdiHandle* handle)
{
    // The object's previous handle must go first, since m_hObject is the only link to it and is
    // overwritten below.
    object->DeleteObject();
    handle->owner = object;
    object->m_hObject = handle;
}

CGdiObject::~CGdiObject() { DeleteObject(); }

// Returns FALSE only when there was no handle. Letting go of a borrowed one counts as success.
BOOL CGdiObject::DeleteObject()
{
    auto* h = static_cast<GdiHandle*>(m_hObject);
    // Cleared before anything is freed, so a repeated call, such as the one from the destructor,
    // finds nothing to do.
    m_hObject = nullptr;
    if (!h) return FALSE;
    // A temporary wrapper belongs to its handle, not the other way round. Its destructor runs
    // while the handle is being deleted, so deleting the handle from here would free it twice.
    if (m_stock || h->stock || h->temporary.get() == this) {
        m_stock = false;
        return TRUE;
    }
    if (h->owner == this) {
        h->owner = nullptr;
        delete h;
    }
    return TRUE;
}

// The first object to attach a free handle becomes its owner. If A attaches it and then B does, B
// only borrows it and must not outlive A's ownership. A null handle leaves the object empty.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    DeleteObject();
    auto* h = static_cast<GdiHandle*>(object);
    if (!h) return FALSE;
    if (!h->stock && !h->owner && !h->temporary) h->owner = this;
    else m_stock = true; // borrowed: never freed through this object
    m_hObject = object;
    return TRUE;
}

// Gives up ownership without freeing. If this object was the owner, the caller must now attach the
// handle elsewhere or delete it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (auto* g = static_cast<GdiHandle*>(h); g && g->owner == this) g->owner = nullptr;
    m_hObject = nullptr;
    m_stock = false;
    return h;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // Fetched before the old handle is dropped, so an unknown index such as 9 returns FALSE and
    // leaves the object as it was.
    HGDIOBJ h = GetStockObject(index);
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    m_stock = true;
    return TRUE;
}

namespace {

GdiHandle* MakeStock(int index)
{
    auto solidBrush = [](COLORREF c) { auto* b = new GdiBrush; b->color = c; return b; };
    auto pen = [](int style, COLORREF c) { auto* p = new GdiPen; p->style = style; p->color = c; return p; };
    GdiHandle* h = nullptr;
    switch (index) {
    case WHITE_BRUSH: h = solidBrush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: h = solidBrush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: h = solidBrush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: h = solidBrush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: h = solidBrush(0); break;
    case NULL_BRUSH: { auto* b = new GdiBrush; b->style = BS_NULL; h = b; break; }
    case WHITE_PEN: h = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: h = pen(PS_SOLID, 0); break;
    case NULL_PEN: h = pen(PS_NULL, 0); break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: {
        auto* f = new GdiFont;
        const QFont q = DefaultGuiFont();
        // Negative because it is a character height: 13 pixels become -13. Qt reports -1 for a
        // font sized in points, and then 13 is used.
        f->lf.lfHeight = -(q.pixelSize() > 0 ? q.pixelSize() : 13);
        // Copies at most 31 bytes. The array starts zeroed, so the last byte still ends the name.
        std::strncpy(f->lf.lfFaceName, q.family().toUtf8().constData(), sizeof(f->lf.lfFaceName) - 1);
        h = f;
        break;
    }
    default: return nullptr;
    }
    // This flag makes both delete functions spare the shared handle.
    h->stock = true;
    return h;
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    static std::array<GdiHandle*, 20> stock{};
    if (index < 0 || index >= static_cast<int>(stock.size())) return nullptr;
    // An index that MakeStock does not know leaves its slot null, so the caller gets null each
    // time.
    if (!stock[static_cast<size_t>(index)]) stock[static_cast<size_t>(index)] = MakeStock(index);
    return stock[static_cast<size_t>(index)];
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto* h = static_cast<GdiHandle*>(object);
    if (!h || h->stock) return FALSE;
    // Goes through the owner so that its m_hObject is cleared too and does not point at freed
    // memory.
    if (h->owner) return h->owner->DeleteObject();
    delete h;
    return TRUE;
}

QFont DefaultGuiFont()
{
    // The application font is asked for only once an application object exists.
    QFont f = QCoreApplication::instance() ? QApplication::font() : QFont();
    // The dialog font of the design: 8 points, 13 pixels high at 96 dpi.
    f.setPixelSize(13);
    return f;
}

COLORREF GetSysColor(int index)
{
    EnsureQtApplication();
    const QPalette pal = QApplication::palette();
    switch (index) {
    case COLOR_WINDOW: return ColorFromQ(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT: case COLOR_MENUTEXT: return ColorFromQ(pal.color(QPalette::WindowText));
    // An active caption is the highlight, and its text the text on it; an inactive one is the
    // shadow with text in the face colour, as the classic desktop greys it.
    case COLOR_CAPTIONTEXT: return ColorFromQ(pal.color(QPalette::HighlightedText));
    case COLOR_INACTIVECAPTIONTEXT: return ColorFromQ(pal.color(QPalette::Button));
    case COLOR_BTNFACE: case COLOR_MENU: case COLOR_SCROLLBAR: return ColorFromQ(pal.color(QPalette::Button));
    case COLOR_BTNTEXT: return ColorFromQ(pal.color(QPalette::ButtonText));
    case COLOR_BTNSHADOW: return ColorFromQ(pal.color(QPalette::Dark));
    case COLOR_3DDKSHADOW: return ColorFromQ(pal.color(QPalette::Shadow));
    case COLOR_BTNHIGHLIGHT: return ColorFromQ(pal.color(QPalette::Light));
    case COLOR_3DLIGHT: return ColorFromQ(pal.color(QPalette::Midlight));
    case COLOR_HIGHLIGHT: case COLOR_ACTIVECAPTION: return ColorFromQ(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return ColorFromQ(pal.color(QPalette::HighlightedText));
    case COLOR_GRAYTEXT: return ColorFromQ(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOTEXT: return ColorFromQ(pal.color(QPalette::ToolTipText));
    case COLOR_INFOBK: return ColorFromQ(pal.color(QPalette::ToolTipBase));
    case COLOR_INACTIVECAPTION: return ColorFromQ(pal.color(QPalette::Dark));
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_APPWORKSPACE: return ColorFromQ(pal.color(QPalette::Mid));
    case COLOR_WINDOWFRAME: return 0;
    // An index not listed above gets the window background colour.
    default: return ColorFromQ(pal.color(QPalette::Window));
    }
}

// Each brush keeps the colour read at its first request. Indexes outside 0 to 31 give null.
HBRUSH GetSysColorBrush(int index)
{
    static std::array<GdiBrush*, 32> brushes{};
    if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
    auto& b = brushes[static_cast<size_t>(index)];
    if (!b) {
        b = new GdiBrush;
        b->stock = true;
        b->color = GetSysColor(index);
    }
    // Goes through the GdiHandle base because the handle functions cast back to exactly that type.
    return reinterpret_cast<HBRUSH>(static_cast<GdiHandle*>(b));
}

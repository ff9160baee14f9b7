/*
 * Draws a window into a bitmap with the classic Windows look, whatever the desktop's own style.
 * AfxUseWindowsStyle prepares the widgets; CaptureWindowBitmap then has RenderWindow paint the
 * frame and caption by hand and render the widget into the client area that remains.
 * AfxShowFocusLook and FlashWindow draw nothing themselves: they set properties on the outer
 * widget that RenderWindow reads, so they must come before the capture they are meant to affect.
 * GetWindowRgn stands apart and reports the widget's mask.
 */
#include "platform/WindowCapture.h"

#include "platform/Bitmap.h"
#include "platform/ControlStyles.h"
#include "platform/GdiImpl.h"
#include "platform/GdiObject.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextOption>
#include <qdrawutil.h>

namespace {

// One instance for every capture, owned by the application so that it goes before Qt does.
QStyle* WindowsStyle()
{
    // QPointer clears itself when the application deletes the style, so a later call makes a new
    // one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        // Both creations can fail, so callers must be ready for a null style.
        if (!style) style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style && qApp) style->setParent(qApp);
    }
    return style.data();
}

// Qt does not hand a widget's style on to its children, hence the walk. The cast skips children
// that are not widgets, such as layouts. The style must not be null, and setStyle does not take
// ownership of it.
void SetStyleDeep(QWidget* widget, QStyle* style)
{
    widget->setStyle(style);
    widget->setPalette(style->standardPalette());
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) SetStyleDeep(w, style);
}

// Works from the innermost widgets outwards, so inner layouts are recalculated before the outer
// one places them. Activating at once matters because rendering follows immediately, without
// waiting for the event loop.
void ActivateLayouts(QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) ActivateLayouts(w);
    if (widget->layout()) widget->layout()->activate();
}

// What Windows draws around the client area, by the window's styles, outermost first.
struct NonClient {
    // Widths are in pixels; zero means that the part is absent.
    int frame = 0;        // thick, dialog or modal frame, or the 1-pixel border
    bool thick = false;
    bool border = false;  // a black line rather than a raised frame
    int caption = 0;
    int clientEdge = 0;
    int staticEdge = 0;
    // The same sum also serves as the right and bottom margins, since only the top carries a
    // caption.
    int Left() const { return frame + clientEdge + staticEdge; }
    int Top() const { return frame + caption + clientEdge + staticEdge; }
};

// Measures the layers that DrawNonClient paints, so the two must agree on every width.
// WS_OVERLAPPEDWINDOW gives a frame of 4 and a caption of 18, hence Left() 4 and Top() 22.
NonClient NonClientOf(DWORD style, DWORD exStyle)
{
    NonClient n;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain & test
    // would give every bordered window a caption.
    const bool hasCaption = (style & WS_CAPTION) == WS_CAPTION;
    // The order decides: a sizing frame wins over a dialog frame, and the thin border applies only
    // when neither is present. A caption without WS_THICKFRAME therefore gets the 3-pixel frame,
    // as it includes WS_DLGFRAME.
    if (style & WS_THICKFRAME) {
        n.frame = 4;
        n.thick = true;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        n.frame = 3;
    } else if (style & WS_BORDER) {
        n.frame = 1;
        n.border = true;
    }
    if (hasCaption) n.caption = (exStyle & WS_EX_TOOLWINDOW) ? 15 : 18;
    if (exStyle & WS_EX_CLIENTEDGE) n.clientEdge = 2;
    if (exStyle & WS_EX_STATICEDGE) n.staticEdge = 1;
    return n;
}

void DrawTitleBar(QPainter& p, QStyle* style, const QRect& r, DWORD styleBits, DWORD exStyle, const QString& text,
                  bool active, const QFont& font)
{
    // The desktop's caption colours: the active pair, or the inactive one while a flash has
    // inverted the caption.
    const QColor bar = ColorToQ(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const QColor ink = ColorToQ(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    QStyleOptionTitleBar opt;
    opt.rect = r;
    opt.palette = style->standardPalette();
    opt.text = text;
    opt.direction = (exStyle & WS_EX_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight;
    opt.state = QStyle::State_Enabled | (active ? QStyle::State_Active : QStyle::State_None);
    opt.titleBarState = active ? Qt::WindowActive : Qt::WindowNoState;
    Qt::WindowFlags flags = Qt::WindowTitleHint;
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    // The window's icon is the program's own; without one the caption has none. The style is
    // never asked for one: its stand-in is the toolkit's logo.
    const QIcon icon = QGuiApplication::windowIcon();
    const bool showIcon = (styleBits & WS_SYSMENU) && !tool && !icon.isNull();
    if (styleBits & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint;
        if (!tool) {
            // These bits share their values with WS_GROUP and WS_TABSTOP, so they are read as
            // buttons only on a caption with a system menu.
            if (styleBits & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
            if (styleBits & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
            // Windows offers the help box only on a caption without minimise and maximise.
            if ((exStyle & WS_EX_CONTEXTHELP) && !(styleBits & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
                flags |= Qt::WindowContextHelpButtonHint;
        }
    }
    if (tool) flags |= Qt::Tool;
    opt.titleBarFlags = flags;
    opt.fontMetrics = QFontMetrics(font);
    p.save();
    p.setFont(font);
    // The bar has to be filled before the style draws the buttons, or it would cover them.
    p.fillRect(r, bar);
    // The style draws the caption's buttons only; the bar, the icon and the text are drawn here.
    opt.subControls = QStyle::SC_TitleBarCloseButton | QStyle::SC_TitleBarMinButton | QStyle::SC_TitleBarMaxButton |
                      QStyle::SC_TitleBarContextHelpButton;
    style->drawComplexControl(QStyle::CC_TitleBar, &opt, &p, nullptr);
    // In a left-to-right caption the label's right end marks where the buttons begin, so the text
    // stops there; its left end is chosen below instead.
    const QRect label = style->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, nullptr);
    QRect textRect(r.left() + 3, r.top(), label.right() - r.left() - 3, r.height());
    if (showIcon) {
        // Leaves at least a pixel above and below the icon: in a bar 17 pixels high the side is 15
        // and the offset 1. visualRect then mirrors the place for right-to-left captions.
        const int side = std::min(16, r.height() - 2);
        const QRect place(r.left() + 2, r.top() + (r.height() - side) / 2, side, side);
        icon.paint(&p, QStyle::visualRect(opt.direction, r, place));
        // Moves only the left edge, so the text still ends before the buttons.
        textRect.setLeft(place.right() + 4);
    }
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(ink);
    // The text is shortened with the bold font's metrics because that is the font it is drawn in.
    // A narrow window can make the width negative, hence the lower bound of 0.
    p.drawText(QStyle::visualRect(opt.direction, r, textRect), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetrics(bold).elidedText(text, Qt::ElideRight, std::max(0, textRect.width())));
    p.restore();
}

// The frames and caption of the window, drawn from outside in over the whole image.
void DrawNonClient(QPainter& p, QStyle* style, QRect r, const NonClient& n, DWORD styleBits, DWORD exStyle,
                   const QString& text, bool active, const QFont& font)
{
    const QPalette pal = style->standardPalette();
    if (n.border) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines just beyond the rectangle's size, so it
        // is shrunk by one to stay within the image.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (n.frame > 0) {
        // Raised bevel, then the face colour to the frame's width.
        qDrawWinPanel(&p, r, pal, false, &pal.button());
        if (n.thick) p.fillRect(r.adjusted(2, 2, -2, -2), pal.button());
    }
    // r is a copy that shrinks after each layer, so the next one is drawn directly inside it.
    r.adjust(n.frame, n.frame, -n.frame, -n.frame);
    if (n.caption > 0) {
        // The caption height includes a closing line in the face colour: 18 pixels are 17 of bar
        // and 1 of line.
        DrawTitleBar(p, style, QRect(r.left(), r.top(), r.width(), n.caption - 1), styleBits, exStyle, text, active, font);
        p.fillRect(QRect(r.left(), r.top() + n.caption - 1, r.width(), 1), pal.button());
        r.setTop(r.top() + n.caption);
    }
    if (n.clientEdge > 0) {
        qDrawWinPanel(&p, r, pal, true, nullptr);
        // Must equal the clientEdge width set in NonClientOf, or the client area would overlap the
        // edge or leave a gap.
        r.adjust(2, 2, -2, -2);
    }
    if (n.staticEdge > 0) qDrawShadeRect(&p, r, pal, true, 1, 0, nullptr);
}

// The styles of the standard controls that the Qt widgets do not follow by themselves.
void ApplyControlStyles(QWidget* w, DWORD style, DWORD exStyle)
{
    if (exStyle & WS_EX_RTLREADING) w->setLayoutDirection(Qt::RightToLeft);
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setFlat(style & BS_FLAT);
        // Windows frames the default button; the style draws that frame around an inset bevel.
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) b->setAutoDefault(true);
    }
    // Mirroring the layout moves the check mark or radio circle to the right of its text.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        if (style & BS_LEFTTEXT) w->setLayoutDirection(Qt::RightToLeft);
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setFlat(style & BS_FLAT);
        // BS_CENTER is the left and right bits together, so it doubles as the mask for the
        // alignment.
        const DWORD align = style & BS_CENTER;
        g->setAlignment(align == BS_CENTER ? Qt::AlignHCenter : align == BS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // Qt returns the option by value, so it is changed as a copy and set again; its other
        // settings, such as wrapping, are kept.
        QTextOption option = e->document()->defaultTextOption();
        option.setAlignment(style & ES_CENTER ? Qt::AlignHCenter : style & ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        e->document()->setDefaultTextOption(option);
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        // The bits only force scroll bars on; without them the widget's existing policy stays.
        if (style & WS_VSCROLL) area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (style & WS_HSCROLL) area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (exStyle & WS_EX_LEFTSCROLLBAR) w->setLayoutDirection(Qt::RightToLeft);
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        const bool bottom = style & TCS_BOTTOM;
        // TCS_VERTICAL takes precedence over TCS_BUTTONS, and on vertical tabs TCS_BOTTOM means
        // the right-hand side.
        if (style & TCS_VERTICAL) t->setShape(bottom ? QTabBar::RoundedEast : QTabBar::RoundedWest);
        else if (style & TCS_BUTTONS) t->setShape(bottom ? QTabBar::TriangularSouth : QTabBar::TriangularNorth);
        else t->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        // RenderWindow reads this setting back to decide whether to draw a pane, so button-like
        // tabs get none.
        t->setDrawBase(!(style & TCS_BUTTONS));
        t->setExpanding(style & TCS_FIXEDWIDTH);
    }
}

// Holds just what is needed to measure the focus rectangle. Focus is forced on because the
// captured button need not really have it.
QStyleOptionButton ButtonOption(QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.state |= QStyle::State_HasFocus;
    if (auto* push = qobject_cast<QPushButton*>(b); push && push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    return opt;
}

QStyle::SubElement FocusElement(QAbstractButton* b)
{
    return qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxFocusRect
           : qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonFocusRect
                                            : QStyle::SE_PushButtonFocusRect;
}

// Windows draws a focused control's dotted rectangle: round a button's text, inside the face of
// the other controls.
void DrawFocusLook(QPainter& p, QStyle* style, QWidget* client, const QRect& area, const QPoint& at)
{
    QStyleOptionFocusRect focus;
    focus.palette = style->standardPalette();
    focus.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Enabled;
    focus.backgroundColor = focus.palette.color(QPalette::Button);
    if (auto* b = qobject_cast<QAbstractButton*>(client)) {
        QStyleOptionButton opt = ButtonOption(b);
        // The style answers in the button's own coordinates, so the result is moved to where the
        // button lies in the image.
        focus.rect = style->subElementRect(FocusElement(b), &opt, b).translated(at);
    } else {
        // The uneven inset takes 5 pixels off each dimension: an area of 100 by 20 gives a
        // rectangle of 95 by 15.
        focus.rect = area.adjusted(2, 2, -3, -3);
    }
    if (focus.rect.isValid()) style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, client);
}

// Expects a window whose Impl() and outer widget exist, which CaptureWindowBitmap checks. The
// image is null if the widget has no size or memory runs out. A missing style still gives a
// picture, but without frame, caption or focus rectangle.
QImage RenderWindow(CWnd* window)
{
    CWndImpl* d = window->Impl();
    QWidget* outer = d->outer;
    QStyle* style = WindowsStyle();
    const QSize size = outer->size();
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    const QPalette pal = style ? style->standardPalette() : outer->palette();
    image.fill(pal.color(QPalette::Window));
    const NonClient n = NonClientOf(d->style, d->exStyle);
    QPainter p(&image);
    if (style)
        DrawNonClient(p, style, QRect(QPoint(0, 0), size), n, d->style, d->exStyle, QString::fromStdString(d->text),
                      !outer->property("vxCaptionFlashed").toBool(), outer->font());
    const int right = n.frame + n.clientEdge + n.staticEdge;
    // A 300 by 200 window with WS_OVERLAPPEDWINDOW has its client area at (4, 22), 292 by 174
    // pixels.
    const QRect client(n.Left(), n.Top(), size.width() - n.Left() - right, size.height() - n.Top() - right);
    // A window too small for a client area yields its frame alone, before the widget has been
    // resized.
    if (client.width() <= 0 || client.height() <= 0) return image;
    // The widget is laid out over the client area alone while it is drawn, then given back
    // its size.
    outer->resize(client.size());
    ActivateLayouts(outer);
    QPoint at = client.topLeft();
    if (auto* tabs = qobject_cast<QTabBar*>(d->client.data())) {
        // A tab control's pane lies under its tabs; the tab bar itself is only as deep as a tab.
        const int depth = std::min(tabs->sizeHint().height(), client.height());
        const int across = std::min(tabs->sizeHint().width(), client.width());
        const bool vertical = tabs->shape() == QTabBar::RoundedWest || tabs->shape() == QTabBar::RoundedEast;
        const bool bottom = tabs->shape() == QTabBar::RoundedSouth || tabs->shape() == QTabBar::TriangularSouth ||
                            tabs->shape() == QTabBar::RoundedEast;
        // The pane runs 2 pixels under the tabs, which are rendered over it later, so they appear
        // joined. With a client height of 200 and tabs 20 deep, the pane starts 18 pixels down;
        // for bottom tabs it ends 18 pixels above the bottom and the render origin moves down by
        // 180.
        QRect pane = client;
        if (vertical) {
            tabs->resize(across, client.height());
            if (bottom) { pane.setRight(client.right() - across + 2); at.rx() += client.width() - across; }
            else pane.setLeft(client.left() + across - 2);
        } else {
            tabs->resize(client.width(), depth);
            if (bottom) { pane.setBottom(client.bottom() - depth + 2); at.ry() += client.height() - depth; }
            else pane.setTop(client.top() + depth - 2);
        }
        if (tabs->drawBase()) qDrawWinPanel(&p, pane, pal, false, &pal.button());
    }
    // Buttons with BS_MULTILINE wrap their captions themselves.
    outer->render(&p, at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Drawn after the widget so that the dotted rectangle ends up on top.
    if (style && d->client && outer->property("vxFocusLook").toBool())
        DrawFocusLook(p, style, d->client, client, at + d->client->mapTo(outer, QPoint()));
    p.end();
    // Without this the window would stay at its client size, and each further capture would come
    // out smaller.
    outer->resize(size);
    return image;
}

} // namespace

// Changes the widgets lastingly, so one call before capturing is enough. The style goes on first
// because the sizes measured below depend on it. Without a window, an outer widget or a style
// nothing happens.
void AfxUseWindowsStyle(CWnd* window)
{
    CWndImpl* d = window ? window->Impl() : nullptr;
    QStyle* style = WindowsStyle();
    if (!d || !d->outer || !style) return;
    SetStyleDeep(d->outer, style);
    if (d->client) ApplyControlStyles(d->client, d->style, d->exStyle);
    QWidget* outer = d->outer;
    // On Windows the height given to a drop-down combo box includes its list, so the widget is cut
    // down to the field alone; CBS_SIMPLE shows its list permanently and keeps its height.
    // Polishing first makes the size hint follow the new style.
    if (auto* combo = qobject_cast<QComboBox*>(d->client.data()); combo && (d->style & 0x3) != CBS_SIMPLE) {
        combo->ensurePolished();
        outer->resize(outer->width(), combo->sizeHint().height());
    }
    // The alignment bit asks for a bar of standard thickness, so only the dimension across the bar
    // changes: the width of a vertical one, the height of a horizontal one.
    if (qobject_cast<QScrollBar*>(d->client.data()) && (d->style & SBS_TOPALIGN)) {
        const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (d->style & SBS_VERT) outer->resize(extent, outer->height());
        else outer->resize(outer->width(), extent);
    }
}

// Returns null if the window has no widget or an image or bitmap cannot be made. On success Detach
// separates the handle from the local CBitmap, and the caller becomes responsible for it.
HBITMAP CaptureWindowBitmap(CWnd* window)
{
    if (!window || !window->Impl() || !window->Impl()->outer) return nullptr;
    QImage image = RenderWindow(window);
    if (image.isNull()) return nullptr;
    CBitmap bitmap;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!bitmap.CreateBitmap(image.width(), image.height(), 1, 32, nullptr)) return nullptr;
    GdiBitmap* b = BitmapOf(bitmap.m_hObject);
    // Replaces the pixels of the newly created bitmap. QImage shares data until it is written, so
    // the first scanLine call below makes a separate copy.
    b->image = image;
    // Every pixel of a window is opaque.
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb relies on the conversion to 32-bit ARGB above. Only alpha is
        // changed: 0x00123456 becomes 0xFF123456.
        auto* row = reinterpret_cast<QRgb*>(b->image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
    }
    return static_cast<HBITMAP>(bitmap.Detach());
}

// The region is overwritten only once both handles have resolved; otherwise it stays as it was and
// ERROR is returned. A widget without a mask gives an empty region and NULLREGION.
int GetWindowRgn(HWND hwnd, HRGN region)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    GdiRegion* r = RegionOf(region);
    if (!wnd || !wnd->Impl() || !wnd->Impl()->outer || !r) return ERROR;
    r->region = wnd->Impl()->outer->mask();
    if (r->region.isEmpty()) return NULLREGION;
    return r->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Leaves the real keyboard focus alone, and the mark stays set for all later captures.
void AfxShowFocusLook(CWnd* window)
{
    if (window && window->Impl() && window->Impl()->outer) window->Impl()->outer->setProperty("vxFocusLook", true);
}

BOOL FlashWindow(HWND hwnd, BOOL invert)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd || !wnd->Impl() || !wnd->Impl()->outer) return FALSE;
    QWidget* outer = wnd->Impl()->outer;
    // A captioned window is drawn active; a flash turns its caption to the other state, a
    // second flash back, and a call without inverting restores it.
    const bool flashed = outer->property("vxCaptionFlashed").toBool();
    outer->setProperty("vxCaptionFlashed", invert ? !flashed : false);
    // Tells whether the caption was active before this call: the first flash returns TRUE and a
    // second one FALSE. A property never set reads as false, so a fresh window counts as active.
    return flashed ? FALSE : TRUE;
}

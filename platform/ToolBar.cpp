/*
 * Presents a QToolBar as a classic tool bar control: m_buttons holds command ids and style bits,
 * and the Qt actions are made from it. Setting buttons or loading pictures ends in Rebuild, which
 * clears the bar and makes the actions anew; later style changes reach the existing actions
 * through ApplyState. A click posts WM_COMMAND to the bar's owner or frame, while OnUpdateCmdUI
 * lets update handlers change the styles through ToolCmdUI. CreateEx has to come first, because
 * SetButtons fails without the widget. A wrapping bar keeps its own QToolButtons, which LayOutRows
 * places.
 */
#include "platform/ToolBar.h"

#include "platform/CmdUI.h"
#include "platform/Folders.h"
#include "platform/QtBridge.h"
#include "platform/ResourceScript.h"
#include "platform/WndImpl.h"

#include <QAction>
#include <QEvent>
#include <QActionGroup>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace {

// Null for a null window, before creation, or when the outer widget is no QToolBar; the callers
// use that as their test for a usable bar.
QToolBar* BarOf(const CWnd* w) { return w && w->Impl() ? qobject_cast<QToolBar*>(w->Impl()->outer.data()) : nullptr; }

// Turns what an update handler asks for into style bits of button m_nIndex; SetButtonStyle then
// carries them to the Qt action.
class ToolCmdUI : public CCmdUI {
public:
    CToolBar* bar = nullptr;
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        bar->SetButtonStyle(static_cast<int>(m_nIndex), on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
    }
    void SetCheck(int check) override
    {
        // Both check bits are cleared first, so 0 leaves the button unchecked: style 0x0102 with
        // check 0 becomes 0x0002.
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1) style |= TBBS_CHECKED;
        else if (check == 2) style |= TBBS_INDETERMINATE;
        // The check box bit is added because ApplyState makes an action checkable from it alone: a
        // push button becomes a check button once a handler calls this.
        bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(const std::string&) override {}
};

} // namespace

// A wrapping bar lays its rows out again whenever its size changes. The bar is found through its
// handle: the widget may outlive the object.
class CToolBarRowFilter : public QObject {
public:
    CToolBarRowFilter(HWND bar, QObject* parent) : QObject(parent), m_bar(bar) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The widget already has its new width when the Resize event arrives, so LayOutRows can
        // measure its rows before the bar itself handles the event.
        if (e->type() == QEvent::Resize)
            if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(m_bar))) bar->LayOutRows();
        // QObject's own filter returns false, so the event still reaches the bar.
        return QObject::eventFilter(watched, e);
    }

private:
    HWND m_bar;
};

CToolBar::CToolBar() = default;

CToolBar::~CToolBar()
{
    // The pictures are held as void pointers and need their real type back to be destroyed.
    // Actions and row widgets are not deleted here: they are children of the Qt bar and go with
    // it.
    for (void* image : m_images) delete static_cast<QImage*>(image);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, TBSTYLE_FLAT, style, RECT{}, id); }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, RECT, UINT id)
{
    m_widgetKind = WidgetKind::ToolBar;
    // Bits 8 to 15 are dropped from the kept style, TBSTYLE_WRAPABLE (0x0200) among them, so the
    // tests further down read the `style` argument and not m_dwStyle.
    m_dwStyle = style & 0xFFFF00FFu;
    if (!CWnd::CreateEx(0, "AfxControlBar", "", (style & WS_VISIBLE) | WS_CHILD, 0, 0, 100, m_buttonSize.cy + 4,
                        parent ? parent->m_hWnd : nullptr, id))
        return FALSE;
    QToolBar* bar = BarOf(this);
    bar->setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
    bar->setMovable(false);
    // On a main frame the bar docks along its edge; on any other window it is a plain child
    // that its owner places.
    if (auto* main = parent && parent->Impl() ? qobject_cast<QMainWindow*>(parent->Impl()->outer.data()) : nullptr) {
        // Bottom is tested before left and left before right; with none of these bits the bar goes
        // to the top.
        const Qt::ToolBarArea area = style & CBRS_ALIGN_BOTTOM ? Qt::BottomToolBarArea
                                     : style & CBRS_ALIGN_LEFT ? Qt::LeftToolBarArea
                                     : style & CBRS_ALIGN_RIGHT ? Qt::RightToolBarArea
                                                                : Qt::TopToolBarArea;
        main->addToolBar(area, bar);
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->m_listControlBars.push_back(this);
    } else if ((controlStyle | style) & TBSTYLE_WRAPABLE) {
        // Qt's tool bar never wraps: a wrapping bar places its own buttons.
        m_wrap = true;
        // The bar is the filter's parent, so the filter is destroyed along with the widget.
        bar->installEventFilter(new CToolBarRowFilter(m_hWnd, bar));
    }
    return TRUE;
}

// Cuts one strip into pictures m_imageSize.cx wide, so the image size has to be set before the
// call. A strip 50 pixels wide at 16 a picture gives three, and the last 2 columns are ignored.
// When no file can be read, the earlier pictures stay as they were.
BOOL CToolBar::LoadBitmap(UINT resourceId)
{
    const auto folder = std::filesystem::path(GetModuleFolder()) / "bitmaps";
    QImage strip;
    for (const char* ext : {".png", ".bmp"}) {
        const auto path = folder / (std::to_string(resourceId) + ext);
        if (std::filesystem::exists(path) && strip.load(ToQ(path.string()))) break;
    }
    if (strip.isNull()) return FALSE;
    for (void* image : m_images) delete static_cast<QImage*>(image);
    m_images.clear();
    m_pictureSizes.clear();
    // The strip's colour at the top-left corner shows through (the buttons' background).
    QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    // Read after the conversion to ARGB32, so that the key and the pixels compared with it have
    // the same form. Only exact matches, alpha included, become transparent.
    const QRgb key = argb.pixel(0, 0);
    for (int x = 0; x + m_imageSize.cx <= argb.width(); x += m_imageSize.cx) {
        // A strip taller than the image size is cropped; a lower one keeps its own height.
        auto* part = new QImage(argb.copy(x, 0, m_imageSize.cx, std::min<int>(m_imageSize.cy, argb.height())));
        for (int y = 0; y < part->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part->scanLine(y));
            for (int i = 0; i < part->width(); ++i)
                if (line[i] == key) line[i] = 0;
        }
        m_images.push_back(part);
        m_pictureSizes.emplace_back(part->width(), part->height());
    }
    Rebuild();
    return TRUE;
}

// The new lists are filled completely before the old pictures are deleted. A count of 0 is
// accepted even with null ids and leaves the bar without pictures.
BOOL CToolBar::LoadButtonBitmaps(const UINT* ids, int count)
{
    if (count > 0 && !ids) return FALSE;
    const auto folder = std::filesystem::path(GetModuleFolder()) / "bitmaps";
    std::vector<void*> images;
    std::vector<CSize> sizes;
    for (int i = 0; i < count; ++i) {
        QImage picture;
        for (const char* ext : {".png", ".bmp"}) {
            const auto path = folder / (std::to_string(ids[i]) + ext);
            if (std::filesystem::exists(path) && picture.load(ToQ(path.string()))) break;
        }
        // Noted before any scaling, so GetButtonPictureSize reports the file's size: a 32 x 32
        // file shown at 16 x 15 still reports 32 x 32.
        sizes.push_back(picture.isNull() ? CSize(0, 0) : CSize(picture.width(), picture.height()));
        if (picture.isNull()) {
            picture = QImage(m_imageSize.cx, m_imageSize.cy, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        if (picture.format() != QImage::Format_ARGB32) picture = picture.convertToFormat(QImage::Format_ARGB32);
        // Stretches to the exact image size without keeping the proportions.
        if (picture.size() != QSize(m_imageSize.cx, m_imageSize.cy) && !picture.isNull())
            picture = picture.scaled(m_imageSize.cx, m_imageSize.cy);
        images.push_back(new QImage(picture));
    }
    for (void* image : m_images) delete static_cast<QImage*>(image);
    m_images = std::move(images);
    m_pictureSizes = std::move(sizes);
    Rebuild();
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    const ToolBarTemplate* t = CResourceScript::FindToolBar(resourceId);
    if (!t) return FALSE;
    // The sizes are set first because SetButtons and LoadBitmap both work with them. Pictures of
    // 16 x 15 give buttons of 23 x 22.
    m_imageSize = CSize(t->cx, t->cy);
    m_buttonSize = CSize(t->cx + 7, t->cy + 7);
    if (!SetButtons(t->ids.data(), static_cast<int>(t->ids.size()))) return FALSE;
    // The result is not passed on: a bar that has no pictures yet still loads, and its buttons
    // show text.
    LoadBitmap(resourceId);
    return TRUE;
}

// Replaces the buttons and resets their styles. An id of 0 makes a separator, which takes up an
// index too: {100, 0, 101} puts command 101 at index 2.
BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (!BarOf(this) || (count > 0 && !ids)) return FALSE;
    m_buttons.clear();
    for (int i = 0; i < count; ++i) {
        Button b;
        b.id = ids[i];
        b.style = ids[i] == 0 ? TBBS_SEPARATOR : TBBS_BUTTON;
        m_buttons.push_back(b);
    }
    Rebuild();
    return TRUE;
}

// Pictures already loaded are not cut or scaled again; the new image size counts for them only at
// the next load.
void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_buttonSize = button;
    m_imageSize = image;
    if (QToolBar* bar = BarOf(this)) bar->setIconSize(QSize(image.cx, image.cy));
    // The list holds button widgets and actions alternately; the cast passes over the actions.
    for (void* object : m_rowObjects)
        if (auto* w = qobject_cast<QToolButton*>(static_cast<QObject*>(object))) w->setIconSize(QSize(image.cx, image.cy));
    LayOutRows();
}

// Both arguments are ignored. The bar is also resized to its hint as a side effect.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL)
{
    QToolBar* bar = BarOf(this);
    if (!bar) return CSize(0, 0);
    bar->adjustSize();
    const QSize hint = bar->sizeHint();
    return CSize(hint.width(), hint.height());
}

// Texts and tool tips set on single buttons live in the actions, so they have to be set again
// after this; style bits live in m_buttons and are applied to the new actions.
void CToolBar::Rebuild()
{
    QToolBar* bar = BarOf(this);
    if (!bar) return;
    bar->clear();
    // clear() does not cover the widgets and actions a wrapping bar made itself. Each button was
    // stored ahead of its action, so it is deleted while its default action still exists.
    for (void* object : m_rowObjects) delete static_cast<QObject*>(object);
    m_rowObjects.clear();
    bar->setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
    // Counts pictures handed out. Separators do not advance it, so it falls behind the button
    // index after each one.
    size_t image = 0;
    const HWND self = m_hWnd;
    for (Button& b : m_buttons) {
        b.widget = nullptr;
        if (b.style & TBBS_SEPARATOR) {
            // A wrapping bar has no object for a separator; LayOutRows just leaves a gap for it.
            b.action = m_wrap ? nullptr : bar->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (m_wrap) {
            action = new QAction(bar);
            auto* button = new QToolButton(bar);
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            button->setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
            // A click must not take the keyboard focus away from the window the user works in.
            button->setFocusPolicy(Qt::NoFocus);
            // A child added to a parent that is already visible stays hidden until it is shown.
            button->show();
            b.widget = button;
            m_rowObjects.push_back(button);
            m_rowObjects.push_back(action);
        } else {
            action = bar->addAction(QString());
        }
        // Without a picture the caption is the part after the string's last newline: "Open a
        // file\nOpen" gives "Open", and a string with no newline is used whole.
        if (image < m_images.size()) action->setIcon(QIcon(QPixmap::fromImage(*static_cast<QImage*>(m_images[image]))));
        else action->setText(ToQ(LoadResString(b.id)).section(QLatin1Char('\n'), -1));
        if (action->text().isEmpty() && action->icon().isNull()) action->setText(QString::number(b.id));
        ++image;
        const UINT id = b.id;
        QObject::connect(action, &QAction::triggered, action, [self, id] {
            // Commands go to the bar's owner: the frame, or whoever the program named.
            CWnd* bar = CWnd::FromHandle(self);
            if (!bar) return;
            CWnd* owner = bar->GetOwner();
            // A bar whose owner the program named (a panel's own tool bar) tells that owner;
            // a docked bar tells the frame it docks in.
            const bool named = bar->Impl() && bar->Impl()->owner;
            while (!named && owner && (owner->GetStyle() & WS_CHILD) && !dynamic_cast<CFrameWnd*>(owner)) owner = owner->GetParent();
            // Posted rather than sent, so the command runs after Qt has finished with the click,
            // and its handler may rebuild the bar.
            if (owner) owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
        });
        b.action = action;
        ApplyState(b);
    }
    LayOutRows();
}

// Rows as wide as the bar, each button of the bar's button size: a button that would stick out
// of the row starts the next one, as a wrapable tool bar control does.
void CToolBar::LayOutRows()
{
    QToolBar* bar = BarOf(this);
    if (!bar || !m_wrap) return;
    const int width = bar->width();
    int x = 0, y = 0;
    for (const Button& b : m_buttons) {
        const int w = (b.style & TBBS_SEPARATOR) ? 8 : static_cast<int>(m_buttonSize.cx);
        // With 23 pixel buttons in a bar 60 wide, the third would end at 46 + 23 = 69 and starts
        // the next row. Testing x > 0 keeps a button wider than the bar from moving down off a row
        // that is still empty.
        if (x > 0 && x + w > width) {
            x = 0;
            y += static_cast<int>(m_buttonSize.cy);
        }
        if (auto* button = static_cast<QToolButton*>(b.widget)) button->setGeometry(x, y, m_buttonSize.cx, m_buttonSize.cy);
        x += w;
    }
}

void CToolBar::ClickButton(int index)
{
    if (index < 0 || index >= GetCount()) return;
    if (auto* action = static_cast<QAction*>(m_buttons[static_cast<size_t>(index)].action)) action->trigger();
}

// Works one way, from the style bits to the action: a click's toggle is not written back, and the
// next call sets the action to the bits again. setChecked does not emit triggered, so no command
// is posted from here.
void CToolBar::ApplyState(Button& b)
{
    auto* action = static_cast<QAction*>(b.action);
    if (!action || (b.style & TBBS_SEPARATOR)) return;
    // Comes before setChecked, since only a checkable action can be checked.
    action->setCheckable((b.style & TBBS_CHECKBOX) != 0);
    action->setChecked((b.style & TBBS_CHECKED) != 0);
    action->setEnabled(!(b.style & TBBS_DISABLED));
}

int CToolBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == id && !(m_buttons[i].style & TBBS_SEPARATOR)) return static_cast<int>(i);
    return -1;
}

// 0 stands for a separator as well as for an index out of range.
UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

// Leaves `rect` untouched when the index is out of range or there is no widget, as for a wrapping
// bar's separator. The rectangle is relative to the bar.
void CToolBar::GetItemRect(int index, RECT* rect) const
{
    QToolBar* bar = BarOf(this);
    if (!bar || !rect || index < 0 || index >= GetCount()) return;
    const Button& b = m_buttons[static_cast<size_t>(index)];
    if (auto* w = m_wrap ? static_cast<QWidget*>(b.widget) : bar->widgetForAction(static_cast<QAction*>(b.action)))
        *rect = FromQ(w->geometry());
}

UINT CToolBar::GetButtonStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    b.style = style;
    // Checking one button of a check group (a run of such buttons) unchecks the others.
    const auto inGroup = [&](size_t i) { return (m_buttons[i].style & TBBS_CHECKGROUP) == TBBS_CHECKGROUP; };
    if (inGroup(static_cast<size_t>(index)) && (style & TBBS_CHECKED)) {
        // The run ends at the first neighbour without both group bits, such as a separator. In a
        // group at indices 2 to 4, checking 3 unchecks 2 and 4.
        size_t first = static_cast<size_t>(index), last = static_cast<size_t>(index);
        while (first > 0 && inGroup(first - 1)) --first;
        while (last + 1 < m_buttons.size() && inGroup(last + 1)) ++last;
        for (size_t i = first; i <= last; ++i)
            if (i != static_cast<size_t>(index)) {
                m_buttons[i].style &= ~TBBS_CHECKED;
                ApplyState(m_buttons[i]);
            }
    }
    ApplyState(b);
}

void CToolBar::SetButtonText(int index, const std::string& text)
{
    if (index < 0 || index >= GetCount()) return;
    if (auto* action = static_cast<QAction*>(m_buttons[static_cast<size_t>(index)].action)) action->setText(ToQ(text));
}

void CToolBar::SetButtonToolTip(int index, const std::string& text)
{
    if (index < 0 || index >= GetCount()) return;
    if (auto* action = static_cast<QAction*>(m_buttons[static_cast<size_t>(index)].action)) action->setToolTip(ToQ(text));
}

// With no tip set, Qt derives one from the action's text.
std::string CToolBar::GetButtonToolTip(int index) const
{
    if (index < 0 || index >= GetCount()) return {};
    const auto* action = static_cast<const QAction*>(m_buttons[static_cast<size_t>(index)].action);
    return action ? FromQ(action->toolTip()) : std::string();
}

CSize CToolBar::GetButtonPictureSize(int index) const
{
    // For button, separator, button, index 2 has one button before it and so gets picture 1.
    if (index < 0 || index >= GetCount() || (m_buttons[static_cast<size_t>(index)].style & TBBS_SEPARATOR)) return CSize(0, 0);
    // Pictures go to the buttons in order, passing over separators, as Rebuild hands them out.
    size_t picture = 0;
    for (int i = 0; i < index; ++i)
        if (!(m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR)) ++picture;
    return picture < m_pictureSizes.size() ? m_pictureSizes[picture] : CSize(0, 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    ToolCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // The count is asked for on each round and the button looked up by index, as a handler may
    // change the buttons meanwhile.
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_buttons[static_cast<size_t>(i)].id;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

/*
 * Draws a swatch showing a colour, gradient or picture fill over a checkerboard and lets the user
 * change it. A click leads to the colour popup, the picture file dialog or the shared colour and
 * texture window, which is bound to the swatch that opened it. The editors answer with
 * notifications: the swatch stores the value, rebuilds its cached preview and tells its owner.
 * Dialogs move fills in and out with CIM_FILL, which the DDX functions wrap. Style bits decide
 * which editor opens, where pictures are looked for and whether there is a corner box.
 */
#include "panels/ColorIconCtrl.h"

#include "geometry/MaskImage.h"
#include "gif/ImageFileDlg.h"
#include "media/ImagePaths.h"
#include "media/PictureCheck.h"
#include "paint/BitmapConvert.h"
#include "paint/FillRender.h"
#include "paint/GradientFill.h"
#include "paint/ImageFill.h"
#include "panels/ColorDlg.h"
#include "panels/ColorTextureDlg.h"
#include "panels/ImageAttribDlg.h"
#include "panels/TextureEffectDlg.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/ModalOwner.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Where a window of `size` stands beside `dialog` without covering it (its buttons are the
// user's way on): right of it, else left of it, else at the screen's edge; its top level with
// the dialog's, kept on the screen. The gap leaves room for borders a window manager has yet to
// put around a dialog that is only now opening.
POINT BesideWindow(CWnd& dialog, SIZE size)
{
    constexpr int kGap = 8;
    CRect box;
    dialog.GetWindowRect(&box);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    POINT at{box.right + kGap, box.top};
    // On a 1920 pixel wide screen, a dialog from 900 to 1500 and a window 500 wide: 1508 + 500 is
    // too far right, so the window goes to 900 - 8 - 500 = 392. If that were negative it would
    // stand at the right screen edge instead.
    if (at.x + size.cx > screenW)
        at.x = box.left - kGap - size.cx >= 0 ? box.left - kGap - size.cx : std::max(0, screenW - size.cx);
    // The inner max keeps the upper bound from falling below 0 when the window is taller than the
    // screen; std::clamp needs ordered bounds.
    at.y = std::clamp<int>(at.y, 0, std::max(0, screenH - size.cy));
    return at;
}

void ApplyEffect(const CTextureEffectRef& effect, CArgbImage& image)
{
    if (CTextureEffect* e = effect.GetEffect()) e->Apply(image);
}

bool IsFile(const std::string& path)
{
    // The error_code overload reports a bad path as false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void MakeFillCheckerboard(int w, int h, CArgbImage& out)
{
    constexpr DWORD light = 0xFFFAFAFA, dark = 0xFF040404;
    out.Create(RECT{0, 0, w, h});
    // 8 x 8 cells; a picture narrower than 8 pixels gets cells of one pixel.
    const int cw = std::max(1, w / 8), ch = std::max(1, h / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.pixels[y * w + x] = ((x / cw + y / ch) % 2 == 0) ? light : dark;
}

// Blends the layer into the board pixel by pixel and leaves the result opaque. Both pictures are
// walked by plain index, so they must have the same width; the shorter one ends the loop.
void LayOverCheckerboard(CArgbImage& board, const CArgbImage& layer)
{
    for (std::size_t i = 0; i < board.PixelCount() && i < layer.PixelCount(); ++i) {
        const DWORD f = layer.pixels[i], b = board.pixels[i];
        const int a = static_cast<int>(f >> 24);
        if (a == 0) continue;
        // Full alpha is copied rather than blended, because the shift by 8 divides by 256: a step
        // from 0 to 255 would end at 254.
        if (a == 255) {
            board.pixels[i] = f | 0xFF000000u;
            continue;
        }
        DWORD out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int fc = static_cast<int>((f >> shift) & 0xFF), bc = static_cast<int>((b >> shift) & 0xFF);
            // With alpha 128, layer 200 and board 100 this gives 100 + (128 * 100 >> 8) = 150.
            out |= static_cast<DWORD>((bc + ((a * (fc - bc)) >> 8)) & 0xFF) << shift;
        }
        board.pixels[i] = out;
    }
}

BOOL RegisterColorIconCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "ColorIconCtrl";
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // The class makes its own C++ object, so a dialog template can name "ColorIconCtrl" and get a
    // working swatch.
    wc.pfnCreateObject = []() -> CWnd* { return new CColorIconCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CColorIconCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(CIM_FILL, OnFillMessage)
    ON_MESSAGE(CIM_DROPFILL, OnDropFill)
END_MESSAGE_MAP()

CColorIconCtrl::~CColorIconCtrl()
{
    // The shared window keeps a pointer to the swatch it edits, so it must be unbound before the
    // object goes. OnDestroy does the same when only the window is destroyed.
    if (GetColorTextureDlg().GetBoundSwatch() == this) GetColorTextureDlg().Bind(nullptr);
}

BOOL CColorIconCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    // Registers the class on first use, so a swatch can be created in code without prior
    // registration.
    if (!GetClassInfo(nullptr, "ColorIconCtrl", &wc)) RegisterColorIconCtrl(nullptr);
    return CWnd::CreateEx(0, "ColorIconCtrl", "", style | WS_CHILD, rect, parent, id);
}

// Gives the one fill type a restricted swatch accepts in a drop, or -1 when it accepts all of
// them. Gradient is tested before image, and a restricted swatch with neither bit takes plain
// colours.
int CColorIconCtrl::AllowedType() const
{
    const DWORD style = GetStyle();
    if (!(style & CIS_RESTRICT)) return -1;
    if (style & CIS_GRADIENTONLY) return CFillStyle::kGradient;
    if (style & CIS_IMAGE) return CFillStyle::kImage;
    return CFillStyle::kColor;
}

int CColorIconCtrl::OnCreate(LPCREATESTRUCT)
{
    const DWORD style = GetStyle();
    // The first matching bit decides the starting type: a swatch with both the image and the
    // display-only bit starts as a picture.
    if (style & CIS_IMAGE) m_fill.type = CFillStyle::kImage;
    else if (style & CIS_DISPLAYONLY) m_fill.type = CFillStyle::kColor;
    else if (style & CIS_COLORPOPUP) m_fill.type = CFillStyle::kGradient;
    if (style & CIS_EFFECTBUTTON) {
        CRect rc;
        GetClientRect(&rc);
        // The effect button always has the classic look.
        m_effectButton.m_themed = 0;
        // The button takes a 12 x 12 square in the lower right corner, one pixel off the edges;
        // the corner box has the same size in the upper right.
        m_effectButton.Create("", WS_CHILD | WS_VISIBLE, CRect(rc.right - 13, rc.bottom - 13, rc.right - 1, rc.bottom - 1), this,
                              kTextureEffectButtonId);
        m_effectButton.SetButtonInfo({GetDataImagePath("Texture_Edit"), 0, "Edit Texture Effect"});
        m_effectButton.SetCheck(0);
        m_effectButton.SetButtonStyle(0x100B, TRUE);
        m_effectButton.SetCheckStyle(0);
    }
    AfxSetWindowToolTip(this, TooltipText());
    return 0;
}

void CColorIconCtrl::OnDestroy()
{
    if (GetColorTextureDlg().GetBoundSwatch() == this) GetColorTextureDlg().Bind(nullptr);
    Default();
}

bool CColorIconCtrl::HasCornerBox() const
{
    const DWORD style = GetStyle();
    return (style & CIS_CLEARABLE) || (style & CIS_FILEMODE);
}

RECT CColorIconCtrl::CornerBox() const
{
    CRect rc;
    GetClientRect(&rc);
    // For a client area 100 pixels wide this is x from 87 to 99 and y from 1 to 13. Painting,
    // tooltips and clicks all use this rectangle, so they agree on where the box is.
    return RECT{rc.right - 13, rc.top + 1, rc.right - 1, rc.top + 13};
}

// Finds the full path of a picture by the folder its style bits point to; an empty result means
// not found. The first matching bit wins, and swatches with none of these bits use the general
// image lookup.
std::string CColorIconCtrl::LocateFile(const std::string& name) const
{
    if (name.empty()) return {};
    const DWORD style = GetStyle();
    if (style & CIS_BRUSHTEXTURE) {
        // Brush textures may also come from the material folder, which is tried second.
        std::string found = ResolveDataPath(name, "\\BrushTexture\\");
        return found.empty() ? ResolveDataPath(name, "\\Material\\") : found;
    }
    if (style & CIS_MASK) return ResolveDataPath(name, "\\Mask\\");
    if (style & CIS_PATTERN) return ResolveDataPath(name, "\\Pattern\\");
    if (style & (CIS_MATERIAL | CIS_MATERIALPATTERN)) return ResolveDataPath(name, "\\Material\\");
    if (style & CIS_WIPE) return ResolveDataPath(name, "\\Wipe\\");
    return ResolveImagePath(name);
}

bool CColorIconCtrl::FileExists() const
{
    std::string file;
    // Ignores m_fileRemoved on purpose of the toggle: a removed file still counts as existing,
    // which lets the corner box offer to restore it.
    return m_fill.GetImageFile(file) && !LocateFile(file).empty();
}

std::string CColorIconCtrl::GetTextureFile() const
{
    std::string file;
    // A removed file reads as no file, although m_fill still holds its name for a later restore.
    if (m_fileRemoved || !m_fill.GetImageFile(file)) return {};
    return file;
}

std::string CColorIconCtrl::TooltipText() const
{
    // The style can be asked for only while there is a window; without one, no style bit counts as
    // set.
    const DWORD style = m_hWnd ? GetStyle() : 0;
    if (m_fill.type == CFillStyle::kColor) {
        char text[96];
        const DWORD c = m_fill.color;
        std::snprintf(text, sizeof text, "Alpha = %d,R = %d,G = %d,B = %d   ", static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xFF),
                      static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
        return std::string(text) +
               "Edit: first click to set it as the current color of the color and texture picker, Second use the color and texture "
               "picker to edit it.";
    }
    if (m_fill.type == CFillStyle::kImage) {
        const std::string name = GetTextureFile();
        std::string hint;
        if (style & CIS_FILEMODE) hint = "Click left Mouse button to set the file,click right Mouse button to remove the file ";
        else if (!(style & CIS_DISPLAYONLY)) hint = "Click right Mouse button to set the texture attributes";
        return name.empty() ? hint : name + "\r\n" + hint;
    }
    return {};
}

// Stores a fill and refreshes what the user sees. It sends no notification, so a caller acting for
// the user has to follow it with SendFillChange. Before the window exists the fill is only stored,
// and the first paint builds the preview.
void CColorIconCtrl::SetFill(const CFillStyle& fill)
{
    if (&fill != &m_fill) m_fill = fill;
    if (m_hWnd) {
        RebuildPreview();
        Invalidate(FALSE);
        AfxSetWindowToolTip(this, TooltipText());
    }
}

void CColorIconCtrl::SetTextureFile(const std::string& path)
{
    // A newly chosen file cancels an earlier removal, otherwise the new picture would stay hidden.
    m_fileRemoved = 0;
    // Works on a copy, so that SetFill receives the finished fill and refreshes once.
    CFillStyle fill = m_fill;
    fill.type = CFillStyle::kImage;
    fill.SetImageFile(path);
    if (!IsFile(path)) fill.color = 0;
    SetFill(fill);
}

void CColorIconCtrl::SetPreviewParams(float param1, float param2, int flag)
{
    m_previewParam1 = param1;
    m_previewParam2 = param2;
    m_previewFlag = flag;
    if (m_hWnd) {
        RebuildPreview();
        Invalidate(FALSE);
    }
}

// Builds the cached picture in three steps: a checkerboard, a transparent layer with the fill on
// it, and the blend of both. A fill whose type the style does not permit leaves the layer
// transparent, so the bare checkerboard shows. A removed file ends the same way, through the
// colour branch with colour 0.
void CColorIconCtrl::RebuildPreview()
{
    CRect rc;
    GetClientRect(&rc);
    // An empty client area still gives a picture of one pixel, so the buffers are never empty.
    const int w = std::max<LONG>(1, rc.Width()), h = std::max<LONG>(1, rc.Height());
    auto preview = std::make_unique<CArgbImage>();
    MakeFillCheckerboard(w, h, *preview);

    CArgbImage layer;
    layer.Create(RECT{0, 0, w, h});
    std::fill(layer.pixels, layer.pixels + layer.PixelCount(), 0u);
    const DWORD style = GetStyle();
    const bool restricted = (style & CIS_RESTRICT) != 0;
    CFillObject* content = m_fill.GetContent();
    auto* image = dynamic_cast<CImageFill*>(content);
    auto* gradient = dynamic_cast<CGradientFill*>(content);
    if (m_fill.type != CFillStyle::kColor && content && !m_fileRemoved) {
        if (image && m_fill.type == CFillStyle::kImage && (!restricted || (style & CIS_IMAGE))) {
            const std::string file = LocateFile(image->file);
            if (!file.empty()) {
                // Patterns and materials are loaded as one grey byte per pixel, with the preview
                // parameters applied, then widened to opaque grey and tiled across the swatch.
                // Grey 0x80, for example, becomes 0xFF808080.
                if (style & (CIS_PATTERN | CIS_MATERIALPATTERN)) {
                    const bool pattern = (style & CIS_PATTERN) != 0;
                    auto grey = LoadTextureFromFolders(file, m_previewParam2, pattern ? 11 : 0, m_previewParam1,
                                                       pattern ? !m_previewFlag : false);
                    if (grey && grey->bits && grey->width > 0 && grey->height > 0) {
                        std::vector<DWORD> picture(static_cast<std::size_t>(grey->width) * static_cast<std::size_t>(grey->height));
                        for (std::size_t i = 0; i < picture.size(); ++i) {
                            const DWORD g = grey->bits[i];
                            picture[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
                        }
                        TileTexture(1, picture.data(), grey->width, grey->height, layer);
                    }
                } else {
                    // The located path goes into a copy, so m_fill keeps the name as it was given.
                    CFillStyle copy = m_fill;
                    copy.SetImageFile(file);
                    if (auto* copied = dynamic_cast<CImageFill*>(copy.GetContent())) copied->adjust.fillStyle = 0;
                    RenderFillSimple(copy, layer);
                }
            }
        } else if (gradient && m_fill.type == CFillStyle::kGradient && (!restricted || (style & CIS_GRADIENTONLY))) {
            if (style & CIS_GRADIENTONLY) {
                // A plain left-to-right ramp; the swatch's fill keeps it so.
                gradient->gradient.kind = 0;
                gradient->gradient.direction = 0;
            }
            // If no gradient could be rendered, the layer stays transparent.
            if (auto pixels = RenderGradient(w, h, gradient->gradient))
                std::copy(pixels.get(), pixels.get() + layer.PixelCount(), layer.pixels);
            ApplyEffect(m_fill.textureEffect, layer);
        }
    } else {
        // Anything but a present plain colour counts as 0 here: a picture or gradient without
        // content, or a removed file. The texture effect is skipped for 0, so that it cannot draw
        // on an empty swatch.
        const DWORD colour = (m_fill.type == CFillStyle::kColor && !m_fileRemoved) ? m_fill.color : 0;
        std::fill(layer.pixels, layer.pixels + layer.PixelCount(), colour);
        if (colour != 0) ApplyEffect(m_fill.textureEffect, layer);
    }
    LayOverCheckerboard(*preview, layer);
    m_preview = std::move(preview);
}

// The cached picture has the old size; dropping it makes the next paint build one that fits.
void CColorIconCtrl::OnSize(UINT, int, int) { m_preview.reset(); }

void CColorIconCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (!m_preview) RebuildPreview();
    CRect rc;
    GetClientRect(&rc);
    // Everything is drawn into a memory bitmap and copied over in one step, so the checkerboard,
    // frame and corner box do not flicker.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmapFromPixels(*m_preview, dc.m_hDC, 1, 0));
    CBitmap* old = mem.SelectObject(&bitmap);
    CRect frame(rc);
    mem.Draw3dRect(&frame, RGB(0x98, 0x98, 0x98), RGB(0xFF, 0xFF, 0xFF));
    frame.DeflateRect(1, 1);
    mem.Draw3dRect(&frame, RGB(0, 0, 0), RGB(0, 0, 0));
    const DWORD style = GetStyle();
    const bool fileBox = (style & CIS_FILEMODE) && FileExists();
    // A clearable swatch shows its box at all times, a file swatch only while its file can be
    // found.
    if ((style & CIS_CLEARABLE) || fileBox) {
        const CRect box(CornerBox());
        mem.FillSolidRect(&box, RGB(255, 255, 255));
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = mem.SelectObject(&black);
        if (style & CIS_CLEARABLE) {
            mem.MoveTo(box.left, box.top);
            mem.LineTo(box.right, box.bottom);
            // LineTo leaves out its end point, so this diagonal ends one pixel beyond the box to
            // reach its last pixel.
            mem.MoveTo(box.right - 1, box.top);
            mem.LineTo(box.left - 1, box.bottom);
        } else {
            const int midY = (box.top + box.bottom) / 2 - 1, midX = (box.left + box.right) / 2 - 1;
            mem.MoveTo(box.left, midY);
            mem.LineTo(box.right - 3, midY);
            // The horizontal line alone is a minus, for removing the file; the vertical one makes
            // it a plus, for restoring it.
            if (m_fileRemoved) {
                mem.MoveTo(midX, box.top);
                mem.LineTo(midX, box.bottom - 3);
            }
        }
        // The pen must leave the device context before it is destroyed at the end of this block;
        // the bitmap is taken out below for the same reason.
        mem.SelectObject(oldPen);
        DrawControlEdge(&mem, box, m_cornerPressed ? kEdgeSunken : kEdgeRaised);
    }
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// Tells the owner that the fill has changed. With a null type the record keeps its default type;
// it carries no fill data, so the owner reads the fill itself, for instance with CIM_FILL.
void CColorIconCtrl::SendFillChange(const int* type)
{
    FillNotify record;
    if (type) record.type = *type;
    SendControlNotify(this, &record.hdr, NM_FILLCHANGE);
}

// Refreshes preview, window and tooltip after m_fill or m_fileRemoved was changed directly.
// Callers run it before they notify, so the swatch is up to date when the owner reacts.
void CColorIconCtrl::Changed()
{
    RebuildPreview();
    Invalidate(FALSE);
    AfxSetWindowToolTip(this, TooltipText());
}

void CColorIconCtrl::OnMouseMove(UINT, CPoint point)
{
    // Without a corner box the tooltip does not depend on the mouse position.
    if (!HasCornerBox()) return;
    const DWORD style = GetStyle();
    std::string tip = TooltipText();
    if (CRect(CornerBox()).PtInRect(point)) {
        if (style & CIS_CLEARABLE) tip = "Set Transparent Color";
        else if (FileExists()) tip = m_fileRemoved ? "Restore the Orignal File" : "Remove the Current File";
    }
    AfxSetWindowToolTip(this, tip);
}

void CColorIconCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (HasCornerBox() && CRect(CornerBox()).PtInRect(point)) {
        // Pressing only sinks the box; the action waits for the release in OnLButtonUp.
        m_cornerPressed = 1;
        Invalidate(FALSE);
        return;
    }
    OpenEditor(0);
}

void CColorIconCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (!m_cornerPressed) return;
    m_cornerPressed = 0;
    Invalidate(FALSE);
    // Letting go outside the box cancels the press, as with an ordinary button.
    if (!CRect(CornerBox()).PtInRect(point)) return;
    const DWORD style = GetStyle();
    if (style & CIS_CLEARABLE) {
        // The whole fill is replaced, so a gradient or picture goes too and not only its colour.
        CFillStyle clear;
        clear.type = CFillStyle::kColor;
        clear.color = 0;
        m_fill = clear;
        const int type = 0;
        Changed();
        SendFillChange(&type);
    } else if ((style & CIS_FILEMODE) && FileExists()) {
        // The file name stays in m_fill, so a second click brings the picture back.
        m_fileRemoved = !m_fileRemoved;
        Changed();
        SendFillChange(nullptr);
    }
}

void CColorIconCtrl::OnRButtonDown(UINT, CPoint)
{
    const DWORD style = GetStyle();
    if (style & CIS_DISPLAYONLY) return;
    if (m_fill.type == CFillStyle::kImage && dynamic_cast<CImageFill*>(m_fill.GetContent()) && (style & CIS_FILEMODE)) {
        m_fileRemoved = !m_fileRemoved;
        if (FileExists() || (style & (CIS_PATTERN | CIS_BRUSHTEXTURE | CIS_MATERIALPATTERN))) {
            Changed();
            SendFillChange(nullptr);
        }
    } else if (m_fill.type == CFillStyle::kImage && dynamic_cast<CImageFill*>(m_fill.GetContent())) {
        // Outside file mode a picture's attributes are adjusted in place.
        CImageAttribDlg dialog(this, this);
        dialog.DoModal();
    }
}

void CColorIconCtrl::OpenColorPopup()
{
    CColorDlg& popup = GetColorPickPopup();
    popup.SetColor(m_fill.color);
    // The popup is one window shared by the swatches and is created at the first need; if that
    // fails, nothing is shown.
    if (!popup.GetSafeHwnd() && !popup.CreatePopup(this)) return;
    if (popup.IsWindowVisible()) return;
    // The popup and the window's colour page show the same favourites.
    if (CColorDlg* page = GetColorTextureDlg().ColorPage()) page->SaveFavorites();
    popup.LoadFavorites(6);
    CRect own, window;
    GetWindowRect(&own);
    popup.GetWindowRect(&window);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    POINT at{own.left, own.bottom};
    // On a screen 1080 high, with a swatch of 20 and a popup of 300, a popup that would run off
    // the bottom goes to 1080 - 10 - 300 = 770.
    if (at.y + window.Height() > screenH) at.y = screenH - own.Height() / 2 - window.Height();
    else if (at.x + window.Width() > screenW) at.x = screenW - window.Width();
    popup.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    popup.ShowWindow(SW_SHOW);
    popup.SetTarget(this);
}

// Picks the editor by style. The popup bit is tested before the display-only bit, so a swatch with
// both still opens the popup. With atCursor set, the shared window is centred on the mouse
// pointer; otherwise it stands at the swatch's right edge, or beside a modal dialog.
void CColorIconCtrl::OpenEditor(int atCursor)
{
    const DWORD style = GetStyle();
    if (style & CIS_COLORPOPUP) {
        OpenColorPopup();
        return;
    }
    if (style & CIS_DISPLAYONLY) return;
    if (style & CIS_IMAGE) {
        // An empty path means the user cancelled or the picture could not be read, and then the
        // owner hears nothing.
        if (!ChooseImageForSwatch(this, (style & CIS_FILEMODE) ? 1 : 0).empty()) SendFillChange(nullptr);
        return;
    }
    CColorTextureDlg& picker = GetColorTextureDlg();
    picker.Bind(this);
    if (!picker.GetSafeHwnd()) return;
    // A swatch on a modal dialog (Project Setup, Color Fill) lends the window to that dialog, so
    // that the user can pick with it while the dialog runs.
    auto* modal = dynamic_cast<CDialog*>(GetTopLevelParent());
    // Only a dialog that is running modally needs the loan, and the picker is never lent to itself
    // when the swatch sits on it.
    if (modal && (!modal->IsModal() || modal == &picker)) modal = nullptr;
    if (modal) AfxLendToDialog(&picker, modal);
    CRect own, window;
    GetWindowRect(&own);
    picker.GetWindowRect(&window);
    POINT at{own.right, own.top};
    if (atCursor) {
        ::GetCursorPos(&at);
        // A pointer at (800, 600) and a window of 400 x 300 give a corner at (600, 450).
        at.x -= window.Width() / 2;
        at.y -= window.Height() / 2;
    } else if (modal) {
        at = BesideWindow(*modal, window.Size());
    }
    picker.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    picker.ShowWindow(SW_SHOW);
    // SetWindowPos was told to leave the stacking order alone, so the window is raised separately
    // to stand above the dialog.
    if (modal) picker.BringWindowToTop();
}

// CIM_FILL: wParam 1 stores the fill at lParam in the swatch, any other value copies the swatch's
// fill out to it. Storing also refreshes the shared window, but sends no NM_FILLCHANGE, so a
// dialog loading its controls does not report a change to itself.
LRESULT CColorIconCtrl::OnFillMessage(WPARAM wParam, LPARAM lParam)
{
    auto* fill = reinterpret_cast<CFillStyle*>(lParam);
    if (!fill) return 1;
    if (wParam == 1) {
        SetFill(*fill);
        GetColorTextureDlg().RefreshFromSwatch();
    } else if (m_fileRemoved) {
        // To its owner a removed file is a fully transparent colour, not a picture.
        CFillStyle empty;
        empty.type = CFillStyle::kColor;
        empty.color = 0;
        *fill = empty;
    } else {
        *fill = m_fill;
    }
    return 1;
}

// CIM_DROPFILL has two phases. With wParam 1 it only asks during a drag: the answer is 1 for a
// welcome fill and 2 for a refused one. With wParam 0 the fill is dropped: the result is 1 when it
// was taken and 0 when its type is not allowed.
LRESULT CColorIconCtrl::OnDropFill(WPARAM wParam, LPARAM lParam)
{
    auto* fill = reinterpret_cast<CFillStyle*>(lParam);
    if (!fill) return 0;
    const int allowed = AllowedType();
    const bool typeOk = allowed < 0 || fill->type == allowed;
    if (wParam == 1) {
        CWnd* capture = GetCapture();
        // A drag is under way only while another window holds the mouse capture; a swatch does not
        // accept a drag of its own.
        if (!capture || capture == this || !typeOk) return 2;
        return 1;
    }
    if (wParam != 0) return 0;
    if (!typeOk) return 0;
    auto* oldImage = dynamic_cast<CImageFill*>(m_fill.GetContent());
    auto* newImage = dynamic_cast<CImageFill*>(fill->GetContent());
    // A new picture keeps the old picture's adjustments.
    if (m_fill.type == CFillStyle::kImage && oldImage && newImage) newImage->adjust = oldImage->adjust;
    SetFill(*fill);
    SendFillChange(nullptr);
    OpenEditor(0);
    return 1;
}

BOOL CColorIconCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return CWnd::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case NM_SETCOLOR:
    case NM_COLORTRACK: {
        const auto* record = reinterpret_cast<const NMCOLORVALUE*>(lParam);
        // Only the colour changes here, not the fill type. A tracked colour goes on to the owner
        // for a live preview; NM_SETCOLOR stops at the swatch.
        m_fill.color = record->colour;
        Changed();
        if (header->code == NM_COLORTRACK)
            if (CWnd* target = GetNotifyTarget(this))
                target->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    case NM_FILLCHANGE: {
        const auto* record = reinterpret_cast<const FillNotify*>(lParam);
        // A restricted swatch swallows a change to another type, measured against the type it
        // holds now.
        if ((GetStyle() & CIS_RESTRICT) && record->type != m_fill.type) return TRUE;
        m_fill.type = record->type;
        // The record carries data for several types; only the part that belongs to its type is
        // taken over.
        if (record->type == CFillStyle::kColor) m_fill.color = record->colour;
        else if (record->type == CFillStyle::kGradient) m_fill.SetGradient(record->gradient);
        else if (record->type == CFillStyle::kImage) m_fill.SetImageFile(record->imageFile);
        RebuildPreview();
        if (CWnd* parent = GetParent()) {
            // The record goes on as the picker made it but names this swatch as its sender: a
            // page with several swatches tells them apart by the sender, as it does for the
            // swatch's own notifications.
            FillNotify passed = *record;
            SendControlNotify(this, &passed.hdr, NM_FILLCHANGE, parent);
        }
        Invalidate(FALSE);
        AfxSetWindowToolTip(this, TooltipText());
        return TRUE;
    }
    case NM_EFFECTCHANGE: {
        const auto* record = reinterpret_cast<const NMEFFECTCHANGE*>(lParam);
        // A null effect leaves the present one in place, but the swatch is still redrawn.
        if (record->effect) m_fill.textureEffect = *record->effect;
        RebuildPreview();
        Invalidate(FALSE);
        if (m_effectDialogOpen) return TRUE;
        FillNotify out;
        out.type = m_fill.type;
        SendControlNotify(this, &out.hdr, NM_FILLCHANGE, GetParent());
        return TRUE;
    }
    default:
        return CWnd::OnNotify(wParam, lParam, result);
    }
}

BOOL CColorIconCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kTextureEffectButtonId) {
        // Kept for two uses: restoring the effect after a cancel, and finding out at the end
        // whether anything changed.
        const CTextureEffectRef before = m_fill.textureEffect;
        CTextureEffectDlg dialog(this);
        dialog.SetEffect(before);
        // The effects tried while the dialog is open show in the swatch only: the owner hears of
        // the dialog's outcome once, so that choosing a texture is one change (one undo step)
        // and a cancelled dialog none.
        m_effectDialogOpen = true;
        const bool ok = dialog.DoModal() == IDOK;
        m_effectDialogOpen = false;
        m_fill.textureEffect = ok ? dialog.GetEffect() : before;
        Changed();
        // Pressing OK with the same effect, or cancelling, leaves no difference and so sends no
        // notification.
        if (!(m_fill.textureEffect == before)) {
            const int type = m_fill.type;
            SendFillChange(&type);
        }
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void DDX_ColorIconFill(CDataExchange* dx, int id, CFillStyle& fill)
{
    CWnd* item = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!item) return;
    // Saving asks with 2, loading sets with 1. A control that is not on the dialog was skipped
    // above, leaving the variable untouched.
    item->SendMessage(CIM_FILL, dx->m_bSaveAndValidate ? 2 : 1, reinterpret_cast<LPARAM>(&fill));
}

void DDX_ColorIconColor(CDataExchange* dx, int id, DWORD& colour)
{
    CFillStyle fill;
    if (dx && dx->m_bSaveAndValidate) {
        DDX_ColorIconFill(dx, id, fill);
        colour = fill.color;
        return;
    }
    // Loading makes the swatch a plain colour, whatever fill it held before.
    fill.type = CFillStyle::kColor;
    fill.color = colour;
    DDX_ColorIconFill(dx, id, fill);
}

void DDX_ColorIconGradient(CDataExchange* dx, int id, CGradient& gradient)
{
    CFillStyle fill;
    // A null dx falls through to the loading path, where DDX_ColorIconFill returns without doing
    // anything.
    if (dx && dx->m_bSaveAndValidate) {
        DDX_ColorIconFill(dx, id, fill);
        fill.GetGradient(gradient);
        return;
    }
    fill.type = CFillStyle::kGradient;
    fill.SetGradient(gradient);
    DDX_ColorIconFill(dx, id, fill);
}

namespace {

// The folder a swatch of this style opens its pictures in, or "" when the style names none:
// 0x0200 wins over the others, then 0x0400, 0x0080, 0x0800, 0x0100 and 0x0040.
const char* SwatchPictureFolder(DWORD style)
{
    if (style & CIS_WIPE) return "Wipe";
    if (style & CIS_BRUSHTEXTURE) return "BrushTexture";
    if (style & CIS_MASK) return "Mask";
    if (style & CIS_PATTERN) return "Pattern";
    if (style & (CIS_MATERIAL | CIS_MATERIALPATTERN)) return "Material";
    return "";
}

// A picture folder: the user's own copy first, then the shipped one.
std::string PictureFolder(const std::string& name)
{
    std::error_code ec;
    const std::string own = GetDataFolder() + name;
    if (std::filesystem::is_directory(own, ec)) return own + "/";
    return GetModuleFolder() + "/" + name + "/";
}

}  // namespace

// Pairs of a description and its patterns, divided by bars and closed by two. The file dialog
// counts the pairs from 1, so the filter index set below depends on this order: PNG is the
// seventh.
static const char* const kSwatchImageFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.TIF;*.EMF;*.PSD;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|"
    "GIF(*.GIF)|*.gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|"
    "WMF(*.WMF)|*.wmf|EMF(*.EMF)|*.emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";

// Lets the user choose a picture, puts it into the swatch and returns its path; the result is
// empty if the swatch has no window, the dialog was cancelled or the picture cannot be read. It
// does not notify the owner: OpenEditor does that when the path is not empty.
std::string ChooseImageForSwatch(CColorIconCtrl* swatch, int fileMode)
{
    if (!swatch || !swatch->GetSafeHwnd()) return {};
    // File swatches and ordinary picture swatches remember their last folders separately.
    const char* record = fileMode ? "MaskFilePath" : "ImageFilePath";
    const DWORD style = swatch->GetStyle();
    std::string folder;
    std::error_code ec;
    // A folder that was never recorded, or has been deleted since, gives way to the general
    // picture folder.
    if (!LoadStringRecord(record, folder) || !std::filesystem::is_directory(folder, ec)) folder = PictureFolder("Image");
    // A swatch for masks, patterns, materials, wipes or brush textures opens its own folder.
    if (const std::string own = SwatchPictureFolder(style); !own.empty()) folder = PictureFolder(own);
    CImageFileDlg dialog(TRUE, "*.jpg", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kSwatchImageFilter, swatch,
                         (style & CIS_PATTERN) != 0);
    dialog.m_ofn.lpstrTitle = "Image File";
    dialog.m_ofn.lpstrInitialDir = folder;
    // Masks start on PNG; brush textures on every format.
    dialog.m_ofn.nFilterIndex = (style & CIS_BRUSHTEXTURE) ? 1 : fileMode ? 7 : 1;
    if (dialog.DoModal() != IDOK) return {};
    const std::string path = dialog.GetPathName();
    // A picture that cannot be shown leaves the swatch (a mask, a texture, a fill) as it was.
    if (const std::string unreadable = UnreadablePictureText(path); !unreadable.empty()) {
        AfxMessageBox(unreadable);
        return {};
    }
    swatch->SetTextureFile(path);
    swatch->RedrawWindow();
    // Folder records end in a slash.
    SaveStringRecord(record, std::filesystem::path(path).parent_path().string() + "/");
    return path;
}

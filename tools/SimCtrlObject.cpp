/*
 * Gives a simulated control its picture in the scene: a real window is made for a moment, its
 * pixels are copied, and the object draws and stores that copy. CaptureSimCtrl makes the window,
 * passes it to Capture or CaptureFromWindow and destroys it. Capture fills m_image, Render turns
 * that into m_renderImage and the texture, and ApplyFormEffect draws the texture. Resizing and
 * moving change the control's rectangle alone; the picture follows at the next capture. Serialize
 * stores the picture beside the control, so loading needs no window.
 */
#include "tools/SimCtrlObject.h"

#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "geometry/BezierPath.h"
#include "geometry/FileVersion.h"
#include "geometry/Fingerprint.h"
#include "geometry/GLRenderer.h"
#include "geometry/MaskImage.h"
#include "geometry/OverlayDraw.h"
#include "geometry/ShapeSet.h"
#include "geometry/ViewTransform.h"
#include "imagefx/ImageEffect.h"
#include "media/ImageCodecs.h"
#include "model/DecorationSet.h"
#include "model/ObjectFactory.h"
#include "model/Scene.h"
#include "paint/FillRender.h"
#include "platform/Archive.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Rgn.h"
#include "platform/WindowCapture.h"
#include "platform/Wnd.h"
#include "tools/RectHandles.h"
#include "tools/SimCtrlRegistry.h"

#include <GL/gl.h>
#include <zlib.h>

#include <cmath>
#include <vector>

namespace {

const std::string kTypeName = "Simulate Control";

// Files, the clipboard and undo records make the object by its type name.
const bool g_registered = [] {
    // Runs during static initialisation. kTypeName must stay defined above it, because objects of
    // one source file are initialised in order of definition.
    RegisterObjectTypeName(kTypeName, [] () -> std::unique_ptr<CGraphObj> { return std::make_unique<CSimCtrlObject>(); });
    return true;
}();

void WriteRect(CArchive& ar, const RECT& r)
{
    ar << static_cast<std::int32_t>(r.left) << static_cast<std::int32_t>(r.top) << static_cast<std::int32_t>(r.right)
       << static_cast<std::int32_t>(r.bottom);
}

RECT ReadRect(CArchive& ar)
{
    std::int32_t l, t, r, b;
    ar >> l >> t >> r >> b;
    return RECT{l, t, r, b};
}

bool IsPictureSide(std::int64_t side)
{
    // A side of 0 is accepted: an object without a picture is stored with an empty rectangle.
    return side >= 0 && side <= kMaxImageSide;
}

} // namespace

CSimCtrlObject::CSimCtrlObject()
{
    SetTypeName(kTypeName);
    m_decorations->DeleteAll();
    m_decorations->mode = 0;
    (void)g_registered;
}

CSimCtrlObject::~CSimCtrlObject() = default;

void CSimCtrlObject::SetControl(std::unique_ptr<CSimCtrl> control)
{
    m_control = std::move(control);
}

namespace {
SimCtrlCaptureHook g_captureHook = nullptr;
}  // namespace

void SetSimCtrlCaptureHook(SimCtrlCaptureHook hook)
{
    g_captureHook = hook;
}

RECT CSimCtrlObject::Capture(CWnd* window)
{
    if (!m_control || !window) return RECT{};
    if (g_captureHook) g_captureHook(*this);
    // A reference, so the control's own rectangle changes. Its top left corner stays, and its size
    // becomes that of the real window, which may differ from the size asked for.
    RECT& r = m_control->rect;
    CRect windowRect;
    window->GetWindowRect(&windowRect);
    r.right = r.left + windowRect.Width();
    r.bottom = r.top + windowRect.Height();
    m_image.reset();
    auto picture = std::make_unique<CArgbImage>();
    picture->Create(r);
    const std::size_t count = picture->PixelCount();
    if (count > 0) {
        HBITMAP bitmap = CaptureWindowBitmap(window);
        CBitmap* wrapper = bitmap ? CBitmap::FromHandle(bitmap) : nullptr;
        // Four bytes a pixel must arrive in full; a missing bitmap or a short read gives an opaque
        // black picture instead.
        if (!wrapper || wrapper->GetBitmapBits(static_cast<DWORD>(count * 4), picture->pixels) != count * 4)
            picture->Fill(0xFF000000u);
        // FromHandle does not take ownership, so the handle is freed here, after the last use of
        // the wrapper.
        if (bitmap) DeleteObject(bitmap);
        // Window pixels are opaque.
        for (std::size_t i = 0; i < count; ++i) picture->pixels[i] |= 0xFF000000u;
        // Must follow the loop above, which would otherwise make the pixels outside the window's
        // region opaque again.
        ApplyWindowRegion(window, picture.get());
    }
    m_image = std::move(picture);
    CRect inset(r);
    // The outline lies 2 units inside the picture: a 100 by 30 control gets one of 96 by 26.
    inset.DeflateRect(2, 2);
    CBezierPath path;
    path.CreateShape(0, &inset, 0.0f);
    m_outline = std::make_unique<CShapeSet>();
    m_outline->AddPath(path, 1);
    Invalidate(1);
    return inset;
}

int CSimCtrlObject::CaptureFromWindow(CWnd* window)
{
    Capture(window);
    const RECT r = m_image ? m_image->rect : RECT{};
    // The anchor is the picture's centre, halved in whole numbers: sides 10 and 91 give 50.
    // Without a picture it is the origin.
    m_transform.anchor = CFPoint(static_cast<float>((r.left + r.right) / 2), static_cast<float>((r.top + r.bottom) / 2));
    GetTimeLineItem();
    return 1;
}

void ApplyWindowRegion(CWnd* window, CArgbImage* image)
{
    if (!window || !image || !image->pixels) return;
    CRgn region;
    // GetWindowRgn copies into a region that already exists, so an empty one is made first.
    region.CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(window->m_hWnd, region);
    // A window without a region is a full rectangle, and the picture stays as captured.
    if (kind == ERROR || kind == NULLREGION) return;
    const int w = image->Width(), h = image->Height();
    // One byte a pixel marks what the region covers. The region counts from the window's top left
    // corner, as the picture does, and its rectangles are clamped to the picture so that the index
    // stays in range. Pixels left unmarked become fully transparent.
    std::vector<unsigned char> inside(static_cast<std::size_t>(w) * h, 0);
    for (const RECT& r : region.GetRects())
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h); ++y)
            for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w); ++x)
                inside[static_cast<std::size_t>(y) * w + x] = 1;
    for (std::size_t i = 0; i < inside.size(); ++i)
        if (!inside[i]) image->pixels[i] = 0;
}

RECT CSimCtrlObject::GetControlRect()
{
    if (!m_control) return RECT{};
    CRect r(GetViewTransform().SceneToViewRect(m_control->rect));
    // The position is added after the conversion to the view, and the cast drops its fraction: 3.7
    // moves the rectangle by 3.
    r.OffsetRect(static_cast<LONG>(m_transform.position.x), static_cast<LONG>(m_transform.position.y));
    r.NormalizeRect();
    return r;
}

RECT CSimCtrlObject::GetHandleRect()
{
    if (!m_control) return RECT{};
    CRect inflated(m_control->rect);
    // The margin of 4 is added in scene units, so it passes through the view conversion together
    // with the control.
    inflated.InflateRect(4, 4);
    CRect r(GetViewTransform().SceneToViewRect(inflated));
    r.OffsetRect(static_cast<LONG>(m_transform.position.x), static_cast<LONG>(m_transform.position.y));
    return r;
}

void CSimCtrlObject::ResizeByHandle(int handle, CPoint from, CPoint to)
{
    if (!m_control) return;
    const LONG dx = to.x - from.x, dy = to.y - from.y;
    CRect r(m_control->rect);
    // Handles 1 to 3 are the top right, bottom right and bottom left corners, and 4 to 7 the top,
    // right, bottom and left sides. Any other number moves the top left corner.
    switch (handle) {
    case 1: r.top += dy; r.right += dx; break;
    case 2: r.right += dx; r.bottom += dy; break;
    case 3: r.bottom += dy; r.left += dx; break;
    case 4: r.top += dy; break;
    case 5: r.right += dx; break;
    case 6: r.bottom += dy; break;
    case 7: r.left += dx; break;
    default: r.left += dx; r.top += dy; break;
    }
    // A side may be dragged past the opposite one: with right at 60, left 10 moved by 100 gives
    // 110 to 60, which is put in order as 60 to 110.
    r.NormalizeRect();
    m_control->rect = r;
}

void CSimCtrlObject::MoveBy(CPoint from, CPoint to)
{
    if (!m_control) return;
    CRect r(m_control->rect);
    r.OffsetRect(to.x - from.x, to.y - from.y);
    m_control->rect = r;
}

void CSimCtrlObject::DrawHandles(CDC*)
{
    if (!m_control) return;
    if (m_editing) {
        const RECT r = GetControlRect();
        glEnable(GL_BLEND);
        // With white as the colour these factors give 1 minus the destination, so the frame
        // inverts what lies under it.
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
        glColor4ub(255, 255, 255, 255);
        glBegin(GL_LINE_STRIP);
        glVertex2i(r.right, r.top);
        glVertex2i(r.right, r.bottom);
        glVertex2i(r.left, r.bottom);
        glVertex2i(r.left, r.top);
        glVertex2i(r.right, r.top);
        glEnd();
        glDisable(GL_BLEND);
        return;
    }
    const RECT handles = GetHandleRect();
    POINT points[8];
    GetRectHandlePoints(&handles, points);
    // A square five units wide around the point: x = 50 gives 48 to 53.
    for (const POINT& p : points) GLFrameRect(RECT{p.x - 2, p.y - 2, p.x + 3, p.y + 3}, 0xFFFFFFFFu, 1);
}

void CSimCtrlObject::Render()
{
    const bool effect = m_imageEffect && m_imageEffect->GetType() != -1;
    // An active image effect is drawn again at each call; without one, the work is done when a
    // flag asks for it.
    if (!m_rebuild && !m_dirty && !effect) return;
    if (!m_image || !m_image->pixels) {
        m_rebuild = 0;
        m_dirty = 0;
        return;
    }
    // The whole control is shown, to its edges: the outline, 2 units inside, is where the handles
    // and the form effects take the object, and it cuts nothing away (a check box's square and a
    // radio box's circle reach the control's left edge). A mask picture still applies, without
    // the object mask's feather (20 by default): a control is drawn crisp, as the control it shows.
    CShapeSet whole;
    std::unique_ptr<CMaskImage> mask = CreateShapeMask(whole, m_image->rect, 0, m_mask.maskFile, m_mask.transparency);
    // The effect and the mask work on a copy. m_image stays as captured, so repeated rendering
    // does not pile effects up.
    m_renderImage.Assign(*m_image);
    if (effect) {
        // The effect works within the picture's size: what it draws beyond the edge is cut.
        const SIZE size{m_image->Width(), m_image->Height()};
        m_imageEffect->Prepare(m_image->pixels, size, 0);
        m_imageEffect->Process(m_image->pixels, size, m_renderImage.pixels, size);
    }
    // The mask comes after the effect, so it also cuts what the effect has drawn.
    if (mask) m_renderImage.ApplyMask(*mask, 0, 0);
    UploadPixels(m_renderImage.pixels, m_renderImage.rect);
    if (m_formEffect) {
        m_formEffect->SetDirty(1);
        m_formEffect->SetSourceImage(&m_renderImage);
    }
    m_rebuild = 0;
    m_dirty = 0;
}

void CSimCtrlObject::ApplyFormEffect(const CFPoint&)
{
    if (!m_formEffect || !GetGLRenderer()) return;
    // A copy, so that the maker's plain angle and scale below do not reach the object's own
    // transform.
    CObjectTransform transform = m_transform;
    std::unique_ptr<CFormEffect> own;
    if (GetScene().IsSimCtrlMakerActive()) {
        // The maker shows the control as it is: unrotated, unscaled, without its form effect.
        if (std::unique_ptr<CFormEffect> none = CFormEffectRegistry::Instance().CreateEffect(-1)) {
            // The object's effect is parked here for this one drawing and put back at the end. If
            // no plain effect could be made, the object's own one draws, still unrotated and
            // unscaled.
            own = std::move(m_formEffect);
            m_formEffect = std::move(none);
        }
        transform.angle = 0.0f;
        transform.scale = CFPoint(1.0f, 1.0f);
    }
    m_formEffect->SetRect(GetPictureRect());
    float s0, s1, t0, t1;
    m_texture.GetTexCoords(s0, s1, t0, t1);
    m_formEffect->SetTexCoords(CFPoint(s0, s1), CFPoint(t0, t1));
    m_formEffect->SetTransform(transform);
    m_formEffect->SetTexture(static_cast<uint32_t>(m_texture.GetName()));
    UpdateEffectFlags();
    // The opacity is scaled to 0 to 255 and its fraction dropped: 0.5 gives 127.
    m_formEffect->Draw(static_cast<int>(m_alpha * 255.0f));
    if (own) m_formEffect = std::move(own);
}

std::size_t SimCtrlPackBufferSize(std::size_t n)
{
    // Leaves room for data that grows when packed: 1000 bytes get 1022. No input at all still gets
    // 12, since an empty zlib stream is not empty itself.
    return static_cast<std::size_t>(std::floor(static_cast<double>(n) * 1.01 + 12.0));
}

void CSimCtrlObject::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        // Loading creates the control from its type id, so an object without a control has no
        // valid record.
        if (!m_control) throw CArchiveException(CArchiveException::genericException, "simulated control without control");
        ar << static_cast<std::int32_t>(m_control->GetTypeId());
        m_control->Serialize(ar);
        const RECT r = m_image ? m_image->rect : RECT{};
        WriteRect(ar, r);
        const std::size_t n = m_image ? m_image->PixelCount() * 4 : 0;
        // The fingerprint is taken from the raw pixels, so it does not depend on the packing
        // level. It stands in place of the packed picture, which the loading branch expects, so
        // such a record is not for loading.
        if (g_FingerprintingProject) {
            ar << FingerprintBytes(m_image ? m_image->pixels : nullptr, m_image && m_image->pixels ? n : 0);
            return;
        }
        std::vector<Bytef> packed(SimCtrlPackBufferSize(n));
        uLongf length = static_cast<uLongf>(packed.size());
        std::vector<Bytef> bytes(n);
        // The lowest byte goes first whatever the machine's byte order: 0xFF102030 is stored as 30
        // 20 10 FF. The loading branch puts the bytes together in the same order.
        for (std::size_t i = 0; i < n / 4; ++i) {
            const DWORD p = m_image->pixels[i];
            for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<Bytef>(p >> (8 * k));
        }
        // length goes in as the buffer's capacity and comes out as the packed size, which is what
        // gets written.
        if (compress2(packed.data(), &length, bytes.data(), static_cast<uLong>(n), ProjectPackingLevel()) != Z_OK)
            throw CArchiveException(CArchiveException::genericException, "picture could not be packed");
        ar << static_cast<std::int32_t>(length);
        ar.Write(packed.data(), static_cast<UINT>(length));
        return;
    }
    std::int32_t typeId = 0;
    ar >> typeId;
    std::unique_ptr<CSimCtrl> control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(typeId));
    if (!control) throw CArchiveException(CArchiveException::badClass, "unknown simulated control type");
    control->Serialize(ar);
    const RECT r = ReadRect(ar);
    // Corners read from a file can lie anywhere: the sides are taken wide enough to hold them.
    const std::int64_t width = std::int64_t{r.right} - r.left, height = std::int64_t{r.bottom} - r.top;
    // Tested before Create, so a damaged rectangle cannot ask for a huge or negative picture.
    if (!IsPictureSide(width) || !IsPictureSide(height))
        throw CArchiveException(CArchiveException::badSchema, "simulated control picture size");
    std::int32_t length = 0;
    ar >> length;
    // The sign is tested before the cast, which would turn a negative length into a huge one. The
    // length must also fit in what is left of the archive before a buffer of that size is made.
    if (length < 0 || static_cast<std::uint64_t>(length) > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile, "simulated control picture length");
    std::vector<Bytef> packed(static_cast<std::size_t>(length));
    if (length > 0) ar.Read(packed.data(), static_cast<UINT>(length));
    auto picture = std::make_unique<CArgbImage>();
    picture->Create(r);
    const std::size_t n = picture->PixelCount() * 4;
    if (n > 0) {
        std::vector<Bytef> bytes(n);
        uLongf unpacked = static_cast<uLongf>(n);
        // The unpacked data must fill the picture exactly; too few bytes are refused as well as
        // too many.
        if (uncompress(bytes.data(), &unpacked, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || unpacked != n)
            throw CArchiveException(CArchiveException::badSchema, "simulated control picture damaged");
        for (std::size_t i = 0; i < n / 4; ++i)
            picture->pixels[i] = static_cast<DWORD>(bytes[i * 4]) | static_cast<DWORD>(bytes[i * 4 + 1]) << 8 |
                                 static_cast<DWORD>(bytes[i * 4 + 2]) << 16 | static_cast<DWORD>(bytes[i * 4 + 3]) << 24;
    }
    // The new parts are taken over after the last check, so a throw above leaves the old control
    // and picture in place. The flags then make the next Render build the texture from the new
    // picture.
    m_control = std::move(control);
    m_image = std::move(picture);
    m_rebuild = 1;
    m_dirty = 1;
}

RECT CaptureSimCtrl(CSimCtrlObject& object, const RECT& rect, CFont* font, bool newObject)
{
    CSimCtrl* control = object.GetControl();
    if (!control) return RECT{};
    std::unique_ptr<CWnd> window = control->CreateControl(&rect);
    if (!window) return RECT{};
    // The font is set before the window is painted, so that the captured text uses it.
    window->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), TRUE);
    AfxUseWindowsStyle(window.get());
    window->UpdateWindow();
    // Painted at once, because the capture below copies the window's pixels and cannot wait for a
    // later paint message.
    window->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    if (newObject) object.CaptureFromWindow(window.get());
    else object.Capture(window.get());
    // Read after the capture, which has set the control's rectangle to the window's real size.
    CRect outline(control->rect);
    outline.DeflateRect(2, 2);
    window->ShowWindow(SW_HIDE);
    window->DestroyWindow();
    return outline;
}

RECT RecaptureSimCtrl(CSimCtrlObject& object, bool newObject)
{
    if (!object.GetControl()) return RECT{};
    // The font must outlive the window that uses it; CaptureSimCtrl destroys the window before
    // this pointer frees the font.
    std::unique_ptr<CFont> font = CreateSimCtrlFont(*object.GetControl());
    return CaptureSimCtrl(object, object.GetControlRect(), font.get(), newObject);
}

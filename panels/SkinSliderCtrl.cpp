/*
 * Draws a trackbar by answering its custom-draw notifications. The first drawn item loads the
 * pictures for the slider's orientation; the channel stage then stores m_channelRect and draws the
 * channel, and the thumb stage draws the channel again with the thumb on top. Both blend their
 * picture straight into the pixels of the bitmap selected into the surface. A picture that failed
 * to load stays empty and is not drawn.
 */
#include "panels/SkinSliderCtrl.h"

#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Folders.h"

#include <algorithm>
#include <fstream>

namespace {

// Skins are small pictures; anything larger is a damaged record.
constexpr LONG kMaxSkinSide = 4096;

int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// c = b + (a x (f - b)) >> 8, arithmetic; full alpha takes f.
int BlendChannel(int b, int f, int a) { return a >= 255 ? f : b + ((a * (f - b)) >> 8); }

// An opaque pixel: f blended by a over b (both 0x..RRGGBB).
DWORD Blend(DWORD b, DWORD f, int a)
{
    // With b = 200, f = 100 and a = 128 a channel becomes 200 + (-12800 >> 8) = 150. The shift
    // divides by 256, so without the shortcut for 255 a full blend from 0 to 255 would stop at
    // 254.
    return 0xFF000000u | static_cast<DWORD>(BlendChannel(Channel(b, 16), Channel(f, 16), a)) << 16 |
           static_cast<DWORD>(BlendChannel(Channel(b, 8), Channel(f, 8), a)) << 8 |
           static_cast<DWORD>(BlendChannel(Channel(b, 0), Channel(f, 0), a));
}

// A COLORREF has red in its lowest byte while the pixels have blue there, so the channels are put
// in place one by one: RGB(10, 10, 200) becomes 0xFF0A0AC8.
DWORD ArgbOf(COLORREF c) { return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c); }

// The skin works on the pixels of the bitmap selected into the surface: the bitmap is taken
// out (a placeholder goes in meanwhile), edited and selected again.
template <class Edit>
void EditSelectedPixels(CDC* dc, Edit edit)
{
    CBitmap* bitmap = dc ? dc->GetCurrentBitmap() : nullptr;
    BITMAP info;
    if (!bitmap || !bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
    CBitmap placeholder;
    placeholder.CreateCompatibleBitmap(dc, 1, 1);
    dc->SelectObject(&placeholder);
    const int w = info.bmWidth, h = info.bmHeight;
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const DWORD bytes = static_cast<DWORD>(pixels.size() * sizeof(DWORD));
    // The buffer assumes 32 bits per pixel. A short read skips the edit, but the bitmap is
    // selected again in either case.
    if (bitmap->GetBitmapBits(bytes, pixels.data()) == bytes) {
        edit(pixels.data(), w, h);
        bitmap->SetBitmapBits(bytes, pixels.data());
    }
    dc->SelectObject(bitmap);
}

}  // namespace

// Works on locals and hands them over only after the last read has succeeded, so a failure at any
// step leaves the caller's picture as it was.
bool LoadBtnDatImage(UINT resourceId, std::vector<DWORD>& pixels, RECT& rect)
{
    std::ifstream in(GetModuleFolder() + "/Btn_Dat/" + std::to_string(resourceId) + ".dat", std::ios::binary);
    unsigned char head[16];
    if (!in.read(reinterpret_cast<char*>(head), sizeof(head))) return false;
    LONG side[4];
    // The numbers are stored lowest byte first and are put together byte by byte, whatever the
    // machine's own order: bytes 0, 1, 0, 0 give 256.
    for (int i = 0; i < 4; ++i)
        side[i] = static_cast<LONG>(static_cast<std::uint32_t>(head[i * 4]) | static_cast<std::uint32_t>(head[i * 4 + 1]) << 8 |
                                    static_cast<std::uint32_t>(head[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(head[i * 4 + 3]) << 24);
    const RECT r{side[0], side[1], side[2], side[3]};
    // Subtracted in 64 bits, since the difference of two extreme 32-bit sides would overflow. The
    // limit below then keeps the pixel buffer to 4096 * 4096 * 4 bytes at most.
    const long long w = static_cast<long long>(r.right) - r.left, h = static_cast<long long>(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > kMaxSkinSide || h > kMaxSkinSide) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w * h * 4));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
    std::vector<DWORD> out(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = DWORD(bytes[i * 4]) | DWORD(bytes[i * 4 + 1]) << 8 | DWORD(bytes[i * 4 + 2]) << 16 | DWORD(bytes[i * 4 + 3]) << 24;
    pixels = std::move(out);
    rect = r;
    return true;
}

BEGIN_MESSAGE_MAP(CSkinSliderCtrl, CSliderCtrl)
ON_MESSAGE(OCM_NOTIFY, OnCustomDraw)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CSkinSliderCtrl::Picture::Load(UINT id)
{
    // Only the size of the rectangle is used; its position is dropped.
    RECT r;
    if (!LoadBtnDatImage(id, pixels, r)) return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    return true;
}

void CSkinSliderCtrl::LoadSkins()
{
    if (m_loaded) return;
    // Set before loading, so a missing picture is not looked for again at every paint. The
    // orientation is also read just this once.
    m_loaded = true;
    const bool vertical = Vertical();
    m_channel.Load(vertical ? kVertChannel : kHorzChannel);
    m_thumb.Load(vertical ? kVertThumb : kHorzThumb);
    m_thumbDragged.Load(vertical ? kVertThumbDragged : kHorzThumbDragged);
}

void CSkinSliderCtrl::SetPosRedraw(int pos)
{
    // The tint ends at the thumb, so a move changes the channel too and the whole client area is
    // invalidated.
    SendMessage(TBM_SETPOS, TRUE, pos);
    UpdateWindow();
    Invalidate(TRUE);
}

BOOL CSkinSliderCtrl::OnEraseBkgnd(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    if (dc) dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

LRESULT CSkinSliderCtrl::OnCustomDraw(WPARAM, LPARAM lParam)
{
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
    if (!cd || cd->hdr.code != NM_CUSTOMDRAW) return CDRF_DODEFAULT;
    // Without this answer the trackbar would not send the item stages handled below.
    if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    CDC* dc = CDC::FromHandle(cd->hdc);
    LoadSkins();
    if (cd->dwItemSpec == TBCD_CHANNEL) {
        // The channel follows the thumb's track: across its full height from the left of the
        // channel item up to half a thumb before the track's end.
        CRect thumb, track;
        SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&thumb)));
        SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&track)));
        const CRect item(cd->rc);
        // For a horizontal slider with track.right = 192 and a thumb 11 wide, the right edge is
        // 192 - 5 = 187.
        if (Vertical())
            m_channelRect = CRect(thumb.left, item.top + thumb.Height() / 2, thumb.right, item.bottom);
        else
            m_channelRect = CRect(item.left, thumb.top, track.right - thumb.Width() / 2, thumb.bottom);
        DrawChannel(dc);
        return CDRF_SKIPDEFAULT;
    }
    if (cd->dwItemSpec == TBCD_THUMB) {
        // DrawChannel clears the whole client area, so it must run before the thumb is drawn. It
        // uses the m_channelRect left by the channel stage.
        DrawChannel(dc);
        // Bit 0x1 of the item state is CDIS_SELECTED.
        DrawThumb(dc, (cd->uItemState & 0x1) != 0);
        return CDRF_SKIPDEFAULT;
    }
    // The tics are the trackbar's own.
    return CDRF_DODEFAULT;
}

void CSkinSliderCtrl::DrawChannel(CDC* dc)
{
    if (!dc) return;
    CRect client;
    GetClientRect(&client);
    const COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(&client, faceColour);
    if (m_channel.pixels.empty() || m_channelRect.IsRectEmpty()) return;
    CRect thumb;
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&thumb)));
    const bool vertical = Vertical();
    const CRect r = m_channelRect;
    const int imgW = m_channel.width, imgH = m_channel.height;
    // Not scaled: a horizontal channel starts at the left, centred across; a vertical one starts
    // at the top with the picture's bottom rows. Rows beyond a vertical picture stay as they are.
    const int cols = std::min(imgW, r.Width());
    const int rows = std::min(imgH, r.Height());
    // A vertical picture 100 rows high in a channel of 80 skips its top 20 rows. A horizontal one
    // 30 high in a channel of 20 skips 5 rows, and one 10 high starts 5 rows down instead.
    const int srcTop = vertical ? imgH - rows : std::max(0, (imgH - r.Height()) / 2);
    const int dstTop = vertical ? r.top : r.top + std::max(0, (r.Height() - imgH) / 2);
    const int centre = vertical ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
    const DWORD fill = ArgbOf(vertical ? kVertFill : kHorzFill);
    const DWORD face = ArgbOf(faceColour);
    // Client coordinates index the bitmap directly, so its first pixel must be the client's top
    // left corner. The range checks inside keep parts that stick out of it from indexing past the
    // buffer.
    EditSelectedPixels(dc, [&](DWORD* px, int w, int h) {
        for (int y = 0; y < rows; ++y) {
            const int dy = dstTop + y;
            if (dy < 0 || dy >= h) continue;
            for (int x = 0; x < cols; ++x) {
                const int dx = r.left + x;
                if (dx < 0 || dx >= w) continue;
                const DWORD src = m_channel.pixels[static_cast<std::size_t>(srcTop + y) * imgW + x];
                const int a = static_cast<int>(src >> 24);
                if (a == 0) continue;
                DWORD& dst = px[static_cast<std::size_t>(dy) * w + dx];
                // A vertical slider is filled below the thumb's centre, a horizontal one to the
                // left of it. The pixel at the centre keeps the picture's colour.
                const bool filled = vertical ? dy > centre : dx < centre;
                // The fill replaces the picture's colour but keeps its alpha, so the channel's
                // shape and soft edges stay.
                dst = Blend(vertical ? dst : face, filled ? fill : src, a);
            }
        }
    });
}

void CSkinSliderCtrl::DrawThumb(CDC* dc, bool selected)
{
    // The dragged picture while the slider holds the mouse (the trackbar's own drag counts).
    const bool dragged = selected || CWnd::GetCapture() == this;
    const Picture& picture = dragged ? m_thumbDragged : m_thumb;
    if (!dc || picture.pixels.empty()) return;
    CRect thumb;
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&thumb)));
    // Centres the picture on the thumb, even a larger one: 16 wide on a thumb of 10 starts 3
    // pixels to its left.
    const int left = thumb.left + (thumb.Width() - picture.width) / 2;
    const int top = thumb.top + (thumb.Height() - picture.height) / 2;
    EditSelectedPixels(dc, [&](DWORD* px, int w, int h) {
        for (int y = 0; y < picture.height; ++y) {
            const int dy = top + y;
            if (dy < 0 || dy >= h) continue;
            for (int x = 0; x < picture.width; ++x) {
                const int dx = left + x;
                if (dx < 0 || dx >= w) continue;
                const DWORD src = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
                const int a = static_cast<int>(src >> 24);
                if (a == 0) continue;
                DWORD& dst = px[static_cast<std::size_t>(dy) * w + dx];
                // Blended over the channel already drawn, which shows through where the thumb
                // picture is partly transparent.
                dst = Blend(dst, src, a);
            }
        }
    });
}

#include "imagefx/ColorWipeEffect.h"

#include "geometry/StatusReport.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "model/ObjectUndo.h"
#include "paint/FillRender.h"
#include "paint/PixelOps.h"
#include "platform/Archive.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {
const CImageEffectRegistrar<CColorWipeEffect> g_registrar(&CColorWipeEffect::CreateDefaultParams);

std::atomic<int> g_decodes{0};

// The swatch control's fill message (wParam 1 shows the CFillStyle in lParam, 2 copies it out)
// and the WM_NOTIFY code with which it reports a new fill or picture.
constexpr UINT kSwatchFillMessage = 1280;
constexpr UINT kSwatchFillChanged = 35;
constexpr int kReverseId = 995, kReplaceId = 993, kColorId = 943, kMaskId = 395;

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The Color Wipe page: the two sliders of the common page, the two check boxes, the fill swatch
// and the mask picture swatch. Every edit drops the mask so the next draw reads it again.
class CColorWipeDlg : public CImageSliderPageDlg {
public:
    CColorWipeDlg() : CImageSliderPageDlg(CColorWipeEffect::kTemplateId) {}

    void SaveToEffect() override
    {
        CImageSliderPageDlg::SaveToEffect();
        if (auto* wipe = Wipe()) wipe->FreeMask();
    }

protected:
    CColorWipeEffect* Wipe() const { return dynamic_cast<CColorWipeEffect*>(GetEffect()); }

    void DoDataExchange(CDataExchange* dx) override
    {
        CImageSliderPageDlg::DoDataExchange(dx);
        CColorWipeEffect* wipe = Wipe();
        if (!wipe) return;
        DDX_Check(dx, kReverseId, wipe->reverse);
        DDX_Check(dx, kReplaceId, wipe->replaceColor);
        if (CWnd* swatch = GetDlgItem(kColorId)) {
            if (dx->m_bSaveAndValidate) swatch->SendMessage(kSwatchFillMessage, 2, reinterpret_cast<LPARAM>(&wipe->color));
            else swatch->SendMessage(kSwatchFillMessage, 1, reinterpret_cast<LPARAM>(&wipe->color));
        }
        // A mask whose file is gone shows as no picture, as the effect then uses none: the
        // swatch never keeps the picture of an effect shown before.
        if (!dx->m_bSaveAndValidate)
            if (CWnd* swatch = GetDlgItem(kMaskId)) {
                CFillStyle picture;
                picture.type = CFillStyle::kImage;
                picture.SetImageFile(IsFile(wipe->mask) ? wipe->mask : std::string());
                swatch->SendMessage(kSwatchFillMessage, 1, reinterpret_cast<LPARAM>(&picture));
            }
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        if ((id == kReverseId || id == kReplaceId) && HIWORD(wParam) == BN_CLICKED) {
            ApplyControlsWithUndo();
            return TRUE;
        }
        return CImageSliderPageDlg::OnCommand(wParam, lParam);
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == kSwatchFillChanged && Wipe()) {
            if (header->idFrom == static_cast<UINT_PTR>(kMaskId)) {
                SaveUndoOfSelectedObject();
                CFillStyle picture;
                if (CWnd* swatch = GetDlgItem(kMaskId))
                    swatch->SendMessage(kSwatchFillMessage, 2, reinterpret_cast<LPARAM>(&picture));
                // A picture removed from the swatch reads back as no picture: no mask.
                std::string path;
                picture.GetImageFile(path);
                Wipe()->mask = path;
                ApplyControls();
                RecordCurrentObjectUndo();
                return TRUE;
            }
            if (header->idFrom == static_cast<UINT_PTR>(kColorId)) {
                ApplyControlsWithUndo();
                return TRUE;
            }
        }
        return CImageSliderPageDlg::OnNotify(wParam, lParam, result);
    }
};
} // namespace

CColorWipeEffect::CColorWipeEffect() : CScalarPixelEffect(kTypeId, kTemplateId), mask(GetModuleFolder() + "/Wipe/Wipe5.png")
{
}

std::unique_ptr<CEffectParams> CColorWipeEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

std::unique_ptr<CImageEffectDlg> CColorWipeEffect::CreateSettingsDialog(CWnd* parent)
{
    return OpenPage<CColorWipeDlg>(this, parent);
}

int CColorWipeEffect::DecodeCountForTesting()
{
    return g_decodes.load();
}

void CColorWipeEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << mask << edge << reverse << replaceColor;
        color.Serialize(ar);
    } else {
        const std::string stored = StoredTextToUtf8(ar.ReadString());
        float e = 0.0f;
        int32_t r = 0, replace = 0;
        ar >> e >> r >> replace;
        CFillStyle fill;
        fill.Serialize(ar);
        // Only the file name of a stored path is looked for in the "Wipe" folders.
        mask = ResolveDataPath(stored, "\\Wipe\\");
        edge = e;
        reverse = r;
        replaceColor = replace;
        color = fill;
        FreeMask();
        m_unfoundMask = mask.empty() ? stored : std::string();
    }
    m_params.Serialize(ar);
}

void CColorWipeEffect::FreeMask()
{
    m_mask.clear();
    m_mask.shrink_to_fit();
    m_fill.Free();
    m_size = SIZE{0, 0};
}

void CColorWipeEffect::ListReferencedFiles(ReferencedFiles& out) const
{
    const std::string& named = mask.empty() ? m_unfoundMask : mask;
    if (!named.empty()) out.push_back({ReferencedFileKind::WipeMask, named});
    // The fill that shows where the object is wiped can be a picture too.
    std::string picture;
    if (color.GetImageFile(picture) && !picture.empty()) out.push_back({ReferencedFileKind::FillPicture, picture});
}

BOOL CColorWipeEffect::Prepare(const DWORD*, const SIZE& size, int)
{
    const int w = size.cx, h = size.cy;
    if (w == m_size.cx && h == m_size.cy && (!m_mask.empty() || mask.empty())) return TRUE;
    FreeMask();
    m_size = size;
    if (w <= 0 || h <= 0) return FALSE;
    if (!IsFile(mask) || GetImageTypeFromExt(mask) == -1) return FALSE;
    CImageFile file;
    int left = 0, top = 0, a = 0, b = 0;
    if (!file.Open(mask) || !file.GetRect(left, top, a, b) || a < 1 || b < 1) {
        ReportFileErrorBoxOnce(mask, CouldNotReadText(mask));
        return FALSE;
    }
    std::vector<DWORD> picture(static_cast<std::size_t>(a) * b);
    ++g_decodes;
    if (!file.ReadPixels(picture.data(), a, b)) {
        ReportFileErrorBoxOnce(mask, mask + " cound not load!");
        return FALSE;
    }
    CArgbImage scaled;
    scaled.Create(RECT{0, 0, w, h});
    ScalePicture(picture.data(), a, b, scaled);
    const std::size_t n = static_cast<std::size_t>(w) * h;
    m_mask.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_mask[i] = static_cast<BYTE>((scaled.pixels[i] >> 16) & 0xFF);
    m_fill.Create(RECT{0, 0, w, h});
    RenderFillSimple(color, m_fill);
    return TRUE;
}

WipeTable CColorWipeEffect::Table() const
{
    const double t = static_cast<double>(GetDegree()) * 0.01;
    const double g = static_cast<double>(edge) * 0.01;
    const int c = WipeEdgeSteps(g);
    const WipeTable ramp = BuildWipeTable(c, static_cast<int>((c + 255) * t));
    if (!reverse) return ramp;
    WipeTable table{};
    for (int i = 0; i < 256; ++i) table[i] = ramp[255 - i];
    return table;
}

void CColorWipeEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    if (w <= 0 || h <= 0) return;
    const double t = static_cast<double>(GetDegree()) * 0.01;
    const bool masked = !m_mask.empty() && m_size.cx == w && m_size.cy == h;
    const bool full = std::fabs(t - 1.0) < 0.00001, none = std::fabs(t) < 0.00001;
    // Fully applied, every pixel is wiped: each factor is 0. The choices are made once here, not
    // per pixel, where the compiler cannot tell that the output leaves them as they are.
    const WipeTable table = full ? WipeTable{} : Table();
    const bool replace = replaceColor != 0;
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        if (!masked || none) {
            std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(DWORD));
            continue;
        }
        const BYTE* m = &m_mask[static_cast<std::size_t>(y) * w];
        if (!replace) {
            // A fully hidden pixel keeps its colour channels.
            ScaleAlphaByMask(in, m, table, out, w);
            continue;
        }
        const DWORD* fill = m_fill.pixels + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            // Wiped pixels show the fill with the object's alpha; the edge blends the two. Kept and
            // wiped pixels skip the blend, whose weights 128 and 0 give them unchanged.
            const DWORD p = in[x];
            const int r = table[m[x]];
            const DWORD shown = r == kWipeKeep ? p : r == 0 ? fill[x] : LerpArgb(fill[x], p, r >> 1);
            out[x] = (shown & 0x00FFFFFFu) | (p & 0xFF000000u);
        }
    }
}

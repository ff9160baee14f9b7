/*
 * Simulates water on two integer height fields and draws the source image through it. Prepare
 * rebuilds the fields and the drop schedule after an edit or a change of size, then runs a few
 * steps ahead; Process copies the image, lets at most one due drop fall, refracts, propagates the
 * wave and swaps the roles of the fields through m_selector. Process simulates only at the size
 * Prepare last saw, so Prepare has to come first. Drop times and m_frame share one unit, the
 * simulated draw.
 */
#include "imagefx/RippleEffect.h"

#include "geometry/FileVersion.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "platform/Archive.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
const CImageEffectRegistrar<CRippleEffect> g_registrar(&CRippleEffect::CreateDefaultParams);

// The Ripple page: any edit starts the simulation again.
class CRipplePageDlg : public CImageSliderPageDlg {
public:
    CRipplePageDlg() : CImageSliderPageDlg(CRippleEffect::kTemplateId) {}
    // Prepare looks at the dirty flag and the size, not at the settings themselves, so without the
    // flag an edit would leave the running simulation on its old values.
    void SaveToEffect() override
    {
        CImageSliderPageDlg::SaveToEffect();
        if (auto* ripple = dynamic_cast<CRippleEffect*>(GetEffect())) ripple->SetDirty();
    }
};
} // namespace

std::unique_ptr<CEffectParams> CRippleEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

std::vector<CSliderField> CRippleEffect::GetSliderFields()
{
    return {CSliderField::Float(999, 0, 100, Degree()), CSliderField::Int(1002, 1, 100, number),
            CSliderField::Int(1005, 0, 100, speed),     CSliderField::Int(759, 0, 100, radius),
            CSliderField::Int(1008, 0, 200, weight),    CSliderField::Int(1010, 0, 100, density)};
}

void CRippleEffect::Serialize(CArchive& ar)
{
    m_params.Serialize(ar);
    if (ar.IsStoring()) {
        ar << number << speed << radius << weight << density;
        return;
    }
    // The same defaults as the member initialisers, in stream order: number, speed, radius,
    // weight, density. Records of older builds end after the key and keep these.
    int32_t values[5] = {5, 5, 3, 70, 5};
    if (GetFileBuild() >= kRippleSettingsBuild) {
        // All five values are read even when they are then dropped, since the archive must stand
        // at the end of this record for whatever is read next.
        int32_t read[5] = {};
        for (int32_t& v : read) ar >> v;
        // The project file does not keep the simulation's settings, though the record carries
        // them for the builds that read them and for the undo and copy records: a Ripple read
        // from a project starts from the defaults.
        if (!g_SerializingProject) std::copy(std::begin(read), std::end(read), std::begin(values));
    }
    number = values[0];
    speed = values[1];
    radius = values[2];
    weight = values[3];
    density = values[4];
    m_dirty = true;
}

BOOL CRippleEffect::Prepare(const DWORD* source, const SIZE& size, int)
{
    const int w = size.cx, h = size.cy;
    // Held drawing steps: each drawing starts the water again from the generator's first seed.
    if (DrawingStepsHeld()) {
        m_random.Seed(1);
        m_dirty = true;
    }
    // An unchanged size without an edit keeps the water moving from where the last draw left it.
    if (!m_dirty && w == m_width && h == m_height) return TRUE;
    m_dirty = false;
    m_width = w;
    m_height = h;
    // Density and speed are copied here, and radius and weight go into the drops, so a running
    // simulation keeps one set of values until the next rebuild.
    m_density = density;
    m_speed = speed;
    m_time = 0;
    m_frame = 0;
    m_drops.clear();
    for (int k = 0; k < number; ++k) {
        Drop d{};
        // The divisor w + 1 is at least 1 here. The result may equal w, one past the last column;
        // AddDrop clips whatever lies outside.
        d.x = w >= 0 ? m_random.Next() % (w + 1) : 0;
        d.y = h >= 0 ? m_random.Next() % (h + 1) : 0;
        const int r = m_random.Next();
        // The times accumulate, so the drops are due one after another. With speed 5 the integer
        // division gives gaps from 5 (r % 11 = 0) down to 0 (r % 11 of 5 or more).
        m_time += static_cast<std::uint32_t>(m_speed / (r % 11 + 1));
        d.radius = radius;
        d.strength = weight * 5;
        d.time = m_time;
        m_drops.push_back(d);
    }
    const std::size_t n = w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 0;
    m_fields[0].assign(n, 0);
    m_fields[1].assign(n, 0);
    m_selector = 0;
    if (n == 0 || !source) return TRUE;
    std::vector<DWORD> scratch(n);
    // Runs five steps ahead into a scratch buffer that is thrown away, so the first visible draw
    // already shows moving water. Process checks the size and the fields, so both must be set
    // before this.
    for (int i = 0; i < 5; ++i) Process(source, size, scratch.data(), size);
    return TRUE;
}

// Raises the heights inside a disc around the drop. With radius 3 and weight 70, 25 cells gain 350
// each; radius 0 changes nothing.
void CRippleEffect::AddDrop(std::vector<int32_t>& field, const Drop& drop) const
{
    const int r = drop.radius;
    for (int i = -r; i < r; ++i)
        for (int j = -r; j < r; ++j) {
            // The strict circle leaves out offsets of exactly r, so the half-open loops lose no
            // cell on the far side.
            if (i * i + j * j >= r * r) continue;
            const int x = drop.x + j, y = drop.y + i;
            // Border cells are left at 0: Propagate reads all eight neighbours without bounds
            // checks and never writes the border either.
            if (x <= 0 || y <= 0 || x >= m_width - 1 || y >= m_height - 1) continue;
            field[static_cast<std::size_t>(y) * m_width + x] += drop.strength;
        }
}

// Moves a fallen drop to a new place and queues it behind the latest time given out, with gaps
// twice as long as in Prepare: 0 to 10 draws at speed 5. Process has already turned away empty
// sizes, so neither divisor is 0.
void CRippleEffect::Reschedule(Drop& drop)
{
    const int r = m_random.Next();
    m_time += static_cast<std::uint32_t>((m_speed * 2) / (r % 11 + 1));
    // Starting again at 0 keeps the unsigned sum from wrapping; such a drop is due at once.
    if (m_time > 0xEFFFFFFFu) m_time = 0;
    drop.x = m_random.Next() % (m_width + 1);
    drop.y = m_random.Next() % (m_height + 1);
    drop.time = m_time;
}

void CRippleEffect::Refract(const DWORD* source, DWORD* destination) const
{
    const int w = m_width, h = m_height;
    const std::int64_t total = static_cast<std::int64_t>(w) * h;
    const int32_t* heights = m_fields[0].data();
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const std::int64_t i = static_cast<std::int64_t>(y) * w + x;
            // The slope is taken towards the right and lower neighbours, which exist because the
            // loops stop one short of the border.
            const int dx = heights[i] - heights[i + 1];
            const int dy = heights[i] - heights[i + w];
            // Eight height units shift the sampled pixel by one. With dx = 16 and dy = -9 the
            // shifts give 2 and -2 (rounding down), so the pixel two to the right and two rows up
            // is drawn.
            const std::int64_t e = i + static_cast<std::int64_t>(w) * (dy >> 3) + (dx >> 3);
            // A sample outside the image is skipped, which leaves the unrefracted pixel that
            // Process copied beforehand.
            if (e <= 0 || e >= total) continue;
            const DWORD p = source[e];
            const int shade = std::clamp(dx, -15, 15);
            destination[i] = PackArgb(ChannelA(p), ClampByte(ChannelR(p) - shade), ClampByte(ChannelG(p) - shade),
                                      ClampByte(ChannelB(p) - shade));
        }
    }
}

// One step of the wave: a quarter of the sum of the eight neighbours, minus the cell's own height
// one step earlier, then damped. The result overwrites that older height, so two fields are
// enough.
void CRippleEffect::Propagate()
{
    const int w = m_width, h = m_height;
    const std::vector<int32_t>& current = m_fields[m_selector == 1 ? 0 : 1];
    std::vector<int32_t>& previous = m_fields[m_selector == 1 ? 1 : 0];
    // Shifts of 32 or more are undefined; 31 already damps every height to 0 or -1.
    const int shift = std::clamp(m_density, 0, 31);
    for (int y = 1; y < h - 1; ++y) {
        const int32_t* above = &current[static_cast<std::size_t>(y - 1) * w];
        const int32_t* row = &current[static_cast<std::size_t>(y) * w];
        const int32_t* below = &current[static_cast<std::size_t>(y + 1) * w];
        int32_t* out = &previous[static_cast<std::size_t>(y) * w];
        for (int x = 1; x < w - 1; ++x) {
            const int32_t n = ((above[x - 1] + above[x] + above[x + 1] + row[x - 1] + row[x + 1] + below[x - 1] + below[x] +
                                below[x + 1]) >> 2) - out[x];
            // With neighbours of 40 and an older height of 40, n is 320 / 4 - 40 = 40, and density
            // 5 takes off 40 >> 5 = 1, leaving 39. A larger density damps less; density 0 flattens
            // the water at once.
            out[x] = n - (n >> shift);
        }
    }
}

void CRippleEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(destination + static_cast<std::size_t>(y) * destinationSize.cx, source + static_cast<std::size_t>(y) * w,
                    static_cast<std::size_t>(w) * sizeof(DWORD));
    // The simulation belongs to the size it was built for; another size waits for Prepare.
    if (w != m_width || h != m_height || m_fields[0].size() != static_cast<std::size_t>(w) * h ||
        destinationSize.cx != w)
        return;
    ++m_frame;
    for (Drop& d : m_drops) {
        // One drop falls per draw at most, the first due one in list order. Others that are due
        // wait for later draws.
        if (d.time > m_frame) continue;
        // The drop goes into the field that Propagate overwrites next, where it counts as the
        // older height.
        AddDrop(m_fields[m_selector == 1 ? 1 : 0], d);
        Reschedule(d);
        break;
    }
    // Refraction comes before propagation, so a drop that fell into the first field is seen before
    // that field is rewritten.
    Refract(source, destination);
    Propagate();
    m_selector ^= 1;
}

std::unique_ptr<CImageEffectDlg> CRippleEffect::CreateSettingsDialog(CWnd* parent)
{
    return OpenPage<CRipplePageDlg>(this, parent);
}

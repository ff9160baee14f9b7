/*
 * Keeps colours by number and shows them through m_order, which maps a display position to a
 * colour number; m_selected is a position, not a number. Sorting rearranges m_order alone, while
 * deleting a colour moves the colours and renumbers m_order to match. File and archive reads
 * gather all their input in local buffers before touching the members, so a failed read leaves the
 * palette intact. The web conversion loads a second palette through the same file reader.
 */
#include "gif/PaletteData.h"

#include "geometry/RgbToHsv.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A colour word holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000 is red
// 255, green 128, blue 0.
constexpr BYTE Red(DWORD c) { return static_cast<BYTE>(c >> 16); }
constexpr BYTE Green(DWORD c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE Blue(DWORD c) { return static_cast<BYTE>(c); }

// Lowest byte first, as RIFF sizes are stored, whatever the host's byte order: 1040 (0x410) goes
// out as 10 04 00 00.
void Put32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

}  // namespace

CPaletteData::CPaletteData()
{
    IdentityOrder();
}

void CPaletteData::IdentityOrder()
{
    // Fills all 256 positions and not just the first m_count, so a look-up past the count still
    // finds a valid number.
    for (int i = 0; i < kMaxColors; ++i) m_order[i] = static_cast<BYTE>(i);
}

void CPaletteData::Reset()
{
    m_count = kMaxColors;
    m_selected = 0;
    IdentityOrder();
}

void CPaletteData::GetColors(DWORD* out, int& count) const
{
    count = m_count;
    if (out) std::copy(m_colors, m_colors + m_count, out);
}

void CPaletteData::SetColors(const DWORD* colors, int n)
{
    n = std::clamp(n, 0, static_cast<int>(kMaxColors));
    m_count = n;
    // With null colors only the count and the order change; the stored words stay.
    if (colors) std::copy(colors, colors + n, m_colors);
    IdentityOrder();
}

CPaletteData CPaletteData::Assign(const CPaletteData& source)
{
    m_count = source.m_count;
    std::copy(source.m_colors, source.m_colors + source.m_count, m_colors);
    return *this;
}

void CPaletteData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_count);
        for (int i = 0; i < m_count; ++i) ar << static_cast<std::uint32_t>(m_colors[i]);
        return;
    }
    std::int32_t count = 0;
    ar >> count;
    if (count < 0 || count > kMaxColors)
        throw CArchiveException(CArchiveException::badIndex, "palette colour count out of range");
    ar.EnsureAvailable(static_cast<std::uint64_t>(count) * 4);
    // Read into a local array first: an exception halfway through the loop then leaves the members
    // as they were.
    DWORD colors[kMaxColors];
    for (int i = 0; i < count; ++i) {
        std::uint32_t c = 0;
        ar >> c;
        colors[i] = c;
    }
    m_count = count;
    std::copy(colors, colors + count, m_colors);
}

DWORD CPaletteData::GetColor(int number) const
{
    // The limit is the array's size, not m_count, so entries past the count can be read too.
    return number >= 0 && number < kMaxColors ? m_colors[number] : 0;
}

int CPaletteData::GetOrder(int position) const
{
    return position >= 0 && position < kMaxColors ? m_order[position] : 0;
}

DWORD CPaletteData::GetColorAt(int position) const
{
    return position >= 0 && position < kMaxColors ? m_colors[m_order[position]] : 0;
}

void CPaletteData::SetColorAt(int position, DWORD color)
{
    if (position >= 0 && position < kMaxColors) m_colors[m_order[position]] = color;
}

int CPaletteData::GetSelectedIndex() const
{
    return GetOrder(m_selected);
}

// Turns a colour number back into its display position and selects it. When no shown position
// holds the number, the selection stays and m_count, which is no valid position, is returned.
int CPaletteData::SelectIndex(int number)
{
    for (int p = 0; p < m_count; ++p)
        if (m_order[p] == number) {
            m_selected = p;
            return p;
        }
    return m_count;
}

void CPaletteData::Append(DWORD color)
{
    // A full palette ignores the call. Otherwise the new colour takes the last display position,
    // even when the others are sorted.
    if (m_count >= kMaxColors) return;
    m_colors[m_count] = color;
    m_order[m_count] = static_cast<BYTE>(m_count);
    ++m_count;
}

void CPaletteData::DeleteAt(int position)
{
    // At least two colours always remain after a deletion.
    if (m_count < 3 || position < 0 || position >= m_count) return;
    const int k = m_order[position];
    for (int p = position; p + 1 < m_count; ++p) m_order[p] = m_order[p + 1];
    for (int i = k; i + 1 < m_count; ++i) m_colors[i] = m_colors[i + 1];
    --m_count;
    // Colours above the deleted number have moved down by one, so their numbers must follow. With
    // order 2, 0, 1, deleting position 1 removes colour 0, leaves 2, 1 and turns it into 1, 0.
    for (int p = 0; p < m_count; ++p)
        if (m_order[p] > k) --m_order[p];
    if (m_selected >= m_count) --m_selected;
}

void CPaletteData::Sort(int mode)
{
    // The selection is a position, so the colour number behind it is noted before the order
    // changes and looked up again at the end; the same colour stays selected.
    const int selectedNumber = GetSelectedIndex();
    if (mode <= NotSorted || mode > ByValue) {
        IdentityOrder();
    } else {
        std::vector<std::pair<float, int>> keys;
        keys.reserve(static_cast<std::size_t>(m_count));
        for (int i = 0; i < m_count; ++i) {
            const DWORD c = m_colors[i];
            float key = 0.0f;
            if (mode == ByRed) {
                key = Red(c);
            } else if (mode == ByGreen) {
                key = Green(c);
            } else if (mode == ByBlue) {
                key = Blue(c);
            } else {
                float h, s, v;
                RgbToHsv(Red(c) / 255.0f, Green(c) / 255.0f, Blue(c) / 255.0f, h, s, v);
                key = mode == ByHue ? h : mode == BySaturation ? s : v;
            }
            keys.emplace_back(key, i);
        }
        // std::sort is not stable, so colours with equal keys may end up in either order.
        std::sort(keys.begin(), keys.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int p = 0; p < m_count; ++p) m_order[p] = static_cast<BYTE>(keys[static_cast<std::size_t>(p)].second);
    }
    SelectIndex(selectedNumber);
}

void CPaletteData::MakeGray()
{
    for (DWORD& c : m_colors) {
        // The integer mean of the three channels, widened first so the sum cannot overflow a byte:
        // 255, 128, 0 gives 383 / 3 = 127. The top byte of the word is kept.
        const DWORD g = (static_cast<DWORD>(Red(c)) + Green(c) + Blue(c)) / 3;
        c = (c & 0xFF000000u) | g << 16 | g << 8 | g;
    }
}

std::string CPaletteData::UserWebPalettePath()
{
    return GetDataFolder() + "Web216.Pal";
}

std::string CPaletteData::ShippedWebPalettePath()
{
    return GetModuleFolder() + "/Data/Web216.Pal";
}

bool CPaletteData::ToWeb216()
{
    CPaletteData web;
    // The shipped file is opened only when the user's own cannot be read.
    if (!web.ReadFile(UserWebPalettePath()) && !web.ReadFile(ShippedWebPalettePath())) return false;
    const int n = std::min(web.m_count, 216);
    if (n < 1) return false;
    for (int i = 0; i < m_count; ++i) {
        const DWORD c = m_colors[i];
        // Above the greatest possible distance, 3 * 255 = 765, so the first web colour is always
        // taken as a start. The strict comparison below keeps the lowest index among equally near
        // ones.
        int best = 1000;
        int found = 0;
        for (int j = 0; j < n; ++j) {
            const DWORD w = web.m_colors[j];
            const int d = std::abs(Red(w) - Red(c)) + std::abs(Green(w) - Green(c)) + std::abs(Blue(w) - Blue(c));
            if (d < best) {
                best = d;
                found = j;
            }
        }
        m_colors[i] = web.m_colors[found];
    }
    if (m_count > 216) {
        // Display positions beyond the cut would name colours that are gone.
        m_count = 216;
        IdentityOrder();
        if (m_selected >= m_count) m_selected = m_count - 1;
    }
    return true;
}

bool CPaletteData::WriteFile(const std::string& path) const
{
    std::vector<BYTE> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Each RIFF size counts the bytes after its own field: for 256 colours 1040 here and 1028 for
    // the data chunk, in a file of 24 + 256 * 4 = 1048 bytes.
    Put32(out, static_cast<DWORD>((m_count + 4) * 4));
    out.insert(out.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
    Put32(out, static_cast<DWORD>((m_count + 1) * 4));
    out.insert(out.end(), {0x00, 0x03});
    // The count takes two bytes, low one first, because 256 does not fit in one: it is written as
    // 00 01.
    out.push_back(static_cast<BYTE>(m_count & 0xFF));
    out.push_back(static_cast<BYTE>(m_count >> 8));
    for (int i = 0; i < m_count; ++i) {
        const DWORD c = m_colors[i];
        out.insert(out.end(), {Red(c), Green(c), Blue(c), static_cast<BYTE>(c >> 24)});
    }

    // Written whole or not at all: a failed write keeps the old file.
    return WriteFileAtomically(path, out.data(), out.size());
}

bool CPaletteData::ReadFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    BYTE head[24];
    const bool haveHead = std::fread(head, 1, sizeof head, f) == sizeof head;
    // The count sits in the last two of the 24 header bytes, low byte first. From here on -1
    // stands for a failed read.
    int count = haveHead ? head[22] | head[23] << 8 : -1;
    std::vector<BYTE> entries;
    if (haveHead && count <= kMaxColors) {
        entries.resize(static_cast<std::size_t>(count) * 4);
        // A file with fewer entries than its header promises is refused as a whole.
        if (std::fread(entries.data(), 1, entries.size(), f) != entries.size()) count = -1;
    }
    std::fclose(f);
    if (count < 0 || count > kMaxColors) return false;
    for (int i = 0; i < count; ++i) {
        const BYTE* e = &entries[static_cast<std::size_t>(i) * 4];
        // The file stores red, green, blue and a fourth byte, so red moves up to bits 16 to 23;
        // the fourth byte is dropped and the word's top byte becomes 0.
        m_colors[i] = static_cast<DWORD>(e[2]) | static_cast<DWORD>(e[1]) << 8 | static_cast<DWORD>(e[0]) << 16;
    }
    m_count = count;
    IdentityOrder();
    // Keeps the selection inside a shorter palette; an empty one gets position 0 rather than -1.
    if (m_selected >= m_count) m_selected = std::max(0, m_count - 1);
    return true;
}

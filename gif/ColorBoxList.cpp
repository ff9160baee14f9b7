#include "gif/ColorBoxList.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr BYTE Red(DWORD c) { return static_cast<BYTE>(c >> 16); }
constexpr BYTE Green(DWORD c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE Blue(DWORD c) { return static_cast<BYTE>(c); }

}  // namespace

void ReleaseColorBoxIndices(CColorBoxIndices* buffer)
{
    if (!buffer) return;
    if (--buffer->refCount > 0) return;
    delete[] buffer->indices;
    delete buffer;
}

void CColorBox::Measure(const DWORD* pixels)
{
    minRed = minGreen = minBlue = 255;
    maxRed = maxGreen = maxBlue = 0;
    for (LONG i = 0; i < count; ++i) {
        const DWORD c = pixels[first[i]];
        minRed = std::min(minRed, Red(c));
        maxRed = std::max(maxRed, Red(c));
        minGreen = std::min(minGreen, Green(c));
        maxGreen = std::max(maxGreen, Green(c));
        minBlue = std::min(minBlue, Blue(c));
        maxBlue = std::max(maxBlue, Blue(c));
    }
    volume = (maxRed - minRed + 1) * (maxGreen - minGreen + 1) * (maxBlue - minBlue + 1);
}

CColorBoxList::CColorBoxList(int maxColors) : m_maxColors(std::clamp(maxColors, 1, 256)) {}

CColorBoxList::~CColorBoxList()
{
    Clear();
}

void CColorBoxList::Clear()
{
    for (CColorBox* box : m_boxes) {
        ReleaseColorBoxIndices(box->buffer);
        delete box;
    }
    m_boxes.clear();
}

void CColorBoxList::Insert(CColorBox* box)
{
    // After every box of equal volume, before the first larger one.
    const auto at = std::upper_bound(m_boxes.begin(), m_boxes.end(), box->volume,
                                     [](LONG v, const CColorBox* b) { return v < b->volume; });
    m_boxes.insert(at, box);
}

int CColorBoxList::Build(const DWORD* pixels, LONG width, LONG height)
{
    Clear();
    m_pixels = pixels;
    if (!pixels || width <= 0 || height <= 0) return 0;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > 0x7FFFFFFF) return 0;
    const LONG n = width * height;

    auto* buffer = new CColorBoxIndices;
    buffer->indices = new DWORD[static_cast<std::size_t>(n)];
    buffer->refCount = 1;
    for (LONG i = 0; i < n; ++i) buffer->indices[i] = static_cast<DWORD>(i);
    auto* box = new CColorBox;
    box->buffer = buffer;
    box->first = buffer->indices;
    box->count = n;
    box->Measure(pixels);
    Insert(box);

    if (m_maxColors >= box->volume) {
        DWORD scratch[256];
        return ExactColors(scratch);
    }
    while (static_cast<int>(m_boxes.size()) < m_maxColors) {
        CColorBox* last = m_boxes.back();
        if (last->volume < 2) break;
        m_boxes.pop_back();
        Split(last);
    }
    return static_cast<int>(m_boxes.size());
}

void CColorBoxList::Split(CColorBox* box)
{
    const int rr = box->maxRed - box->minRed;
    const int gr = box->maxGreen - box->minGreen;
    const int br = box->maxBlue - box->minBlue;
    int shift;  // channel position inside the pixel
    int split;
    if (rr >= gr && rr >= br) {
        shift = 16;
        split = (box->minRed + box->maxRed) / 2;
    } else if (br > gr) {
        shift = 0;
        split = (box->minBlue + box->maxBlue) / 2;
    } else {
        shift = 8;
        split = (box->minGreen + box->maxGreen) / 2;
    }

    auto* buffer = new CColorBoxIndices;
    buffer->indices = new DWORD[static_cast<std::size_t>(box->count)];
    buffer->refCount = 2;
    LONG low = 0;
    for (LONG i = 0; i < box->count; ++i)
        if (static_cast<int>((m_pixels[box->first[i]] >> shift) & 0xFF) <= split)
            buffer->indices[low++] = box->first[i];
    LONG high = low;
    for (LONG i = 0; i < box->count; ++i)
        if (static_cast<int>((m_pixels[box->first[i]] >> shift) & 0xFF) > split)
            buffer->indices[high++] = box->first[i];

    auto* a = new CColorBox;
    a->buffer = buffer;
    a->first = buffer->indices;
    a->count = low;
    a->Measure(m_pixels);
    auto* b = new CColorBox;
    b->buffer = buffer;
    b->first = buffer->indices + low;
    b->count = box->count - low;
    b->Measure(m_pixels);

    ReleaseColorBoxIndices(box->buffer);
    delete box;
    Insert(a);
    Insert(b);
}

int CColorBoxList::ExactColors(DWORD* out) const
{
    if (m_boxes.empty()) return 0;
    const CColorBox* box = m_boxes.front();
    int found = 0;
    DWORD last = 0;
    bool haveLast = false;
    for (LONG i = 0; i < box->count && found < 256; ++i) {
        const DWORD c = m_pixels[box->first[i]] & 0x00FFFFFF;
        if (haveLast && c == last) continue;
        last = c;
        haveLast = true;
        if (std::find(out, out + found, c) == out + found) out[found++] = c;
    }
    return found;
}

int CColorBoxList::GetPalette(DWORD* out) const
{
    if (!out || m_boxes.empty()) return 0;
    if (m_boxes.size() == 1) return ExactColors(out);
    int i = 0;
    for (const CColorBox* box : m_boxes) {
        std::uint64_t r = 0, g = 0, b = 0;
        for (LONG k = 0; k < box->count; ++k) {
            const DWORD c = m_pixels[box->first[k]];
            r += Red(c);
            g += Green(c);
            b += Blue(c);
        }
        const std::uint64_t n = static_cast<std::uint64_t>(box->count);
        out[i++] = static_cast<DWORD>(b / n) | static_cast<DWORD>(g / n) << 8 | static_cast<DWORD>(r / n) << 16;
    }
    return i;
}

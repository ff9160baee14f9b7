#include "gif/PaletteData.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>

void CPaletteData::SetIdentityOrder()
{
    for (std::size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<BYTE>(i);
}

void CPaletteData::Reset()
{
    m_count = 256;
    m_selected = 0;
    SetIdentityOrder();
}

int CPaletteData::GetColors(RGBQUAD* out) const
{
    if (out) std::copy_n(m_colors.begin(), m_count, out);
    return m_count;
}

void CPaletteData::SetColors(const RGBQUAD* entries, int n)
{
    n = std::clamp(n, 0, 256);
    m_count = n;
    if (entries) std::copy_n(entries, n, m_colors.begin());
    SetIdentityOrder();
}

CPaletteData CPaletteData::Assign(const CPaletteData& source)
{
    m_count = source.m_count;
    std::copy_n(source.m_colors.begin(), source.m_count, m_colors.begin());
    return *this;
}

void CPaletteData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_count;
        for (int i = 0; i < m_count; ++i) {
            const RGBQUAD& c = m_colors[static_cast<std::size_t>(i)];
            ar << c.rgbBlue << c.rgbGreen << c.rgbRed << c.rgbReserved;
        }
        return;
    }
    const std::size_t n = ar.ReadInt32Count(4);
    if (n > 256) throw CArchiveException(CArchiveException::badIndex, "palette count");
    std::array<RGBQUAD, 256> colors = m_colors;
    for (std::size_t i = 0; i < n; ++i) {
        RGBQUAD& c = colors[i];
        ar >> c.rgbBlue >> c.rgbGreen >> c.rgbRed >> c.rgbReserved;
    }
    m_colors = colors;
    m_count = static_cast<std::int32_t>(n);
}

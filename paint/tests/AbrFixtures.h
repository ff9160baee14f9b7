#pragma once

// Photoshop brush files built byte by byte, for the import tests and the fuzz corpus.

#include <cstdint>
#include <string>
#include <vector>

namespace abrfixture {

using Bytes = std::vector<std::uint8_t>;

inline void Be16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
inline void Be32(Bytes& b, std::int64_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>((v >> s) & 0xFF));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// The pixel (x, y) of tip t: a shape that differs per tip.
inline std::uint8_t TipPixel(int t, int x, int y) { return static_cast<std::uint8_t>((x * 40 + y * 7 + t * 60) & 0xFF); }

// Bounds, depth 8, compression and data of a w x h tip; packed tips use one literal per row (so
// at most 128 wide).
inline Bytes TipData(int t, int w, int h, bool packed)
{
    Bytes b;
    Be32(b, 0);
    Be32(b, 0);
    Be32(b, h);
    Be32(b, w);
    Be16(b, 8);
    b.push_back(packed ? 1 : 0);
    if (!packed) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.push_back(TipPixel(t, x, y));
        return b;
    }
    for (int y = 0; y < h; ++y) Be16(b, w + 1);
    for (int y = 0; y < h; ++y) {
        b.push_back(static_cast<std::uint8_t>(w - 1));
        for (int x = 0; x < w; ++x) b.push_back(TipPixel(t, x, y));
    }
    return b;
}

// A version 2 sampled record body (after type and size).
inline Bytes SampledV2(int t, int w, int h, bool packed, const std::u16string& name = u"tip")
{
    Bytes b;
    Be32(b, 0);    // misc
    Be16(b, 25);   // spacing
    Be32(b, static_cast<std::int64_t>(name.size()));
    for (char16_t c : name) Be16(b, c);
    b.push_back(1);  // antialiasing
    for (int i = 0; i < 4; ++i) Be16(b, 0);
    Append(b, TipData(t, w, h, packed));
    return b;
}

inline void Record(Bytes& file, int type, const Bytes& body)
{
    Be16(file, type);
    Be32(file, static_cast<std::int64_t>(body.size()));
    Append(file, body);
}

// Version 2: one computed brush, then two sampled ones (4 x 3 raw, 5 x 2 packed).
inline Bytes V2ComputedAndTwoSampled()
{
    Bytes f;
    Be16(f, 2);
    Be16(f, 3);
    Record(f, 1, Bytes(14, 0));
    Record(f, 2, SampledV2(1, 4, 3, false));
    Record(f, 2, SampledV2(2, 5, 2, true));
    return f;
}

// A version 6 sample record: length, identifier, 10 skipped bytes (sub-version 1), tip; padded.
inline Bytes SampleV6(int t, int w, int h, bool packed)
{
    Bytes body;
    const std::string id = "$uuid-" + std::to_string(t);
    body.push_back(static_cast<std::uint8_t>(id.size()));
    body.insert(body.end(), id.begin(), id.end());
    body.insert(body.end(), 10, 0);
    Append(body, TipData(t, w, h, packed));
    Bytes r;
    Be32(r, static_cast<std::int64_t>(body.size()));
    Append(r, body);
    while ((r.size() - 4) % 4) r.push_back(0);
    return r;
}

inline Bytes V6(const std::vector<Bytes>& samples)
{
    Bytes section;
    for (const Bytes& s : samples) Append(section, s);
    Bytes f;
    Be16(f, 6);
    Be16(f, 1);
    const char tag[] = "8BIMsamp";
    f.insert(f.end(), tag, tag + 8);
    Be32(f, static_cast<std::int64_t>(section.size()));
    Append(f, section);
    return f;
}

// Version 6 with three samples of different sizes, the second packed.
inline Bytes V6ThreeSamples()
{
    return V6({SampleV6(0, 6, 4, false), SampleV6(1, 3, 3, true), SampleV6(2, 8, 5, false)});
}

}  // namespace abrfixture

/*
 * Finds the icons inside a Windows executable's bytes and turns them into pixels. Load keeps a
 * copy of the file, has CPeLayout walk the headers, sections and resource tree, and records where
 * icons and icon groups lie as offsets into that copy. LoadGroupIcon later reads a group, picks
 * one of its entries, finds that icon by id and hands its bytes to DecodeEntry. RenderIcon and
 * RebuildIconAlpha work on the decoded icon alone, the second by calling the first twice.
 */
#include "media/PeIconReader.h"

#include "media/ImageCodecs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr DWORD kRtIcon = 3;
constexpr DWORD kRtGroupIcon = 14;
// The limit also keeps file offsets within a DWORD, which is how Entry stores them.
constexpr std::size_t kMaxFileSize = 256u << 20;
// More entries than any directory of a real program holds.
constexpr std::size_t kMaxDirectoryEntries = 65535;

struct Section {
    DWORD virtualAddress = 0, virtualSize = 0, rawSize = 0, rawPointer = 0;
};

struct DirEntry {
    DWORD name = 0;    // high bit: string at (name & 0x7FFFFFFF) from the directory's start
    DWORD target = 0;  // high bit: subdirectory at (target & 0x7FFFFFFF) from the start
};

// A view of the file's bytes, which it does not own and which must outlive it. Parse has to
// succeed before the other methods are used, since they need its section list and
// m_resourceOffset.
class CPeLayout {
public:
    CPeLayout(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Parse()
    {
        CByteReader r(m_data, m_size);
        BYTE m, z;
        if (!r.U8(m) || !r.U8(z) || m != 'M' || z != 'Z') return false;
        DWORD peOffset = 0;
        if (!r.Seek(0x3C) || !r.U32(peOffset) || !r.Seek(peOffset)) return false;
        DWORD signature = 0;
        WORD machine, sections, optionalSize, characteristics;
        DWORD stamp, symbols, symbolCount;
        if (!r.U32(signature) || signature != 0x00004550) return false;
        if (!r.U16(machine) || !r.U16(sections) || !r.U32(stamp) || !r.U32(symbols) || !r.U32(symbolCount) ||
            !r.U16(optionalSize) || !r.U16(characteristics))
            return false;
        const std::size_t optional = r.Pos();
        WORD magic = 0;
        if (!r.U16(magic)) return false;
        // PE32+ has wider fields ahead of the directory count, so the count sits at 108 there and
        // at 92 in PE32.
        std::size_t countAt = 0;
        if (magic == 0x10B)
            countAt = 92;
        else if (magic == 0x20B)
            countAt = 108;
        else
            return false;
        DWORD directoryCount = 0;
        if (optionalSize < countAt + 4 || !r.Seek(optional + countAt) || !r.U32(directoryCount)) return false;
        // The resource directory is entry 2.
        if (directoryCount < 3 || optionalSize < countAt + 4 + 3 * 8) return false;
        if (!r.Seek(optional + countAt + 4 + 2 * 8) || !r.U32(m_resourceRva) || !r.U32(m_resourceSize)) return false;
        if (m_resourceRva == 0) return false;
        // The section table starts where the optional header's stated size ends, not after the
        // last field read here.
        if (!r.Seek(optional + optionalSize)) return false;
        if (static_cast<std::size_t>(sections) * 40 > r.Left()) return false;
        for (WORD i = 0; i < sections; ++i) {
            Section s;
            DWORD skip;
            if (!r.Skip(8) || !r.U32(s.virtualSize) || !r.U32(s.virtualAddress) || !r.U32(s.rawSize) ||
                !r.U32(s.rawPointer) || !r.U32(skip) || !r.U32(skip) || !r.Skip(4) || !r.Skip(4))
                return false;
            m_sections.push_back(s);
        }
        return RvaToOffset(m_resourceRva, 16, m_resourceOffset);
    }

    // The file offset of `length` bytes at rva, all inside one section's raw data and the file.
    bool RvaToOffset(DWORD rva, std::size_t length, std::size_t& offset) const
    {
        for (const Section& s : m_sections) {
            const std::uint64_t start = s.virtualAddress;
            // The larger of the two sizes decides which section an rva belongs to, but only the
            // raw part has bytes in the file. With virtualAddress 0x1000, rawPointer 0x400 and
            // rawSize 0x200, rva 0x1010 maps to 0x410, while 16 bytes at 0x11F8 would end 0x208
            // into the section and fail.
            const std::uint64_t extent = std::max(s.virtualSize, s.rawSize);
            if (rva < start || rva >= start + extent) continue;
            const std::uint64_t into = rva - start;
            if (into + length > s.rawSize) return false;
            const std::uint64_t at = static_cast<std::uint64_t>(s.rawPointer) + into;
            if (at > m_size || length > m_size - at) return false;
            offset = static_cast<std::size_t>(at);
            return true;
        }
        return false;
    }

    // The entries of the directory `relative` bytes into the resource section.
    bool ReadDirectory(DWORD relative, std::vector<DirEntry>& entries) const
    {
        entries.clear();
        CByteReader r(m_data, m_size);
        const std::uint64_t at = static_cast<std::uint64_t>(m_resourceOffset) + relative;
        if (at > m_size || !r.Seek(static_cast<std::size_t>(at)) || !r.Skip(12)) return false;
        WORD named = 0, ids = 0;
        if (!r.U16(named) || !r.U16(ids)) return false;
        const std::size_t count = static_cast<std::size_t>(named) + ids;
        if (count > kMaxDirectoryEntries || count * 8 > r.Left()) return false;
        for (std::size_t i = 0; i < count; ++i) {
            DirEntry e;
            if (!r.U32(e.name) || !r.U32(e.target)) return false;
            entries.push_back(e);
        }
        return true;
    }

    // A string name: a 16-bit length and that many UTF-16 units; non-ASCII becomes '?'.
    bool ReadName(DWORD relative, std::string& name) const
    {
        CByteReader r(m_data, m_size);
        const std::uint64_t at = static_cast<std::uint64_t>(m_resourceOffset) + relative;
        WORD length = 0;
        if (at > m_size || !r.Seek(static_cast<std::size_t>(at)) || !r.U16(length)) return false;
        if (static_cast<std::size_t>(length) * 2 > r.Left()) return false;
        name.clear();
        for (WORD i = 0; i < length; ++i) {
            WORD unit;
            r.U16(unit);
            name.push_back(unit < 0x80 && unit != 0 ? static_cast<char>(unit) : '?');
        }
        return true;
    }

    // The data of the first leaf under `target` (a subdirectory of languages, or a leaf).
    bool FirstLeaf(DWORD target, std::size_t& offset, DWORD& size) const
    {
        DWORD leaf = target;
        if (target & 0x80000000u) {
            std::vector<DirEntry> languages;
            if (!ReadDirectory(target & 0x7FFFFFFFu, languages) || languages.empty()) return false;
            leaf = languages.front().target;
            // Three levels only: a language that points at yet another directory is refused.
            if (leaf & 0x80000000u) return false;
        }
        CByteReader r(m_data, m_size);
        // The leaf record is found relative to the resource section, but the address stored in it
        // is an RVA and has to go through the section table.
        const std::uint64_t at = static_cast<std::uint64_t>(m_resourceOffset) + leaf;
        DWORD rva = 0;
        if (at > m_size || !r.Seek(static_cast<std::size_t>(at)) || !r.U32(rva) || !r.U32(size)) return false;
        return size > 0 && RvaToOffset(rva, size, offset);
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::vector<Section> m_sections;
    DWORD m_resourceRva = 0, m_resourceSize = 0;
    std::size_t m_resourceOffset = 0;
};

// Fills icon from one entry's bytes, which hold either a PNG or a bitmap header followed by colour
// and mask rows. A PNG carries its own alpha, so its mask is left all 0.
bool DecodeEntry(const BYTE* data, std::size_t size, PeIcon& icon)
{
    DecodedImage image;
    if (SniffImageFormat(data, size) == ImageFormat::Png) {
        if (!DecodePng(data, size, image, false)) return false;
        icon.width = image.width;
        icon.height = image.height;
        icon.bitCount = 32;
        icon.hasAlpha = true;
        icon.colour = std::move(image.pixels);
        icon.mask.assign(icon.colour.size(), 0);
        return true;
    }
    if (!DecodeDib(data, size, image, false, 2)) return false;
    CByteReader r(data, size);
    DWORD headerSize = 0;
    WORD planes = 0, bits = 0;
    if (!r.U32(headerSize) || !r.Skip(8) || !r.U16(planes) || !r.U16(bits)) return false;
    icon.width = image.width;
    icon.height = image.height;
    icon.bitCount = bits;
    icon.colour = std::move(image.pixels);
    icon.mask.assign(icon.colour.size(), 0);
    icon.hasAlpha = false;
    // A 32-bit entry whose alpha bytes are all 0 counts as having no alpha. Its pixels are then
    // made opaque, and the mask alone decides what shows through.
    if (bits == 32)
        for (DWORD p : icon.colour)
            if (p >> 24) icon.hasAlpha = true;
    if (!icon.hasAlpha && bits == 32)
        for (DWORD& p : icon.colour) p |= 0xFF000000u;
    // The AND mask follows the colour rows: one bit per pixel, rows padded to 32 bits, bottom row
    // first. Its place is the end of the entry; an entry too short for it has no transparency.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(icon.width) + 31) / 32) * 4;
    const std::uint64_t maskBytes = stride * static_cast<std::uint64_t>(icon.height);
    if (maskBytes <= size) {
        const BYTE* mask = data + size - maskBytes;
        for (int y = 0; y < icon.height; ++y) {
            const BYTE* row = mask + stride * static_cast<std::uint64_t>(icon.height - 1 - y);
            for (int x = 0; x < icon.width; ++x)
                icon.mask[static_cast<std::size_t>(y) * icon.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return true;
}

}  // namespace

bool CPeIconFile::LoadFile(const std::string& path)
{
    // Cleared before anything can fail, so that a file that cannot be opened does not leave the
    // previous file's groups behind.
    m_names.clear();
    m_groups.clear();
    m_icons.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length <= 0 || static_cast<std::uint64_t>(length) > kMaxFileSize) return false;
    in.seekg(0);
    std::vector<BYTE> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
    return Load(bytes.data(), bytes.size());
}

bool CPeIconFile::Load(const BYTE* data, std::size_t size)
{
    m_names.clear();
    m_groups.clear();
    m_icons.clear();
    if (!data || size == 0 || size > kMaxFileSize) return false;
    // The offsets recorded below are used again by LoadGroupIcon, when the caller's bytes may be
    // gone, so everything works on this copy.
    m_file.assign(data, data + size);
    CPeLayout pe(m_file.data(), m_file.size());
    if (!pe.Parse()) return false;
    std::vector<DirEntry> types;
    if (!pe.ReadDirectory(0, types)) return false;
    for (const DirEntry& type : types) {
        // At this level icons and groups are known by number and lead to a subdirectory; other
        // entries are passed over.
        if ((type.name & 0x80000000u) || !(type.target & 0x80000000u)) continue;
        if (type.name != kRtIcon && type.name != kRtGroupIcon) continue;
        std::vector<DirEntry> names;
        if (!pe.ReadDirectory(type.target & 0x7FFFFFFFu, names)) continue;
        for (const DirEntry& name : names) {
            std::size_t offset = 0;
            DWORD length = 0;
            if (!pe.FirstLeaf(name.target, offset, length)) continue;
            const Entry entry{static_cast<DWORD>(offset), length};
            if (type.name == kRtIcon) {
                // Groups refer to icons by 16-bit id, so an icon with a string name could not be
                // looked up and is left out.
                if (!(name.name & 0x80000000u)) m_icons.emplace_back(static_cast<WORD>(name.name & 0xFFFF), entry);
                continue;
            }
            PeIconGroupName groupName;
            if (name.name & 0x80000000u) {
                groupName.isString = true;
                if (!pe.ReadName(name.name & 0x7FFFFFFFu, groupName.name)) continue;
            } else {
                groupName.id = static_cast<WORD>(name.name & 0xFFFF);
            }
            // Both lists grow together, after the checks that can skip an entry, so that an index
            // into GetGroupNames is also the right index for LoadGroupIcon.
            m_names.push_back(groupName);
            m_groups.push_back(Group{entry});
        }
    }
    return true;
}

bool CPeIconFile::FindIcon(WORD id, Entry& entry) const
{
    // Where an id occurs twice, the first one listed wins.
    for (const auto& [iconId, e] : m_icons)
        if (iconId == id) {
            entry = e;
            return true;
        }
    return false;
}

bool CPeIconFile::LoadGroupIcon(int index, PeIcon& icon) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size()) return false;
    const Entry& group = m_groups[static_cast<std::size_t>(index)].data;
    CByteReader r(m_file.data() + group.offset, group.size);
    WORD reserved, type, count;
    if (!r.U16(reserved) || !r.U16(type) || !r.U16(count) || type != 1 || count == 0) return false;
    // Each entry takes 14 bytes; this check is what lets the loop below leave its reads untested.
    if (static_cast<std::size_t>(count) * 14 > r.Left()) return false;
    // The entry nearest 32 x 32; of equally near ones the deepest.
    int bestDistance = -1, bestBits = -1;
    WORD bestId = 0;
    for (WORD i = 0; i < count; ++i) {
        BYTE w, h, colours, res;
        WORD planes, bits, id;
        DWORD bytes;
        r.U8(w);
        r.U8(h);
        r.U8(colours);
        r.U8(res);
        r.U16(planes);
        r.U16(bits);
        r.U32(bytes);
        r.U16(id);
        // A byte cannot hold 256, so 0 stands for it. 48 x 48 and 16 x 16 are both at distance 32,
        // so the deeper one wins; with equal bits the earlier one stays.
        const int width = w ? w : 256, height = h ? h : 256;
        const int distance = std::abs(width - 32) + std::abs(height - 32);
        if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            bestDistance = distance;
            bestBits = bits;
            bestId = id;
        }
    }
    Entry entry;
    if (!FindIcon(bestId, entry)) return false;
    return DecodeEntry(m_file.data() + entry.offset, entry.size, icon);
}

std::vector<DWORD> RenderIcon(const PeIcon& icon, DWORD background)
{
    std::vector<DWORD> out(icon.colour.size(), background);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const DWORD c = icon.colour[i];
        if (icon.hasAlpha) {
            const DWORD a = c >> 24;
            DWORD mixed = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const DWORD s = (c >> shift) & 0xFF, d = (background >> shift) & 0xFF;
                // Adding 127 rounds to the nearest value: s = 255, d = 0 and a = 128 give 32767 /
                // 255 = 128.
                mixed |= ((s * a + d * (255 - a) + 127) / 255) << shift;
            }
            out[i] = mixed;
        } else {
            // Where the mask is 1, a black colour leaves the background as it is and a white one
            // inverts it; where it is 0, the colour shows unchanged. The final AND drops the
            // colour's opaque top byte.
            const DWORD masked = icon.mask[i] ? background : 0;
            out[i] = (masked ^ c) & 0x00FFFFFFu;
        }
    }
    return out;
}

std::vector<DWORD> RebuildIconAlpha(const PeIcon& icon)
{
    const std::vector<DWORD> overBlue = RenderIcon(icon, 0x000000FFu);
    const std::vector<DWORD> overBlack = RenderIcon(icon, 0);
    std::vector<DWORD> out(overBlue.size(), 0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // An opaque pixel looks the same over both backgrounds, so c = d gives 255; a fully
        // transparent one shows the backgrounds themselves, 255 and 0, and gives 0. A blue of 200
        // at alpha 128 renders as 227 and 100, which leads back to about 128, and 100 x 255 / 128
        // is about 199.
        const float c = static_cast<float>(overBlue[i] & 0xFF), d = static_cast<float>(overBlack[i] & 0xFF);
        const float alpha = (1.0f - c / 255.0f + d / 255.0f) * 255.0f;
        // Such a pixel stays 0, and the division below needs an alpha above 0.
        if (alpha <= 0.01f) continue;
        // An inverting pixel goes past 255: white under a set mask renders its blue as 0 and 255,
        // so alpha comes to 510 and is capped here. The channels still divide by 510, which turns
        // it into an opaque grey of 127.
        DWORD pixel = static_cast<DWORD>(std::min(255.0f, alpha)) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const float channel = static_cast<float>((overBlack[i] >> shift) & 0xFF);
            pixel |= static_cast<DWORD>(std::min(255.0f, channel * 255.0f / alpha)) << shift;
        }
        out[i] = pixel;
    }
    return out;
}

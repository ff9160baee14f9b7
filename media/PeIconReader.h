#pragma once

// The icons of a Windows program or library file, read as data: the file is never loaded or
// run. PE32 and PE32+ files; their RT_GROUP_ICON groups and the RT_ICON entries those name,
// 32-bit with alpha, paletted with an AND mask, or PNG. Every offset, RVA, size and count is
// checked against the file; anything that does not fit is skipped or makes the file unreadable,
// never read past.

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// One icon group: a string name or a 16-bit numeric id, in the order the directory lists them.
struct PeIconGroupName {
    bool isString = false;
    std::string name;
    WORD id = 0;
};

// One decoded icon entry. colour is width x height ARGB, top row first; for 32-bit and PNG
// entries its alpha is the entry's own (hasAlpha), for the others 255. mask holds one byte per
// pixel, 1 where the AND mask makes the pixel transparent.
struct PeIcon {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool hasAlpha = false;
    std::vector<DWORD> colour;
    std::vector<BYTE> mask;
};

class CPeIconFile {
public:
    // False (and no groups) when the bytes are not a PE file whose resources can be read.
    bool Load(const BYTE* data, std::size_t size);
    bool LoadFile(const std::string& path);

    const std::vector<PeIconGroupName>& GetGroupNames() const { return m_names; }
    // The entry of group `index` nearest 32 x 32, ties to the deepest colour, decoded; false when
    // the group or its entry cannot be read.
    bool LoadGroupIcon(int index, PeIcon& icon) const;

private:
    struct Entry {
        DWORD offset = 0;  // into the file
        DWORD size = 0;
    };
    struct Group {
        Entry data;
    };
    bool FindIcon(WORD id, Entry& entry) const;

    std::vector<BYTE> m_file;
    std::vector<PeIconGroupName> m_names;
    std::vector<Group> m_groups;
    // RT_ICON entries by id.
    std::vector<std::pair<WORD, Entry>> m_icons;
};

// The icon drawn over a solid background as the system draws icons: alpha-blended when the icon
// has alpha, else the background ANDed with the mask and XORed with the colour. w x h pixels.
std::vector<DWORD> RenderIcon(const PeIcon& icon, DWORD background);
// The icon's picture with its transparency rebuilt from two renderings, over blue and over
// black: alpha = (1 - c / 255 + d / 255) x 255 from their blue bytes; above 0.01 each channel is
// the black rendering's x 255 / alpha, else the pixel is 0.
std::vector<DWORD> RebuildIconAlpha(const PeIcon& icon);

#pragma once

// A palette of up to 256 colours: the animation's global palette and every frame's own. Besides
// the colours it keeps a display order, so that the palette editor can show the entries sorted
// without moving colours, and the selected display position. It reads and writes RIFF palette
// files (".PAL") and can force its colours onto the 216-colour web palette.

#include "platform/WinTypes.h"

#include <string>

class CArchive;

class CPaletteData {
public:
    enum { kMaxColors = 256 };

    // Sort keys of the palette editor; 0 is "Not sort".
    enum SortMode { NotSorted = 0, ByRed, ByGreen, ByBlue, ByHue, BySaturation, ByValue };

    CPaletteData();

    void Reset();
    // Copies the count and the first count entries into out (room for 256).
    void GetColors(DWORD* out, int& count) const;
    void SetColors(const DWORD* colors, int n);
    CPaletteData Assign(const CPaletteData& source);
    // The count, then count colour words; a stored count outside 0..256 raises
    // CArchiveException and leaves the palette as it was.
    void Serialize(CArchive& ar);

    int GetCount() const { return m_count; }
    DWORD GetColor(int number) const;
    int GetOrder(int position) const;
    DWORD GetColorAt(int position) const;
    void SetColorAt(int position, DWORD color);
    void SetSelected(int position) { m_selected = position; }
    int GetSelected() const { return m_selected; }
    int GetSelectedIndex() const;
    int SelectIndex(int number);
    void Append(DWORD color);
    void DeleteAt(int position);
    void Sort(int mode);
    void MakeGray();
    // False, with the palette unchanged, when no web palette file can be read.
    bool ToWeb216();

    // RIFF palette files. Both return false on failure; a failed read changes nothing.
    bool WriteFile(const std::string& path) const;
    bool ReadFile(const std::string& path);

    // Where the web palette is looked for: the user's data folder, then the shipped copy.
    static std::string UserWebPalettePath();
    static std::string ShippedWebPalettePath();

private:
    void IdentityOrder();

    int m_count = 0;
    DWORD m_colors[kMaxColors] = {};
    int m_selected = 0;
    BYTE m_order[kMaxColors] = {};
};

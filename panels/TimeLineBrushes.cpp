/*
 * Finds the timeline's button pictures on disk and turns them into pattern brushes kept for the
 * whole run. CreateTimeLineBrushes has to run before GetTimeLineBrush can return anything but
 * null. The brushes stay owned by g_brushes, so callers only borrow the pointers.
 */
#include "panels/TimeLineBrushes.h"

#include "paint/BitmapConvert.h"
#include "panels/BmpBtn.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <filesystem>

#include <memory>

namespace {

const char* const kNames[8][2] = {
    {"IDB_EXTENDD", "IDB_EXTENDU"},       {"IDB_VISIBLED", "IDB_VISIBLEU"},
    {"IDB_LOCKD", "IDB_LOCKU"},           {"IDB_KEYTAGD", "IDB_KEYTAGU"},
    {"IDB_KEY_PREV_D", "IDB_KEY_PREV_U"}, {"IDB_KEY_NEXT_D", "IDB_KEY_NEXT_U"},
    {"IDB_KEY_ADD_D", "IDB_KEY_ADD_U"},   {"IDB_KEY_DELETE_D", "IDB_KEY_DELETE_D"},
};

std::unique_ptr<CBrush> g_brushes[8][2];
bool g_created = false;

}  // namespace

std::string TimeLinePicturePath(const std::string& name)
{
    const std::string path = GetDataImagePath(name);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    const std::filesystem::path exe = GetExecutableFolder();
    // For an executable in app/bin this tries app/bin/resources/Data and then app/resources/Data.
    for (const auto& folder : {exe / "resources", exe.parent_path() / "resources"}) {
        const auto candidate = folder / "Data" / (name + ".tga");
        if (std::filesystem::exists(candidate, ec)) return candidate.string();
    }
    return path;
}

const char* GetTimeLineBrushName(int kind, int flagSet)
{
    if (kind < 0 || kind > 7) return "";
    // Column 0 belongs to the set flag, so the flag is turned round here; any value but 0 counts
    // as set.
    return kNames[kind][flagSet ? 0 : 1];
}

void CreateTimeLineBrushes()
{
    if (g_created) return;
    // Set before the loading, so a failed picture is not tried or reported again by a later call.
    g_created = true;
    const COLORREF face = GetButtonFaceColor();
    // COLORREF keeps red in the low byte, while this value has red in bits 16 to 23 and full alpha
    // on top: RGB(240, 240, 224) is 0x00E0F0F0 and becomes 0xFFF0F0E0.
    const DWORD background = 0xFF000000u | (static_cast<DWORD>(GetRValue(face)) << 16) |
                             (static_cast<DWORD>(GetGValue(face)) << 8) | GetBValue(face);
    for (int kind = 0; kind < 8; ++kind)
        for (int set = 0; set < 2; ++set) {  // 0: the picture of the flag set
            auto brush = std::make_unique<CBrush>();
            HBITMAP picture = LoadBitmapFile(TimeLinePicturePath(kNames[kind][set]), background, 1, 0);
            if (!picture) AfxMessageBox("Cann't load bitmat!");
            CBitmap bitmap;
            bool made = false;
            if (picture) {
                bitmap.Attach(picture);
                made = brush->CreatePatternBrush(&bitmap) != FALSE;
            }
            if (!made) AfxMessageBox("Cann't create  pattern brush!");
            g_brushes[kind][set] = made ? std::move(brush) : nullptr;
        }
}

CBrush* GetTimeLineBrush(int kind, int flagSet)
{
    if (kind < 0 || kind > 7) return nullptr;
    return g_brushes[kind][flagSet ? 0 : 1].get();
}

// The icon reader of Windows program files: the three-group fixture, the pictures of its
// entries with their transparency rebuilt, outside judges (icoutils and ImageMagick), and
// truncated and hostile files.

#include "media/PeIconReader.h"
#include "media/tests/PeIconFixture.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns what the command prints. The exit status is dropped and a failed start gives an empty
// string, so callers must judge the text itself.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// The redirection keeps the lookup silent; only the shell's exit status counts.
bool HasTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// With VEXALOOM_WRITE_PE_SEEDS set to a folder, the fuzz target's seeds are written there.
TEST(PeIconReader, ReadsTheThreeGroupsAndTheirPictures)
{
    const std::vector<BYTE> file = pe_fixture::ThreeIconGroups();
    if (const char* seeds = std::getenv("VEXALOOM_WRITE_PE_SEEDS")) {
        WriteFile(std::string(seeds) + "/three_groups.exe", file);
        // Keeps the 0x200 header bytes and 0x60 of the resource section. The group directory
        // starts at 72 there, so the cut falls at 96, right after its first entry, and the other
        // two entries are lost.
        std::vector<BYTE> cut(file.begin(), file.begin() + 0x260);
        WriteFile(std::string(seeds) + "/truncated.exe", cut);
    }
    CPeIconFile pe;
    ASSERT_TRUE(pe.Load(file.data(), file.size()));
    // Groups are listed in directory order. LoadGroupIcon takes this position, not the id, so
    // group id 3 is position 2.
    const auto& names = pe.GetGroupNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[0].isString);
    EXPECT_EQ(names[0].name, "MASKED");
    EXPECT_EQ(names[1].id, 1);
    EXPECT_EQ(names[2].id, 3);

    // Group 1 expects 32 bits although its 8-bit picture is listed first. One width serves for
    // both sides because the icons are square.
    struct Case {
        int group, width, bits;
        bool alpha;
    } cases[] = {{0, 32, 8, false}, {1, 32, 32, true}, {2, 48, 32, true}};
    for (const Case& c : cases) {
        PeIcon icon;
        ASSERT_TRUE(pe.LoadGroupIcon(c.group, icon)) << c.group;
        EXPECT_EQ(icon.width, c.width);
        EXPECT_EQ(icon.height, c.width);
        EXPECT_EQ(icon.bitCount, c.bits);
        EXPECT_EQ(icon.hasAlpha, c.alpha);
    }

    // The mask icon: transparent pixels exactly 0, the others opaque in the icon's colours.
    PeIcon masked;
    ASSERT_TRUE(pe.LoadGroupIcon(0, masked));
    const std::vector<DWORD> rebuilt = RebuildIconAlpha(masked);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The whole value is compared, so a masked pixel with leftover colour bits under zero
            // alpha fails too.
            const DWORD want = x < 16 ? 0u : pe_fixture::MaskIconPixel(x, y);
            ASSERT_EQ(rebuilt[static_cast<std::size_t>(y) * 32 + x], want) << x << "," << y;
        }
    // The alpha icon: its alpha comes back within one level; clearly visible pixels keep their
    // colours closely.
    PeIcon alpha;
    ASSERT_TRUE(pe.LoadGroupIcon(1, alpha));
    const std::vector<DWORD> back = RebuildIconAlpha(alpha);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const DWORD want = pe_fixture::AlphaIconPixel(x, y), got = back[static_cast<std::size_t>(y) * 32 + x];
            ASSERT_NEAR(static_cast<int>(got >> 24), static_cast<int>(want >> 24), 1) << x << "," << y;
            // Alpha is x * 8 + 7, so this admits the columns from x = 16 (135) on; x = 15 has 127.
            // Fainter pixels are held to their alpha only.
            if ((want >> 24) >= 128)
                for (int shift = 0; shift < 24; shift += 8)
                    ASSERT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
                        << x << "," << y;
        }
}

// icoutils lists the same groups, and ImageMagick, reading the icon file wrestool extracts,
// sees the pixels the rebuild gives.
TEST(PeIconReader, OutsideJudgesAgree)
{
    // A machine without the tools skips the comparison instead of failing it.
    if (!HasTool("wrestool") || !HasTool("convert")) GTEST_SKIP() << "icoutils or ImageMagick missing";
    CTestFolder folder;
    const std::string exe = folder.File("icons.exe");
    WriteFile(exe, pe_fixture::ThreeIconGroups());
    // Error text is folded into the listing, so a failing check prints what the tool complained
    // about.
    const std::string listing = Shell("wrestool -l --type=14 '" + exe + "' 2>&1");
    EXPECT_NE(listing.find("--name='MASKED'"), std::string::npos) << listing;
    // The space after the digit stops a longer id such as 10 from matching.
    EXPECT_NE(listing.find("--name=1 "), std::string::npos) << listing;
    EXPECT_NE(listing.find("--name=3 "), std::string::npos) << listing;

    CPeIconFile pe;
    ASSERT_TRUE(pe.LoadFile(exe));
    // The mask icon must agree exactly in alpha, while the alpha ramp may differ by one level.
    // Group 1 holds the 8-bit picture first, so its 32-bit one is entry [1] of the extracted file.
    struct Case {
        const char* name;
        int group;
        int tolerance;
        const char* entry;  // the matching entry of the extracted .ico
    } cases[] = {{"MASKED", 0, 0, "[0]"}, {"1", 1, 1, "[1]"}};
    for (const Case& c : cases) {
        const std::string ico = folder.File(std::string(c.name) + ".ico");
        Shell("wrestool -x --type=14 --name=" + std::string(c.name) + " '" + exe + "' -o '" + ico + "' 2>&1");
        const std::string rgba = Shell("convert '" + ico + c.entry + "' -depth 8 rgba:- 2>/dev/null");
        // Guards the loop below, which reads four bytes per pixel without looking at the length.
        // It also catches a failed extraction or conversion, since either leaves the wrong number
        // of bytes.
        ASSERT_EQ(rgba.size(), 32u * 32u * 4u) << c.name;
        PeIcon icon;
        ASSERT_TRUE(pe.LoadGroupIcon(c.group, icon));
        const std::vector<DWORD> ours = RebuildIconAlpha(icon);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // The converted bytes run red, green, blue, alpha, while our pixels carry alpha in the
            // top byte and blue in the lowest, hence the shifts paired with p[0], p[2] and p[3].
            const BYTE* p = reinterpret_cast<const BYTE*>(rgba.data()) + 4 * i;
            const int a = p[3];
            ASSERT_NEAR(static_cast<int>(ours[i] >> 24), a, c.tolerance) << c.name << " " << i;
            if (a == 0 || a < 128) continue;
            // Colours get one level more than alpha: 1 for the mask icon, 2 for the ramp.
            ASSERT_NEAR(static_cast<int>((ours[i] >> 16) & 0xFF), p[0], c.tolerance + 1) << c.name << " " << i;
            ASSERT_NEAR(static_cast<int>(ours[i] & 0xFF), p[2], c.tolerance + 1) << c.name << " " << i;
        }
    }
}

// Truncated, garbage and hostile files give no groups (or only the groups that fit), never a
// read past the end.
TEST(PeIconReader, TruncatedAndHostileFilesAreRefused)
{
    const std::vector<BYTE> good = pe_fixture::ThreeIconGroups();
    // A step of 13 is no multiple of the 2- and 4-byte field sizes, so the cuts also fall inside
    // fields. Length 0 comes first. Nothing is asserted, as a longer piece may still list groups;
    // the calls only have to return.
    for (std::size_t n = 0; n < good.size(); n += 13) {
        CPeIconFile pe;
        pe.Load(good.data(), n);
        for (int g = 0; g < static_cast<int>(pe.GetGroupNames().size()); ++g) {
            PeIcon icon;
            pe.LoadGroupIcon(g, icon);
        }
    }
    using pe_fixture::Put16;
    using pe_fixture::Put32;
    // File offset of the section start, to which the tree's own offsets can be added directly.
    const std::size_t resource = pe_fixture::kRawData;
    // Each change spoils one thing in a fresh copy of the good file; groups is how many must still
    // be listed afterwards.
    struct Hostile {
        const char* what;
        std::function<void(std::vector<BYTE>&)> change;
        std::size_t groups;
    } cases[] = {
        {"PE header past the end", [](std::vector<BYTE>& f) { Put32(f, pe_fixture::kPeOffsetField, 0xFFFFFFF0u); }, 0},
        {"resource RVA past every section", [](std::vector<BYTE>& f) { Put32(f, pe_fixture::kResourceDirField, 0x7FFFF000u); }, 0},
        {"raw data past the end", [](std::vector<BYTE>& f) { Put32(f, pe_fixture::kSectionField + 20, 0xFFFFFF00u); }, 0},
        {"huge section count", [](std::vector<BYTE>& f) { Put16(f, 0x46, 0xFFFF); }, 0},
        {"huge root count", [&](std::vector<BYTE>& f) { Put16(f, resource + 14, 0xFFFF); }, 0},
        {"huge group entry count",
         [&](std::vector<BYTE>& f) {
             // The group type's directory: its named count.
             DWORD typeDir = f[resource + 16 + 8 + 4] | f[resource + 16 + 8 + 5] << 8;
             // typeDir comes from the second root entry and is 72 here, so the count sits at
             // section offset 84. Reading just the low two bytes leaves out the subdirectory flag
             // in the top one.
             Put16(f, resource + typeDir + 12, 0xFFFF);
         },
         0},
        {"subdirectory pointing back at the root",
         [&](std::vector<BYTE>& f) {
             DWORD typeDir = f[resource + 16 + 8 + 4] | f[resource + 16 + 8 + 5] << 8;
             // The flag with offset 0 sends the first group, MASKED, back to the root. That group
             // has to drop out while the other two stay, hence 2.
             Put32(f, resource + typeDir + 16 + 4, 0x80000000u);
         },
         2},
        {"not a PE file", [](std::vector<BYTE>& f) { f[0] = 'X'; }, 0},
        {"PE32+ magic with a PE32 layout", [](std::vector<BYTE>& f) { Put16(f, 0x58, 0x20B); }, 0},
    };
    for (const Hostile& c : cases) {
        std::vector<BYTE> f = good;
        c.change(f);
        CPeIconFile pe;
        pe.Load(f.data(), f.size());
        EXPECT_EQ(pe.GetGroupNames().size(), c.groups) << c.what;
        for (int g = 0; g < static_cast<int>(pe.GetGroupNames().size()); ++g) {
            PeIcon icon;
            pe.LoadGroupIcon(g, icon);
        }
    }
    // A group whose entry count runs past its data, and one naming an icon that is not there.
    std::vector<BYTE> bad = pe_fixture::PeWithResources(pe_fixture::ResourceSection(
        {{"", 1, pe_fixture::AlphaIconDib()}},
        {{"", 5, pe_fixture::GroupDir({{32, 32, 32, 100, 1}})}, {"", 6, pe_fixture::GroupDir({{32, 32, 32, 100, 9}})}}));
    CPeIconFile pe;
    // Loading succeeds and both groups are listed; a problem inside a group shows only when its
    // picture is asked for.
    ASSERT_TRUE(pe.Load(bad.data(), bad.size()));
    ASSERT_EQ(pe.GetGroupNames().size(), 2u);
    PeIcon icon;
    // The directory claims 100 bytes while the picture has 40 + 4096 + 128 = 4264, and the load
    // must still succeed.
    EXPECT_TRUE(pe.LoadGroupIcon(0, icon));
    // This group's single entry names icon 9, but icon 1 is the only one in the file.
    EXPECT_FALSE(pe.LoadGroupIcon(1, icon));
    // Two groups make 0 and 1 the valid positions, so 2 and -1 check both ends of the range.
    EXPECT_FALSE(pe.LoadGroupIcon(2, icon));
    EXPECT_FALSE(pe.LoadGroupIcon(-1, icon));
}

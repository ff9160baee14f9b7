/*
 * Stores text styles into bytes in memory, loads them back and compares the fields. It covers a
 * full round trip, records laid out as older builds wrote them, and damaged records, which must
 * throw and leave the target as it was. StoreBytes runs a writer over an archive and LoadBytes
 * runs a reader over the resulting bytes, while CScopedFileBuild sets the build that Read goes by
 * and so has to exist before the load. The remaining tests check the conversion of stored strings,
 * the LOGFONT values that a font descriptor gives, and which characters count as sideways.
 */
#include "geometry/ScopedFileBuild.h"
#include "geometry/TextStyle.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/FontFamilies.h"
#include "platform/GdiObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The three points of a node differ in x by one unit each, so a reader that mixed up the point and
// its controls would give unequal nodes.
CPathNode Node(float x, float y, int selected)
{
    CPathNode n;
    n.point = CFPoint(x, y);
    n.control1 = CFPoint(x - 1, y);
    n.control2 = CFPoint(x + 1, y);
    n.smooth = 1;
    n.selected = selected;
    return n;
}

// A style record as a file of the given build holds it: the fields that build knows.
std::vector<BYTE> OldRecord(int build, const CTextStyle& s)
{
    // Values go out bare, one after the other, so the order here is the file format. A field moved
    // or left out would shift everything behind it.
    return StoreBytes([&](CArchive& ar) {
        ar.WriteString(s.text);
        ar << s.letterSpacing << s.lineSpacing << s.orientation << s.alignment;
        s.font.Write(ar);
        if (build >= kTextSymbolModeBuild) ar << s.symbolMode;
        // This leaves the lambda, not OldRecord: what was written so far is the whole record. For
        // build 21 it ends right after the symbol mode.
        if (build < kTextArrangementBuild) return;
        ar << s.rotateChars << s.reverseFlag << s.arrangeMode << std::int32_t(s.pathNodes.GetSize());
        for (const CPathNode& n : s.pathNodes) {
            ar << n.smooth << n.point.x << n.point.y << n.control1.x << n.control1.y << n.control2.x << n.control2.y;
            // The flag is part of each node, so it changes the node size: 28 bytes in build 56 and
            // 32 in build 57.
            if (build >= kPathNodeSelectedBuild) ar << n.selected;
        }
    });
}

void ExpectSameNodes(const CBezierNodeArray& a, const CBezierNodeArray& b)
{
    // Equal sizes are a precondition for indexing b with a's range. The assertion ends just this
    // helper; the calling test goes on.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) {
        EXPECT_TRUE(a[i].point.Equals(b[i].point)) << i;
        EXPECT_TRUE(a[i].control1.Equals(b[i].control1)) << i;
        EXPECT_TRUE(a[i].control2.Equals(b[i].control2)) << i;
        EXPECT_EQ(a[i].smooth, b[i].smooth) << i;
        EXPECT_EQ(a[i].selected, b[i].selected) << i;
    }
}

TEST(TextStyle, DefaultStyleRoundTrips)
{
    const CTextStyle written;
    CTextStyle read;
    // The target starts out different from the default, so fields that Read skipped would show, as
    // would nodes added to the old ones instead of replacing them.
    read.text = "other";
    read.pathNodes.Add(Node(1, 2, 0));
    LoadBytes(StoreBytes([&](CArchive& ar) { written.Write(ar); }), [&](CArchive& ar) { read.Read(ar); });
    EXPECT_EQ(read.text, "Motion");
    EXPECT_EQ(read.letterSpacing, 5.0f);
    EXPECT_EQ(read.lineSpacing, 0.0f);
    EXPECT_EQ(read.orientation, 0);
    EXPECT_EQ(read.alignment, 0);
    EXPECT_EQ(read.font, (CFontDesc{"Arial", 144, 144, 0, 0}));
    EXPECT_EQ(read.symbolMode, 0);
    EXPECT_EQ(read.rotateChars, 1);
    EXPECT_EQ(read.reverseFlag, 0);
    EXPECT_EQ(read.arrangeMode, 0);
    EXPECT_EQ(read.pathNodes.GetSize(), 0);
}

TEST(TextStyle, OlderBuildsKeepTheFieldsTheyLack)
{
    CTextStyle stored;
    stored.text = "Stored";
    stored.symbolMode = 1;
    stored.rotateChars = 0;
    stored.reverseFlag = 1;
    stored.arrangeMode = 2;
    stored.pathNodes.Add(Node(10, 20, 1));
    stored.pathNodes.Add(Node(30, 40, 1));

    CTextStyle current;
    current.symbolMode = 0;
    current.arrangeMode = 1;
    for (int i = 0; i < 3; ++i) current.pathNodes.Add(Node(i, i, 0));
    CTextStyle untouched = current;

    struct Case {
        int build;
        // Each flag tells whether the build stores that group of fields. Where it does, the value
        // of stored is expected, otherwise the one of current, and the two styles differ in each
        // field compared below except the text's presence in all builds.
        bool symbol, arrangement, selected;
    } const cases[] = {{6, false, false, false}, {21, true, false, false}, {56, true, true, false}, {57, true, true, true}};
    for (const Case& c : cases) {
        CScopedFileBuild build(c.build);
        CTextStyle read = current;
        LoadBytes(OldRecord(c.build, stored), [&](CArchive& ar) { read.Read(ar); });
        EXPECT_EQ(read.text, "Stored") << c.build;
        EXPECT_EQ(read.symbolMode, c.symbol ? 1 : 0) << c.build;
        EXPECT_EQ(read.arrangeMode, c.arrangement ? 2 : 1) << c.build;
        EXPECT_EQ(read.rotateChars, c.arrangement ? 0 : 1) << c.build;
        // The two stored nodes replace the three current ones. The size must hold before node 1 is
        // looked at.
        ASSERT_EQ(read.pathNodes.GetSize(), c.arrangement ? 2 : 3) << c.build;
        if (c.arrangement) {
            EXPECT_TRUE(read.pathNodes[1].point.Equals(CFPoint(30, 40))) << c.build;
            // Older than 57: each node read keeps its current selected flag.
            EXPECT_EQ(read.pathNodes[0].selected, c.selected ? 1 : 0) << c.build;
        } else {
            ExpectSameNodes(read.pathNodes, untouched.pathNodes);
        }
    }
}

TEST(TextStyle, DamagedRecordsAreRefusedAndChangeNothing)
{
    CTextStyle stored;
    stored.pathNodes.Add(Node(1, 1, 0));
    const std::vector<BYTE> good = StoreBytes([&](CArchive& ar) { stored.Write(ar); });
    // The node count sits 4 + 32 bytes before the end; the arrangement mode 4 before it.
    const std::size_t countAt = good.size() - 32 - 4;
    const std::size_t modeAt = countAt - 4;
    // Keeps the first bytes of the good record, overwrites four of them at the given place and
    // fills up with zeros. The patched field must end within the kept part. With the bad mode the
    // count stays 1 and its node needs 32 of the 40 bytes, so running out of data is not what
    // causes the refusal.
    auto patched = [&](std::size_t at, std::int32_t value, std::size_t keep) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + static_cast<long>(keep));
        std::memcpy(bytes.data() + at, &value, 4);
        bytes.resize(keep + 40, 0);  // 40 bytes follow the count
        return bytes;
    };
    const std::vector<BYTE> damaged[] = {
        patched(countAt, -1, countAt + 4),
        patched(countAt, 10000, countAt + 4),
        patched(modeAt, 9, countAt + 4),
    };
    for (const auto& bytes : damaged) {
        CTextStyle read;
        // The text comes before the damaged fields in the record, so a Read that stored each field
        // as it arrived would already have lost this value when it throws.
        read.text = "kept";
        read.pathNodes.Add(Node(5, 5, 1));
        EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { read.Read(ar); }), CArchiveException);
        EXPECT_EQ(read.text, "kept");
        EXPECT_EQ(read.pathNodes.GetSize(), 1);
    }
}

TEST(TextStyle, StoredTextBecomesUtf8OutsideSymbolMode)
{
    for (int symbol : {0, 1}) {
        const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
            CTextStyle s;
            s.text = "\xB0\xA1";
            // The mode decides about the text alone: its two bytes become three with the mode off
            // and stay as they are with it on. The face name is converted either way.
            s.symbolMode = symbol;
            s.font.face = "\xCB\xCE\xCC\xE5";  // 宋体 in GBK
            s.Write(ar);
        });
        CTextStyle read;
        LoadBytes(bytes, [&](CArchive& ar) { read.Read(ar); });
        EXPECT_EQ(read.text, symbol ? "\xB0\xA1" : "\xE5\x95\x8A") << symbol;
        EXPECT_EQ(read.font.face, "\xE5\xAE\x8B\xE4\xBD\x93") << symbol;
    }
}

TEST(FontDesc, SizesFollowTheDescriptor)
{
    struct Case {
        int width, height, charHeight, averageWidth;
    } const cases[] = {{144, 144, 144, 72}, {3, 2, 4, 2}, {9, 144, 144, 5}};
    // The average width is half the width, with halves rounded up: 3 gives 2 and 9 gives 5. A
    // height of 2 comes out as 4.
    for (const Case& c : cases) {
        CFontDesc desc;
        desc.width = c.width;
        desc.height = c.height;
        std::unique_ptr<CFont> font = desc.CreateFont();
        ASSERT_TRUE(font);
        LOGFONT lf;
        font->GetLogFont(&lf);
        // A negative lfHeight asks GDI for the character height; a positive one would mean the
        // cell height.
        EXPECT_EQ(lf.lfHeight, -c.charHeight) << c.width << "x" << c.height;
        EXPECT_EQ(lf.lfWidth, c.averageWidth) << c.width << "x" << c.height;
        EXPECT_EQ(lf.lfWeight, 500);
    }
    CFontDesc bold;
    bold.bold = 1;
    LOGFONT lf;
    // The temporary font lives until the end of this statement, long enough for GetLogFont to copy
    // its values out.
    bold.CreateFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, 900);
}

TEST(FontDesc, EmptyFaceTakesATrueTypeFamily)
{
    CFontDesc desc;
    desc.face.clear();
    std::unique_ptr<CFont> font = desc.CreateFont();
    ASSERT_TRUE(font);
    LOGFONT lf;
    font->GetLogFont(&lf);
    const std::vector<std::string> families = ListTrueTypeFontFamilies();
    ASSERT_FALSE(families.empty());
    // The face name field needs room for the closing zero, so a longer family name arrives cut off
    // and the expected one is cut the same way.
    EXPECT_EQ(std::string(lf.lfFaceName), families.front().substr(0, sizeof lf.lfFaceName - 1));
}

TEST(TextStyle, SidewaysCharacters)
{
    for (unsigned c : {0x21u, 0x2Bu, 0x2Cu, 0x2Eu, 0x3Au, 0x4E2Du, 0x3002u}) EXPECT_FALSE(IsSidewaysChar(c)) << c;
    for (unsigned c : {0x23u, 0x2Au, 0x3Cu, 0x41u, 0x37u, 0x20u, 0x300Au, 0xFF08u, 0x201Cu})
        EXPECT_TRUE(IsSidewaysChar(c)) << c;
}

}  // namespace

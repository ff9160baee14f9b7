/*
 * Runs painters through their pixel work and compares the results with worked values: project,
 * clipboard and older records, what Render uploads, selected pixels that are lifted, moved, erased
 * or copied, and undo. A typical case builds a painter from a known pattern, places it in the
 * scene, sets the shared selection area and builds its mask before calling the painter. Two
 * coordinate systems meet here: scene pixels for the area, and painter-local pixels with the
 * origin near the middle of the picture. The project flag, the edit flag, the feather width and
 * the renderer are global, so a case sets them before use.
 */
#include "PainterFixture.h"
#include "RoundTrip.h"

#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ShapeSet.h"
#include "formfx/PassThroughParams.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "geometry/FileVersion.h"
#include "panels/TCItem.h"
#include "paint/Gradient.h"
#include "paint/PainterPixels.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <zlib.h>

#include <cstring>

namespace {

// The flag that the scene sets around a project file, for one record.
class ProjectScope {
public:
    // The flag is a plain global set to 1 and back to 0, so scopes must not nest: the end of an
    // inner one would clear it for the outer one as well.
    ProjectScope() { g_SerializingProject = 1; }
    ~ProjectScope() { g_SerializingProject = 0; }
};

std::vector<DWORD> Pixels(const CArgbImage& im) { return std::vector<DWORD>(im.pixels, im.pixels + im.PixelCount()); }

void PutInt(std::vector<BYTE>& v, std::int32_t x)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(&x);
    v.insert(v.end(), b, b + 4);
}

// The length takes one byte, so it holds names of up to 255 characters; at 256 it would wrap to 0
// and the text would be read as other fields.
void PutString(std::vector<BYTE>& v, const std::string& s)
{
    v.push_back(static_cast<BYTE>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
}

std::vector<BYTE> Deflate(const std::vector<DWORD>& px)
{
    // compressBound gives the worst-case size, and compress2 then writes the real one into size.
    // The buffer is cut to it because the hand-built records store its size as the block length.
    uLongf size = compressBound(static_cast<uLong>(px.size() * 4));
    std::vector<BYTE> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(px.data()), static_cast<uLong>(px.size() * 4), 9);
    out.resize(size);
    return out;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps the last upload and counts uploads in place of sending pixels to a texture, so a test can
// see both what Render shows and whether it uploaded at all.
class CapturingPainter : public CPainter {
public:
    std::vector<DWORD> uploaded;
    int uploads = 0;

protected:
    void UploadPixels(const DWORD* pixels, const RECT& rect) override
    {
        uploaded.assign(pixels, pixels + static_cast<std::size_t>(rect.right - rect.left) * (rect.bottom - rect.top));
        ++uploads;
    }
};

// Bytes of the shared object record that starts every painter record.
std::size_t BaseSize(CPainter& p)
{
    CMemFile file;
    {
        // The archive ends with this block, before the bytes are detached, so nothing it still
        // buffers is missed.
        CArchive ar(&file, CArchive::store);
        // The qualified call goes past any override and writes the shared part alone.
        p.CGraphObj::Serialize(ar);
    }
    return file.Detach().size();
}

// The painter's own part of a record, as written or read after the shared record.
struct Content {
    CPainter& painter;
    void Serialize(CArchive& ar) { painter.SerializeContent(ar); }
};

// Paints everything green.
class GreenEffect : public CImageEffect {
public:
    GreenEffect() : CImageEffect(77) {}
    std::string GetName() const override { return "Green"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    void Serialize(CArchive&) override {}
    BOOL Prepare(const DWORD*, const SIZE&, int) override { return TRUE; }
    void Process(const DWORD*, const SIZE&, DWORD* out, const SIZE& size) override
    {
        std::fill(out, out + static_cast<std::size_t>(size.cx) * size.cy, 0xFF00FF00u);
    }
    CEffectParams& GetParams() override { return m_params; }

private:
    CPassThroughParams m_params;
};

// The query is a plain function, so its answer sits in a global. The fixture removes the query but
// leaves this value, so a test sets it before its first Render.
bool g_edited = false;
bool EditedForTest(const CPainter*) { return g_edited; }

}  // namespace

TEST_F(PainterTest, SetPixelsCentresTheImage)
{
    auto q = std::make_unique<CPainter>();
    // Halves are whole numbers: 5 / 2 = 2 and 3 / 2 = 1, so the rectangle starts at (-2, -1), and
    // position (2, 1) puts the first pixel at scene (0, 0).
    q->SetPixels(new DWORD[15](), 5, 3);
    EXPECT_TRUE(SameRect(q->GetImageRect(), RECT{-2, -1, 3, 2}));
    EXPECT_EQ(q->GetTransform()->position, CFPoint(2.0f, 1.0f));
    EXPECT_EQ(q->GetTypeName(), "Painter");
    EXPECT_EQ(q->GetOutline()->GetOutlineCount(), 1);
}

TEST_F(PainterTest, SourceNameIsTrimmedAndCaptioned)
{
    auto p = MakePainter(4, 4, CFPoint(0, 0), Pattern);
    p->SetSourceName("");
    EXPECT_EQ(p->GetTimeLineItem()->caption, "Painter");
    p->SetSourceName("  cat.png \t");
    EXPECT_EQ(p->GetSourceName(), "cat.png");
    EXPECT_EQ(p->GetTimeLineItem()->caption, "cat.png");
}

TEST_F(PainterTest, ProjectRecordIsCompressedAndCarriesNoLayerOrSelection)
{
    auto p = MakePainter(33, 17, CFPoint(0, 0), Pattern);
    p->SetSourceName("frame 3");
    Area().SetRectangle(RECT{0, 0, 5, 5});
    Area().BuildMask(0);
    // Lifting gives the painter a floating layer and leaves the area set, so there is something
    // for the project record to leave out.
    ASSERT_EQ(p->LiftSelection(nullptr), 1);
    std::vector<BYTE> bytes;
    {
        ProjectScope project;
        bytes = StoreRecord(*p);
    }
    const std::size_t base = BaseSize(*p);
    std::int32_t flag = 0;
    // After the shared record come the rectangle (16 bytes), the compressed flag at 16, the block
    // length at 20 and the zlib stream at 24.
    std::memcpy(&flag, bytes.data() + base + 16, 4);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(bytes[base + 24], 0x78);  // a zlib stream follows its length
    // Raw pixels alone would take 33 x 17 x 4 = 2244 bytes; the whole record, shared part
    // included, must stay below that.
    EXPECT_LT(bytes.size(), 33u * 17 * 4);

    // Cancelled first, so that a selection present after loading could come only from the record.
    Area().Cancel();
    CPainter q;
    {
        ProjectScope project;
        LoadRecord(q, bytes);
    }
    q.OnAfterLoad();
    EXPECT_TRUE(SameRect(q.GetImageRect(), p->GetImageRect()));
    EXPECT_EQ(Pixels(*q.GetImage()), Pixels(*p->GetImage()));
    EXPECT_EQ(q.GetSourceName(), "frame 3");
    EXPECT_EQ(q.GetLayerImage(), nullptr);
    EXPECT_TRUE(Area().IsEmpty());
}

TEST_F(PainterTest, ClipboardRecordCarriesRawPixelsLayerAndSelection)
{
    auto p = MakePainter(8, 6, CFPoint(4, 3), Pattern);
    Area().SetRectangle(RECT{1, 1, 4, 4});
    Area().BuildMask(0);
    ASSERT_EQ(p->LiftSelection(nullptr), 1);
    const std::vector<BYTE> selection = StoreRecord(Area());
    // Without the project flag the record takes the clipboard form: flag 0, then the pixels at 20
    // with no length before them, and the selection record as the last bytes.
    std::vector<BYTE> bytes = StoreRecord(*p);
    const std::size_t base = BaseSize(*p);
    std::int32_t flag = -1;
    std::memcpy(&flag, bytes.data() + base + 16, 4);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(p->GetCompressedFlag(), 0);
    DWORD first = 0;
    std::memcpy(&first, bytes.data() + base + 20, 4);
    EXPECT_EQ(first, Pattern(0, 0));
    ASSERT_TRUE(std::equal(selection.begin(), selection.end(), bytes.end() - static_cast<long>(selection.size())));

    Area().Cancel();
    CPainter q;
    LoadRecord(q, bytes);
    ASSERT_NE(q.GetLayerImage(), nullptr);
    EXPECT_EQ(Pixels(*q.GetLayerImage()), Pixels(*p->GetLayerImage()));
    EXPECT_EQ(StoreRecord(Area()), selection);
    EXPECT_FALSE(Area().IsEmpty());
}

TEST_F(PainterTest, OlderBuildsReadTheirOwnLayouts)
{
    const std::vector<DWORD> px = {0xFF010203, 0x80A0B0C0, 0x00000000, 0xFFFFFFFF, 0x11223344, 0x55667788};
    const std::vector<BYTE> packed = Deflate(px);
    auto header = [] {
        std::vector<BYTE> v;
        for (std::int32_t x : {-1, -1, 2, 1}) PutInt(v, x);
        return v;
    };
    struct Case {
        int build;
        bool flagFirst;
        bool name;
    };
    // Builds 7 and 10 keep the compressed flag behind the block, 11 and 32 in front of it, and 32
    // adds a name at the end. Where the layout has no name, the painter's stays empty.
    for (const Case& c : {Case{7, false, false}, Case{10, false, false}, Case{11, true, false}, Case{32, true, true}}) {
        SCOPED_TRACE(c.build);
        std::vector<BYTE> v = header();
        if (c.flagFirst) PutInt(v, 1);
        PutInt(v, static_cast<std::int32_t>(packed.size()));
        v.insert(v.end(), packed.begin(), packed.end());
        if (!c.flagFirst) PutInt(v, 1);
        if (c.name) PutString(v, "old");
        CPainter q;  // before the build is set: a new scene puts its own version back
        CScopedFileBuild build(c.build);
        ProjectScope project;
        Content content{q};
        ASSERT_NO_THROW(LoadRecord(content, v));
        EXPECT_EQ(Pixels(*q.GetImage()), px);
        EXPECT_EQ(q.GetSourceName(), c.name ? "old" : "");
    }
}

TEST_F(PainterTest, DamagedRecordsFailAndChangeNothing)
{
    auto p = MakePainter(4, 3, CFPoint(0, 0), Pattern);
    Area().SetRectangle(RECT{0, 0, 2, 2});
    Area().BuildMask(0);
    ASSERT_EQ(p->LiftSelection(nullptr), 1);
    const std::vector<BYTE> clip = StoreRecord(*p);
    std::vector<BYTE> project;
    {
        ProjectScope scope;
        project = StoreRecord(*p);
    }
    const std::vector<BYTE> selection = StoreRecord(Area());
    auto put = [](std::vector<BYTE> v, std::size_t at, std::int32_t value) {
        std::memcpy(v.data() + at, &value, 4);
        return v;
    };
    const std::size_t base = BaseSize(*p);
    std::vector<BYTE> damagedZlib = project;
    // The stream starts at base + 24, so these two bytes lie 6 and 7 bytes into it, behind its
    // two-byte header and inside the packed data.
    damagedZlib[base + 30] ^= 0x5A;
    damagedZlib[base + 31] ^= 0xA5;
    // The layer mask follows the name: rectangle (16) + flag (4) + pixels (48) + name (1) + word.
    const std::size_t layerMask = base + 16 + 4 + 48 + 1 + 4;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool inProject;
    };
    // In these offsets base + 20 is the length of the zlib block and base + 8 the right edge of
    // the rectangle. The record cut by 3 bytes breaks off inside the selection at its end, when
    // pixels and layer have already been read, so a load may take over nothing until the last
    // field is in.
    const std::vector<Case> cases = {
        {"damaged zlib block", damagedZlib, true},
        {"block length beyond the bytes", put(project, base + 20, 100000), true},
        {"short block", put(project, base + 20, 4), true},
        {"rectangle 100000 wide", put(clip, base + 8, 100000), false},
        {"negative layer size", put(clip, layerMask + 8, -5), false},
        {"layer mask too large", put(clip, layerMask + 8, 20000), false},
        {"truncated", std::vector<BYTE>(clip.begin(), clip.end() - 3), false},
    };
    const std::vector<DWORD> pixels = Pixels(*p->GetImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set by hand, as only some cases are project records, and cleared straight after the load
        // so that the next case starts without it.
        if (c.inProject) g_SerializingProject = 1;
        EXPECT_THROW(LoadRecord(*p, c.bytes), CArchiveException);
        g_SerializingProject = 0;
        EXPECT_EQ(Pixels(*p->GetImage()), pixels);
        EXPECT_TRUE(SameRect(p->GetImageRect(), RECT{-2, -1, 2, 2}));
        EXPECT_EQ(StoreRecord(Area()), selection);
    }
}

TEST_F(PainterTest, EditedPainterShowsItsBarePixels)
{
    CPainter::SetEditQuery(&EditedForTest);
    CapturingPainter p;
    p.SetPixels(new DWORD[4]{0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233}, 2, 2);
    // The mask is zero throughout, so alpha 0 in an upload means the mask was applied and 0xFF
    // means it was passed over.
    auto mask = std::make_unique<CMaskImage>(-1, -1, 1, 1);
    mask->Fill(0);
    p.SetObjectMaskRaster(std::move(mask));

    g_edited = false;
    p.Render();
    EXPECT_EQ(p.GetRenderState(), 1);
    EXPECT_EQ(p.uploaded[0] >> 24, 0u);  // the object mask hides it
    p.Render();
    EXPECT_EQ(p.uploads, 1);  // nothing changed: no upload

    g_edited = true;
    // Nothing about the pixels has changed here; the new answer of the edit query alone makes
    // Render upload again, and state 2 stands for the bare picture.
    p.Render();
    EXPECT_EQ(p.GetRenderState(), 2);
    EXPECT_EQ(p.uploads, 2);
    EXPECT_EQ(p.uploaded[0], 0xFF112233u);

    g_edited = false;
    p.Render();
    EXPECT_EQ(p.uploads, 3);
    EXPECT_EQ(p.uploaded[0] >> 24, 0u);
}

TEST_F(PainterTest, EditedPainterShowsNoImageEffect)
{
    CPainter::SetEditQuery(&EditedForTest);
    CapturingPainter p;
    p.SetPixels(new DWORD[4]{0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233}, 2, 2);
    p.SetImageEffect(std::make_unique<GreenEffect>());
    g_edited = false;
    p.Render();
    EXPECT_EQ(p.uploaded.at(0), 0xFF00FF00u);
    g_edited = true;
    p.Render();
    EXPECT_EQ(p.uploaded.at(0), 0xFF112233u);
    g_edited = false;
    p.Render();
    EXPECT_EQ(p.uploaded.at(0), 0xFF00FF00u);
}

TEST_F(PainterTest, UnpremultiplySaturates)
{
    // First pixel: red 64 x 255 / 128 = 127.5, cut to 0x7F. Alpha 0 clears the colour, as there is
    // nothing to divide by. Third: alpha 16 would give red 4064 and green 510, which are held at
    // 255, while blue comes to 255 exactly.
    DWORD px[3] = {0x80400000, 0x00FFFFFF, 0x10FF2010};
    UnpremultiplyPixels(px, 3);
    EXPECT_EQ(px[0], 0x807F0000u);
    EXPECT_EQ(px[1], 0u);
    EXPECT_EQ(px[2], 0x10FFFFFFu);
}

// --- selected pixels and the floating layer ------------------------------------------------

TEST_F(PainterTest, WithoutSelectionEverythingIsSelected)
{
    auto p = MakePainter(6, 4, CFPoint(3, 2), Pattern);
    EXPECT_TRUE(SameRect(p->GetSelectionRect(), RECT{0, 0, 0, 0}));
    // -1 reports that no area is set. The rectangle is empty in that case, yet the mask is full,
    // so a filter reaches the whole picture.
    EXPECT_EQ(p->BuildSelectionMask(), -1);
    for (std::size_t i = 0; i < p->GetSelectionMask()->ByteCount(); ++i) ASSERT_EQ(p->GetSelectionMask()->bits[i], 255);
    CArgbImage result;
    result.Create(RECT{-3, -2, 3, 2});
    result.Fill(0xFF00FF00);
    EXPECT_EQ(p->ApplyFilterResult(nullptr, result), 0);
    for (DWORD v : Pixels(*p->GetImage())) ASSERT_EQ(v, 0xFF00FF00u);
}

TEST_F(PainterTest, SceneSelectionSeenFromAnUntransformedPainter)
{
    auto p = MakePainter(60, 60, CFPoint(0, 0), Pattern);
    // The fraction of the position is dropped: 15 - 10 = 5 and 25 - 20 = 5 start the mask.
    // Rounding 10.7 to 11 would start it at 4 in x.
    p->GetTransform()->position = CFPoint(10.7f, 20.2f);
    Area().SetRectangle(RECT{15, 25, 35, 45});
    Area().BuildMask(0);
    const CMaskImage& m = *p->GetSelectionMask();
    for (int y = -30; y < 30; ++y)
        for (int x = -30; x < 30; ++x) {
            const bool inside = x >= 5 && x <= 24 && y >= 5 && y <= 24;
            ASSERT_EQ(MaskAt(m, x, y), inside ? 255 : 0) << x << "," << y;
        }
    EXPECT_TRUE(SameRect(p->GetSelectionRect(), RECT{15, 25, 35, 45}));
}

TEST_F(PainterTest, FractionalMovesAccumulate)
{
    auto p = MakePainter(20, 20, CFPoint(10, 10), Pattern);
    Area().SetRectangle(RECT{2, 2, 6, 6});
    Area().BuildMask(0);
    GetViewTransform().SetZoom(2.5f);  // one view pixel is 0.4 scene pixel
    const RECT start = RECT{-8, -8, -4, -4};
    for (int i = 1; i <= 3; ++i) {
        // Each call adds 0.4 to the offset: 0.4, 0.8, then 1.2. The layer steps by whole pixels
        // and is not rounded up at 0.8; the third call moves it by 1 and leaves 0.2.
        p->MoveFloatingSelection(POINT{0, 0}, POINT{1, 0});
        ASSERT_NE(p->GetLayerImage(), nullptr);
        EXPECT_EQ(p->GetLayerImage()->rect.left, start.left + (i == 3 ? 1 : 0)) << i;
    }
    EXPECT_NEAR(p->GetLayerOffset().x, 0.2f, 1e-5f);
    // The pixels were cut: the old place is empty where the layer no longer covers it.
    EXPECT_EQ(At(*p, -8, -8), 0u);
    // The layer now covers x from -7 to -4, so local -4 shows the pixel that was at -5, picture
    // column 5 in row 2.
    EXPECT_EQ(At(*p, -4, -8), Pattern(5, 2));
}

TEST_F(PainterTest, ShiftMovesACopy)
{
    auto p = MakePainter(20, 20, CFPoint(10, 10), Pattern);
    Area().SetRectangle(RECT{2, 2, 6, 6});
    Area().BuildMask(0);
    // Set before the first move, because that call lifts the pixels and decides whether they are
    // cut or copied. The move by 5 puts the pixel of -8 at -3 as well.
    ShiftHeldForTest() = true;
    p->MoveFloatingSelection(POINT{0, 0}, POINT{5, 0});
    EXPECT_EQ(At(*p, -8, -8), Pattern(2, 2));  // left in place
    EXPECT_EQ(At(*p, -3, -8), Pattern(2, 2));  // and moved
}

TEST_F(PainterTest, LayerCompositionArithmetic)
{
    struct Case {
        DWORD s, d;
        int m;
        DWORD out;
    };
    // a = (128 x 255) >> 8 = 127, A = 255 - (127 x 128 >> 8) = 192, t = 127 x 256 / 192 = 169.
    const DWORD mixed = 0xC0000000u | (static_cast<DWORD>(10 + ((200 - 10) * 169 >> 8)) << 16) |
                        (static_cast<DWORD>(100 + ((0 - 100) * 169 >> 8)) << 8) | 50u;
    // In the first case green falls: -16900 >> 8 rounds down to -67, so 100 becomes 33. A
    // transparent layer pixel changes nothing. Over an empty pixel the layer keeps its colour,
    // with its coverage 127 as alpha, where the formula would give 128. With a mask of 128, a =
    // 127 and t = 127, so blue 255 drops by 127 to 0x80.
    for (const Case& c : {Case{0x80C80032, 0x800A6432, 255, mixed}, Case{0x00FFFFFF, 0x12345678, 255, 0x12345678},
                          Case{0xFF102030, 0x80405060, 255, 0xFF102030}, Case{0x80102030, 0x00405060, 255, 0x7F102030},
                          Case{0xFF000000, 0xFF0000FF, 128, 0xFF000080}}) {
        EXPECT_EQ(ComposeLayerPixel(c.s, c.d, c.m), c.out) << std::hex << c.s << " over " << c.d;
    }
}

TEST_F(PainterTest, SelectionOutsideThePainterDoesNothing)
{
    auto p = MakePainter(10, 10, CFPoint(5, 5), Pattern);
    Area().SetRectangle(RECT{100, 100, 120, 120});
    Area().BuildMask(0);
    EXPECT_TRUE(SameRect(p->GetSelectionRect(), RECT{0, 0, 0, 0}));
    EXPECT_EQ(p->LiftSelection(nullptr), 0);
    const std::vector<DWORD> before = Pixels(*p->GetImage());
    // Trim finds no selected pixels and must leave the picture whole instead of cropping it to
    // nothing.
    p->Trim();
    EXPECT_EQ(Pixels(*p->GetImage()), before);
    CPainter copy;
    copy.CopySelectionFrom(*p);
    EXPECT_EQ(copy.GetImage(), nullptr);
}

TEST_F(PainterTest, ErasingKeepsColourOnlyOnTransformedPainters)
{
    for (float angle : {0.0f, 30.0f}) {
        SCOPED_TRACE(angle);
        auto p = MakePainter(40, 40, CFPoint(20, 20), [](int, int) { return 0xFF336699u; });
        p->GetTransform()->angle = angle;
        Area().SetRectangle(RECT{10, 10, 30, 30});
        Area().BuildMask(0);
        // Without a turn the pixel becomes plain zero; on a turned painter only the alpha goes and
        // the colour 0x336699 stays. The middle lies in the area at both angles, and the corner
        // lies outside at both.
        p->EraseSelection(Area().GetMask());
        const DWORD centre = At(*p, 0, 0);
        EXPECT_EQ(centre >> 24, 0u);
        EXPECT_EQ(centre, angle == 0.0f ? 0u : 0x00336699u);
        EXPECT_EQ(At(*p, -19, -19), 0xFF336699u);
    }
}

TEST_F(PainterTest, FilterResultBlendsThroughTheMask)
{
    SetFeather(4);
    auto p = MakePainter(40, 40, CFPoint(20, 20), [](int, int) { return 0xFF000000u; });
    Area().SetRectangle(RECT{10, 10, 30, 30});
    Area().BuildMask(0);
    const RECT r = p->GetSelectionRect();
    CArgbImage part;
    part.Create(r);
    part.Fill(0xFFFFFFFF);
    EXPECT_EQ(p->ApplyFilterResult(nullptr, part), 0);
    const CMaskImage& scene = *Area().GetMask();
    int soft = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int m = MaskAt(scene, x, y);
            DWORD expected = 0xFF000000u;
            // The mask value is the weight: 0 leaves black, 255 gives white, and 128 blends with
            // 128 / 255.
            if (m) LerpColor(0xFF000000u, 0xFFFFFFFFu, expected, static_cast<float>(m) / 255.0f);
            ASSERT_EQ(At(*p, x - 20, y - 20), expected) << x << "," << y;
            soft += m > 0 && m < 255;
        }
    // Without pixels between 0 and 255 the loop would have compared hard edges only.
    EXPECT_GT(soft, 0);
}

TEST_F(PainterTest, TrimCropsToTheSelectedPixels)
{
    auto p = MakePainter(30, 20, CFPoint(15, 10), Pattern);
    Area().SetRectangle(RECT{5, 4, 12, 9});
    Area().BuildMask(0);
    // A patch rectangle as an earlier edit would leave it, so that the reset by Trim can be seen.
    p->SetTextureRect(RECT{1, 1, 3, 3});
    p->Trim();
    // A crop changes the picture's size, so its texture is rebuilt whole rather than patched
    // with a rectangle of the old one.
    EXPECT_TRUE(SameRect(p->GetTextureRect(), RECT{0, 0, 0, 0}));
    ASSERT_NE(p->GetImage(), nullptr);
    EXPECT_EQ(p->GetImage()->Width(), 7);
    EXPECT_EQ(p->GetImage()->Height(), 5);
    // The crop keeps the local coordinates: picture (5, 4) is still at (5 - 15, 4 - 10) = (-10,
    // -6). Alpha falls to 254 because an opaque pixel under a full mask gives 255 x 255 >> 8.
    EXPECT_EQ(At(*p, -10, -6), ((Pattern(5, 4) & 0x00FFFFFFu) | 0xFE000000u));
    EXPECT_EQ(p->GetLayerImage(), nullptr);
    EXPECT_EQ(p->NeedsRebuild(), 1);
}

TEST_F(PainterTest, CopyIntoANewPainterCentresTheSelection)
{
    auto p = MakePainter(30, 20, CFPoint(15, 10), Pattern);
    Area().SetRectangle(RECT{4, 4, 10, 8});
    Area().BuildMask(0);
    CPainter copy;
    copy.CopySelectionFrom(*p);
    ASSERT_NE(copy.GetImage(), nullptr);
    // The 6 x 4 selection gets its own middle as origin, and position (4 + 3, 4 + 2) = (7, 6)
    // keeps it at its place in the scene.
    EXPECT_TRUE(SameRect(copy.GetImageRect(), RECT{-3, -2, 3, 2}));
    EXPECT_EQ(copy.GetTransform()->position, CFPoint(7.0f, 6.0f));
    EXPECT_EQ(At(copy, -3, -2), ((Pattern(4, 4) & 0x00FFFFFFu) | 0xFE000000u));

    // From a turned painter the copy is a projected picture of its own size: its texture is
    // built whole.
    p->GetTransform()->angle = 30.0f;
    CPainter turned;
    turned.SetTextureRect(RECT{1, 1, 3, 3});
    turned.CopySelectionFrom(*p);
    ASSERT_NE(turned.GetImage(), nullptr);
    EXPECT_TRUE(SameRect(turned.GetTextureRect(), RECT{0, 0, 0, 0}));
}

TEST_F(PainterTest, SelectAllCoversThePainter)
{
    auto p = MakePainter(10, 8, CFPoint(30, 20), Pattern);
    p->SelectAll();
    EXPECT_TRUE(SameRect(p->GetSelectionRect(), RECT{25, 16, 35, 24}));
    EXPECT_EQ(MaskAt(*p->GetSelectionMask(), 0, 0), 255);
}

TEST_F(PainterTest, PasteFromAnotherPainterFloatsAtItsPlace)
{
    auto target = MakePainter(40, 40, CFPoint(20, 20), [](int, int) { return 0xFF000000u; });
    auto source = MakePainter(10, 10, CFPoint(25, 30), [](int, int) { return 0xFFFFFFFFu; });
    Area().SetRectangle(RECT{20, 25, 30, 35});  // the whole source
    Area().BuildMask(0);
    // The pixels come from the source, the area is the scene's, and the layer goes to the target.
    // Scene (20, 25) is (0, 5) in a target placed at (20, 20).
    ASSERT_EQ(target->LiftSelection(source.get()), 1);
    ASSERT_NE(target->GetLayerImage(), nullptr);
    // The source's pixels keep their scene place inside the target.
    EXPECT_TRUE(SameRect(target->GetLayerImage()->rect, RECT{0, 5, 10, 15}));
    // White over black with a = 254 gives t = 254 x 256 / 255 = 254, and 255 x 254 >> 8 = 253, the
    // 0xFD expected below.
    target->ComposeLayers();
    // Coverage is alpha x mask >> 8, so an opaque layer pixel counts as 254.
    EXPECT_EQ(At(*target, 0, 5), 0xFFFDFDFDu);
    EXPECT_EQ(At(*target, -1, 5), 0xFF000000u);
    target->FreeLayers();
    EXPECT_EQ(target->GetBackdropImage(), nullptr);
}

TEST_F(PainterTest, PaintAreaKeepsThePixelsInsideBoth)
{
    auto p = MakePainter(10, 10, CFPoint(5, 5), Pattern);
    p->SetPaintArea(RECT{-2, -2, 8, 4});
    EXPECT_TRUE(SameRect(p->GetImageRect(), RECT{-2, -2, 8, 4}));
    // Local coordinates keep their meaning when the area changes: (-2, -2) was picture (3, 3) and
    // still shows that pixel, so the position need not move.
    EXPECT_EQ(At(*p, -2, -2), Pattern(3, 3));
    EXPECT_EQ(At(*p, 6, 0), 0u);  // new area is transparent black
    EXPECT_EQ(p->GetTransform()->position, CFPoint(5.0f, 5.0f));
}

TEST_F(PainterTest, RotatedPainterProjectsTheSelection)
{
    auto p = MakePainter(40, 40, CFPoint(20, 20), Pattern);
    p->GetTransform()->angle = 90.0f;
    Area().SetRectangle(RECT{20, 10, 30, 30});  // right half of the middle, in the scene
    Area().BuildMask(0);
    const CMaskImage& m = *p->GetSelectionMask();
    // A quarter turn carries painter-local (x, y) to scene (20 - y, 20 + x).
    EXPECT_EQ(MaskAt(m, 0, -5), 255);   // scene (25, 20)
    EXPECT_EQ(MaskAt(m, 0, 5), 0);      // scene (15, 20)
    // For a turned painter the rectangle is painter-local, not in scene pixels as for an unturned
    // one. Scene x 20 to 30 becomes y -10 to 0, and scene y 10 to 30 becomes x -10 to 10.
    const RECT r = p->GetSelectionRect();
    EXPECT_TRUE(SameRect(r, RECT{-10, -10, 10, 0})) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

TEST_F(PainterTest, ExtractionMapsSceneOutlinesIntoThePicture)
{
    auto p = MakePainter(40, 40, CFPoint(120, 220), [](int x, int y) {
        return (x >= 14 && x < 26 && y >= 14 && y < 26) ? 0xFFE01010u : 0xFF1010E0u;
    });
    auto square = [](float l, float t, float r, float b) {
        CFPointArray a;
        a.Add(CFPoint(l, t));
        a.Add(CFPoint(r, t));
        a.Add(CFPoint(r, b));
        a.Add(CFPoint(l, b));
        return a;
    };
    // Picture (16..23) is scene (116..123) x (216..223).
    p->ExtractBetweenOutlines(square(116, 216, 123, 223), square(108, 208, 131, 231));
    // Local (0, 0) is picture (20, 20), inside the inner outline, and is kept with alpha 254.
    // Local (-18, -18) is picture (2, 2), outside the outer one that starts at 8, and is cleared.
    EXPECT_EQ(At(*p, 0, 0) >> 24, 254u);
    EXPECT_EQ(At(*p, -18, -18) >> 24, 0u);
    EXPECT_EQ(p->NeedsRebuild(), 1);
}

namespace {

// Builds a closed rectangular curve in the object's own coordinates; its place in the scene comes
// from the transform that the caller sets.
std::unique_ptr<CCurver> RectangleCurve(const RECT& r)
{
    CBezierPath path;
    path.CreateShape(0, &r, 0.0f);
    path.SetClosed(1);
    return std::make_unique<CCurver>(path);
}

}  // namespace

TEST_F(PainterTest, ConvertingKeepsPlaceRangeAndPlacement)
{
    CScene& s = GetScene();
    // The curve goes between two painters, so a replacement that was merely added at the end would
    // show as index 2 instead of 1.
    s.AddObject(MakePainter(4, 4, CFPoint(0, 0), Pattern));
    auto curve = RectangleCurve(RECT{-10, -5, 10, 5});
    curve->SetFrameRange(0, 7);
    curve->TransformField().position = CFPoint(40, 30);
    curve->TransformField().angle = 10.0f;
    CGraphObj* raw = curve.get();
    s.AddObject(std::move(curve));
    s.AddObject(MakePainter(4, 4, CFPoint(0, 0), Pattern));
    // Copied before the call, because ConvertToPainter replaces the object behind raw.
    const CObjectTransform placement = *raw->GetTransform();

    CPainter* p = s.ConvertToPainter(raw);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.IndexOfObject(p), 1);
    EXPECT_EQ(s.GetObjectCount(), 3);
    EXPECT_EQ(p->GetStartFrame(), 0);
    EXPECT_EQ(p->GetEndFrame(), 7);
    EXPECT_TRUE(p->GetTransform()->Equals(placement));
    EXPECT_EQ(p->GetTypeName(), "Painter");
    EXPECT_EQ(p->IsSelected(), 1);
    EXPECT_EQ(p->GetDecorations().GetCount(), 0);
    int row = 0;
    for (CTCItem* r = s.GetTimeLineRoot()->firstChild; r && r != p->GetTimeLineItem(); r = r->nextSibling) ++row;
    EXPECT_EQ(row, 1);
}

TEST_F(PainterTest, ConvertingIsOneUndoStep)
{
    DeleteComandManager();
    CScene& s = GetScene();
    s.AddObject(MakePainter(4, 4, CFPoint(0, 0), Pattern));
    auto curve = RectangleCurve(RECT{-10, -5, 10, 5});
    curve->SetFrameRange(0, 7);
    curve->TransformField().position = CFPoint(40, 30);
    CGraphObj* raw = curve.get();
    s.AddObject(std::move(curve));
    ASSERT_NE(s.ConvertToPainter(raw), nullptr);
    // The count of 2 is one step that can be undone: after a single Undo below, CanUndo returns 0.
    ASSERT_EQ(GetComandManager().GetUndoCount(), 2);

    ASSERT_EQ(GetComandManager().Undo(), 1);
    ASSERT_EQ(s.GetObjectCount(), 2);
    CGraphObj* back = s.GetObjectAt(1);
    EXPECT_EQ(back->GetTypeName(), "Curver");
    EXPECT_EQ(back->GetEndFrame(), 7);
    EXPECT_EQ(back->GetTransform()->position, CFPoint(40, 30));
    EXPECT_EQ(back->IsSelected(), 1);
    EXPECT_EQ(GetComandManager().CanUndo(), 0);
    ASSERT_EQ(GetComandManager().Redo(), 1);
    EXPECT_EQ(s.GetObjectAt(1)->GetTypeName(), "Painter");
    EXPECT_EQ(s.GetObjectCount(), 2);
}

TEST_F(PainterTest, SelectAllIsOneSelectionUndoStep)
{
    DeleteComandManager();
    CScene& s = GetScene();
    auto owned = MakePainter(10, 8, CFPoint(30, 20), Pattern);
    CPainter* p = owned.get();
    s.AddObject(std::move(owned));
    p->SetSelected(1);
    Area().SetRectangle(RECT{26, 17, 29, 20});
    Area().BuildMask(0);
    // Counts pixels that are more than half selected. The mask is fetched at each call, so the
    // same lambda serves before and after Undo.
    auto selected = [&] {
        const CMaskImage& m = *p->GetSelectionMask();
        int n = 0;
        for (int i = 0; i < m.width * m.height; ++i) n += m.bits[i] > 127;
        return n;
    };
    p->BuildSelectionMask();
    const RECT small = p->GetSelectionRect();
    const int smallCount = selected();
    ASSERT_GT(smallCount, 0);
    p->SelectAll();
    ASSERT_EQ(selected(), 80);
    ASSERT_EQ(GetComandManager().GetUndoCount(), 2);

    // The step holds the selection and not the painter, so p is still used after Undo and Redo
    // here.
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_TRUE(SameRect(p->GetSelectionRect(), small));
    EXPECT_EQ(selected(), smallCount);
    EXPECT_EQ(Area().GetPolygons().size(), 1u);
    ASSERT_EQ(GetComandManager().Redo(), 1);
    EXPECT_TRUE(SameRect(p->GetSelectionRect(), RECT{25, 16, 35, 24}));
    EXPECT_EQ(selected(), 80);
}

TEST_F(PainterTest, DeletingTheSelectionErasesPixelsInOneUndoStep)
{
    DeleteComandManager();
    CScene& s = GetScene();
    auto owned = MakePainter(10, 8, CFPoint(5, 4), Pattern);  // image over scene (0, 0)-(10, 8)
    CPainter* p = owned.get();
    s.AddObject(std::move(owned));
    p->SetSelected(1);
    Area().SetRectangle(RECT{2, 2, 6, 6});
    Area().BuildMask(0);

    DeleteSelection(0);
    ASSERT_EQ(s.GetObjectCount(), 1);
    // Taken from the scene again after the deletion and after the Undo, as a step may have put
    // another object in the painter's place.
    p = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(At(*p, 3 - 5, 3 - 4), 0u);
    EXPECT_EQ(At(*p, 8 - 5, 7 - 4), Pattern(8, 7));
    EXPECT_FALSE(Area().IsEmpty());  // the area stays
    ASSERT_EQ(GetComandManager().Undo(), 1);
    p = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(At(*p, 3 - 5, 3 - 4), Pattern(3, 3));

    // Objects only: the painter itself goes.
    s.GetObjectAt(0)->SetSelected(1);
    DeleteSelection(1);
    EXPECT_EQ(s.GetObjectCount(), 0);
}

// A painter reaching past the square that selection records hold, selected beyond it: the part
// of the selection inside the square erases, and Undo gives the pixels back.
TEST_F(PainterTest, DeletingUnderASelectionReachingFarOutUndoes)
{
    DeleteComandManager();
    CScene& s = GetScene();
    auto owned = MakePainter(64, 8, CFPoint(16384, 4), Pattern);  // over scene (16352, 0)-(16416, 8)
    CPainter* p = owned.get();
    s.AddObject(std::move(owned));
    p->SetSelected(1);
    CSelectionPolygonList far;
    far.push_back(std::make_unique<CFPointArray>());
    // A strip from x 16360 to 90000 and y 2 to 6, far beyond the painter's right edge at 16416.
    for (const CFPoint& pt : {CFPoint(16360, 2), CFPoint(16360, 6), CFPoint(90000, 6), CFPoint(90000, 2)}) far[0]->Add(pt);
    Area().SetPolygons(far);
    Area().BuildMask(0);

    DeleteSelection(0);
    p = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_TRUE(p);
    // Scene (16370, 3) is in the strip and left of the painter's middle: local (-14, -1), picture
    // (18, 3).
    EXPECT_EQ(At(*p, 16370 - 16384, 3 - 4), 0u);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    p = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(At(*p, 16370 - 16384, 3 - 4), Pattern(16370 - 16352, 3));
    EXPECT_EQ(GetComandManager().GetUnreadableRecords(), 0);
}

TEST_F(PainterTest, SelectionFromAnObjectOutline)
{
    auto curve = RectangleCurve(RECT{0, 0, 20, 10});
    curve->TransformField().position = CFPoint(100, 50);
    Area().SetFromObject(curve.get());
    Area().BuildMask(0);
    // The rectangle (0, 0)-(20, 10) moved by (100, 50) covers (100, 50)-(120, 60), so x 95 and y
    // 65 fall outside.
    const CMaskImage& m = *Area().PeekMask();
    EXPECT_EQ(MaskAt(m, 110, 55), 255);
    EXPECT_EQ(MaskAt(m, 95, 55), 0);
    EXPECT_EQ(MaskAt(m, 110, 65), 0);
}

TEST_F(PainterTest, OffScreenProjectionAgreesWithTheDirectOne)
{
    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "Painter", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0));
    GetScene().Initialize(&canvas);
    CGLRenderer* renderer = GetGLRenderer();
    ASSERT_NE(renderer, nullptr);
    auto p = MakePainter(60, 40, CFPoint(50, 40), Pattern);
    p->GetTransform()->angle = 30.0f;
    p->GetTransform()->scale = CFPoint(1.5f, 0.75f);
    SetFeather(3);
    Area().SetEllipse(RECT{30, 20, 80, 60});
    Area().BuildMask(0);
    const CMaskImage projected = *p->GetSelectionMask();
    // Without a renderer the projection is computed directly. The renderer is put back before the
    // next ASSERT, which could leave the test early with the global still null.
    SetGLRenderer(nullptr);
    p->BuildSelectionMask();
    const CMaskImage direct = *p->GetSelectionMask();
    SetGLRenderer(renderer);
    ASSERT_EQ(projected.ByteCount(), direct.ByteCount());
    int far = 0, selected = 0;
    for (std::size_t i = 0; i < direct.ByteCount(); ++i) {
        far += std::abs(static_cast<int>(projected.bits[i]) - static_cast<int>(direct.bits[i])) > 1;
        selected += projected.bits[i] > 200;
    }
    // The driver's rasterisation may differ by a level; only a thin rim may differ more.
    EXPECT_LT(far, static_cast<int>(direct.ByteCount() / 50));
    // Two empty masks would agree as well, so a real selection is asked for.
    EXPECT_GT(selected, 100);
    // The scene was initialised with the local window, so it goes first; the fixture's
    // DestroyScene would come only after the window is gone.
    DestroyScene();
    canvas.DestroyWindow();
}

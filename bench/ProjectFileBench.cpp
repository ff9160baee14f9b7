// A project of a 1024 x 1024 painter and 200 curves written into memory and read back through
// the project writer and reader, against zlib's compress2 at level 9 and uncompress of the
// painter's pixel bytes alone in the same run: the painter record packs its pixels with those two
// calls, so the rest of the project's cost is what the ratio shows. The pixels are a painted
// gradient with soft strokes over it, the kind of content a real painter holds.

#include "geometry/BezierPath.h"
#include "model/Curver.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/TestFolder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds one synthetic project in the global scene, then times writing it to memory, reading it
// back, and zlib alone packing and unpacking the same pixels. PixelBytes makes the pixel bytes
// once; ProjectScene copies them into the painter and both baselines read them directly, so the
// project and baseline figures concern the same data. The scene is filled only while it holds no
// objects, so saving and loading share it, and each load reads into that same scene. The picture
// and curves come from fixed formulas without random numbers, so runs stay comparable.
constexpr int kSide = 1024;
constexpr int kCurves = 200;
constexpr int kCurveNodes = 8;
constexpr int kStrokes = 24;

// ProjectScene calls this before GetScene, so the folder is set up before the benchmarks touch the
// scene.
CTestFolder& Folder()
{
    static CTestFolder folder;
    return folder;
}

// Blends each of the four bytes on its own, alpha included, and rounds to the nearest value. t has
// to lie in 0..1: beyond that a channel could leave 0..255 and spill into its neighbours. Halfway
// between 0xFF2060C0 and 0xFFF0A040 the red byte is 32 + 208 * 0.5 = 136, and the whole result is
// 0xFF888080.
DWORD Lerp(DWORD a, DWORD b, float t)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<DWORD>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// A diagonal two-colour gradient, then wavy strokes of soft round dabs blended over it.
std::vector<DWORD> PaintedPixels()
{
    std::vector<DWORD> px(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            px[static_cast<std::size_t>(y) * kSide + x] =
                Lerp(0xFF2060C0u, 0xFFF0A040u, static_cast<float>(x + y) / (2.0f * (kSide - 1)));
    const DWORD colours[] = {0xFFFFFFFFu, 0xFF202020u, 0xFFE03030u, 0xFF30B040u, 0xFF8040D0u};
    for (int s = 0; s < kStrokes; ++s) {
        // The colour repeats every 5 strokes and the radius (4 to 22 pixels) every 7, so no two of
        // the 24 strokes share both.
        const DWORD colour = colours[s % 5];
        const float radius = 4.0f + static_cast<float>(s % 7) * 3.0f;
        const float baseY = 40.0f + static_cast<float>(s) * (kSide - 80) / kStrokes;
        // The dabs lie 964 / 400, about 2.4 pixels, apart across the picture. That is less than
        // the smallest radius, so they overlap and their colour builds up.
        for (int d = 0; d < 400; ++d) {
            const float t = static_cast<float>(d) / 400.0f;
            const float cx = 30.0f + t * (kSide - 60);
            const float cy = baseY + 35.0f * std::sin(t * 9.0f + static_cast<float>(s));
            const int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(kSide - 1, static_cast<int>(cx + radius));
            const int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(kSide - 1, static_cast<int>(cy + radius));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float r = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / radius;
                    // The box around a dab has corners outside its circle. Past the rim the weight
                    // below would turn negative and push the pixel away from the stroke's colour.
                    if (r >= 1.0f) continue;
                    // A soft edge: full inside half the radius, fading to nothing at the rim.
                    const float a = r < 0.5f ? 0.35f : 0.35f * (1.0f - r) * 2.0f;
                    DWORD& p = px[static_cast<std::size_t>(y) * kSide + x];
                    p = Lerp(p, colour, a);
                }
        }
    }
    return px;
}

// The painter's pixel bytes in the order its record writes them (little-endian ARGB words).
const std::vector<Bytef>& PixelBytes()
{
    static const std::vector<Bytef> bytes = [] {
        const std::vector<DWORD> px = PaintedPixels();
        std::vector<Bytef> b(px.size() * 4);
        // Low byte first: the word 0xFF2060C0 becomes the bytes C0 60 20 FF.
        for (std::size_t i = 0; i < px.size(); ++i)
            for (int k = 0; k < 4; ++k) b[i * 4 + k] = static_cast<Bytef>(px[i] >> (8 * k));
        return b;
    }();
    return bytes;
}

// The nodes stand 45 degrees apart on a circle of radius 20 to 52, each pushed out by a factor of
// 1, 1.2 or 1.4 so that the outline is uneven.
std::unique_ptr<CCurver> Blob(int i)
{
    CBezierNodeArray nodes;
    nodes.SetSize(kCurveNodes);
    const float r = 20.0f + static_cast<float>(i % 9) * 4.0f;
    for (int n = 0; n < kCurveNodes; ++n) {
        const float a = static_cast<float>(n) * 6.2831853f / kCurveNodes;
        const float wobble = 1.0f + 0.2f * static_cast<float>((i + n) % 3);
        const CFPoint p(r * wobble * std::cos(a), r * wobble * std::sin(a));
        const CFPoint tangent(-std::sin(a) * r * 0.3f, std::cos(a) * r * 0.3f);
        nodes[n].point = p;
        // The two handles mirror each other about the node, which keeps the curve smooth there.
        // For i = 0 and n = 0 the node is (20, 0) and the handles are (20, -6) and (20, 6).
        nodes[n].control1 = CFPoint(p.x - tangent.x, p.y - tangent.y);
        nodes[n].control2 = CFPoint(p.x + tangent.x, p.y + tangent.y);
    }
    CBezierPath path;
    path.SetNodes(nodes);
    path.SetClosed(1);
    auto c = std::make_unique<CCurver>(path, 1 + i % 4);
    // Neither 37 nor 53 shares a factor with 940, so the 200 curves all get different x and y
    // positions, between 40 and 979.
    c->TransformField().position = CFPoint(static_cast<float>(40 + (i * 37) % 940), static_cast<float>(40 + (i * 53) % 940));
    return c;
}

CScene& ProjectScene()
{
    Folder();
    CScene& s = GetScene();
    if (s.GetObjectCount() == 0) {
        s.SetCanvasSize(kSide, kSide);
        auto painter = std::make_unique<CPainter>();
        const std::vector<Bytef>& bytes = PixelBytes();
        DWORD* px = new DWORD[static_cast<std::size_t>(kSide) * kSide];
        // Puts the words together again from the bytes the baselines pack. The casts come before
        // the shifts because a byte of 0x80 or more, promoted to int, would not fit when shifted
        // by 24.
        for (std::size_t i = 0; i < bytes.size() / 4; ++i)
            px[i] = static_cast<DWORD>(bytes[i * 4]) | (static_cast<DWORD>(bytes[i * 4 + 1]) << 8) |
                    (static_cast<DWORD>(bytes[i * 4 + 2]) << 16) | (static_cast<DWORD>(bytes[i * 4 + 3]) << 24);
        painter->SetPixels(px, kSide, kSide);
        s.AddObject(std::move(painter));
        for (int i = 0; i < kCurves; ++i) s.AddObject(Blob(i));
    }
    return s;
}

std::vector<BYTE> SaveProject(CScene& s)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store, 4096);
    s.Serialize(ar);
    // Close has to come before Detach: output still waiting in the archive's 4096-byte buffer
    // would otherwise be missing from the returned bytes.
    ar.Close();
    return file.Detach();
}

void BM_ProjectSave(benchmark::State& state)
{
    CScene& s = ProjectScene();
    std::size_t size = 0;
    for (auto _ : state) size = SaveProject(s).size();
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State& state)
{
    CScene& s = ProjectScene();
    const std::vector<BYTE> bytes = SaveProject(s);
    for (auto _ : state) {
        // A fresh file and archive for each pass, so that reading starts at the first byte again.
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load, 4096);
        s.Serialize(ar);
        ar.Close();
    }
    // One painter plus 200 curves make 201 objects. A load that stopped early or added to the old
    // objects would give another count.
    if (s.GetObjectCount() != kCurves + 1) state.SkipWithError("the project did not load whole");
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);

void BM_PixelsCompress2Baseline(benchmark::State& state)
{
    const std::vector<Bytef>& raw = PixelBytes();
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = 0;
    for (auto _ : state) {
        // compress2 takes the buffer's capacity here and returns the packed size in the same
        // variable, so the full capacity is set again before each call.
        packedSize = static_cast<uLongf>(packed.size());
        if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
            state.SkipWithError("compress2 failed");
    }
    state.counters["packed_bytes"] = static_cast<double>(packedSize);
}
BENCHMARK(BM_PixelsCompress2Baseline)->Unit(benchmark::kMillisecond);

void BM_PixelsUncompressBaseline(benchmark::State& state)
{
    const std::vector<Bytef>& raw = PixelBytes();
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // Packed once outside the loop, so that only unpacking is timed.
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    std::vector<Bytef> out(raw.size());
    for (auto _ : state) {
        uLongf outSize = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK) state.SkipWithError("uncompress failed");
        benchmark::ClobberMemory();
    }
    state.counters["packed_bytes"] = static_cast<double>(packedSize);
}
BENCHMARK(BM_PixelsUncompressBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

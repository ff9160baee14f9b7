// Recording an edit: a type-10 snapshot pushed into the undo ring (written through an archive,
// framed, stored in the ring, the ring evicting its oldest pair once full) against writing the
// same object's record into memory alone, measured in one run, for a 20-node curve and for a
// 1024 x 1024 painter (its pixels are most of the record).

#include "geometry/BezierPath.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectEntry.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

CGraphObj* Curve()
{
    static CGraphObj* curve = [] {
        CBezierNodeArray nodes;
        nodes.SetSize(20);
        for (int i = 0; i < 20; ++i) {
            const float a = static_cast<float>(i) * 0.314159f;
            const CFPoint p(100.0f + 80.0f * std::cos(a), 100.0f + 60.0f * std::sin(a));
            nodes[i].point = p;
            nodes[i].control1 = CFPoint(p.x - 5.0f, p.y);
            nodes[i].control2 = CFPoint(p.x + 5.0f, p.y);
        }
        CBezierPath path;
        path.SetNodes(nodes);
        path.SetClosed(1);
        auto c = std::make_unique<CCurver>(path);
        CGraphObj* raw = c.get();
        GetScene().AddObject(std::move(c));
        return raw;
    }();
    return curve;
}

CGraphObj* Painter()
{
    static CGraphObj* painter = [] {
        constexpr int kSide = 1024;
        auto p = std::make_unique<CPainter>();
        DWORD* px = new DWORD[static_cast<std::size_t>(kSide) * kSide];
        for (int i = 0; i < kSide * kSide; ++i) px[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
        p->SetPixels(px, kSide, kSide);
        CGraphObj* raw = p.get();
        GetScene().AddObject(std::move(p));
        return raw;
    }();
    return painter;
}

void WriteRecordOnly(benchmark::State& state, CGraphObj* object)
{
    for (auto _ : state) {
        CMemFile file;
        CArchive ar(&file, CArchive::store, 4096);
        ar << std::int32_t{10} << std::int32_t{10};
        WriteObjectEntry(ar, *object);
        ar << std::int32_t{0} << std::int32_t{0};
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
}

void PushSnapshot(benchmark::State& state, CGraphObj* object)
{
    for (auto _ : state) {
        CModifyObjectComand record(object, 1, 0);
        benchmark::ClobberMemory();
    }
}

CTestFolder& Folder()
{
    static CTestFolder folder;
    return folder;
}

void BM_CurveRecordOnly(benchmark::State& s) { Folder(); WriteRecordOnly(s, Curve()); }
void BM_CurvePush(benchmark::State& s) { Folder(); PushSnapshot(s, Curve()); }
void BM_PainterRecordOnly(benchmark::State& s) { Folder(); WriteRecordOnly(s, Painter()); }
void BM_PainterPush(benchmark::State& s) { Folder(); PushSnapshot(s, Painter()); }

}  // namespace

BENCHMARK(BM_CurveRecordOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurvePush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PainterRecordOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PainterPush)->Unit(benchmark::kMicrosecond);

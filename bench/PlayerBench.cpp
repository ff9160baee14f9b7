// One growth step of the player's closing picture at 1000 x 1000 (stretch into a memory bitmap,
// read it back, build the window region from it), against building a region from a mask of the
// same picture with Qt. A step must fit the 11-tick (11 ms) pace of the growth.
#include "platform/AppEntry.h"
#include "platform/DC.h"
#include "platform/GdiObject.h"
#include "player/PackageData.h"
#include "player/PackageImages.h"

#include <QBitmap>
#include <QImage>
#include <QRegion>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 1000;

// A 256-colour picture: a disc of bands on the transparent colour (palette entry 0, white).
PackageFrame MakePicture()
{
    const std::size_t stride = PackageStride(kSide, 8);
    PackageFrame frame;
    auto& b = frame.block;
    b.resize(8 + 1024 + stride * kSide);
    b[0] = 0;
    b[1] = 1;  // 256 colours
    for (int i = 0; i < 256; ++i) {
        b[8 + 4 * i] = i == 0 ? 255 : static_cast<std::uint8_t>(i);
        b[8 + 4 * i + 1] = i == 0 ? 255 : static_cast<std::uint8_t>(255 - i);
        b[8 + 4 * i + 2] = i == 0 ? 255 : 40;
    }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double dx = x - kSide / 2.0, dy = y - kSide / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            b[8 + 1024 + static_cast<std::size_t>(y) * stride + x] =
                r < kSide * 0.45 ? static_cast<std::uint8_t>(1 + static_cast<int>(r) % 255) : 0;
        }
    return frame;
}

const PackageFrame& Picture()
{
    static const PackageFrame picture = MakePicture();
    return picture;
}

void BM_ClosingGrowthStep(benchmark::State& state)
{
    StartWindowLayer("bench_player");
    PackageSettings settings;
    settings.transColor = 0xFFFFFFFF;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    for (auto _ : state) {
        HRGN region = RenderClosingPicture(&screen, Picture(), kSide, kSide, kSide, kSide, &settings, false);
        benchmark::DoNotOptimize(region);
        DeleteObject(region);
    }
}
BENCHMARK(BM_ClosingGrowthStep)->Unit(benchmark::kMillisecond);

// The baseline: the same picture as a 32-bit image, its mask and a region from that mask.
void BM_QtMaskRegion(benchmark::State& state)
{
    StartWindowLayer("bench_player");
    const PackageFrame& p = Picture();
    const std::size_t stride = PackageStride(kSide, 8);
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* row = p.Rows() + static_cast<std::size_t>(kSide - 1 - y) * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t* e = p.Palette() + 4 * row[x];
            line[x] = qRgb(e[2], e[1], e[0]);
        }
    }
    for (auto _ : state) {
        const QImage mask = image.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskOutColor);
        QRegion region(QBitmap::fromImage(mask));
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BM_QtMaskRegion)->Unit(benchmark::kMillisecond);

}  // namespace

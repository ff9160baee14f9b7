/*
 * Checks the do-nothing effect, the gradient noise with its bias, gain and turbulence helpers, and
 * that noise values do not depend on the process or thread that asks for them. A weighted sum over
 * 200 sample points stands for the noise function. It is computed in forked children, sent back
 * through a pipe as the raw bytes of a double and compared exactly with the parent's own sum. NaN
 * marks a failed child or two threads that disagree.
 */
#include "geometry/ArgbImage.h"
#include "imagefx/NoEffectTexture.h"
#include "imagefx/TextureNoise.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fingerprint of the noise over a grid off the lattice.
double NoiseFingerprint()
{
    // The weight i + 1 ties each value to its sample point, so the same values in another order
    // give another sum.
    double sum = 0.0;
    for (int i = 0; i < 200; ++i) sum += GradientNoise2(i * 0.37f - 20.0f, i * 0.61f + 3.0f) * (i + 1);
    return sum;
}

// Runs f in a fresh child process and returns the double it writes back.
template <class F>
double InChild(F f)
{
    int fds[2];
    if (pipe(fds) != 0) return std::nan("");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double v = f();
        const ssize_t written = write(fds[1], &v, sizeof v);
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied output buffers.
        _exit(written == sizeof v ? 0 : 1);
    }
    // With the parent's write end closed, read meets end of file if the child dies before writing,
    // instead of waiting forever.
    close(fds[1]);
    double v = std::nan("");
    if (read(fds[0], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) v = std::nan("");
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return v;
}

}  // namespace

TEST(TextureFrameworkTest, NoEffectDoesNothing)
{
    CArgbImage image;
    image.Create(RECT{0, 0, 3, 2});
    for (int i = 0; i < 6; ++i) image.pixels[i] = 0x11223344u * (i + 1);
    const CArgbImage before = image;
    CNoEffectTexture effect, other;
    effect.Apply(image);
    EXPECT_TRUE(image.EqualsBuffer(before));
    EXPECT_TRUE(effect.IsEqual(other));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        effect.Serialize(ar);
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(TextureFrameworkTest, NoiseAndCurves)
{
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) EXPECT_EQ(GradientNoise2(float(x), float(y)), 0.0f) << x << " " << y;
    float lo = 0.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float n = GradientNoise2(i * 0.0137f, i * 0.0071f - 40.0f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, -1.5f);
    EXPECT_LE(hi, 1.5f);
    EXPECT_LT(lo, -0.1f);
    EXPECT_GT(hi, 0.1f);

    for (float x : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(BiasCurve(x, 0.5f), x, 1e-6);
        EXPECT_NEAR(GainCurve(x, 0.5f), x, 1e-6);
    }
    EXPECT_NEAR(BiasCurve(0.5f, 0.3f), 0.3f, 1e-6);

    // A limit below 1 admits no octave. A limit of 3 admits frequencies 1 and 2, the second at
    // half weight, and stops before 4.
    EXPECT_EQ(TurbulenceSum(1.3f, 2.7f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(TurbulenceSum(1.3f, 2.7f, 3.0f),
                    std::fabs(GradientNoise2(1.3f, 2.7f)) + std::fabs(GradientNoise2(2.6f, 5.4f)) / 2.0f);
}

TEST(TextureFrameworkTest, NoiseTablesAreTheSameEverywhere)
{
    // Two processes, the second building the tables from two threads at once.
    const double single = InChild(NoiseFingerprint);
    const double threaded = InChild([] {
        double a = 0.0, b = 0.0;
        std::thread t1([&] { a = NoiseFingerprint(); });
        std::thread t2([&] { b = NoiseFingerprint(); });
        t1.join();
        t2.join();
        return a == b ? a : std::nan("");
    });
    ASSERT_FALSE(std::isnan(single));
    EXPECT_EQ(single, threaded);
    EXPECT_EQ(single, NoiseFingerprint());
}

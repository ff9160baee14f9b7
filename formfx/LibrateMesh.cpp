/*
 * Samples a sine wave at evenly spaced columns and hangs a full-height pair of vertices on each,
 * so the picture shifts without stretching.
 */
#include "formfx/LibrateMesh.h"

#include "formfx/MeshArrays.h"

#include <cmath>

int CLibrateMesh::BuildWave(const CWaveKey& wave)
{
    if (frame.IsEmpty()) {
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }
    const float W = frame.width, H = frame.height, cx = frame.centreX, cy = frame.centreY;
    // The product is negative and truncates towards zero, so n is at least 1: a width of 256 gives
    // -85 and n = 86, with 87 vertex pairs.
    const int n = 1 - static_cast<int>(W * -0.33333334f);
    const float k = wave.frequency * 6.283185f / W;
    const float phase = wave.frequency * 3.1415925f;
    CMeshArrays a(2 * n + 2, 2 * n);
    for (int i = 0; i <= n; ++i) {
        const float x = W * static_cast<float>(i) / static_cast<float>(n);
        const float top = wave.strength * std::sin((x - wave.progress * wave.velocity) * k + phase) - H * 0.5f + cy;
        const float s = static_cast<float>(i) / static_cast<float>(n);
        a.Set(2 * i, {x - W * 0.5f + cx, top}, frame.MapDirect(s, 0.0f));
        a.Set(2 * i + 1, {x - W * 0.5f + cx, top + H}, frame.MapDirect(s, 1.0f));
    }
    for (int j = 0; j < n; ++j) a.StripSegment(j);
    a.MoveInto(*this);
    return 1;
}

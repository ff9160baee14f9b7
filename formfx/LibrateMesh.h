#pragma once

// The mesh of "Librate Form": the picture cut into vertical strips about 3 pixels wide, each
// moved up or down by a sine wave travelling across the width.

#include "formfx/EffectMeshFrame.h"
#include "formfx/WaveKey.h"
#include "geometry/Mesh2D.h"

class CLibrateMesh : public CMesh2D {
public:
    CEffectMeshFrame frame;

    // Builds nothing: the wave comes with the call below.
    int Build() override { return 1; }
    // 1 + trunc(W / 3) strips; the wave's amplitude is the key's strength (pixels), its phase at
    // the left edge f pi, moved right by progress x velocity pixels.
    int BuildWave(const CWaveKey& wave);
};

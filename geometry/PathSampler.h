#pragma once

// The samples and arc lengths over all segments of an open path. The end sample of one segment
// and the start sample of the next both appear, at one place and one length.

#include "geometry/LengthSampler.h"
#include "geometry/PathNode.h"
#include "platform/WinTypes.h"

class CPathSampler : public CLengthSampler {
public:
    // Keeps a reference to the nodes; with fewer than two nodes there are no samples.
    explicit CPathSampler(const CBezierNodeArray& nodes);

    // The integer box of the samples: the first sample truncated, the others rounded half away
    // from zero. An empty rectangle when there are no samples.
    void GetBounds(RECT& out) const;

    const CBezierNodeArray& GetNodes() const { return *m_nodes; }

private:
    const CBezierNodeArray* m_nodes;
};

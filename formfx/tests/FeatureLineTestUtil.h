#pragma once

// Lines put straight into a set, for the feature-line and morphing tests.

#include "formfx/FeatureLineEditor.h"

#include <memory>
#include <vector>

inline CFeatureLine& AddLine(CFeatureLineEditor& set, std::vector<CFPoint> points, int closed = 0, int mask = 0)
{
    auto line = std::make_unique<CFeatureLine>();
    line->closed = closed;
    line->mask = mask;
    for (const CFPoint& p : points) line->points.Add(p);
    set.GetLineArray().push_back(std::move(line));
    return *set.GetLineArray().back();
}

#pragma once

// One edit step of an editable path: a copy of the path is taken when the step begins, and when
// the step changed the path, the path is published as the rubber-band path that the canvas draws
// over the scene, and the canvas is repainted at once.

#include "geometry/BezierPath.h"

class CEditablePath;
class CWnd;

// The copy the canvas draws while RubberBandPending is 1.
extern CBezierPath RubberBandPath;
extern int RubberBandPending;
// Repaints the canvas (called with null); the edit handles install it.
extern void (*RubberBandRedraw)(CWnd*);

class CPathEditSnapshot : public CBezierPath {
public:
    explicit CPathEditSnapshot(CEditablePath& path);
    ~CPathEditSnapshot() override;
    CPathEditSnapshot(const CPathEditSnapshot&) = delete;
    CPathEditSnapshot& operator=(const CPathEditSnapshot&) = delete;

    void Publish();

private:
    CEditablePath* m_path;
};

#pragma once
// The polygon Boolean engine the region code drives: polygons are added point by point into
// group A or B, one operation runs, and the result polygons are read back point by point.
// Implemented over Clipper; nothing outside this file's source sees Clipper.

#include <memory>

enum GroupType { GROUP_A = 0, GROUP_B = 1 };

// Operation codes as the region code passes them.
enum BOOL_OP { BOOL_NON = 0, BOOL_OR = 1, BOOL_A_SUB_B = 4 };

class Bool_Engine
{
public:
    Bool_Engine();
    ~Bool_Engine();
    Bool_Engine(const Bool_Engine&) = delete;
    Bool_Engine& operator=(const Bool_Engine&) = delete;

    // With hole linking on, every result polygon comes back as one outline with each of its
    // holes joined in by a zero-width bridge; off, outers and holes come back separately
    // (each outer followed by its holes).
    void SetLinkHoles(bool on);
    // With orientation entry on, an input polygon keeps its direction, so an inner outline of
    // the opposite direction is a hole; off, every input polygon counts as filled.
    void SetOrientationEntryMode(bool on);

    // Tuning values of the engine. Coordinates are always snapped to a 1e-7 grid; these are
    // accepted so that callers can state their setup, and change nothing else.
    void SetMarge(double value);
    void SetGrid(long value);
    void SetDGrid(double value);
    void SetCorrectionFactor(double value);
    void SetCorrectionAber(double value);
    void SetSmoothAber(double value);
    void SetMaxlinemerge(double value);
    void SetRoundfactor(double value);

    // Polygon input. StartPolygonAdd refuses while a polygon is open; AddPoint refuses outside
    // a polygon. Non-finite points are skipped. Polygons of fewer than 3 points are ignored.
    bool StartPolygonAdd(GroupType group);
    bool AddPoint(double x, double y);
    bool EndPolygonAdd();

    // Runs the operation on everything added; an unknown code yields no polygons.
    void Do_Operation(BOOL_OP operation);

    // Result output: StartPolygonGet selects the next result polygon (false when none is
    // left); PolygonHasMorePoints steps to its next point (false at its end); the two getters
    // read the current point; EndPolygonGet finishes the polygon.
    bool StartPolygonGet();
    bool PolygonHasMorePoints();
    double GetPolygonXPoint() const;
    double GetPolygonYPoint() const;
    void EndPolygonGet();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

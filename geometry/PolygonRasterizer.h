#pragma once

#include "geometry/GlyphOutlineArray.h"
#include "geometry/RasterEdge.h"
#include "platform/WinTypes.h"

#include <memory>
#include <set>
#include <vector>

class CMaskImage;
class CAffineMatrix;

// A mask as the fills see it: width x height bytes, row stride = width.
struct RasterTarget {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
};

// A segment of a contour as the distance queries see it (type 1 line p0-p1, type 2 quadratic
// p0, control p1, end p2).
struct SegmentRecord {
    short type = 0;
    float p0x = 0, p0y = 0, p1x = 0, p1y = 0, p2x = 0, p2y = 0;
};

// An entry of a segment grid cell: which segment of which contour passes near the pixel.
// The indices are 32-bit: nothing bounds the number of contours or segments of a figure.
struct SegmentRef {
    int contour = 0;
    int segment = 0;
    SegmentRef* next = nullptr;
};

class CEdgePool;

// Scan converter of closed contours made of lines and quadratic splines into 8-bit coverage
// masks, with bold (grown) and swept contours. Points of the anti-aliased fills are in 1/16 pixel.
class CPolygonRasterizer {
public:
    CPolygonRasterizer();
    ~CPolygonRasterizer();
    CPolygonRasterizer(const CPolygonRasterizer&) = delete;
    CPolygonRasterizer& operator=(const CPolygonRasterizer&) = delete;

    static constexpr int kEmptyLow = 65536;
    static constexpr int kEmptyHigh = -65536;

    virtual CPolygonRasterizer* Clone() const;
    virtual void FillCoverage(CMaskImage* mask, int mode, float bold, float sweepLength, float sweepAngle,
                              int classify);
    virtual void FillWeightedCoverage(CMaskImage* mask, float bold, float sweepLength, float sweepAngle,
                                      int classify);
    virtual void FillSolid(CMaskImage* mask, float bold, float sweepLength, float sweepAngle, int classify);
    virtual int GetOrientation() const { return m_orientation; }
    virtual void GetBounds(RECT* out) const;
    virtual void SetBounds(int left, int top, int right, int bottom);
    virtual void ReverseContour(int i);
    virtual void ReverseAll();
    virtual void NormalizeOrientation();
    virtual void SetOrientation(int code);
    virtual void Offset(float dx, float dy);
    virtual void Transform(const CAffineMatrix& m);
    virtual RasterEdgeTable* BuildBoldSweptEdges(int contour, int rows, int bold, int sweepLength, int sweepAngle,
                                                 int* pieceCounter);
    virtual RasterEdgeTable* BuildSweptEdges(int contour, int rows, int sweepLength, int sweepAngle,
                                             int* pieceCounter);
    virtual RasterEdgeTable* BuildBoldEdges(int contour, int rows, int bold);
    virtual RasterEdgeTable* BuildEdges(int contour, int rows);

    // The fills over a bare byte buffer (the mask versions call these).
    void FillCoverageBytes(const RasterTarget& mask, int mode, float bold, float sweepLength, float sweepAngle,
                           int classify);
    void FillWeightedCoverageBytes(const RasterTarget& mask, float bold, float sweepLength, float sweepAngle,
                                   int classify);
    void FillSolidBytes(const RasterTarget& mask, float bold, float sweepLength, float sweepAngle, int classify);

    void Assign(const CPolygonRasterizer& src);
    void Clear();
    void RecomputeBounds();

    // Takes ownership of a contour buffer (as written by the outline builders) and appends it
    // with its row range.
    int AddContour(BYTE* buffer);

    CGlyphOutlineArray& Contours() { return m_contours; }
    const CGlyphOutlineArray& Contours() const { return m_contours; }
    const RECT& RawBounds() const { return m_bounds; }
    int ClassifiedCount() const { return m_classifiedCount; }

    // Edge tables made by the builders belong to the caller (FreeEdgeTable).
    void FreeEdgeTable(RasterEdgeTable* table);

    // Segment map and distance queries.
    void BuildSegmentTables();
    bool HasSegmentTables() const { return m_segmentTablesBuilt; }
    const std::vector<std::vector<SegmentRecord>>& SegmentTables() const { return m_segmentTables; }
    // grid: (right - left) x (bottom - top) heads, row after row; the contours are in grid pixels.
    void BuildSegmentMap(SegmentRef** cells, int gridWidth, int gridHeight, int distance);
    float DistanceToSegment(int x, int y, const SegmentRef& ref, float* nearestX, float* nearestY) const;

    // Edges of the circular arc from P to Q around the centre, on the side that the orientation
    // code gives; the chord tolerance is 0.1, or 0.001 x radius above a radius of 500.
    void AddArcEdges(RasterEdgeTable* table, float cx, float cy, float radius, float px, float py, float qx,
                     float qy, int side, int value);

    static void SharpenMask(BYTE* bytes, int width, int height);
    static int SumKernelRow(int a, int b, int c);

private:
    friend class CRasterScan;
    friend class CBoldEdgeBuilder;

    struct FlattenContext;
    RasterEdge* MakeEdge(int x0, int y0, int x1, int y1, int value, RasterEdgeTable* table);
    RasterEdge* MakeEdgeF(float x0, float y0, float x1, float y1, int value, RasterEdgeTable* table);
    void FlattenQuadraticEdges(float p0x, float p0y, float p2x, float p2y, float dx, float dy, int value,
                               RasterEdgeTable* table, int* maxY, int* minY, int depth);
    bool ClassifyRow(const std::vector<RasterEdge*>& active);
    void ComputeRowRange(CGlyphOutline& c) const;
    CEdgePool& Pool();

    void FreeSegmentTables();

    CGlyphOutlineArray m_contours;
    RECT m_bounds{};
    int m_orientation = 0;
    int m_classifiedCount = 0;
    std::vector<std::vector<SegmentRecord>> m_segmentTables;
    bool m_segmentTablesBuilt = false;
    std::unique_ptr<CEdgePool> m_pool;
};

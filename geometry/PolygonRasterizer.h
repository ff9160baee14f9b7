#pragma once

#include "geometry/GlyphOutlineArray.h"
#include "geometry/RasterEdge.h"
#include "platform/WinTypes.h"

#include <memory>
#include <set>
#include <vector>

#include "geometry/FPoint.h"
#include "geometry/OutlineList.h"
#include "platform/GlyphOutline.h"

class CMaskImage;
class CAffineMatrix;
class CTaperMapper;
class CQuadMapper;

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
    CFPoint p0, p1, p2;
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
    virtual ~CPolygonRasterizer();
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

    // Glyph outlines. ReadGlyph replaces the contours by the outline of ch (a Unicode code point)
    // in pixels, y down, and fills the cell; FALSE when the character has no outline (the
    // contours stay, bounds become 0 and the cell comes from the character's widths).
    BOOL ReadGlyph(UINT ch, const GlyphFontSpec& font, RECT* cell, BOOL vertical);
    // Replaces the contours by the outlines of a native (GGO_NATIVE) buffer, closing contours
    // that do not end on their start and repairing small twists; returns the contour count.
    int SetNativeContours(const BYTE* data, DWORD size);
    // Exchanges the two middle points of crossing line pieces of a contour buffer.
    static void RepairTwists(BYTE* buffer);
    void SetContours(const COutlineList& outlines);
    void GetContours(COutlineList& outlines) const;
    static int CountCurveRecords(const COutlineArray& points);
    static std::int32_t MakeFixed(double v);
    static void MakeMat2(double eM11, double eM12, double eM21, double eM22, MAT2* out);

    // Every point replaced by the mapper's result; bounds and row ranges recomputed.
    void MapThrough(CTaperMapper& mapper);
    void WarpThrough(CQuadMapper& mapper);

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
    // A reference outside the tables gives FLT_MAX and leaves nearest alone.
    float DistanceToSegment(int x, int y, const SegmentRef& ref, CFPoint* nearest) const;
    // Adds the pixels within distance of one segment (the piece's only contour) to the grid.
    void MapSegment(CPolygonRasterizer& piece, SegmentRef** cells, int gridWidth, int gridHeight, int contour,
                    int segment, int distance);
    // One-contour rasterizers holding a segment there and back.
    static CPolygonRasterizer* MakeLineContour(const CFPoint& p0, const CFPoint& p1, int distance);
    static CPolygonRasterizer* MakeQuadContour(const CFPoint& p0, const CFPoint& p1, const CFPoint& p2, int distance);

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
    template <class Fn>
    void MapPoints(Fn&& map);

    CGlyphOutlineArray m_contours;
    RECT m_bounds{};
    int m_orientation = 0;
    int m_classifiedCount = 0;
    std::vector<std::vector<SegmentRecord>> m_segmentTables;
    bool m_segmentTablesBuilt = false;
    std::unique_ptr<CEdgePool> m_pool;
    std::vector<RasterEdge*> m_classifyScratch;
};

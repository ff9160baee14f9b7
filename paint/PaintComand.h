#pragma once

// The undo command of a painting stroke (ComandType::Paint): the pixels the stroke changed, as
// tiles of the painter image in image pixel coordinates (0 .. width, 0 .. height). A tool makes an after
// command and then a before command for every stroke; while the stroke runs the painter's
// segment operations report each touched rectangle to both, and when the stroke ends each pushes
// itself onto the undo ring, the before command first.

#include "geometry/ArgbImage.h"
#include "model/Comand.h"
#include "platform/WinTypes.h"

#include <deque>
#include <memory>
#include <vector>

class CPainter;

class CPaintComand : public CComand {
public:
    // Live command of a tool: registers with the painter as its pending before or after command.
    CPaintComand(CPainter* painter, int before, int line);
    // Empty command that the factory fills from a record.
    CPaintComand();
    // A live command unregisters, captures (after command) and pushes itself.
    ~CPaintComand() override;

    void AddRect(const RECT& r);
    RECT RestoreTiles();
    // A before command: whether the painter still shows, under every tile, the pixels the tile
    // kept. Each pixel is first kept before anything changes it, so the stroke changed nothing.
    bool ImageUnchanged() const;
    // A live command that is to record nothing: it leaves the painter and pushes nothing.
    void Discard();
    void CaptureAndPush(int keep);
    void FreeTiles();

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

    int GetTileCount() const { return static_cast<int>(m_tiles.size()); }
    const CArgbImage& GetTile(int i) const { return *m_tiles[static_cast<std::size_t>(i)]; }
    int GetObjectIndex() const { return m_objectIndex; }

private:
    CPainter* FindPainter() const;

    // New tiles go to the front: a deque keeps that cheap on long strokes.
    std::deque<std::unique_ptr<CArgbImage>> m_tiles;
    std::vector<RECT> m_dirtyRects;
    RECT m_previous{0, 0, 0, 0};
    int m_objectIndex = -1;
    int m_line = 0;
    int m_before = 0;
    int m_live = 0;
    CPainter* m_painter = nullptr;  // borrowed while live
};

// The part of a outside b as at most four rectangles that do not overlap; returns their count.
int SplitRectOutside(const RECT& a, const RECT& b, RECT out[4]);
// A new image over r (image pixel coordinates) with the image's pixels there.
std::unique_ptr<CArgbImage> CopyImageRegion(const CArgbImage& image, const RECT& r);
// Writes the tile's rows into the image at the tile's rectangle, except the pixels inside the
// exclusion rectangle, when there is one.
void PasteImageRegion(CArgbImage& image, const CArgbImage& tile, const RECT* exclude);

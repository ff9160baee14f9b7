#pragma once

// The meshes of "Tile" and "Tile Transition": the picture cut into a grid of H x V tiles, each
// tile a quad of its own that turns about one of its axes, row, column or diagonal one after
// another as the amount goes from 0 to 1.

#include "fx3d/Mesh3DRenderer.h"

#include <vector>

// How the tiles take their turn.
enum class TileStyle : int {
    horizon0 = 0,  // rows one after another, each tile turning about its vertical axis
    horizon1 = 1,  // columns one after another, about the vertical axis
    vertical0 = 2, // rows one after another, about the horizontal axis
    vertical1 = 3, // columns one after another, about the horizontal axis
    diagonal = 4,  // diagonals one after another, folding about the tile's diagonal
};

// The share of its turn tile (i, j) has made at amount w of an H x V grid (not clamped: below 0
// the tile has not begun, above 1 it has finished); 0 for a style without a phase.
float TilePhase(int style, float w, int i, int j, int columns, int rows);

// The tile grid both meshes start from: the tile size and the grid points' positions.
class CTileGridMesh : public CMesh3DRenderer {
public:
    int Build() override { return 1; }
    // H x V tiles; at least one each way.
    void SetGrid(int columns, int rows);
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }

protected:
    // Corner k (0 .. 3) of tile (i, j): grid points (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j),
    // flat at z = 0, normal towards the eye, uv the share across and 1 - the share down.
    void TileCorners(int i, int j, CVertex3D corners[4]) const;
    // Appends the four corners and the faces (0, 1, 2) and (0, 2, 3).
    void AppendTile(const CVertex3D corners[4]);
    // Every vertex moved back to the eye depth.
    void LowerToEyeDepth();
    // Nothing to build on a rectangle without area.
    bool HasArea() const { return m_worldWidth > 0.0f && m_worldHeight > 0.0f; }

    int m_columns = 8;
    int m_rows = 8;
};

// "Tile": every tile turns in by a quarter turn; a tile that has not begun is not drawn.
class CTileMesh : public CTileGridMesh {
public:
    // The turn of 1.5707962513 rad (the float below pi / 2) times the tile's phase.
    int BuildTiles(int style, float amount);
};

// "Tile Transition": every tile turns by half a turn from the object's picture to the
// transition image. Texture coordinates are kept as shares of the picture (0 .. 1); the texture
// range is applied when drawing, the same for both pictures.
class CTileTransitionMesh : public CTileGridMesh {
public:
    static constexpr float kHalfTurn = 3.1415925026f; // the float just below pi

    int BuildTiles(int style, float amount, float turnAngle);
    // Every face with the texture its entry names (0 the object's picture, 1 the transition
    // image), in the colour 0xAARRGGBB (null: white). The transition image's texture may be
    // padded otherwise than the object's: `secondRange` (uMin, uMax, vMin, vMax) is where its
    // picture lies, null for the mesh's own range.
    void DrawTwoTextures(const DWORD* colour, const unsigned names[2], const float* secondRange = nullptr) const;

    // One entry per face: 0 the object's picture, 1 the transition image.
    const std::vector<int>& FaceTextures() const { return m_faceTextures; }

private:
    std::vector<int> m_faceTextures;
};

/*
 * Cuts the picture into separate quads and moves their corners according to how far their turn has
 * come. Both builders take the same path: TilePhase gives a tile's share of the turn, TileCorners
 * lays it flat, the style moves its corners, AppendTile stores it and LowerToEyeDepth shifts the
 * finished mesh once. The transition mesh also keeps a texture choice per face, which
 * DrawTwoTextures looks up by face index.
 */
#include "fx3d/TileMeshes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kQuarterTurn = 1.5707962513f; // the float just below pi / 2
// Below this share a tile of "Tile" has not begun and is not drawn.
constexpr float kHiddenPhase = 0.00001f;
// From this share on a tile of "Tile Transition" shows the transition image.
constexpr float kSecondPicturePhase = 0.499f;
} // namespace

// A line of tiles starts when the one before it is halfway, and the factor on w lets the last line
// finish before w is 1. With horizon0 and 3 rows the phase is 2.5 w - j / 2: row 0 turns while w
// goes from 0 to 0.4, row 2 from 0.4 to 0.8. At w = 1 row 2 stands at 1.5, so callers must cap the
// result.
float TilePhase(int style, float w, int i, int j, int columns, int rows)
{
    const float H = static_cast<float>(columns), V = static_cast<float>(rows);
    switch (static_cast<TileStyle>(style)) {
    case TileStyle::horizon0:
    case TileStyle::vertical0:
        return w * (V / 2.0f + 1.0f) - static_cast<float>(j) / 2.0f;
    case TileStyle::horizon1:
    case TileStyle::vertical1:
        return w * (H / 2.0f + 1.0f) - static_cast<float>(i) / 2.0f;
    case TileStyle::diagonal:
        return w * ((H + V + 1.0f) / 2.0f + 1.0f) - static_cast<float>(i + j) / 2.0f;
    }
    return 0.0f;
}

void CTileGridMesh::SetGrid(int columns, int rows)
{
    // The counts are divisors in TileCorners and in both builders, so zero or a negative count
    // becomes 1.
    m_columns = std::max(columns, 1);
    m_rows = std::max(rows, 1);
}

void CTileGridMesh::TileCorners(int i, int j, CVertex3D corners[4]) const
{
    const float u = m_worldWidth / static_cast<float>(m_columns), v = m_worldHeight / static_cast<float>(m_rows);
    // Corners 0 and 1 are the left edge, 2 and 3 the right, 0 and 3 the edge at lower y, 1 and 2
    // the one at higher y; the builders pick their pairs by this order.
    const int gi[4] = {i, i, i + 1, i + 1};
    const int gj[4] = {j, j + 1, j + 1, j};
    for (int k = 0; k < 4; ++k) {
        CVertex3D& c = corners[k];
        c.position.Set(-m_worldWidth / 2.0f + static_cast<float>(gi[k]) * u,
                       -m_worldHeight / 2.0f + static_cast<float>(gj[k]) * v, 0.0f);
        c.normal.Set(0.0f, 0.0f, 1.0f);
        c.uv = CFPoint(static_cast<float>(gi[k]) / static_cast<float>(m_columns),
                       1.0f - static_cast<float>(gj[k]) / static_cast<float>(m_rows));
    }
}

void CTileGridMesh::AppendTile(const CVertex3D corners[4])
{
    // Neighbouring tiles share no vertices, because they turn separately and part at the edges.
    // The faces rely on Append giving consecutive indices.
    const int first = Append(corners[0]);
    for (int k = 1; k < 4; ++k) Append(corners[k]);
    AddFace(first, first + 1, first + 2);
    AddFace(first, first + 2, first + 3);
}

void CTileGridMesh::LowerToEyeDepth()
{
    // Shifts whatever is stored, so it runs once per build, after the turns have set z around 0.
    for (CVertex3D& v : m_vertices) v.position.z -= m_eyeDepth;
}

int CTileMesh::BuildTiles(int style, float amount)
{
    Clear();
    if (!HasArea()) return 1;
    const int H = m_columns, V = m_rows;
    const float u = m_worldWidth / static_cast<float>(H), v = m_worldHeight / static_cast<float>(V);
    m_vertices.reserve(static_cast<size_t>(4 * (H + 1) * (V + 1)));
    m_faces.reserve(static_cast<size_t>(2 * H * V));
    for (int j = 0; j < V; ++j)
        for (int i = 0; i < H; ++i) {
            if (style < 0 || style > static_cast<int>(TileStyle::diagonal)) continue; // no such turn: hidden
            const float p = TilePhase(style, amount, i, j, H, V);
            if (p < kHiddenPhase) continue;
            CVertex3D c[4];
            TileCorners(i, j, c);
            for (CVertex3D& k : c) k.uv = CFPoint(MapU(k.uv.x), MapV(k.uv.y));
            // The turn goes from edge-on to flat: sine scales the half width, cosine the depth.
            // For a tile 100 wide at phase 0.5 the angle is 45 degrees, so its side edges lie
            // about 35.4 either side of cx, the left at z = 35.4 and the right at z = -35.4.
            const float a = std::min(p, 1.0f) * kQuarterTurn;
            const float s = std::sin(a), co = std::cos(a);
            const float cx = (static_cast<float>(i) + 0.5f) * u - m_worldWidth / 2.0f;
            const float cy = (static_cast<float>(j) + 0.5f) * v - m_worldHeight / 2.0f;
            switch (static_cast<TileStyle>(style)) {
            case TileStyle::horizon0:
            case TileStyle::horizon1:
                for (int k : {0, 1}) {
                    c[k].position.x = cx - u / 2.0f * s;
                    c[k].position.z = u / 2.0f * co;
                }
                for (int k : {2, 3}) {
                    c[k].position.x = cx + u / 2.0f * s;
                    c[k].position.z = -u / 2.0f * co;
                }
                break;
            case TileStyle::vertical0:
            case TileStyle::vertical1:
                for (int k : {0, 3}) {
                    c[k].position.y = cy - v / 2.0f * s;
                    c[k].position.z = -v / 2.0f * co;
                }
                for (int k : {1, 2}) {
                    c[k].position.y = cy + v / 2.0f * s;
                    c[k].position.z = v / 2.0f * co;
                }
                break;
            case TileStyle::diagonal:
                // Fully assembled, every tile lies flat whatever its phase.
                if (std::fabs(amount - 1.0f) < 0.0001f) break;
                {
                    // Corners 0 and 2 fold towards the diagonal through corners 1 and 3.
                    const float d2 = u * u + v * v, d = std::sqrt(d2);
                    // The shift in the plane shrinks with 1 - s and the depth with co, so both
                    // fade out as the phase nears 1 and the corners return to their flat places.
                    const float dx = v * v * v / d2 * (1.0f - s), dy = u * v * v / d2 * (1.0f - s);
                    const float dz = v * v / d * co;
                    c[0].position.Set(c[0].position.x + dx, c[0].position.y + dy, dz);
                    c[2].position.Set(c[2].position.x - dx, c[2].position.y - dy, -dz);
                }
                break;
            }
            AppendTile(c);
        }
    LowerToEyeDepth();
    return 1;
}

int CTileTransitionMesh::BuildTiles(int style, float amount, float turnAngle)
{
    Clear();
    m_faceTextures.clear();
    if (!HasArea()) return 1;
    const int H = m_columns, V = m_rows;
    const float u = m_worldWidth / static_cast<float>(H), v = m_worldHeight / static_cast<float>(V);
    m_vertices.reserve(static_cast<size_t>(4 * H * V));
    m_faces.reserve(static_cast<size_t>(2 * H * V));
    m_faceTextures.reserve(static_cast<size_t>(2 * H * V));
    const bool turns = style >= 0 && style <= static_cast<int>(TileStyle::vertical1);
    const bool aboutVertical = style == static_cast<int>(TileStyle::horizon0) || style == static_cast<int>(TileStyle::horizon1);
    for (int j = 0; j < V; ++j)
        for (int i = 0; i < H; ++i) {
            CVertex3D c[4];
            TileCorners(i, j, c);
            // A style without a turn shows the pictures flat, switching at the amount itself.
            const float p = turns ? std::clamp(TilePhase(style, amount, i, j, H, V), 0.0f, 1.0f) : amount;
            // A tile that has not begun has p = 0 after the clamp and is still drawn, flat with
            // the object's picture. A turning tile switches when nearly edge-on: with a half turn,
            // p = 0.499 leaves about 0.3 % of its width.
            const bool second = p > kSecondPicturePhase;
            if (turns) {
                // Sine and cosine swap roles against CTileMesh, because this turn starts flat.
                // With a half turn the cosine drops below 0 once p passes 0.5, so opposite edges
                // change sides and the tile ends flat again, seen from behind.
                const float a = turnAngle * p;
                const float s = std::sin(a), co = std::cos(a);
                const float cx = (static_cast<float>(i) + 0.5f) * u - m_worldWidth / 2.0f;
                const float cy = (static_cast<float>(j) + 0.5f) * v - m_worldHeight / 2.0f;
                if (aboutVertical) {
                    for (int k : {0, 1}) {
                        c[k].position.x = cx - u / 2.0f * co;
                        c[k].position.z = u / 2.0f * s;
                    }
                    for (int k : {2, 3}) {
                        c[k].position.x = cx + u / 2.0f * co;
                        c[k].position.z = -u / 2.0f * s;
                    }
                } else {
                    for (int k : {0, 3}) {
                        c[k].position.y = cy - v / 2.0f * co;
                        c[k].position.z = -v / 2.0f * s;
                    }
                    for (int k : {1, 2}) {
                        c[k].position.y = cy + v / 2.0f * co;
                        c[k].position.z = v / 2.0f * s;
                    }
                }
                // Past half a turn the tile shows its back: mirror the picture on it so that
                // the transition image is not seen reversed.
                if (second) {
                    if (aboutVertical) {
                        // Subtracting from the sum of both edges mirrors within the tile's own
                        // part of the picture. In the second of 4 columns the sum is 0.25 + 0.5 =
                        // 0.75, so 0.25 and 0.5 change places.
                        const float sum = c[0].uv.x + c[2].uv.x;
                        for (CVertex3D& k : c) k.uv.x = sum - k.uv.x;
                    } else {
                        const float sum = c[0].uv.y + c[1].uv.y;
                        for (CVertex3D& k : c) k.uv.y = sum - k.uv.y;
                    }
                }
            }
            AppendTile(c);
            // One entry for each of the two faces just appended; reordering m_faces later would
            // part the faces from their textures.
            m_faceTextures.push_back(second ? 1 : 0);
            m_faceTextures.push_back(second ? 1 : 0);
        }
    LowerToEyeDepth();
    return 1;
}

void CTileTransitionMesh::DrawTwoTextures(const DWORD* colour, const unsigned names[2], const float* secondRange) const
{
    const float first[4] = {m_uMin, m_uMax, m_vMin, m_vMax};
    const float* ranges[2] = {first, secondRange ? secondRange : first};
    const DWORD c = colour ? *colour : 0xFFFFFFFFu;
    glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
               static_cast<GLubyte>(c >> 24));
    for (size_t f = 0; f < m_faces.size(); ++f) {
        const int entry = f < m_faceTextures.size() ? m_faceTextures[f] : 0;
        const int t = entry == 1 ? 1 : 0;
        const float* r = ranges[t];
        // OpenGL does not allow binding a texture between glBegin and glEnd, so a face gets a pair
        // of its own.
        glBindTexture(GL_TEXTURE_2D, names[t]);
        glBegin(GL_TRIANGLES);
        const CMeshFace& face = m_faces[f];
        for (int k = 0; k < 3 && k < face.count; ++k) {
            const CVertex3D& v = m_vertices[static_cast<size_t>(face.indices[k])];
            glTexCoord2f(r[0] + (r[1] - r[0]) * v.uv.x, r[2] + (r[3] - r[2]) * v.uv.y);
            glNormal3f(v.normal.x, v.normal.y, v.normal.z);
            glVertex3f(v.position.x, v.position.y, v.position.z);
        }
        glEnd();
    }
}

#pragma once

// The triangle mesh a form effect draws its deformation of the object's texture on.

#include "platform/WinTypes.h"

class CAffineMatrix;
class CObjectTransform;

class CMesh {
public:
    virtual ~CMesh() = default;

    // Maps every vertex position through the matrix.
    virtual void Transform(const CAffineMatrix& matrix) = 0;
    // Draws with the bound texture. colour points to a 0xAARRGGBB word (bytes B, G, R, A);
    // null draws opaque white.
    virtual void Draw(const DWORD* colour) = 0;
    // The integer bounds of the vertex positions mapped through the transform.
    virtual RECT& GetBounds(RECT& out, const CObjectTransform& transform) const = 0;

protected:
    CMesh() = default;
    CMesh(const CMesh&) = default;
    CMesh& operator=(const CMesh&) = default;
};

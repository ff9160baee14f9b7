/*
 * Manages a face's owned array of vertex indices and derives its normal from them. Copies
 * duplicate the array, while moves hand it over and leave the source with no indices.
 */
#include "geometry/MeshFace.h"

#include "geometry/Vertex3D.h"

#include <algorithm>
#include <utility>

CMeshFace::CMeshFace(const CMeshFace& other) : normal(other.normal)
{
    if (other.count > 0 && other.indices) {
        indices = new int[other.count];
        std::copy(other.indices, other.indices + other.count, indices);
        count = other.count;
    }
}

CMeshFace& CMeshFace::operator=(const CMeshFace& other)
{
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this face as it was.
        CMeshFace copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CMeshFace::CMeshFace(CMeshFace&& other) noexcept
    : indices(std::exchange(other.indices, nullptr)), count(std::exchange(other.count, 0)), normal(other.normal)
{
}

CMeshFace& CMeshFace::operator=(CMeshFace&& other) noexcept
{
    if (this != &other) {
        FreeIndices();
        indices = std::exchange(other.indices, nullptr);
        count = std::exchange(other.count, 0);
        normal = other.normal;
    }
    return *this;
}

CMeshFace::~CMeshFace()
{
    FreeIndices();
}

void CMeshFace::FreeIndices()
{
    delete[] indices;
    indices = nullptr;
    // Reset together with the pointer so that the two agree.
    count = 0;
}

void CMeshFace::SetTriangle(int a, int b, int c)
{
    // Allocated before the old indices are freed, so a throw leaves the face unchanged.
    int* block = new int[3]{a, b, c};
    FreeIndices();
    indices = block;
    count = 3;
}

void CMeshFace::ComputeNormal(const CVertex3D* vertices)
{
    // With fewer than three corners the earlier normal stays.
    if (!indices || count < 3) return;
    const CVector3f& a = vertices[indices[0]].position;
    const CVector3f& b = vertices[indices[1]].position;
    const CVector3f& c = vertices[indices[2]].position;
    // Only the first three corners count, even on larger faces, and their order sets the
    // direction: reversing it flips the normal. The indices must lie within vertices; nothing here
    // checks them.
    Cross3(b - a, c - b, normal);
    normal.Normalize();
}

#pragma once

// A star of n points: outer vertices on the radius, inner ones on cos(pi / n) x ratio x radius,
// with rounded corners by the roundness and turned by the direction.

#include "model/Curver.h"

class CStar : public CCurver {
public:
    CStar();
    // The path is the outline until SetShape rebuilds it; the star fields keep their defaults.
    explicit CStar(const CBezierPath& path);

    void Serialize(CArchive& ar) override;

    void SetRadius(float r) { radius = r; }
    void SetShape(float ratio, int points, float roundness, float direction, int rebuild);
    // The outline from the star's fields.
    void BuildPath();

    float ratio = 1.0f;
    float radius = 0.0f;
    std::int32_t points = 5;
    float roundness = 0.0f;
    float direction = 0.0f;  // degrees
    CFPoint storedPoint{0.0f, 0.0f};  // kept in the record; nothing reads it
};

constexpr int kStarShapeBuild = 48;

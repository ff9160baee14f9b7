#pragma once

// An ellipse, or an arc of one closed along its chord or through the centre, built from its
// size and angles.

#include "model/Curver.h"

class CEllipse : public CCurver {
public:
    CEllipse();

    void Serialize(CArchive& ar) override;
    // Angles and size blend; the outline is built again from them with this object's fan flag.
    void Tween(CGraphObj* a, CGraphObj* b, float t, int frame) override;

    void SetStartAngle(float angle) { startAngle = angle; }
    // The outline from the size (taken from the rectangle when one is given) and the angles.
    void BuildPath(const RECT* rect = nullptr);
    // The transform's position, with the anchor at the origin.
    void SetPosition(const CFPoint& point);

    float startAngle = 0.0f;
    float endAngle = 360.0f;
    std::int32_t fan = 0;
    std::int32_t circle = 0;  // width and height both their mean
    std::int32_t width = 0;
    std::int32_t height = 0;

private:
    void BuildOutline(int w, int h, float start, float end);
};

constexpr int kEllipseCircleBuild = 62;

#pragma once

// The perspective camera that 3D form effects draw through. The renderer feeds it at the start
// of every drawing pass: the canvas size, the lens and the view rectangle.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CVector3f;

struct CGLLens {
    float fieldOfView = 45.0f; // vertical, degrees
    float nearPlane = 1.0f;
    float farPlane = 10000.0f;
    float aspect = 1.0f;
};

class CGLCamera {
public:
    CGLCamera() = default;

    void SetProjection(const CGLLens& lens);
    void SetViewSize(float width, float height);
    void SetViewport(const RECT& viewport, int windowHeight);
    // As every drawing pass begins: a view of width x height with the canvas at canvasRect in it,
    // the lens taking the canvas rectangle's aspect (a square one when it has no height).
    void SetUpPass(int width, int height, const RECT& canvasRect);

    // The canvas projection: y grows downwards over the view size. Off-screen the viewport is
    // scaled by the output scale. Leaves the model-view matrix selected.
    void SetOrtho() const;
    // The perspective of the lens over the viewport rectangle, for 3D effects.
    void SetPerspective() const;
    // A view point (window client coordinates) to eye space on the plane z = -depth, where
    // depth is io.z on input.
    void Unproject(const CFPoint& viewPoint, CVector3f& io) const;
    // An eye-space point (z < 0) to window client coordinates.
    void Project(CFPoint& out, const CVector3f& eye) const;
    // The eye-space length that `length` view pixels span at `depth`.
    float ScreenToWorldLength(float length, float depth) const;
    CFPoint GetViewSize() const { return {m_viewWidth, m_viewHeight}; }

    float GetFieldOfView() const { return m_fieldOfView; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    float GetAspect() const { return m_aspect; }
    float GetViewWidth() const { return m_viewWidth; }
    float GetViewHeight() const { return m_viewHeight; }
    const RECT& GetViewport() const { return m_viewport; }
    int GetWindowHeight() const { return m_windowHeight; }
    float GetNearHeight() const { return m_nearHeight; }
    float GetNearWidth() const { return m_nearWidth; }
    float GetDepthFactor() const { return m_depthFactor; }

private:
    float m_fieldOfView = 45.0f;
    float m_near = 1.0f;
    float m_far = 10000.0f;
    float m_aspect = 1.0f;
    float m_viewWidth = 0.0f;
    float m_viewHeight = 0.0f;
    RECT m_viewport{};
    int m_windowHeight = 0;
    float m_nearHeight = 0.0f;
    float m_nearWidth = 0.0f;
    float m_depthFactor = 0.0f;
};

// The process-wide camera, made on first use.
CGLCamera* GetGLCamera();
// Deletes it; the next GetGLCamera makes a fresh one.
void DestroyGLCamera();

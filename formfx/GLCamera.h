#pragma once

// The perspective camera that 3D form effects draw through. The renderer feeds it at the start
// of every drawing pass: the canvas size, the lens and the view rectangle.

#include "platform/WinTypes.h"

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

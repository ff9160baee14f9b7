#pragma once

// The edit handles of one graphic object, owned by the object and made with it. So far they hold
// the motion path that the object's position track keeps in step with its keys, the handle
// points of the transform box, and the set-up entry points the object calls when it is selected
// and after it records keys; the path, mask, text and figure editors that the tools drive come
// with those tools.

#include "geometry/BezierPath.h"
#include "geometry/FPoint.h"

class CGraphObj;

class CGraphHandles {
public:
    // The motion path is built from the owner's position keys at once.
    explicit CGraphHandles(CGraphObj* owner);
    ~CGraphHandles();
    CGraphHandles(const CGraphHandles&) = delete;
    CGraphHandles& operator=(const CGraphHandles&) = delete;

    CGraphObj* GetOwner() const { return m_owner; }
    // The motion path in scene coordinates, which the position track rewrites (not owned by it).
    CBezierPath& GetMotionPath() { return m_motionPath; }

    // The corners of the owner's outline bounds (top-left, top-right, bottom-right,
    // bottom-left) through the full matrix, in window coordinates, and the rotation handle: the
    // middle of the right edge plus 15 pixels along the top edge's direction.
    void GetCorners(CFPoint corners[5]) const;

    // The motion path rebuilt from the position keys.
    void RefreshMotionPath();
    // After the user reshaped the motion path: the keys follow it and the owner is brought to
    // the current frame again.
    void ApplyMotionPath();

    // Loading the editors from the owner. Only the transform editor's selection is kept so far.
    void SetupPathEditor(int refit);
    void SetupTransformEditor(int select);
    void SetupTextEditor(int select);
    void SetupFigureTextEditor();
    int IsTransformEditorSelected() const { return m_transformSelected; }

private:
    CGraphObj* m_owner;
    CBezierPath m_motionPath;
    int m_transformSelected = 0;
};

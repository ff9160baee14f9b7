#pragma once

// The point editor of Grid Form: a rectangular array of control points shown on the canvas as
// small handles with the surface curves through them, selected by clicking or by a rubber band
// and moved, scaled or rotated about a movable pivot in a modal mouse loop. It works in the
// owning effect's local coordinates, maps the mouse through a copy of the object's transform
// and tells its owner after every change.

#include "geometry/FPoint.h"
#include "geometry/ObjectTransform.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

class CArchive;
class CAffineMatrix;
class CMeshFormEffect;
class CWnd;

class CPointEditor {
public:
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    virtual void SetTransform(const CObjectTransform& transform) { m_transform = transform; }
    virtual void Track(UINT flags, CWnd* canvas, int x, int y) = 0;
    virtual void Draw() = 0;
    virtual void Serialize(CArchive& ar);

    void SetOwner(CMeshFormEffect* owner) { m_owner = owner; }
    void SetOffset(int x, int y) { m_offset = POINT{x, y}; }
    const RECT& GetRect() const { return m_rect; }
    const POINT& GetOffset() const { return m_offset; }

protected:
    CPointEditor() = default;
    CPointEditor(const CPointEditor&) = default;
    CPointEditor& operator=(const CPointEditor&) = default;
    ~CPointEditor() = default;

    // A canvas-window point in editor coordinates.
    POINT MapMouse(int x, int y) const;
    void Changed() const;

    CMeshFormEffect* m_owner = nullptr;
    RECT m_rect{30, 30, 286, 286};
    POINT m_offset{0, 0};
    CObjectTransform m_transform;
};

class CGridPointEditor : public CPointEditor {
public:
    enum Zone : int { kZoneNone = 0, kZonePivot = 1, kZoneInside = 2, kZonePoint = 4 };
    enum TransformMode : int { kMove = 0, kScale = 1, kRotate = 2 };
    struct ControlPoint {
        int32_t selected = 0;
        CFPoint position;
    };

    CGridPointEditor() = default;
    CGridPointEditor(const CGridPointEditor&) = default;
    CGridPointEditor& operator=(const CGridPointEditor&) = default;
    virtual ~CGridPointEditor() = default;

    // A different rectangle moves the pivot to its centre; the stored rectangle is scaled.
    void SetRect(const RECT& rect) override;
    void Track(UINT flags, CWnd* canvas, int x, int y) override;
    void Draw() override;
    // Rectangle, offset, modes, flags, scale, then the rows of points.
    void Serialize(CArchive& ar) override;

    virtual void SetScale(float scale);
    virtual void TransformSelected(const CAffineMatrix& matrix);
    virtual void DragSelected(CWnd* canvas, int x, int y, int zone);
    virtual void MoveSelected(const POINT& from, const POINT& to);

    void SetSelectionMode(int mode) { m_selectionMode = mode; }
    void SetTransformMode(int mode) { m_transformMode = mode; }
    // 1 leaves moved points where they go; 0 keeps them inside the rectangle.
    void SetClampingOff(int off) { m_clampingOff = off; }
    // 1: corners never move and border points slide along their edge.
    void SetBorderRule(int on) { m_borderRule = on; }
    int GetSelectionMode() const { return m_selectionMode; }
    int GetTransformMode() const { return m_transformMode; }

    // Loads the positions (row-major, h x v); other dimensions clear the selection.
    void SetPoints(const CFPoint* points, int h, int v);
    // The positions row-major, divided by the scale.
    std::vector<CFPoint> GetPoints(int& h, int& v) const;
    float GetScale() const { return m_scale; }
    const POINT& GetPivot() const { return m_pivot; }
    void SetPivot(const POINT& pivot) { m_pivot = pivot; }
    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Columns() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows[0].size()); }
    ControlPoint& At(int row, int column) { return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
    const ControlPoint& At(int row, int column) const { return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)]; }

    int HitTest(const POINT& p, int& row, int& column) const;
    // Selects the hit point and, by the selection mode, its row, its column or both.
    void SelectHit(int row, int column);
    void SelectInside(const RECT& r);
    void ClearSelection();
    void ScaleSelected(const POINT& from, const POINT& to);
    void RotateSelected(const POINT& from, const POINT& to);

    // A copy of the source's points and settings; the pivot stays.
    void Assign(const CGridPointEditor& source);
    // Same dimensions and every position within 0.001; selections are not compared.
    int IsEqual(const CGridPointEditor& other) const;
    // A copy of a with the positions blended toward b's over the rows and columns both have.
    void Tween(const CGridPointEditor& a, const CGridPointEditor& b, float t);

private:
    void Clamp(CFPoint& p) const;
    void DragPivot(CWnd* canvas);
    void GridChanged() const;

    int32_t m_selectionMode = 0;
    int32_t m_transformMode = kMove;
    int32_t m_clampingOff = 1;
    int32_t m_borderRule = 0;
    std::vector<std::vector<ControlPoint>> m_rows;
    float m_scale = 1.0f;
    POINT m_pivot{158, 158};
};

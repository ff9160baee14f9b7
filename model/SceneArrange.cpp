// The scene's alignment of the selected objects, and an object's bounds as the menu commands
// measure it.

#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/TransformsComand.h"
#include "formfx/FormEffect.h"
#include "geometry/ArgbImage.h"

#include <algorithm>

RECT GetObjectSceneBounds(CGraphObj* object)
{
    RECT rc{};
    if (!object) return rc;
    // The form effect's mesh spans the object's image: an object not drawn since its last edit
    // gets its image first, or its bounds would be those of an empty rectangle.
    if (object->NeedsRebuild()) object->RebuildImage();
    CObjectTransform* transform = object->GetTransform();
    if (CFormEffect* effect = object->GetFormEffect(); effect && transform) effect->GetBounds(rc, *transform);
    // The form effect learns the image's rectangle when the object is first drawn; until then
    // the image rectangle through the transform is the object's extent.
    if (rc.left == rc.right && rc.top == rc.bottom) {
        // No form effect: the image rectangle mapped through the transform.
        const RECT local = object->GetImage() ? object->GetImage()->rect : object->GetBounds();
        const CFPoint corners[4] = {{float(local.left), float(local.top)}, {float(local.right), float(local.top)},
                                    {float(local.right), float(local.bottom)}, {float(local.left), float(local.bottom)}};
        CAffineMatrix m;
        if (transform) transform->GetLocalMatrix(m);
        bool first = true;
        for (const CFPoint& c : corners) {
            const CFPoint p = transform ? m.MapPointValue(c) : c;
            const LONG x = static_cast<LONG>(p.x), y = static_cast<LONG>(p.y);
            if (first) rc = RECT{x, y, x, y};
            rc.left = std::min(rc.left, x);
            rc.top = std::min(rc.top, y);
            rc.right = std::max(rc.right, x);
            rc.bottom = std::max(rc.bottom, y);
            first = false;
        }
    }
    if (rc.left > rc.right) std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
    return rc;
}

void CScene::AlignSelected(int code)
{
    std::vector<int> indices;
    std::vector<RECT> bounds;
    for (int i = 0; i < GetObjectCount(); ++i) {
        CGraphObj* object = GetObjectAt(i);
        if (!object->IsSelected() || !IsObjectInFrame(object) || !object->IsVisible() || object->IsLocked()) continue;
        indices.push_back(i);
        bounds.push_back(GetObjectSceneBounds(object));
    }
    if (indices.empty()) return;
    RECT ref{0, 0, 0, 0};
    if (indices.size() == 1) {
        int width = 0, height = 0;
        GetCanvasSize(width, height);
        ref.right = width;
        ref.bottom = height;
    } else {
        ref = bounds.front();
        for (const RECT& r : bounds) {
            ref.left = std::min(ref.left, r.left);
            ref.top = std::min(ref.top, r.top);
            ref.right = std::max(ref.right, r.right);
            ref.bottom = std::max(ref.bottom, r.bottom);
        }
    }
    CTransformsComand before(indices, 0);
    for (std::size_t k = 0; k < indices.size(); ++k) {
        CGraphObj* object = GetObjectAt(indices[k]);
        const RECT& r = bounds[k];
        float dx = 0.0f, dy = 0.0f;
        switch (code) {
        case 0: dx = float(ref.left - r.left); break;
        case 1: dx = float(ref.right - r.right); break;
        case 2: dy = float(ref.top - r.top); break;
        case 3: dy = float(ref.bottom - r.bottom); break;
        default:
            // Integer centres, truncated, as the rectangles are integers.
            dx = float((ref.left + ref.right) / 2 - (r.left + r.right) / 2);
            dy = float((ref.top + ref.bottom) / 2 - (r.top + r.bottom) / 2);
            break;
        }
        CObjectTransform& t = object->TransformField();
        t.position.x += dx;
        t.position.y += dy;
        object->SetFrame(m_currentFrame, 1);
        object->Invalidate(0);
    }
    CTransformsComand after(indices, 1);
    UpdateAllViews(nullptr, 4);
}

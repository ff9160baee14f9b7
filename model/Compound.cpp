#include "model/Compound.h"

#include "formfx/FormEffect.h"
#include "formfx/PatchTolerance.h"
#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "geometry/RenderFlags.h"
#include "geometry/SceneSpaceCamera.h"
#include "geometry/ViewTransform.h"
#include "model/ObjectEntry.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Everything a build changes in process-wide state, put back when it ends. A compound inside a
// compound is built in the middle of the outer build; without this it would clear the switches
// the outer one still draws under and leave the output scale at 1 for the frame render after it.
class CBuildStateScope {
public:
    CBuildStateScope(CScene* scene, CGLRenderer& renderer)
        : m_scene(scene),
          m_renderer(renderer),
          m_identity(GetViewTransform().GetIdentity()),
          m_offscreenRender(GetRenderFlags()[1]),
          m_sceneOffscreen(scene ? scene->IsOffscreen() : 0),
          m_outputScale(GetViewTransform().GetOutputScale()),
          m_target(renderer.GetTarget()),
          m_background(renderer.background),
          m_canvasRect(renderer.canvasRect)
    {
    }
    ~CBuildStateScope()
    {
        CViewTransform& view = GetViewTransform();
        view.SetIdentity(m_identity);
        view.SetOutputScale(m_outputScale);
        SetOffscreenRenderFlag(m_offscreenRender);
        if (m_scene) m_scene->SetOffscreen(m_sceneOffscreen);
        if (m_target >= 0) m_renderer.SelectTarget(m_target);
        m_renderer.background = m_background;
        m_renderer.canvasRect = m_canvasRect;
    }
    CBuildStateScope(const CBuildStateScope&) = delete;
    CBuildStateScope& operator=(const CBuildStateScope&) = delete;

private:
    CScene* m_scene;
    CGLRenderer& m_renderer;
    int m_identity;
    int m_offscreenRender;
    int m_sceneOffscreen;
    float m_outputScale;
    int m_target;
    DWORD m_background;
    RECT m_canvasRect;
};

void SetChildTextureFilters(CGraphObj& child)
{
    const GLint filter = child.GetTexture().IsSmooth() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace

RECT GetFormEffectBounds(CGraphObj& object)
{
    const RECT rect = object.GetPictureRect();
    CObjectTransform& transform = *object.GetTransform();
    RECT bounds{};
    if (CFormEffect* effect = object.GetFormEffect()) {
        // The drawn extent in scene space, whatever the last drawing pass left in the camera that
        // a 3D effect places its mesh through: grouping done again by Redo, or a group read back
        // from its record, is placed as the grouping placed it, and aligning and rectangle
        // selection do not depend on the canvas window's pan and zoom.
        int width = 0, height = 0;
        if (const CScene* scene = FindScene()) scene->GetCanvasSize(width, height);
        const CSceneSpaceCamera sceneSpace(width, height);
        effect->SetRect(rect);
        effect->SetTransform(transform);
        effect->SetDirty(1);
        effect->GetBounds(bounds, transform);
        return bounds;
    }
    // No form effect: the texture rectangle placed by the transform.
    CAffineMatrix m;
    transform.GetLocalMatrix(m);
    const CFPoint corners[4] = {CFPoint(float(rect.left), float(rect.top)), CFPoint(float(rect.right), float(rect.top)),
                                CFPoint(float(rect.right), float(rect.bottom)),
                                CFPoint(float(rect.left), float(rect.bottom))};
    for (int i = 0; i < 4; ++i) {
        const CFPoint p = m.MapPointValue(corners[i]);
        const RECT one{LONG(p.x), LONG(p.y), LONG(p.x), LONG(p.y)};
        if (i == 0) {
            bounds = one;
        } else {
            bounds.left = std::min(bounds.left, one.left);
            bounds.top = std::min(bounds.top, one.top);
            bounds.right = std::max(bounds.right, one.right);
            bounds.bottom = std::max(bounds.bottom, one.bottom);
        }
    }
    return bounds;
}

CCompound::CCompound() { m_typeName = "Compound"; }

// The children go with the group, each through its own destructor, which deletes its row.
CCompound::~CCompound() = default;

void CCompound::SetChildren(std::vector<std::unique_ptr<CGraphObj>> children)
{
    m_children = std::move(children);
    RebuildOutline();
}

void CCompound::RebuildOutline()
{
    if (m_children.empty() || !m_outline) return;
    CViewTransform& view = GetViewTransform();
    const int identity = view.GetIdentity();
    view.SetIdentity(1);
    CRect united(GetFormEffectBounds(*m_children[0]));
    for (std::size_t i = 1; i < m_children.size(); ++i) {
        const CRect next(GetFormEffectBounds(*m_children[i]));
        CRect sum;
        sum.UnionRect(united, next);
        united = sum;
    }
    // The shape set's bounds add 2 pixels on every side; the path is drawn that much inside, so
    // that the outline's bounds are the children's.
    const RECT path{united.left + 2, united.top + 2, united.right - 2, united.bottom - 2};
    CBezierPath shape;
    shape.CreateShape(0, &path, 0.0f);
    shape.SetClosed(1);
    auto outline = std::make_unique<CShapeSet>();
    outline->AddPath(shape, 1);
    m_outline = std::move(outline);
    const RECT b = m_outline->GetBounds();
    const POINT c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    m_outline->Offset(static_cast<float>(-c.x), static_cast<float>(-c.y));
    m_outline->GetBounds();
    m_transform.position = CFPoint(static_cast<float>(c.x), static_cast<float>(c.y));
    m_origin = c;
    view.SetIdentity(identity);
    GetTimeLineItem();
}

int CCompound::GetChildren(std::vector<CGraphObj*>& out) const
{
    out.clear();
    for (const auto& child : m_children) out.push_back(child.get());
    return static_cast<int>(out.size());
}

std::vector<std::unique_ptr<CGraphObj>> CCompound::DetachChildren()
{
    std::vector<std::unique_ptr<CGraphObj>> out = std::move(m_children);
    m_children.clear();
    return out;
}

int CCompound::OnAfterLoad()
{
    if (m_children.empty()) return 0;
    // Rebuilding the outline around the children centres the position on them as well. A group
    // that was moved keeps the place its record holds: otherwise an undo, a redo or a reload
    // would put it back where it was grouped, and the next recording of its keys would lose
    // the move.
    const CFPoint stored = m_transform.position;
    RebuildOutline();
    m_transform.position = stored;
    return CCurver::OnAfterLoad();
}

void CCompound::BuildImage()
{
    CGLRenderer* renderer = GetGLRenderer();
    if (!m_outline) return;
    const RECT b = m_outline->GetBounds();
    const int w = b.right - b.left, h = b.bottom - b.top;
    // Children spread wider than the largest image an object gets (see CGraphBase::IsImageRect)
    // would ask for gigabytes and a frame larger than any surface draws: no picture, as for any
    // object that large.
    if (w <= 0 || h <= 0 || !renderer || !IsImageRect(b)) {
        // Nothing to draw over, or nothing to draw with: an empty image.
        ReplaceImage(std::make_unique<CArgbImage>());
        return;
    }

    CScene* scene = FindScene();
    CBuildStateScope scope(scene, *renderer);
    CViewTransform& view = GetViewTransform();
    view.SetIdentity(1);
    SetOffscreenRenderFlag(1);
    if (scene) scene->SetOffscreen(1);
    view.SetOutputScale(1.0f);
    if (scene) SetPatchTolerancesForQuality(scene->GetRenderQuality());
    renderer->SelectTarget(1);
    renderer->background = 0;

    // The children are drawn moved so that the compound's rectangle in scene coordinates starts
    // at the frame's origin.
    const CFPoint o(static_cast<float>(-(b.left + m_origin.x)), static_cast<float>(-(b.top + m_origin.y)));
    std::vector<CGraphObj*> drawn;
    for (auto& child : m_children)
        if (child->IsVisible()) drawn.push_back(child.get());
    for (CGraphObj* child : drawn) {
        child->GetTransform()->position += o;
        child->RebuildImage();
    }

    ReplaceImage(std::make_unique<CArgbImage>());
    m_image->Create(b);

    renderer->SelectTarget(1);
    renderer->background = scene ? scene->GetProjectSet().fillColor : 0;
    renderer->SetCanvasRect(RECT{0, 0, w, h});
    renderer->BeginFrame(w, h, -1, -1, 0);

    for (CGraphObj* child : drawn) {
        SetChildTextureFilters(*child);
        child->SetDirty(1);
        child->Render();
    }

    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Coverage pass: the alpha channel gathers the children's combined opacity.
    CArgbImage coverage;
    coverage.Create(RECT{0, 0, w, h});
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (CGraphObj* child : drawn) {
        SetChildTextureFilters(*child);
        child->ApplyFormEffect(CFPoint(0.0f, 0.0f));
    }
    ReadBackPixelsRGBA(coverage);
    glFinish();

    // Colour pass: the children over transparent black, premultiplied by that opacity.
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (CGraphObj* child : drawn) {
        SetChildTextureFilters(*child);
        child->ApplyFormEffect(CFPoint(0.0f, 0.0f));
        child->GetTransform()->position -= o;
    }
    glDisable(GL_TEXTURE_2D);
    glFinish();
    CArgbImage colour;
    colour.Create(RECT{0, 0, w, h});
    ReadBackPixelsUnpremultiplied(colour, coverage);

    // The frame buffer's first row is the bottom of the picture.
    for (int y = 0; y < h; ++y)
        std::memcpy(m_image->pixels + static_cast<std::size_t>(y) * w,
                    colour.pixels + static_cast<std::size_t>(h - 1 - y) * w, static_cast<std::size_t>(w) * 4);
}

void CCompound::ListReferencedFiles(ReferencedFiles& out) const
{
    CCurver::ListReferencedFiles(out);
    for (const auto& child : m_children) child->ListReferencedFiles(out);
}

void CCompound::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_children.size());
        for (const auto& child : m_children) {
            ar << child->GetTypeName();
            child->Serialize(ar);
        }
        CGraphObj::Serialize(ar);
        return;
    }

    // Every child record begins with its type name, at least its length byte; a group of no
    // children has nothing to surround.
    const std::size_t n = ar.ReadInt32Count(1);
    if (n < 1) throw CArchiveException(CArchiveException::badIndex, "a compound without children");
    std::vector<std::unique_ptr<CGraphObj>> children;
    children.reserve(n);
    for (std::size_t i = 0; i < n; ++i) children.push_back(ReadObjectEntry(ar));
    CGraphObj::Serialize(ar);
    // The old children, when there were any, are replaced and deleted.
    m_children = std::move(children);
}

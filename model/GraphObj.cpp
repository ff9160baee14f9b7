/*
 * Carries a timeline object from its stored record to the screen: it builds and uploads the
 * picture, draws it through the form effect, follows the key tracks and reads, writes, copies and
 * tweens the object. Invalidate raises the rebuild and dirty flags, PrepareTexture builds the
 * image and calls Render, and Render uploads and lowers both flags. The tracks point into the
 * handles and effects, so they must be detached before those parts are destroyed. Copying goes
 * through the record that Serialize writes, so a field left out there is not copied either.
 */
#include "model/GraphObj.h"
#include "model/StagedRead.h"

#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/CanvasWindow.h"
#include "geometry/FileVersion.h"
#include "geometry/Fingerprint.h"
#include "geometry/MaskImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/GeometryRoutines.h"
#include "geometry/RenderFlags.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ViewTransform.h"
#include "formfx/EffectParams.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/TweenMarks.h"
#include "panels/TCItem.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/Wnd.h"
#include "tools/GraphHandles.h"

#include <GL/gl.h>

#include <algorithm>

void RedrawCanvasCallback()
{
    // Without a canvas window this does nothing. UpdateWindow makes the repaint happen at once
    // instead of with the next paint message.
    if (CWnd* canvas = GetCanvasWnd()) {
        canvas->Invalidate(FALSE);
        canvas->UpdateWindow();
    }
}

void CGraphObj::RowDeleter::operator()(CTCItem* row) const
{
    // Unlinks the row from the tree first, so that no parent keeps a dangling child.
    CTCItem::DeleteTree(row);
}

CGraphObj::CGraphObj()
{
    m_startFrame = GetScene().GetCurFrame();
    m_endFrame = m_startFrame + 1;
    m_decorations->CopyFrom(GetCurrentDecoration());
    // Type -1 stands for no effect: Render uploads the plain image for it. The effects are in
    // place before the key set is built on this object, and the handles come last because they are
    // linked to the position track.
    m_formEffect = CFormEffectRegistry::Instance().CreateEffectOrNone(-1);
    if (m_formEffect) m_formEffect->SetChangeCallback(&RedrawCanvasCallback);
    m_imageEffect = CImageEffectRegistry::Instance().CreateEffectOrNone(-1);
    m_keySet.Build(this);
    CreateHandles();
}

CGraphObj::~CGraphObj()
{
    ForgetTweenMark(this);
    ReleaseParts();
}

void CGraphObj::CreateHandles()
{
    // The track uses a path that the handles own, so it lets go before they are destroyed and gets
    // the new path only once the new handles exist.
    if (CMotionKeyTrack* track = m_keySet.GetPositionTrack()) track->SetPath(nullptr);
    m_handles.reset();
    m_handles = std::make_unique<CGraphHandles>(this);
    if (CMotionKeyTrack* track = m_keySet.GetPositionTrack()) track->SetPath(&m_handles->GetMotionPath());
}

void CGraphObj::ReleaseParts()
{
    // The tracks must not keep pointing into what goes now: the handles' path and the effects'
    // parameters.
    if (CMotionKeyTrack* track = m_keySet.GetPositionTrack()) track->SetPath(nullptr);
    if (CEffectKeyTrack* track = m_keySet.GetFormEffectTrack()) track->SetTarget(nullptr);
    if (CEffectKeyTrack* track = m_keySet.GetImageEffectTrack()) track->SetTarget(nullptr);
    // The image and the decorations stay. Serialize relies on this: it reads into the existing
    // decoration set and takes the texture rectangle from an image that is still there.
    m_outline.reset();
    m_formEffect.reset();
    m_imageEffect.reset();
    m_handles.reset();
    m_row.reset();
}

// The image and texture life cycle.

void CGraphObj::Invalidate(int rebuild)
{
    // Both kinds of call set the dirty flag, so a zero `rebuild` asks for a new upload of the
    // present image and anything else for a new image too. The flags are set before the staged
    // test, so a staged object is built later all the same.
    m_rebuild = rebuild;
    m_dirty = 1;
    CScene& scene = GetScene();
    if (IsReadingStagedProject()) return;  // a staged object is not the project's yet
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(this);
    scene.SetModifiedFlag(1);
}

void CGraphObj::RebuildImage()
{
    // The flag is not lowered here but in Render after the upload, so a second call before that
    // builds the image again.
    if (m_rebuild) BuildImage();
}

void CGraphObj::SetTextureRect(const RECT& rect)
{
    m_texture.SetDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
}

// What an image effect last made for the object, and from what (ImageEffectOutput).
struct CGraphObj::EffectRun {
    CArgbImage output;
    // Stays false for an effect whose output does not follow from its parameters alone; such an
    // output is made anew on each call.
    bool reusable = false;
    int32_t type = 0;
    RECT source{};
    std::uint64_t pixels = 0, mask = 0;
    // A separate copy, because the effect's own parameters can be edited in place and would then
    // compare equal to themselves.
    std::unique_ptr<CEffectParams> params;
};

namespace {

std::uint64_t MaskFingerprint(const CMaskImage* mask)
{
    if (!mask) return 0;
    // The place of the mask is part of the print, since the same bytes at another position cut the
    // picture differently. Setting the lowest bit keeps the result from being 0, which stands for
    // no mask.
    const std::uint64_t place[] = {static_cast<std::uint64_t>(mask->x), static_cast<std::uint64_t>(mask->y),
                                   static_cast<std::uint64_t>(mask->width), static_cast<std::uint64_t>(mask->height)};
    return FingerprintBytes(mask->bits, mask->bits ? mask->ByteCount() : 0, FingerprintBytes(place, sizeof place)) | 1;
}

}  // namespace

// Returns the effect's output for the current image and sets `made` to tell whether it was
// computed now or taken from the last run. The image must exist. The reference points into the
// stored run, and the next run overwrites it.
const CArgbImage& CGraphObj::ImageEffectOutput(CImageEffect& effect, const CMaskImage* mask, bool& made)
{
    if (!m_effectRun) m_effectRun = std::make_unique<EffectRun>();
    EffectRun& run = *m_effectRun;
    // Pixels and mask are hashed only when the answer can be reused, which spares the other
    // effects the pass over the whole image.
    const bool pure = effect.OutputFollowsParams();
    const std::uint64_t pixels = pure ? FingerprintBytes(m_image->pixels, m_image->PixelCount() * sizeof(DWORD)) : 0;
    const std::uint64_t maskPrint = pure ? MaskFingerprint(mask) : 0;
    CEffectParams& params = effect.GetParams();
    // Reuse needs every input to match: effect type, source rectangle, pixels, mask and
    // parameters. The parameter types are compared before IsEqual, so it is only called on two
    // sets of one type.
    made = !(pure && run.reusable && run.type == effect.GetType() && CRect(run.source) == m_image->rect &&
             run.pixels == pixels && run.mask == maskPrint && run.params && run.params->GetType() == params.GetType() &&
             run.params->IsEqual(params));
    if (!made) return run.output;
    const SIZE size{m_image->Width(), m_image->Height()};
    effect.Prepare(m_image->pixels, size, 0);
    SIZE outputSize{0, 0};
    // The output may be larger or smaller than the source, so its size is asked for, after
    // Prepare, before the buffer is created.
    effect.GetOutputSize(outputSize);
    run.output.Create(GetEffectOutputRect(m_image->rect, outputSize));
    effect.Process(m_image->pixels, size, run.output.pixels, SIZE{run.output.Width(), run.output.Height()});
    // The mask is placed relative to the source image, so the distance between the two corners is
    // added: a source at 10 and an output at 4 shift it by 6.
    if (mask) run.output.ApplyMask(*mask, m_image->rect.left - run.output.rect.left, m_image->rect.top - run.output.rect.top);
    run.reusable = pure;
    run.type = effect.GetType();
    run.source = m_image->rect;
    run.pixels = pixels;
    run.mask = maskPrint;
    if (pure) {
        run.params = params.Create();
        run.params->Copy(params);
    }
    return run.output;
}

void CGraphObj::Render()
{
    const bool passThrough = !m_imageEffect || m_imageEffect->GetType() == -1;
    // With an image effect the method goes on even when no flag is set, because the effect's
    // parameters may have changed; ImageEffectOutput finds out by comparing.
    if (!m_rebuild && !m_dirty && passThrough) return;
    // An object whose fill mode builds nothing (a value a file may hold) has no image yet.
    if (!m_image || !m_image->pixels) return;
    if (!passThrough) {
        bool made = false;
        const CArgbImage& processed = ImageEffectOutput(*m_imageEffect, nullptr, made);
        // The texture holds that output already: nothing changed that an object without an
        // effect would upload again for.
        if (!made && !m_rebuild && !m_dirty) return;
        UploadPixels(processed.pixels, processed.rect);
    } else {
        UploadTexture();
    }
    if (m_formEffect) {
        m_formEffect->SetDirty(1);
        m_formEffect->SetSourceImage(m_image.get());
    }
    // The flags fall only after an upload. The return for a missing image leaves them up, so the
    // next call tries again.
    m_rebuild = 0;
    m_dirty = 0;
}

void CGraphObj::OnImageReplaced()
{
    // The form effect was given a plain pointer to the image and has to hear of the new one before
    // it uses the old.
    if (m_formEffect) m_formEffect->SourceImageReplaced(m_image.get());
}

CObjectTransform* CGraphObj::GetTransform()
{
    return &m_transform;
}

int CGraphObj::OnAfterLoad()
{
    return 1;
}

RECT CGraphObj::GetPictureRect()
{
    // The best known rectangle wins: the texture's once there is a texture, which can differ from
    // the image's after an image effect, then the image's, and the object's bounds while nothing
    // is built.
    if (!m_image || !m_image->pixels || CRect(m_image->rect).IsRectEmpty()) return GetBounds();
    if (m_texture.GetName() < 0) return m_image->rect;
    RECT rect;
    m_texture.GetRect(rect);
    return rect;
}

void CGraphObj::ApplyFormEffect(const CFPoint&)
{
    DrawThroughFormEffect();
}

void CGraphObj::DrawThroughFormEffect()
{
    if (!m_formEffect || !GetGLRenderer()) return;
    m_formEffect->SetRect(GetPictureRect());
    float s0, s1, t0, t1;
    m_texture.GetTexCoords(s0, s1, t0, t1);
    m_formEffect->SetTexCoords(CFPoint(s0, s1), CFPoint(t0, t1));
    m_formEffect->SetTransform(m_transform);
    if (CMotionKeyTrack* track = m_keySet.GetPositionTrack())
        m_formEffect->SetPathDirection(track->GetPathTangent(GetScene().GetCurFrame()));
    // The effect receives the address of this copy, so it is a member that lives on after the call
    // and not a local.
    m_formEffectOutline.Assign(GetWorldShape());
    m_formEffect->SetOutline(&m_formEffectOutline);
    m_formEffect->SetTexture(static_cast<uint32_t>(m_texture.GetName()));
    UpdateEffectFlags();
    // The alpha is scaled to the range 0 to 255 and cut to a whole number: 0.5 gives 127.
    m_formEffect->Draw(static_cast<int>(m_alpha * 255.0f));
}

void CGraphObj::ListReferencedFiles(ReferencedFiles& out) const
{
    m_decorations->ListReferencedFiles(out);
    if (!m_mask.maskFile.empty()) out.push_back({ReferencedFileKind::MaskPicture, m_mask.maskFile});
    if (m_formEffect) m_formEffect->ListReferencedFiles(out);
    if (m_imageEffect) m_imageEffect->ListReferencedFiles(out);
}

void CGraphObj::UpdateEffectFlags()
{
    if (!m_formEffect) return;
    int flags = 0;
    if (GetScene().GetProjectSet().antiAlias) flags += FORMFX_ANTIALIAS;
    if (m_texture.IsSmooth()) flags += FORMFX_SMOOTH_TEXTURE;
    if (m_decorations->mode == CDecorationSet::kSmooth) flags += FORMFX_LINEAR_FILTER;
    m_formEffect->SetRenderFlags(flags);
}

void CGraphObj::PrepareTexture(int)
{
    // A hidden object returns before anything is touched, so its ready flag and its pending
    // rebuild stay as they are.
    if (!GetTimeLineItem()->visible) return;
    CScene& scene = GetScene();
    CGLRenderer* renderer = GetGLRenderer();
    CViewTransform& view = GetViewTransform();
    // The image is built with the offscreen flag set, the identity view on and the offscreen
    // target selected. All three are undone afterwards; a return added in between would leave the
    // canvas drawing with the wrong settings.
    SetOffscreenRenderFlag(1);
    view.SetIdentity(1);
    if (renderer) renderer->SelectTarget(1);
    RebuildImage();
    view.SetIdentity(0);
    SetOffscreenRenderFlag(0);
    if (renderer) {
        renderer->SelectTarget(0);
        int w = 0, h = 0;
        scene.GetCanvasSize(w, h);
        renderer->SetCanvasRect(view.SceneToViewRect(RECT{0, 0, w, h}));
        RECT client{0, 0, renderer->clientSize.cx, renderer->clientSize.cy};
        if (CWnd* canvas = GetCanvasWnd()) canvas->GetClientRect(&client);
        renderer->BeginFrame(client.right - client.left, client.bottom - client.top, -1, -1, 0);
        // Smooth sampling needs both the project's setting and a smooth texture. The two calls
        // below act on whichever texture is bound at that moment.
        const GLint filter = scene.GetProjectSet().antiAlias && m_texture.IsSmooth() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    Render();
    m_textureReady = 1;
}

void CGraphObj::ResetTextureReady()
{
    m_textureReady = 0;
}

// Key tracks at a frame.

void CGraphObj::SetFrame(int frame, int capture)
{
    // Both ends count as inside, so an object with start 10 and end 11 reacts to frames 10 and 11.
    if (frame < m_startFrame || frame > m_endFrame) return;
    if (m_formEffect) m_formEffect->SetDirty(1);
    m_keySet.SetFrame(frame, capture);
    m_keySet.EvaluateAlpha(frame, capture);
    m_keySet.EvaluateFormEffect(frame, capture);
    m_keySet.EvaluateImageEffect(frame, capture);
    // The editors follow the recorded placement, without selecting anything.
    if (capture && m_handles) m_handles->SetupEditors(0);
}

void CGraphObj::KeyTracks(int frame, CKeySet::Keyed which)
{
    if (frame >= m_startFrame && frame <= m_endFrame) m_keySet.KeyTracks(frame, which);
}

void CGraphObj::FollowPutBackValues()
{
    if (m_formEffect) m_formEffect->SetDirty(1);
    // The path lives in the handles, so it is rebuilt from the tracks before the editors are set
    // up.
    m_keySet.RebuildMotionPath();
    if (m_handles) m_handles->SetupEditors(0);
}

void CGraphObj::UpdateAtFrame(int frame)
{
    // Frames outside the range are turned away only while a rebuild is pending; otherwise the
    // tracks are evaluated there too, unlike in SetFrame. Nothing is captured.
    if (m_rebuild && (frame < m_startFrame || frame > m_endFrame)) return;
    if (m_formEffect) m_formEffect->SetDirty(1);
    m_keySet.SetFrame(frame, 0);
    m_keySet.EvaluateAlpha(frame, 0);
    m_keySet.EvaluateFormEffect(frame, 0);
    m_keySet.EvaluateImageEffect(frame, 0);
}

void CGraphObj::SetFrameRange(int start, int end)
{
    if (start == m_startFrame && end == m_endFrame) return;
    // A staged object is not the project's yet: its frames are not on screen.
    if (!IsReadingStagedProject())
        if (CFrameList* frames = GetScene().GetFrameList()) {
            // Both ranges are marked. When 10 to 20 becomes 15 to 25, frames 10 to 14 lose the
            // object and 21 to 25 gain it.
            frames->InvalidateRange(m_startFrame, m_endFrame);
            frames->InvalidateRange(start, end);
        }
    m_startFrame = start;
    m_endFrame = end;
}

void CGraphObj::ShiftFrames(int delta)
{
    SetFrameRange(m_startFrame + delta, m_endFrame + delta);
    // The keys move by the same amount as the range and so keep their place within the object.
    for (int i = 0; i < m_keySet.GetTrackCount(); ++i) m_keySet.GetTrack(i)->ShiftKeys(delta);
}

// The shared record.

void CGraphObj::Serialize(CArchive& ar)
{
    // The two halves must list the fields in the same order, since the record carries no field
    // names. Storing writes every field, while loading skips those that the file's build did not
    // have yet.
    if (ar.IsStoring()) {
        ar.WriteString(m_typeName);
        ar << static_cast<std::int32_t>(m_selected) << static_cast<std::int32_t>(m_startFrame)
           << static_cast<std::int32_t>(m_endFrame) << m_alpha;
        m_mask.Serialize(ar);
        ar << static_cast<std::int32_t>(IsVisible()) << static_cast<std::int32_t>(IsLocked());
        ar << m_fillMode;
        ar << static_cast<std::int32_t>(m_formEffect ? m_formEffect->GetType() : -1)
           << static_cast<std::int32_t>(m_imageEffect ? m_imageEffect->GetType() : -1);
        ar << taperPoint.x << taperPoint.y << shearPoint.x << shearPoint.y;
        m_transform.Serialize(ar);
        if (m_formEffect) m_formEffect->Serialize(ar);
        if (m_imageEffect) m_imageEffect->Serialize(ar);
        if (m_outline) {
            m_outline->Serialize(ar);
        } else {
            // Loading reads an outline in every case, so an empty one is written to keep the
            // fields after it in step.
            CShapeSet empty;
            empty.Serialize(ar);
        }
        m_decorations->Serialize(ar);
        m_keySet.Serialize(ar);
        return;
    }

    // A row that the timeline tree links is replaced by the new row in the same place.
    CTCItem* rowParent = m_row ? m_row->parent : nullptr;
    // The place in the tree is noted now, because ReleaseParts destroys the row.
    const int rowIndex = rowParent ? rowParent->IndexOfChild(m_row.get()) : -1;
    ReleaseParts();

    const int build = GetFileBuild();
    m_typeName = ar.ReadString();
    // `locked` needs its start value because an older file has no such field. The mask and the
    // taper and shear points are likewise skipped for older files and keep the values they have.
    std::int32_t selected, start, end, visible, locked = 0, fillMode, formId, imageId;
    ar >> selected >> start >> end >> m_alpha;
    m_selected = selected;
    m_startFrame = start;
    m_endFrame = end;
    if (build >= kObjectMaskBuild) m_mask.Serialize(ar);
    ar >> visible;
    if (build >= kLockedFieldBuild) ar >> locked;
    m_visible = visible;
    m_locked = locked;
    ar >> fillMode >> formId >> imageId;
    m_fillMode = fillMode;
    if (build >= kTaperShearBuild) ar >> taperPoint.x >> taperPoint.y >> shearPoint.x >> shearPoint.y;
    m_transform.Serialize(ar);
    m_formEffect = CFormEffectRegistry::Instance().CreateEffectOrNone(formId);
    m_imageEffect = CImageEffectRegistry::Instance().CreateEffectOrNone(imageId);
    if (m_formEffect) m_formEffect->Serialize(ar);
    if (m_imageEffect) m_imageEffect->Serialize(ar);
    m_outline = std::make_unique<CShapeSet>();
    m_outline->Serialize(ar);
    m_decorations->Serialize(ar);

    if (m_formEffect) m_formEffect->SetChangeCallback(&RedrawCanvasCallback);
    const RECT textureRect = m_image ? m_image->rect : GetBounds();
    // The texture rectangle is set before the coordinates are read from the texture below, so the
    // form effect gets the ones that belong to it.
    if (IsImageRect(textureRect)) m_texture.SetRect(textureRect, true);
    if (m_formEffect) {
        const RECT rect = GetPictureRect();
        // An object that builds its picture later (a text, a shape) keeps the rectangle its effect
        // was read with: that is the rectangle of the picture the object was last drawn with,
        // which its first drawing sets again. Its outline's bounds lie a few pixels off it, and
        // carrying the lattice onto them and back gave a lattice other than the one read, so an
        // Undo or Redo did not give back the project its record held. An effect read without a
        // rectangle takes the bounds.
        if (m_image || CRect(m_formEffect->GetRect()).IsRectEmpty()) m_formEffect->SetRect(rect);
        m_formEffect->SetTransform(m_transform);
        float s0, s1, t0, t1;
        m_texture.GetTexCoords(s0, s1, t0, t1);
        m_formEffect->SetTexCoords(CFPoint(s0, s1), CFPoint(t0, t1));
    }
    // The tracks are built once the new effects exist, then filled from the record. The handles
    // follow, so that their path is linked to the new position track.
    m_keySet.Build(this);
    m_keySet.Serialize(ar);
    CreateHandles();
    Invalidate(1);
    SetDirty(1);
    if (rowParent) rowParent->InsertChild(GetTimeLineItem(), rowIndex);
}

void CGraphObj::CopyFrom(CGraphObj& source)
{
    // Copying onto itself would release the parts that are being read.
    if (&source == this) return;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        // The qualified call writes the shared record only, whatever class the source has; the
        // loading below is qualified for the same reason. Fields that a derived class adds are
        // left to that class.
        source.CGraphObj::Serialize(ar);
        // Closing empties the archive's buffer into the file, which has to happen before the file
        // is read from the start.
        ar.Close();
    }
    file.Seek(0, CFile::begin);
    const std::string ownName = m_typeName;
    {
        // Written with every field: read back with the program's own layout.
        CScopedFileBuild build(kProgramBuildNumber);
        CArchive ar(&file, CArchive::load, 4096);
        CGraphObj::Serialize(ar);
        ar.Close();
    }
    // Reading replaced the name with the source's. The object keeps its own, and a row that was
    // rebuilt on the way needs its caption set back.
    m_typeName = ownName;
    if (m_row) m_row->SetCaption(m_typeName);
}

// Tweening.

bool CGraphObj::TweenPlacement(CGraphObj* a, CGraphObj* b, float t, int frame)
{
    // Equal values are taken over as they are, which avoids rounding drift. Otherwise they are
    // mixed: 0.2 and 0.8 at t 0.25 give 0.15 + 0.2 = 0.35.
    m_alpha = a->m_alpha == b->m_alpha ? a->m_alpha : a->m_alpha * (1.0f - t) + b->m_alpha * t;
    m_transform.Interpolate(*a->GetTransform(), *b->GetTransform(), t);
    m_startFrame = frame;
    m_endFrame = frame + 1;
    // The range is set first, or SetFrame could turn the frame away. The capture flag records the
    // mixed placement in the tracks.
    SetFrame(frame, 1);
    // The result tells Tween whether the two objects are of one kind. If they are not, only the
    // placement is tweened and the shapes are left alone.
    return a->m_rowKind == b->m_rowKind && a->m_typeName == b->m_typeName;
}

void CGraphObj::Tween(CGraphObj* a, CGraphObj* b, float t, int frame)
{
    if (!a || !b) return;
    if (TweenPlacement(a, b, t, frame)) CGraphBase::Tween(*a, *b, t, 1);
}

// Timeline row and flags.

CTCItem* CGraphObj::GetTimeLineItem()
{
    if (!m_row) {
        // The row is built on first use and takes over the stored flags. From then on IsVisible
        // and IsLocked read the row and not the fields.
        m_row.reset(m_keySet.BuildTimelineRows(this));
        m_row->visible = m_visible;
        m_row->locked = m_locked;
    }
    return m_row.get();
}

int CGraphObj::IsVisible() const
{
    return m_row ? m_row->visible : m_visible;
}

int CGraphObj::IsLocked() const
{
    return m_row ? m_row->locked : m_locked;
}

void CGraphObj::SetVisible(int flag)
{
    // Both copies are written: the field supplies a row that is built later, and the row is what
    // counts while it exists.
    m_visible = flag;
    if (m_row) m_row->visible = flag;
}

void CGraphObj::SetLocked(int flag)
{
    m_locked = flag;
    if (m_row) m_row->locked = flag;
}

void CGraphObj::SetSelected(int flag)
{
    m_selected = flag;
    if (!flag || !m_handles) return;
    m_handles->SetupEditors(1);
}

// Decorations and effects.

void CGraphObj::SetDecorations(const CDecorationSet& set)
{
    auto copy = std::make_unique<CDecorationSet>();
    // The copy is finished before the old set is replaced, so the caller may pass the object's own
    // decorations.
    copy->CopyFrom(set);
    m_decorations = std::move(copy);
    CScene& scene = GetScene();
    SetFrame(scene.GetCurFrame(), 1);
    Invalidate(1);
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(this);
    scene.SetModifiedFlag(1);
}

namespace {

int FrameListCount()
{
    const CFrameList* frames = GetScene().GetFrameList();
    return frames ? frames->GetCount() : 0;
}

}  // namespace

int CGraphObj::GetExtraFramesFor(const InOutPattern& pattern) const
{
    // Also when the object's own range reaches that far already: frames removed from the project
    // since leave the range longer than the list, and the edit grows the list all the same.
    const int needed = m_startFrame + pattern.in + pattern.hold + pattern.out + 1;
    return std::max(0, needed - FrameListCount());
}

int CGraphObj::SetFormEffect(std::unique_ptr<CFormEffect> effect, const InOutPattern* pattern)
{
    const int before = FrameListCount();
    // A null effect is replaced by the one of type -1. The return value is the number of frames by
    // which the list grew during the call.
    m_formEffect = effect ? std::move(effect) : CFormEffectRegistry::Instance().CreateEffectOrNone(-1);
    if (m_formEffect) {
        m_formEffect->SetSourceImage(m_image.get());
        m_formEffect->SetRect(GetPictureRect());
        m_formEffect->SetTransform(m_transform);
        float s0, s1, t0, t1;
        m_texture.GetTexCoords(s0, s1, t0, t1);
        m_formEffect->SetTexCoords(CFPoint(s0, s1), CFPoint(t0, t1));
        m_formEffect->SetChangeCallback(&RedrawCanvasCallback);
        m_formEffect->SetDirty(1);
        m_formEffectOutline.Assign(GetWorldShape());
        m_formEffect->SetOutline(&m_formEffectOutline);
    }
    m_keySet.ApplyInOutPattern(pattern);
    if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(this);
    // Child 2 of the row shows the form effect's name and child 3 the image effect's, so both
    // indices depend on the order in which the rows are built.
    if (m_row && m_formEffect)
        if (CTCItem* child = m_row->GetChild(2)) child->SetCaption(m_formEffect->GetName());
    return FrameListCount() - before;
}

int CGraphObj::SetImageEffect(std::unique_ptr<CImageEffect> effect, const InOutPattern* pattern)
{
    const int before = FrameListCount();
    m_imageEffect = effect ? std::move(effect) : CImageEffectRegistry::Instance().CreateEffectOrNone(-1);
    m_keySet.ApplyImageInOutPattern(pattern);
    // The object's own image stays valid. Only the effect's output has to be made and uploaded
    // again, so no rebuild is asked for.
    m_dirty = 1;
    if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(this);
    if (m_row && m_imageEffect)
        if (CTCItem* child = m_row->GetChild(3)) child->SetCaption(m_imageEffect->GetName());
    return FrameListCount() - before;
}

// Hit tests and the outline overlay.

int CGraphObj::HitTest(const POINT& point)
{
    CFPoint c[5];
    if (m_handles) m_handles->GetCorners(c);
    // The four corners form a quadrilateral that need not be upright, so it is tested as the two
    // triangles 0-1-2 and 0-2-3.
    const CFPoint first[3] = {c[0], c[1], c[2]};
    const CFPoint second[3] = {c[0], c[2], c[3]};
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    if (m_handles && (PointInTriangle(first, x, y) || PointInTriangle(second, x, y))) return 1;
    if (!m_formEffect) return 0;
    // Outside the corners the form effect's bounds still count as a hit. They are taken under a
    // default transform, so the point is mapped into the object's own space first. The right and
    // bottom borders are outside.
    const POINT local = m_transform.MapPoint(point, true);
    RECT bounds{};
    m_formEffect->GetBounds(bounds, CObjectTransform());
    return local.x >= bounds.left && local.x < bounds.right && local.y >= bounds.top && local.y < bounds.bottom ? 1
                                                                                                             : 0;
}

// Looks at the motion path first, then at the ten marks and at last at the body, so a path node
// lying over a corner wins. A hit on the path returns its own code and leaves `index` unset.
void CGraphObj::HitTestHandles(const POINT& point, int& code, int& index)
{
    CAffineMatrix view;
    GetViewTransform().GetMatrix(view);
    if (m_handles) {
        CBezierPath path(m_handles->GetMotionPath());
        path.Transform(view);
        PathHitInfo info;
        const int hit = path.HitTest(point, info);
        if (hit == kPathHitNode || hit == kPathHitHandle) {
            code = hit;
            return;
        }
    }
    CFPoint p[10];
    if (m_handles) m_handles->GetCorners(p);
    // Marks 5 to 8 are the middles of the sides, and mark 9 is the object's position plus anchor,
    // mapped through the view.
    p[5] = CFPoint((p[0].x + p[1].x) / 2.0f, (p[0].y + p[1].y) / 2.0f);
    p[6] = CFPoint((p[1].x + p[2].x) / 2.0f, (p[1].y + p[2].y) / 2.0f);
    p[7] = CFPoint((p[2].x + p[3].x) / 2.0f, (p[2].y + p[3].y) / 2.0f);
    p[8] = CFPoint((p[3].x + p[0].x) / 2.0f, (p[3].y + p[0].y) / 2.0f);
    p[9] = view.MapPointValue(m_transform.position + m_transform.anchor);
    index = -1;
    for (int i = 0; i < 10; ++i) {
        // Without handles the first nine points hold no real corners, so only mark 9 is tested.
        if (i < 9 && !m_handles) continue;
        const int qx = static_cast<int>(p[i].x), qy = static_cast<int>(p[i].y);
        // Mark 9 reacts within 8 pixels and the others within 2. The far border is excluded, so
        // the squares are 16 and 4 pixels wide. Where marks overlap, the lowest index wins.
        const int reach = i == 9 ? 8 : 2;
        if (point.x >= qx - reach && point.x < qx + reach && point.y >= qy - reach && point.y < qy + reach) {
            code = 13;
            index = i;
            return;
        }
    }
    // Code 13 comes with a mark index; 15 means the body was hit and 10 that nothing was.
    code = HitTest(point) ? 15 : 10;
}

void CGraphObj::DrawOutline()
{
    CShapeSet shape;
    // The transform is applied to a copy, so the object's world shape stays untransformed for the
    // other methods that use it.
    shape.Assign(GetWorldShape());
    CAffineMatrix m;
    m_transform.GetMatrix(m);
    shape.Transform(m);
    shape.DrawOutlines();
}

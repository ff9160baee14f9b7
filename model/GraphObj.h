#pragma once

// The base of every object that can be placed in a project: its type name, selection,
// visibility and lock state, the frames in which it exists, its row in the timeline, its form
// and image effects, placement, key tracks, opacity and edit handles. It runs the life cycle
// from an edit to a drawn frame: an edit marks the image for rebuilding, the scene rebuilds it
// off-screen, the image effect processes it on its way into the texture, and the form effect
// draws the texture.

#include "geometry/ObjectTransform.h"
#include "geometry/ShapeSet.h"
#include "model/GraphBase.h"
#include "model/KeySet.h"
#include "model/ReferencedFile.h"

#include <memory>
#include <string>

class CArchive;
class CArgbImage;
class CBezierPath;
class CDecorationSet;
class CFormEffect;
class CGraphHandles;
class CImageEffect;
class CMaskImage;
class CTCItem;

class CGraphObj : public CGraphBase {
public:
    CGraphObj();
    ~CGraphObj() override;

    // Brings the texture up to date: the image through the image effect (when there is one
    // other than the none effect) into the texture, then clears the rebuild and dirty flags.
    // Does nothing while both flags are clear and the image effect passes pixels through.
    void Render() override;
    virtual CObjectTransform* GetTransform();
    // 1 when the object is usable after its record was read or it was made.
    virtual int OnAfterLoad();
    // Draws the texture through the form effect at opacity alpha x 255.
    virtual void ApplyFormEffect(const CFPoint& unused = CFPoint(0.0f, 0.0f));
    // The rectangle, in the object's own units, that its picture is drawn over and its form effect
    // laid on: the texture's once the picture was uploaded, the picture's before that, and the
    // outline's bounds while the object has no picture. A form effect saves this rectangle, so it
    // is one an object read back from its record finds again: an object whose picture is empty
    // never uploads one (a control captured at no size), and the rectangle its texture starts
    // with stood in the project until Undo or Redo read the object back over its bounds.
    virtual RECT GetPictureRect();
    // Rebuilds the image off-screen and uploads it, for playback; the frame is not used.
    virtual void PrepareTexture(int frame = 0);
    virtual void ResetTextureReady();
    // The key tracks at a frame, for playback: also outside the range while the image is built.
    virtual void UpdateAtFrame(int frame);
    // Inside the range (its end frame included): capture 0 applies the key tracks at the frame,
    // otherwise the object's values are recorded as keys there.
    virtual void SetFrame(int frame, int capture);
    // Inside the range: the key tracks CKeySet::KeyTracks names take the object's values as keys
    // at the frame (SetFrame with capture on those tracks only). Outside it nothing is keyed.
    void KeyTracks(int frame, CKeySet::Keyed which);
    // After a record put the object's placement, effect data or keys back: what is drawn from
    // them (the form effect's mesh, the motion path, the edit handles) follows, and nothing is
    // keyed.
    void FollowPutBackValues();
    // The shared object record. Subclasses add their own fields around it.
    virtual void Serialize(CArchive& ar);
    // This object becomes an in-between of a and b at frame.
    virtual void Tween(CGraphObj* a, CGraphObj* b, float t, int frame);
    // What every in-between takes first: opacity and placement blended, the range [frame,
    // frame + 1) and the key tracks recorded there. True when a and b are of one kind and type,
    // so that their shapes may blend too.
    bool TweenPlacement(CGraphObj* a, CGraphObj* b, float t, int frame);
    // The object's timeline row, made on first request and owned by the object.
    virtual CTCItem* GetTimeLineItem();
    // Passes the drawing mode bits to the form effect.
    virtual void UpdateEffectFlags();
    // Appends every file the object names and does not hold: its fills' and mask's pictures, its
    // effects' files, and what its kind adds (an Image object's picture, a group's members').
    virtual void ListReferencedFiles(ReferencedFiles& out) const;

    const std::string& GetTypeName() const { return m_typeName; }
    int GetRowKind() const { return m_rowKind; }
    int IsSelected() const { return m_selected; }
    // Arms the edit handles for the object's kind when the flag is set.
    void SetSelected(int flag);
    // The flag alone, handles untouched.
    void SetSelectedFlag(int flag) { m_selected = flag; }
    // The live flags are those of the timeline row once it exists.
    int IsVisible() const;
    int IsLocked() const;
    void SetVisible(int flag);
    void SetLocked(int flag);

    int GetStartFrame() const { return m_startFrame; }
    int GetEndFrame() const { return m_endFrame; }
    // A new range marks the frames the object leaves and the ones it reaches for a new picture.
    void SetFrameRange(int start, int end);
    // Only the range, for an object no frame draws (the project's own timeline row): marking
    // frames would draw every frame again each time the project grows by one. Also for a new
    // object before it joins the scene, which marks the frames it comes to.
    void SetUndrawnFrameRange(int start, int end)
    {
        m_startFrame = start;
        m_endFrame = end;
    }
    // Moves the range and every key by a number of frames.
    void ShiftFrames(int delta);

    // rebuild = r, dirty = 1; the object's frames become stale and the project modified.
    void Invalidate(int rebuild);
    void SetDirty(int flag) { m_dirty = flag; }
    int IsDirty() const { return m_dirty; }
    int NeedsRebuild() const { return m_rebuild; }
    // Builds the image when the rebuild flag is set (and leaves the flag for Render).
    void RebuildImage();
    void SetTextureRect(const RECT& rect);
    // Deletes the outline, the effects, the edit handles and the timeline row.
    void ReleaseParts();
    // A copy of the set becomes the object's decorations, recorded at the current frame.
    void SetDecorations(const CDecorationSet& set);
    // How many frames the frame list lacks to hold the pattern after the start frame.
    int GetExtraFramesFor(const InOutPattern& pattern) const;
    // Replace an effect (owned from now on) and rebuild its key track, with the pattern's
    // presets when one is given. Return how many frames the frame list grew meanwhile.
    int SetFormEffect(std::unique_ptr<CFormEffect> effect, const InOutPattern* pattern = nullptr);
    int SetImageEffect(std::unique_ptr<CImageEffect> effect, const InOutPattern* pattern = nullptr);
    CFormEffect* GetFormEffect() const { return m_formEffect.get(); }
    CImageEffect* GetImageEffect() const { return m_imageEffect.get(); }
    void SetTransform(const CObjectTransform& transform) { m_transform = transform; }
    // The object's own transform and opacity, which its key tracks drive.
    CObjectTransform& TransformField() { return m_transform; }
    float& AlphaField() { return m_alpha; }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    CKeySet& GetKeySet() { return m_keySet; }
    CGraphHandles* GetHandles() const { return m_handles.get(); }
    int GetMotionPathMode() const { return m_motionPathMode; }
    void SetMotionPathMode(int mode) { m_motionPathMode = mode; }
    int IsTextureReady() const { return m_textureReady; }
    // Copies the shared record of another object; this object keeps its type name.
    void CopyFrom(CGraphObj& source);
    // 1 when the view point lies on the transformed outline box or inside the form effect's
    // bounds.
    int HitTest(const POINT& point);
    // Code 11 or 12 for a node or control of the motion path, 13 with the index for one of the
    // ten handles, 15 for the body and 10 outside. The index is written only for handles.
    void HitTestHandles(const POINT& point, int& code, int& index);
    // The outline with taper and shear, through the full matrix, as a path overlay.
    void DrawOutline();

protected:
    // The form effect, and through it its page, reads the picture: it follows each replacement.
    void OnImageReplaced() override;
    // Draws the texture through the form effect over the picture's rectangle, at opacity
    // alpha x 255.
    void DrawThroughFormEffect();
    // The edit handles made anew, with the motion track bound to their motion path.
    void CreateHandles();
    void SetTypeName(const std::string& name) { m_typeName = name; }
    // The timeline row when it was made already.
    CTCItem* GetTimeLineItemIfAny() const { return m_row.get(); }

    // The image effect's output over the image, through `mask` (placed with the image's corner)
    // when one is given, for the texture; `made` says whether the effect ran now. An effect whose
    // output follows from its source and parameters alone runs again only when the image's pixels,
    // the mask or the parameters changed since its last run: the strip redrawing every thumbnail
    // of a long project ran a grey over the whole picture of an unchanged painter for each.
    const CArgbImage& ImageEffectOutput(CImageEffect& effect, const CMaskImage* mask, bool& made);

    int m_rowKind = 1;
    std::string m_typeName = "Graph";
    int m_selected = 0;
    int m_visible = 1;
    int m_locked = 0;
    int m_startFrame = 0;
    int m_endFrame = 1;
    int m_rebuild = 1;
    int m_dirty = 1;
    std::unique_ptr<CFormEffect> m_formEffect;
    std::unique_ptr<CImageEffect> m_imageEffect;
    CObjectTransform m_transform;
    CKeySet m_keySet;
    float m_alpha = 1.0f;
    std::unique_ptr<CGraphHandles> m_handles;
    int m_motionPathMode = 0;
    int m_textureReady = 0;
    CShapeSet m_formEffectOutline;

private:
    struct EffectRun;
    std::unique_ptr<EffectRun> m_effectRun;
    struct RowDeleter {
        void operator()(CTCItem* row) const;
    };
    std::unique_ptr<CTCItem, RowDeleter> m_row;
};

// What every form effect calls when its own state changes the picture: the canvas redraws.
void RedrawCanvasCallback();

constexpr int kObjectMaskBuild = 10;
constexpr int kTaperShearBuild = 30;
constexpr int kLockedFieldBuild = 64;

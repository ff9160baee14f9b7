#pragma once

// The base of every form effect: a deformation of a graphic object's texture drawn with OpenGL
// on a mesh. The object feeds the effect its image rectangle, texture, placement, motion
// direction and outline before every draw; the object's key track writes the key-framed values
// into the effect's parameter object; the effect page hosts its settings dialog.

#include "formfx/DisplayListBlock.h"
#include "geometry/FPoint.h"
#include "geometry/Mesh.h"
#include "geometry/ObjectTransform.h"
#include "model/ReferencedFile.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CArchive;
class CArgbImage;
class CEffectParams;
class CEffectSettingsDlg;
class CShapeSet;
class CWnd;

// Bits of the render flags.
constexpr int FORMFX_ANTIALIAS = 1;     // the project's "Anti-Alias" setting is on
constexpr int FORMFX_SMOOTH_TEXTURE = 2; // the object's texture is marked smooth
constexpr int FORMFX_LINEAR_FILTER = 4; // the object's decoration set is in its default mode 3

class CFormEffect {
public:
    using ChangeCallback = std::function<void()>;

    virtual ~CFormEffect();
    CFormEffect(const CFormEffect&) = delete;
    CFormEffect& operator=(const CFormEffect&) = delete;

    virtual int32_t GetType() const = 0;
    virtual std::string GetName() const = 0;
    // Bounds of the mesh mapped through the transform; builds the mesh first when there is none
    // or the effect is dirty (dirty stays set). A mesh without vertices (a rectangle without
    // area) has the texture rectangle's bounds.
    virtual RECT& GetBounds(RECT& out, const CObjectTransform& transform);
    // 1 "2D Form Effect", 2 "3D Form Effect", 3 "Special Effect".
    virtual int GetCategory() const { return 1; }
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    virtual void SetTexCoords(const CFPoint& uRange, const CFPoint& vRange);
    // 1 before and 0 after an interactive drag by the edit tool.
    virtual void SetTracking(int) {}
    virtual void SetTransform(const CObjectTransform& transform) { m_transform = transform; }
    virtual void SetPathDirection(const CFPoint& direction) { m_pathDirection = direction; }
    virtual void SetDirty(int dirty) { m_dirty = dirty; }
    // Nonzero: applying the effect asks only for a stay time.
    virtual int HasStayOnly() const { return 1; }
    // Called when the left button goes down on the object with the edit tool; the base runs
    // the preview loop and returns 1. Effects with handles drag them instead.
    virtual int TrackPreview(UINT flags, CWnd* canvas, int x, int y);
    virtual int OnMouseMove(CWnd*, const POINT&) { return 0; }
    virtual int OnSetCursor(CWnd*, const POINT&) { return 0; }
    virtual void DrawEditOverlay() {}
    // Draws the effect for the current state at an opacity of 0..255.
    virtual void Draw(int alpha) = 0;
    // One tick of the interactive preview.
    virtual void Step() {}
    // The effect's own data; the type id is written by the object.
    virtual void Serialize(CArchive& ar) = 0;
    // The effect's own parameter object, which the key track reads and writes.
    virtual CEffectParams& GetParams() = 0;
    // The effect's modeless settings dialog, attached to this effect; the caller owns it.
    virtual std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) = 0;
    virtual void SetSourceImage(CArgbImage* image) { m_sourceImage = image; }
    // The object replaced its picture: only the pointer and what was copied from the old picture
    // change, nothing is drawn or loaded; the next build of the object's texture does the rest.
    virtual void SourceImageReplaced(CArgbImage* image) { m_sourceImage = image; }
    // A new mesh for the current rectangle, texture range, transform and parameters.
    virtual std::unique_ptr<CMesh> CreateMesh() = 0;
    // Appends the files the effect names (a second picture); most name none.
    virtual void ListReferencedFiles(ReferencedFiles&) const {}

    void SetTexture(uint32_t texture) { m_texture = texture; }
    void SetOutline(CShapeSet* outline) { m_outline = outline; }
    void SetRenderFlags(int flags) { m_renderFlags = flags; }
    void SetChangeCallback(ChangeCallback callback) { m_changeCallback = callback; }
    void BindTexture() const;
    // The interactive preview: captures the mouse for the canvas and steps the effect (then the
    // change callback) once at once, on every tick of timer 1 and on every mouse move, until the
    // left button is released, the right one pressed, the capture is lost or WM_QUIT arrives
    // (which stays queued for the outer loop). Other messages are dispatched. Returns 1.
    int RunPreviewLoop(CWnd* canvas);
    // Switches the scissor test, except while the scene renders off-screen: the renderer's
    // scissor box is the canvas rectangle only on screen.
    static void EnableClip(int enable);

    const RECT& GetRect() const { return m_rect; }
    void GetTexCoords(float& uMin, float& uMax, float& vMin, float& vMax) const;
    const CObjectTransform& GetTransform() const { return m_transform; }
    const CFPoint& GetPathDirection() const { return m_pathDirection; }
    int IsDirty() const { return m_dirty; }
    int GetRenderFlags() const { return m_renderFlags; }
    uint32_t GetTexture() const { return m_texture; }
    const CMesh* GetMesh() const { return m_mesh.get(); }
    CShapeSet* GetOutline() const { return m_outline; }
    int GetTimerPeriod() const { return m_timerPeriod; }
    CArgbImage* GetSourceImage() const { return m_sourceImage; }
    const ChangeCallback& GetChangeCallback() const { return m_changeCallback; }

    // The open settings dialog, null when none; the dialog keeps the link up to date.
    CEffectSettingsDlg* GetSettingsDialog() const { return m_settingsDialog; }
    void SetSettingsDialog(CEffectSettingsDlg* dialog) { m_settingsDialog = dialog; }

protected:
    CFormEffect() = default;

    // When DrawStandard2D makes the mesh and its list anew: also when there is no mesh yet, or
    // only when the effect is dirty (the lens and twirl effects).
    enum class Rebuild { whenMissingOrDirty, whenDirty };
    // The draw that "No Form FX", the lattice and the simple mesh effects share: rebuild the
    // mesh and its list when needed, then replay the list under the view and object transform
    // with the clip on. With filterByFlags the list samples linearly when FORMFX_LINEAR_FILTER
    // is set, else nearest.
    void DrawStandard2D(int alpha, bool filterByFlags, Rebuild rebuild = Rebuild::whenMissingOrDirty);
    // Model-view := view transform followed by the object transform.
    void LoadObjectMatrix() const;
    // Replays a compiled list under the object's matrix with the clip on around it.
    void CallListUnderObject(unsigned list) const;
    // Deletes the mesh and builds a new one.
    void RebuildMesh();

    RECT m_rect{};
    float m_uMin = 0.0f, m_uMax = 0.0f, m_vMin = 0.0f, m_vMax = 0.0f;
    ChangeCallback m_changeCallback = nullptr;
    CObjectTransform m_transform;
    CFPoint m_pathDirection{0.0f, 0.0f};
    int m_dirty = 0;
    int m_renderFlags = 1;
    uint32_t m_texture = 0;
    std::unique_ptr<CMesh> m_mesh;
    CShapeSet* m_outline = nullptr;
    int m_timerPeriod = 50;
    CArgbImage* m_sourceImage = nullptr;
    CEffectSettingsDlg* m_settingsDialog = nullptr;
    CDisplayListBlock m_lists;
    unsigned m_compiledList = 0; // the list DrawStandard2D compiled last
};

// The function form effects call to present the canvas; the scene installs the renderer's
// buffer swap.
void SetFormEffectPresentCallback(void (*present)());
// Calls it when one is installed.
void PresentFormEffectCanvas();

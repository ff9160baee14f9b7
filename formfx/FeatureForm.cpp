/*
 * Deforms a picture by triangulating the feature lines together with the object's frame, with
 * texture places taken from the feature set and positions from the form set. Draw uploads the mask
 * texture when needed, rebuilds mesh and display list when they are dirty, then calls the list.
 * Edits arrive through the nested Listener, which repeats a change of structure on the other set
 * and on the track's keys, so that one pair of line and point index names the same point in each.
 * The active set and the edit state are globals, shared by the instances.
 */
#include "formfx/FeatureForm.h"

#include "formfx/FeatureMask.h"
#include "formfx/FormEffectRegistrar.h"
#include "formfx/MultitextureExtensions.h"
#include "geometry/FileVersion.h"
#include "geometry/IdleRender.h"
#include "geometry/Mesh2D.h"
#include "geometry/RenderFlags.h"
#include "geometry/Triangulator.h"
#include "model/GraphObj.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/GLPlatform.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

namespace {

const CFormEffectRegistrar<CFeatureForm> g_registrar(1, &CFeatureFormKey::CreateDefault);

// Files before this build store no mask edge size.
constexpr int kMaskEdgeBuild = 26;
constexpr unsigned kTexture0 = 0x84C0; // GL_TEXTURE0_ARB
constexpr unsigned kTexture1 = 0x84C1; // GL_TEXTURE1_ARB

int g_activeSet = 0;
// The editors hold their own copy of this state. The constructor and OnRedraw hand it on, so
// setting it alone does not change how an existing editor reacts.
int g_editState = kFeatureNewLines;
// While this is null, CreateMesh treats the edit tool as not active and shows the deformed
// picture.
int (*g_editToolQuery)() = nullptr;

// Point i of the line becomes old point (k + i) mod n.
void RotatePoints(CFeatureLine& line, int k)
{
    const int n = line.points.GetSize();
    if (n == 0) return;
    // The second modulo makes a negative k usable: with n = 4 and k = -1, (-1 % 4) + 4 = 3, so old
    // point 3 comes first.
    k = ((k % n) + n) % n;
    CFPointArray rotated;
    rotated.SetSize(n);
    for (int i = 0; i < n; ++i) rotated[i] = line.points[(k + i) % n];
    line.points.Swap(rotated);
}

// Drawing changes just the last line of a set, so copying that one is enough to follow it. With
// append false and an empty destination nothing is copied.
void CopyLastLine(const CFeatureLineEditor& from, CFeatureLineEditor& to, bool append)
{
    const CFeatureLineArray& src = from.GetLineArray();
    if (src.empty()) return;
    CFeatureLineArray& dst = to.GetLineArray();
    if (append) dst.push_back(std::make_unique<CFeatureLine>());
    if (!dst.empty()) dst.back()->Assign(*src.back());
}

} // namespace

int GetFeatureFormActiveSet() { return g_activeSet; }
void SetFeatureFormActiveSet(int set) { g_activeSet = set; }
int GetFeatureFormEditState() { return g_editState; }
void SetFeatureFormEditState(int state) { g_editState = state; }
void SetFormEditToolQuery(int (*query)()) { g_editToolQuery = query; }

CFeatureForm::CFeatureForm() : CFormEffectWithDialog(kFeatureFormTypeId)
{
    m_dirty = 1;
    // Draw uploads the mask when this differs from the current context flag. Before the first
    // upload they can agree, which is why Draw tests the texture name as well.
    m_maskContext = ::GetRenderFlags()[1];
    LoadMultitextureExtensions();
    // Both sets get the same listener and the same selection, so a point picked in one set is
    // picked in the other too.
    for (CFeatureLineEditor* set : {static_cast<CFeatureLineEditor*>(&m_feature), static_cast<CFeatureLineEditor*>(&m_form)}) {
        set->SetListener(&m_listener);
        set->SetSelection(&m_selection);
        set->SetState(g_editState);
    }
}

CFeatureForm::~CFeatureForm()
{
    m_mesh.reset();
    m_maskTexture.Release();
}

bool CFeatureForm::IsOffscreenNow() const { return ::GetRenderFlags()[1] != 0; }

void CFeatureForm::SetRect(const RECT& rect)
{
    // Setting the same rectangle again must not cost a new mask, so the old one is compared before
    // it is overwritten.
    const bool changed = rect.left != m_rect.left || rect.top != m_rect.top || rect.right != m_rect.right || rect.bottom != m_rect.bottom;
    m_rect = rect;
    if (changed) RebuildMask();
    m_feature.SetObjectRect(rect);
    m_form.SetObjectRect(rect);
}

void CFeatureForm::SetTransform(const CObjectTransform& transform)
{
    m_transform = transform;
    m_feature.SetTransform(transform);
    m_form.SetTransform(transform);
}

// The press runs the whole drag in a nested message loop and comes back when the drag has ended.
// The mask is therefore rebuilt once per drag, and just for the feature lines, since the form
// lines have no part in it.
int CFeatureForm::TrackPreview(UINT flags, CWnd* canvas, int x, int y)
{
    CFeatureLineEditor& active = ActiveSet();
    active.OnLButtonDownCanvas(flags, canvas, x, y);
    if (&active == &m_feature) RebuildMask();
    return 1;
}

int CFeatureForm::OnSetCursor(CWnd*, const POINT& pt) { return ActiveSet().SetCursorAt(pt); }

void CFeatureForm::DrawEditOverlay()
{
    // CreateMesh leaves m_dirty as it is, so a recompile of the display list that is still due
    // happens at the next Draw.
    m_mesh = CreateMesh();
    ActiveSet().DrawGL();
}

// Makes two line sets of one structure: `texture` holds the places on the undeformed picture,
// `position` the places where they go. The mesh takes a vertex's texture coordinates from the
// first and its position from the second.
std::unique_ptr<CMesh> CFeatureForm::CreateMesh()
{
    auto mesh = std::make_unique<CMesh2D>();
    m_retriangulate = 0;
    // An empty or inverted rectangle gives a mesh without triangles, not null.
    if (m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top) return mesh;
    const bool offscreen = IsOffscreenNow();
    const bool playing = FindScene() && FindScene()->IsPlaying();
    // While the feature lines are edited on screen, they serve as positions too, so the picture
    // stands undeformed under the places they mark. A playing scene shows the deformation, except
    // during idle rendering.
    const bool editing = g_activeSet == 0 && g_editToolQuery && g_editToolQuery() && !offscreen &&
                         (IsIdleRendering() || !playing);
    CFeatureLineArray texture;
    m_feature.GetLines(texture);
    // The frame makes the triangles cover the picture up to its border. It has to be the last line
    // of both sets, or the point counts would differ and the deformation would be dropped.
    texture.push_back(MakeFrameLine(m_rect));
    CFeatureLineArray position;
    (editing ? static_cast<CFeatureLineEditor&>(m_feature) : m_form).GetLines(position);
    position.push_back(MakeFrameLine(m_rect));
    // A set of another structure (a damaged or hand-made file) leaves the picture undeformed.
    if (!SamePointCounts(texture, position)) position = CopyFeatureLines(texture);
    CTriangulator triangulator;
    // The undeformed lines alone are triangulated. The moved points come in at Output, where they
    // have to correspond to these by index.
    triangulator.Build(texture);
    triangulator.Sweep();
    const float u[2] = {m_uMin, m_uMax};
    const float v[2] = {m_vMin, m_vMax};
    triangulator.Output(position, texture, mesh.get(), &m_rect, u, v, &m_vertexRefs);
    return mesh;
}

// Without a source image it returns before m_dirty is set, so callers that need a redraw in that
// case too, such as OnMaskChanged and Serialize, set the flag themselves.
void CFeatureForm::RebuildMask()
{
    if (!m_sourceImage) return;
    CFeatureLineArray lines;
    // GetLines divides the editor's zoom out, so the mask does not depend on the size at which the
    // lines are being edited.
    m_feature.GetLines(lines);
    // The mask lines are in the object's pixel space, which the source image's rectangle shares.
    BuildFeatureMask(lines, m_sourceImage->rect, m_maskEdge, m_maskImage);
    m_hasMask = true;
    m_maskContext = -1; // upload at the next draw, in whichever context it runs
    m_dirty = 1;
}

// Runs between glNewList and glEndList, so the state calls are recorded along with the triangles.
// Alpha and filter are thereby fixed in the list, and a new value shows after the next recompile.
void CFeatureForm::CompileList(int alpha)
{
    const GLint filter = (m_renderFlags & FORMFX_ANTIALIAS) ? GL_LINEAR : GL_NEAREST;
    const auto* mesh = dynamic_cast<const CMesh2D*>(m_mesh.get());
    const bool multi = MultitextureLoaded() != 0;
    if (multi) {
        GLActiveTextureARB(kTexture0);
        BindTexture();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glEnable(GL_TEXTURE_2D);
        GLActiveTextureARB(kTexture1);
        // A negative name means that nothing is uploaded. It becomes 0, the default texture, since
        // the cast would turn it into a huge name.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(std::max(m_maskTexture.GetName(), 0)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glEnable(GL_TEXTURE_2D);
        // Multiplies the picture from unit 0 by the mask in unit 1, which is how the mask cuts the
        // picture out.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        BindTexture();
        glEnable(GL_TEXTURE_2D);
    }
    glColor4ub(255, 255, 255, static_cast<GLubyte>(alpha & 0xFF));
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_NORMALIZE);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);
    float mu0 = 0.0f, mu1 = 1.0f, mv0 = 0.0f, mv1 = 1.0f;
    m_maskTexture.GetTexCoords(mu0, mu1, mv0, mv1);
    const float du = m_uMax - m_uMin;
    const float dv = m_vMax - m_vMin;
    glBegin(GL_TRIANGLES);
    if (mesh && mesh->GetTriangles()) {
        const CMeshVertex2D* vertices = mesh->GetVertices();
        const uint32_t* triangles = mesh->GetTriangles();
        for (int t = 0; t < mesh->GetTriangleCount() * 3; ++t) {
            const uint32_t index = triangles[t];
            if (index >= static_cast<uint32_t>(mesh->GetVertexCount())) continue;
            const CMeshVertex2D& vx = vertices[index];
            if (multi) {
                GLMultiTexCoord2fARB(kTexture0, vx.uv.x, vx.uv.y);
                // Picture and mask can fill different parts of their textures, so the coordinate
                // is carried over by its share of the range. With u running from 0 to 0.75 and the
                // mask from 0 to 0.5, u = 0.375 gives 0.375 * 0.5 / 0.75 = 0.25. An empty range
                // would divide by zero and takes the mask's start.
                const float mu = du != 0.0f ? mu0 + (vx.uv.x - m_uMin) * (mu1 - mu0) / du : mu0;
                const float mv = dv != 0.0f ? mv0 + (vx.uv.y - m_vMin) * (mv1 - mv0) / dv : mv0;
                GLMultiTexCoord2fARB(kTexture1, mu, mv);
            } else {
                glTexCoord2f(vx.uv.x, vx.uv.y);
            }
            glVertex2f(vx.position.x, vx.position.y);
        }
    }
    glEnd();
    if (multi) {
        // Unit 1 is still active here. Its texturing is switched off before unit 0 takes over, or
        // later drawing would be multiplied by the mask as well.
        glDisable(GL_TEXTURE_2D);
        GLActiveTextureARB(kTexture0);
    }
    glMatrixMode(GL_MODELVIEW);
    // Recorded after the triangles, so they still use the object matrix that Draw loads just
    // before it calls the list.
    glLoadIdentity();
}

void CFeatureForm::Draw(int alpha)
{
    const unsigned list = m_lists.GetBase();
    // Leaves before EnableClip(1), so that the two clip calls stay paired.
    if (list == 0) return;
    EnableClip(1);
    glPushAttrib(GL_TEXTURE_BIT);
    const int offscreen = ::GetRenderFlags()[1];
    // The mask is uploaded again when drawing changes between the screen and the offscreen
    // context, when there is no texture yet, or when its generation has passed.
    if (MultitextureLoaded() && m_sourceImage &&
        (m_maskContext != offscreen || m_maskTexture.GetName() < 0 || !m_maskTexture.IsCurrentGeneration())) {
        // The image in memory outlives a change of context, so it is built here just when
        // RebuildMask has not managed it, for example because the source image arrived later.
        if (!m_hasMask) {
            CFeatureLineArray lines;
            m_feature.GetLines(lines);
            BuildFeatureMask(lines, m_sourceImage->rect, m_maskEdge, m_maskImage);
            m_hasMask = true;
        }
        m_maskTexture.Release();
        m_maskTexture.Upload(m_maskImage.pixels, m_maskImage.rect.left, m_maskImage.rect.top, m_maskImage.rect.right,
                             m_maskImage.rect.bottom, true);
        m_maskContext = offscreen;
        // The list has the old texture name recorded, so it must be compiled again after an
        // upload.
        m_dirty = 1;
    }
    // A changed list name counts like a change of content, because the mesh was compiled into the
    // former list.
    if (!m_mesh || m_dirty || list != m_compiledList) {
        m_compiledList = list;
        m_dirty = 0;
        m_mesh = CreateMesh();
        glNewList(list, GL_COMPILE);
        CompileList(alpha);
        glEndList();
    }
    LoadObjectMatrix();
    glCallList(list);
    glLoadIdentity();
    if (MultitextureLoaded()) GLActiveTextureARB(kTexture0);
    glEnable(GL_TEXTURE_2D);
    glPopAttrib();
    EnableClip(0);
}

void CFeatureForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_feature.Serialize(ar);
        m_form.Serialize(ar);
        ar << m_maskEdge;
        return;
    }
    m_feature.Serialize(ar);
    m_form.Serialize(ar);
    // Build 25 has no such field, and m_maskEdge then keeps the value it had; build 26 reads it.
    if (GetFileBuild() >= kMaskEdgeBuild) ar >> m_maskEdge;
    // The old pairs could name other points, or none, in the lines just loaded.
    m_selection.clear();
    m_retriangulate = 1;
    m_dirty = 1;
    // Comes last because the mask depends on the loaded feature lines and on the loaded edge size.
    RebuildMask();
}

// The list is empty unless this effect belongs to the scene's current object, so edits cannot
// reach the keys of another object. The pointers are borrowed from the track, and the callers here
// ask for them afresh on every use. Keys of another type are passed over.
std::vector<CFeatureFormKey*> CFeatureForm::TrackKeys()
{
    std::vector<CFeatureFormKey*> keys;
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object || object->GetFormEffect() != this) return keys;
    CEffectKeyTrack* track = object->GetKeySet().GetFormEffectTrack();
    if (!track) return keys;
    for (int i = 0; i < track->GetKeyCount(); ++i) {
        CKey* key = track->GetKey(i);
        auto* value = key ? dynamic_cast<CEffectKeyValue*>(&key->GetValue()) : nullptr;
        if (auto* params = value ? dynamic_cast<CFeatureFormKey*>(value->params.get()) : nullptr)
            keys.push_back(params);
    }
    return keys;
}

std::vector<CFeatureLineEditor*> CFeatureForm::KeySets()
{
    std::vector<CFeatureLineEditor*> sets{&m_form};
    for (CFeatureFormKey* key : TrackKeys()) sets.push_back(key);
    return sets;
}

CFeatureLineEditor& CFeatureForm::OtherSet(const CFeatureLineEditor& edited)
{
    if (&edited == &m_feature) return m_form;
    return m_feature;
}

// The selection is kept until the last set has used it, because the same index pairs must be
// removed from each one. Dropping a point from a single set would break the matching structure.
void CFeatureForm::DeleteSelectedEverywhere()
{
    m_feature.DeleteSelected();
    m_form.DeleteSelected();
    for (CFeatureFormKey* key : TrackKeys()) {
        // DeleteSelected returns at once when a set has no selection, so the key is lent the
        // shared one.
        key->SetSelection(&m_selection);
        key->DeleteSelected();
    }
    // This empties the array both sets share. Its pairs would name other points after the removal.
    m_feature.ClearSelection();
    RebuildMask();
    m_retriangulate = 1;
}

// Puts the selected form points back on their feature points, which undoes the deformation there.
// The keys of the track keep their values, and a pair that is missing in either set is skipped.
void CFeatureForm::ResetSelectedPoints()
{
    for (const CLinePointRef& ref : m_selection) {
        const CFPoint* from = m_feature.PointAt(ref);
        CFPoint* to = m_form.PointAt(ref);
        if (from && to) *to = *from;
    }
}

// Needs the settings dialog, because the change is reported to that dialog's parent; without a
// dialog the request is dropped.
void CFeatureForm::Listener::OnDeleteSelection()
{
    CEffectSettingsDlg* dialog = m_owner.GetSettingsDialog();
    if (!dialog) return;
    m_owner.DeleteSelectedEverywhere();
    OnRedraw();
    NMHDR header{};
    header.hwndFrom = dialog->GetSafeHwnd();
    header.code = static_cast<UINT>(EFFECTNOTIFY_CHANGED);
    // SendMessage returns after the parent has handled the message, so the header can live on the
    // stack.
    if (CWnd* parent = dialog->GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

// The edited set already holds the new point. The other set and the keys receive it at the same
// index and position, which keeps their structures equal.
void CFeatureForm::Listener::OnPointInserted(CFeatureLineEditor& editor, const CFeatureLineHit& hit)
{
    const CFPoint* p = editor.PointAt({hit.line, hit.point});
    const CFPoint position = p ? *p : hit.point2;
    m_owner.OtherSet(editor).InsertPointAt(hit.line, hit.point, position);
    for (CFeatureFormKey* key : m_owner.TrackKeys()) key->InsertPointAt(hit.line, hit.point, position);
    m_owner.m_retriangulate = 1;
}

void CFeatureForm::Listener::OnClosedChanged(CFeatureLineEditor& editor, const CFeatureLineHit& hit, int32_t closed)
{
    std::vector<CFeatureLineEditor*> sets{&m_owner.OtherSet(editor)};
    for (CFeatureFormKey* key : m_owner.TrackKeys()) sets.push_back(key);
    for (CFeatureLineEditor* set : sets) {
        CFeatureLine* line = set->LineAt(hit.line);
        if (!line) continue;
        line->closed = closed;
        // The editor has already turned its own points so that the clicked one comes first. The
        // copies need the same turn, or equal indices would name different points. Closing a line
        // leaves the order alone.
        if (!closed && hit.point >= 0 && hit.point < line->points.GetSize()) RotatePoints(*line, hit.point);
    }
    m_owner.m_dirty = 1;
}

// The feature set's flags shape the mask. The form lines and the keys carry them too, because
// SameStructure compares them and Tween does not blend keys whose flags differ.
void CFeatureForm::Listener::OnMaskChanged(int32_t line, int32_t mask)
{
    const int32_t flag = mask ? 1 : 0;
    if (CFeatureLine* l = m_owner.m_feature.LineAt(line)) l->mask = flag;
    if (CFeatureLine* l = m_owner.m_form.LineAt(line)) l->mask = flag;
    m_owner.RebuildMask();
    for (CFeatureFormKey* key : m_owner.TrackKeys())
        if (CFeatureLine* l = key->LineAt(line)) l->mask = flag;
    m_owner.m_dirty = 1;
}

void CFeatureForm::Listener::OnRedraw()
{
    m_owner.m_dirty = 1;
    m_owner.m_retriangulate = 1;
    // This is how a state chosen in the dialog, or set by OnLineGrown, reaches the editors.
    m_owner.m_feature.SetState(g_editState);
    m_owner.m_form.SetState(g_editState);
    if (m_owner.m_changeCallback) m_owner.m_changeCallback();
}

// Unlike OnRedraw, it leaves the editors' states as they are, so drawing on the canvas can repaint
// without changing the mode.
void CFeatureForm::Listener::RepaintCanvas()
{
    m_owner.m_dirty = 1;
    if (m_owner.m_changeCallback) m_owner.m_changeCallback();
}

// Called when a line is begun, at each added point and at its end, and tells these cases apart by
// the line counts. With 3 lines in the editor and 2 in the other set, a copy is appended; at 3 and
// 3 the last copy is overwritten; at 2 and 3 the line was dropped and its copy goes as well.
void CFeatureForm::Listener::OnLineGrown(CFeatureLineEditor& editor)
{
    m_owner.m_retriangulate = 1;
    CFeatureLineEditor& other = m_owner.OtherSet(editor);
    const size_t count = editor.GetLineArray().size();
    const std::vector<CFeatureFormKey*> keys = m_owner.TrackKeys();
    if (other.GetLineArray().size() > count) {
        // The line just drawn was too short and is gone: so goes its copy.
        other.GetLineArray().pop_back();
        for (CFeatureFormKey* key : keys)
            if (key->GetLineArray().size() > count) key->GetLineArray().pop_back();
    } else {
        const bool newLine = other.GetLineArray().size() < count;
        CopyLastLine(editor, other, newLine);
        // The count is tested for each key, so a key that already has the line gets it overwritten
        // and not doubled.
        for (CFeatureFormKey* key : keys) CopyLastLine(editor, *key, newLine && key->GetLineArray().size() < count);
    }
    if (CEffectSettingsDlg* dialog = m_owner.GetSettingsDialog()) {
        // Set before the dialog is refreshed, since its radio buttons are read from this state.
        g_editState = kFeatureModifyLines;
        dialog->UpdateFromEffect();
    }
}

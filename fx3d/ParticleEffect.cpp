/*
 * Runs a particle simulation and draws its sprites behind or in front of the effect's object. Draw
 * reaches StepSimulation through DrawParticles and UpdateParticles, so drawing is what moves the
 * simulation on. The preset owns the emitters, m_system carries the state they share, and the
 * effect owns the linked list of particles. As particles point at emitters, the list must be freed
 * before its preset goes. Serialize loads a new preset apart from the running one and swaps it in
 * once it has been read.
 */
#include "fx3d/ParticleEffect.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/BezierPath.h"
#include "geometry/FileVersion.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"
#include "geometry/ViewTransform.h"
#include "model/Scene.h"
#include "paint/RectMesh.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

CParticleEffect::DialogFactory g_dialogFactory = nullptr;

std::unique_ptr<CFormEffect> CreateParticleEffect()
{
    return std::make_unique<CParticleEffect>();
}

// The effect's file access belongs to its life, not to registering it: nothing is made here.
const bool g_registered = [] {
    RegisterParticleEffect();
    return true;
}();

} // namespace

void RegisterParticleEffect()
{
    CFormEffectRegistry::Instance().Register(kParticleEffectId, "Particle", &CreateParticleEffect,
                                             &CParticleEffectParams::CreateDefault, 3);
}

void CParticleEffect::SetDialogFactory(DialogFactory factory)
{
    g_dialogFactory = factory;
}

CParticleEffect::CParticleEffect() : m_random(static_cast<std::uint32_t>(std::time(nullptr)))
{
    // The system holds a pointer to m_random and the preset is attached to m_system, so the effect
    // must stay at its address.
    m_system.random = &m_random;
    SetPreset(CParticlePresetRegistry::Instance().Create(kDefaultPreset));
}

CParticleEffect::~CParticleEffect()
{
    m_mesh.reset();
    FreeParticles();
    m_preset.reset();
    if (m_settingsDialog) m_settingsDialog->AttachEffect(nullptr);
}

void CParticleEffect::FreeParticles()
{
    for (CParticle* p = m_head; p;) {
        CParticle* next = p->next;
        delete p;
        p = next;
    }
    m_head = m_tail = nullptr;
    if (m_preset)
        for (auto& e : m_preset->emitters) e->liveCount = 0;
}

void CParticleEffect::SetPreset(std::unique_ptr<CParticlePreset> preset)
{
    FreeParticles();
    m_preset.reset();
    m_preset = std::move(preset);
    if (m_preset) m_preset->Attach(&m_system, 1);
}

int CParticleEffect::CountParticles() const
{
    int n = 0;
    for (const CParticle* p = m_head; p; p = p->next) ++n;
    return n;
}

void CParticleEffect::BuildOutlineSegments()
{
    m_segments.clear();
    if (!m_outline) return;
    CFPointArray points;
    float s = 0.0f;
    for (int i = 0; i < m_outline->GetOutlineCount(); ++i) {
        const CShapeOutline& outline = m_outline->GetOutline(i);
        if (!outline.nodes) continue;
        points.RemoveAll();
        FlattenBezierNodes(*outline.nodes, points);
        const int n = points.GetSize();
        for (int j = 0; j < n; ++j) {
            const CFPoint& a = points[j];
            // The modulo closes the outline. s runs on across outlines, so all segments lie on one
            // length scale: four points of a 10 by 10 square give 0-10, 10-20, 20-30 and 30-40,
            // and the next outline starts at 40.
            const CFPoint& b = points[(j + 1) % n];
            COutlineSegment seg;
            seg.start = s;
            seg.end = s + std::hypot(b.x - a.x, b.y - a.y);
            seg.p0 = a;
            seg.p1 = b;
            s = seg.end;
            m_segments.push_back(seg);
        }
    }
}

void CParticleEffect::UpdateParticles()
{
    const int frame = GetScene().GetCurFrame();
    if (DrawingStepsHeld()) {
        // Held: every drawing shows the same first steps, made from the project as it is now.
        FreeParticles();
        m_segments.clear();
        // Seeding again and clearing the cycle counter make the random draws and the values of t
        // repeat from one drawing to the next.
        m_random.Seed(kHeldSeed);
        m_cycleCounter = 0;
        for (int i = 0; i < kHeldSteps; ++i) StepSimulation();
        m_lastFrame = frame;
        return;
    }
    // Drawing the same frame again leaves the particles as they are. A change of frame is one
    // step, whether it goes on by one, by ten or backwards.
    if (frame == m_lastFrame) return;
    m_lastFrame = frame;
    StepSimulation();
}

void CParticleEffect::StepSimulation()
{
    if (!m_preset) return;
    const int length = std::max(1, cycleLength);
    // From 0 with length 5 the counter runs 1, 2, 3, 4, 0, and t below is 0.25, 0.5, 0.75, 1, 0.
    // Length 1 gives t = 0, which avoids dividing by zero.
    m_cycleCounter = (m_cycleCounter + 1) % length;
    // The segments are kept between steps, so code that changes the outline must clear them.
    if (m_segments.empty()) BuildOutlineSegments();
    m_system.emitters = &m_preset->emitters;
    m_system.segments = &m_segments;
    m_system.transform = m_transform;
    m_system.sourceRect = m_rect;
    const float t = length > 1 ? static_cast<float>(m_cycleCounter) / static_cast<float>(length - 1) : 0.0f;
    m_lastT = t;
    ++m_steps;
    for (auto& e : m_preset->emitters) e->colorTrack.tint = m_system.tint;
    m_system.Emit(m_head, m_tail, t, static_cast<float>(length));

    for (CParticle* p = m_head; p;) {
        // The link is taken first because p may be deleted below. Life is tested before the
        // update, so a particle that runs out in UpdateParticle stays in the list, and is drawn,
        // until the next step.
        CParticle* next = p->next;
        if (p->life <= 0.0f) {
            if (p->previous)
                p->previous->next = p->next;
            else
                m_head = p->next;
            if (p->next)
                p->next->previous = p->previous;
            else
                m_tail = p->previous;
            p->life = -10000.0f;
            if (p->emitter) --p->emitter->liveCount;
            delete p;
        } else {
            m_preset->UpdateParticle(*p, m_random);
        }
        p = next;
    }
}

void CParticleEffect::DrawParticles(int alpha255)
{
    glDisable(GL_NORMALIZE);
    const bool add = !m_preset || m_preset->mixMode == 0;
    glBlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (m_preset) m_preset->RefreshTextures();
    UpdateParticles();
    if (!m_preset || m_preset->emitters.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return;
    }
    const auto textureOf = [&](int index) {
        const int count = static_cast<int>(m_preset->emitters.size());
        // clamp needs an upper bound not below the lower one, which the early return for an empty
        // emitter list ensures. An index past the end takes the last emitter's texture.
        const int i = std::clamp(index, 0, count - 1);
        const int name = m_preset->emitters[static_cast<size_t>(i)]->texture.GetName();
        return name > 0 ? static_cast<GLuint>(name) : 0u;
    };
    // The scene sets its filters and edge mode on whatever texture is bound when an object's turn
    // comes, and these sprites stay bound after a drawing: left to that, a sprite was sampled one
    // way the first time it was drawn and another way ever after, so one frame gave the strip and
    // the canvas different pictures. The sprites' own sampling is set at each drawing instead.
    for (const auto& emitter : m_preset->emitters) {
        const int name = emitter->texture.GetName();
        if (name <= 0) continue;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    glBindTexture(GL_TEXTURE_2D, textureOf(0));
    const CViewTransform& view = GetViewTransform();
    const float zoom = view.GetZoom();
    const CFPoint offset = view.GetOffset();
    const CFPoint origin = view.GetOrigin();
    glMatrixMode(GL_MODELVIEW);
    for (const CParticle* p = m_head; p; p = p->next) {
        // OpenGL applies these calls to the corners in reverse order: the sprite's own turn first,
        // the view offset last.
        glLoadIdentity();
        // Rendering to an image puts the view in identity mode: no offset, zoom 1.
        glTranslatef(offset.x, offset.y, 0.0f);
        // Keeps the view's origin fixed under zoom: with origin 100 and zoom 2, x = 100 gives 200
        // - 100 = 100, and x = 150 gives 200.
        glTranslatef(origin.x * (1.0f - zoom), origin.y * (1.0f - zoom), 0.0f);
        glScalef(zoom, zoom, 1.0f);
        glTranslatef(p->position.x, p->position.y, 0.0f);
        if (p->angle > 0.0f || p->orbit > 0.0f) {
            const float dx = p->emissionPoint.x - p->position.x, dy = p->emissionPoint.y - p->position.y;
            // (dx, dy) leads to the emission point, so the orbit turns the sprite about that
            // point. The last rotation is about the sprite's own centre, where an angle of 45 adds
            // no turn.
            glTranslatef(dx, dy, 0.0f);
            glRotatef(p->orbit, 0.0f, 0.0f, 1.0f);
            glTranslatef(-dx, -dy, 0.0f);
            glRotatef(p->angle - 45.0f, 0.0f, 0.0f, 1.0f);
        }
        glBindTexture(GL_TEXTURE_2D, textureOf(p->emitterIndex));
        const float w = p->size.x, h = p->size.y;
        glBegin(GL_QUADS);
        // The effect's alpha scales the particle's: 128 with a particle alpha of 0.5 gives about
        // 0.25.
        glColor4f(p->red, p->green, p->blue, static_cast<float>(alpha255) * p->alpha / 255.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-w, -h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(w, -h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(w, h);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-w, h);
        glEnd();
    }
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CParticleEffect::Draw(int alpha)
{
    EnableClip(1);
    const unsigned list = m_lists.GetBase();
    // List 0 means there is no display list: the object is then skipped, but the particles are
    // still drawn. A list name other than the compiled one has nothing of this mesh in it yet, so
    // it is filled too.
    if (list != 0 && (!m_mesh || m_dirty || list != m_compiledList)) {
        m_compiledList = list;
        RebuildMesh();
        m_dirty = 0;
        glNewList(list, GL_COMPILE);
        BindTexture();
        const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
        if (m_mesh) m_mesh->Draw(&colour);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEndList();
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The order of drawing puts the sprites behind or in front of the object. Just one of the two
    // calls runs, so the simulation is updated once per drawing, even with the object hidden.
    if (!onFront) DrawParticles(alpha);
    LoadObjectMatrix();
    if (!hideObject && list != 0) glCallList(list);
    glLoadIdentity();
    if (onFront) DrawParticles(alpha);
    EnableClip(0);
}

std::unique_ptr<CMesh> CParticleEffect::CreateMesh()
{
    m_mesh.reset();
    return CRectMesh::Over(m_rect, m_uMin, m_uMax, m_vMin, m_vMax);
}

std::unique_ptr<CEffectSettingsDlg> CParticleEffect::CreateSettingsDialog(CWnd* parent)
{
    std::unique_ptr<CEffectSettingsDlg> dialog =
        g_dialogFactory ? g_dialogFactory() : std::make_unique<CEffectSettingsDlg>(1350);
    // A null from the factory or a page that fails to open gives null back, with no effect
    // attached.
    if (!dialog || !dialog->CreatePage(parent)) return nullptr;
    dialog->AttachEffect(this);
    return dialog;
}

void CParticleEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_preset ? m_preset->GetId() : kDefaultPreset);
        ar << static_cast<std::int32_t>(onFront) << static_cast<std::int32_t>(hideObject);
        m_system.Serialize(ar);
        m_params.Serialize(ar);
        if (m_preset) {
            m_preset->Serialize(ar);
        } else {
            // With no preset, an empty one under the default id fills the preset's place in the
            // file, matching the id written first.
            CParticlePreset none(kDefaultPreset, "", {});
            none.Serialize(ar);
        }
        ar << static_cast<std::int32_t>(cycleLength);
        return;
    }
    std::uint32_t id = 0;
    std::int32_t front = 1, hide = 0;
    ar >> id >> front;
    if (GetFileBuild() >= 8) ar >> hide;
    CParticleSystem words;
    words.Serialize(ar);
    // The stored preset is needed to read on: an id no preset has fails the load here, before
    // anything of this effect changes.
    std::unique_ptr<CParticlePreset> preset = CParticlePresetRegistry::Instance().Create(static_cast<int>(id));
    if (!preset) throw CArchiveException(CArchiveException::badClass);
    CParticleSystem loaded;
    loaded.reserved = words.reserved;
    loaded.tint = words.tint;
    loaded.shape = words.shape;
    // The preset reads against this local system, so a failure leaves the effect's own m_system as
    // it was.
    preset->Attach(&loaded, 0);
    std::int32_t length = kDefaultCycleLength;
    try {
        m_params.Serialize(ar);
        preset->Serialize(ar);
        if (GetFileBuild() >= kCycleLengthBuild) {
            std::int32_t stored = 0;
            // Read in either case to keep the archive in step; while a project is being serialized
            // the value is dropped and the default length stays.
            ar >> stored;
            if (!g_SerializingProject) length = std::clamp<std::int32_t>(stored, kCycleMin, kCycleMax);
        }
    } catch (...) {
        // A preset that never served an effect writes no settings file.
        preset->Detach();
        throw;
    }
    // Everything read: the new preset replaces the old (which writes its settings file). The
    // loaded preset goes on with this effect's system, which takes the words it read.
    FreeParticles();
    m_preset.reset();
    m_system.reserved = loaded.reserved;
    m_system.tint = loaded.tint;
    m_system.shape = loaded.shape;
    m_preset = std::move(preset);
    // The local system ends with this call, so the preset must be moved over to m_system before
    // then.
    m_preset->Attach(&m_system, 0);
    m_segments.clear();
    onFront = front;
    hideObject = hide;
    cycleLength = length;
}

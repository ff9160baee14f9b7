/*
 * Reserves display-list names on demand and frees them in whichever context is current or can be
 * made so. A generation number stored with the names tells whether they still belong to the living
 * contexts.
 */
#include "formfx/DisplayListBlock.h"

#include "geometry/GLRenderer.h"
#include "platform/GLPlatform.h"

#include <GL/gl.h>

CDisplayListBlock::~CDisplayListBlock()
{
    Release();
}

unsigned CDisplayListBlock::GetBase()
{
    // Stale names are forgotten, not deleted: in the new contexts the same number may belong to
    // another list.
    if (m_base != 0 && m_generation != GetGLContextGeneration()) m_base = 0;
    if (m_base == 0 && GLGetCurrentContext()) {
        m_base = glGenLists(kSize);
        m_generation = GetGLContextGeneration();
    }
    return m_base;
}

void CDisplayListBlock::Release()
{
    if (m_base == 0) return;
    const unsigned base = m_base;
    m_base = 0;
    // The contexts these names lived in are gone; so are the lists.
    if (m_generation != GetGLContextGeneration()) return;
    if (GLGetCurrentContext()) {
        glDeleteLists(base, kSize);
        return;
    }
    CGLRenderer* renderer = GetGLRenderer();
    if (!renderer) return;
    CGLContext& context = renderer->popupContext.IsCreated() ? renderer->popupContext : renderer->windowContext;
    if (!context.IsCreated() || !GLMakeCurrent(context.surface, context.context)) return;
    glDeleteLists(base, kSize);
    // Leaves no context current, as it was on entry.
    GLMakeCurrent(nullptr, nullptr);
}

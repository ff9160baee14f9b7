#include "model/FrameRenderBatch.h"

#include "model/FrameList.h"

namespace {

// The list whose drawing a batch puts off (frame edits run on the UI thread alone), and whether
// an edit asked for it meanwhile.
struct PutOff {
    const CFrameList* frames = nullptr;
    bool asked = false;
};
PutOff g_putOff;
int g_passes = 0;

}  // namespace

CFrameRenderBatch::CFrameRenderBatch(CFrameList* frames) : m_frames(frames)
{
    if (!m_frames || g_putOff.frames) return;
    m_outermost = true;
    g_putOff = {m_frames, false};
}

CFrameRenderBatch::~CFrameRenderBatch()
{
    if (!m_outermost) return;
    const bool asked = g_putOff.asked;
    g_putOff = {};
    if (asked) m_frames->RenderStaleFrames();
}

bool PutOffFrameRender(const CFrameList& frames)
{
    if (g_putOff.frames != &frames) {
        ++g_passes;
        return false;
    }
    g_putOff.asked = true;
    return true;
}

int FrameRenderPasses() { return g_passes; }

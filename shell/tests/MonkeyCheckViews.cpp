// The random walk's check that the views show the project as it is: after every step, once the
// loop is idle, a thumbnail that claims to be up to date equals a fresh rendering of its frame,
// and the attribute pages show no object that is not selected. Cheap enough for every step: it
// draws the current frame's thumbnail and one more frame's in turn, never the whole strip.

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyCheckViews.h"

#include "geometry/ObjectTransform.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/EditCtrl.h"
#include "panels/TransformPage.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<DWORD> bits;
};

Pixels ThumbnailPixels(const CFrame& frame)
{
    Pixels p;
    BITMAP bm{};
    HBITMAP thumbnail = frame.GetThumbnail();
    if (!thumbnail || !GetObject(thumbnail, sizeof bm, &bm) || !bm.bmBits || bm.bmWidth < 1 || bm.bmHeight < 1) return p;
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    const auto* bits = static_cast<const DWORD*>(bm.bmBits);
    p.bits.assign(bits, bits + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    return p;
}

// Two renderings of one frame may differ in a rounding; a picture that changed differs by more.
bool SamePicture(const Pixels& a, const Pixels& b)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (std::size_t i = 0; i < a.bits.size(); ++i)
        for (int shift : {0, 8, 16, 24})
            if (std::abs(static_cast<int>((a.bits[i] >> shift) & 0xFF) - static_cast<int>((b.bits[i] >> shift) & 0xFF)) > 2)
                return false;
    return true;
}

int g_nextSampled = 0;

std::string NumberText(CWnd* page, UINT id)
{
    CWnd* field = page->GetDlgItem(static_cast<int>(id));
    if (!field) return {};
    for (CWnd* inner = field->GetWindow(GW_CHILD); inner; inner = inner->GetNextWindow())
        if (inner->GetClassName() == "Edit") return inner->GetWindowText();
    return field->GetWindowText();
}

} // namespace

namespace {

// The frame's thumbnail drawn anew now, as the strip draws it.
Pixels FreshThumbnail(CFrameList& frames, int index)
{
    CFrame* frame = frames.GetAt(index);
    frame->thumbnailStale = 1;
    const int forced = frames.forceThumbnails;
    frames.forceThumbnails = 1;
    frame->RenderThumbnail(index);
    frames.forceThumbnails = forced;
    return ThumbnailPixels(*frame);
}

// The seconds clock the walk is held at (the check's start holds it), for the noise, a random
// wipe, a crack and a clock control, which draw on the seconds.
std::int64_t g_walkSeconds = 0;

// Everything that would make one project draw two pictures is held for the whole walk from the
// check's start: the seconds clock (a noise, a random wipe, a crack, a clock control) and the
// simulations that step with every drawing (a fire, a particle system, a ripple, a dissolve). The
// strip's drawings and the check's own then start from the same state, and every frame is judged
// alike. (A slight noise or dissolve changes a pixel only here and there, so two drawings of it
// mostly agree and could not tell it apart from a stale thumbnail.)

} // namespace

std::string CheckThumbnailsAreFresh(const std::vector<int>& sampled)
{
    CScene* scene = FindScene();
    CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
    if (!frames) return {};
    for (int index : sampled) {
        if (index < 0 || index >= frames->GetCount()) continue;
        CFrame* frame = frames->GetAt(index);
        // A stale thumbnail is on its way: the strip draws it when the loop has time.
        if (frame->thumbnailStale || !frame->GetThumbnail()) continue;
        const Pixels shown = ThumbnailPixels(*frame);
        const Pixels fresh = FreshThumbnail(*frames, index);
        const bool stale = !SamePicture(shown, fresh);
        // A frame drawn leaves the objects placed as on it: they go back to the current frame, as
        // after the strip's own drawing, or the next step would start from another frame's places.
        scene->UpdateObjectsAtFrame();
        if (stale) return "the thumbnail of frame " + std::to_string(index + 1) + " is not what the frame shows now";
    }
    return {};
}

std::string CheckPagesShowTheSelection()
{
    CScene* scene = FindScene();
    CAttributePanel* panel = GetAttributePanel();
    CTransformPage* transform = panel ? panel->GetTransformPage() : nullptr;
    if (!scene || !transform || !transform->GetSafeHwnd()) return {};
    CGraphObj* object = scene->GetCurrentObject();
    static constexpr UINT kNumbers[] = {CTransformPage::kPositionX, CTransformPage::kPositionY, CTransformPage::kScaleX,
                                        CTransformPage::kScaleY,    CTransformPage::kRotate,    CTransformPage::kStart,
                                        CTransformPage::kEnd};
    if (!object) {
        for (UINT id : kNumbers) {
            CWnd* field = transform->GetDlgItem(static_cast<int>(id));
            if (field && field->IsWindowEnabled())
                return "the transform page's field " + std::to_string(id) + " takes input with nothing selected";
            if (!NumberText(transform, id).empty())
                return "the transform page shows \"" + NumberText(transform, id) + "\" in field " + std::to_string(id) +
                       " with nothing selected";
        }
        return {};
    }
    const CObjectTransform* t = object->GetTransform();
    if (!t) return {};
    const std::string x = NumberText(transform, CTransformPage::kPositionX);
    // A field being typed in holds the user's text until it is committed.
    if (CWnd* focus = CWnd::GetFocus(); focus && (focus == transform || transform->IsChild(focus))) return {};
    char* end = nullptr;
    const double shownX = std::strtod(x.c_str(), &end);
    // The field shows what its range holds: a place beyond it shows as the range's end.
    double expected = t->position.x;
    if (auto* field = dynamic_cast<CEditCtrl*>(transform->GetDlgItem(static_cast<int>(CTransformPage::kPositionX)))) {
        double low = 0, high = 0;
        field->GetRange(&low, &high);
        if (low < high) expected = std::clamp(expected, low, high);
    }
    if (x.empty() || end == x.c_str() || std::fabs(shownX - expected) > 0.051)
        return "the transform page shows X \"" + x + "\" for a selected object at X " + std::to_string(t->position.x);
    return {};
}

namespace {

const MonkeyCheckRegistrar g_views(MonkeyCheck{
    "views",
    [] {
        g_nextSampled = 0;
        HoldDrawingSteps(true);
        if (!g_walkSeconds) g_walkSeconds = GetClockSeconds();
        HoldClockSeconds(g_walkSeconds);
    },
    [] {
        CScene* scene = FindScene();
        CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
        std::vector<int> sampled;
        if (frames && frames->GetCount() > 0) {
            sampled.push_back(frames->GetCurrentIndex());
            const int other = g_nextSampled++ % frames->GetCount();
            if (other != sampled.front()) sampled.push_back(other);
        }
        std::string broke = CheckThumbnailsAreFresh(sampled);
        if (broke.empty()) broke = CheckPagesShowTheSelection();
        return broke;
    },
    {},
});

} // namespace

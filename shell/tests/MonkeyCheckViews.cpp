// The random walk's check that the views show the project as it is: after every step, once the
// loop is idle, a thumbnail that claims to be up to date equals a fresh rendering of its frame,
// and the attribute pages show no object that is not selected. Cheap enough for every step: it
// draws the current frame's thumbnail and one more frame's in turn, never the whole strip. At the
// end of the walk the frames as the export reads them are judged against a rendering with every
// object built anew from its record, as a reopened project or Ctrl+Z and Ctrl+Y build it: what
// an object keeps between its builds must never change its picture.

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyCheckViews.h"

#include "geometry/ObjectTransform.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "geometry/ArgbImage.h"
#include "imagefx/ImageEffect.h"
#include "model/GraphObj.h"
#include "model/ObjectEntry.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/EditCtrl.h"
#include "panels/TransformPage.h"
#include "platform/Archive.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/MemFile.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

namespace {

// The frame as the export reads it: its rendering, made anew when stale.
Pixels ExportedPixels(CFrame& frame, int index)
{
    MonkeyCheckProgress();
    Pixels p;
    frame.Render(index, 0);
    const CArgbImage* image = frame.GetArgbImage();
    if (!image || !image->pixels) return p;
    p.width = image->Width();
    p.height = image->Height();
    p.bits.assign(image->pixels, image->pixels + image->PixelCount());
    return p;
}

// A new object read from the record the project file and the undo steps keep of this one. An
// object with an effect stays itself (null): an effect's simulation and random pattern start
// anew with a new effect and are not the object's picture to judge.
std::unique_ptr<CGraphObj> BuiltAnew(CGraphObj& object)
{
    const CImageEffect* imageEffect = object.GetImageEffect();
    if (object.GetFormEffect() || (imageEffect && imageEffect->GetType() != -1)) return nullptr;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WriteObjectEntry(ar, object);
        ar.Close();
    }
    CMemFile copy(file.Detach());
    CArchive ar(&copy, CArchive::load);
    std::unique_ptr<CGraphObj> made = ReadObjectEntry(ar);
    if (made) made->SetSelectedFlag(object.IsSelected());
    return made;
}

// Puts each of `objects` at its index in place of the scene's, and gives back the ones it took
// (null where it was given null and left the scene's).
std::vector<std::unique_ptr<CGraphObj>> SwapObjects(CScene& scene, std::vector<std::unique_ptr<CGraphObj>> objects)
{
    std::vector<std::unique_ptr<CGraphObj>> taken;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        if (!objects[k]) {
            taken.emplace_back();
            continue;
        }
        taken.push_back(scene.DetachObjectAt(static_cast<int>(k)));
        scene.InsertObject(std::move(objects[k]), static_cast<int>(k));
    }
    return taken;
}

} // namespace

std::string CheckExportedFramesAreFresh(int mostFrames)
{
    CScene* scene = FindScene();
    CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
    if (!frames || frames->GetCount() < 1) return {};
    const int count = std::min(frames->GetCount(), mostFrames);
    std::vector<Pixels> exported;
    for (int i = 0; i < count; ++i) exported.push_back(ExportedPixels(*frames->GetAt(i), i));

    std::vector<std::unique_ptr<CGraphObj>> anew;
    try {
        for (int k = 0; k < scene->GetObjectCount(); ++k) anew.push_back(BuiltAnew(*scene->GetObjectAt(k)));
    } catch (const CArchiveException&) {
        scene->UpdateObjectsAtFrame();
        return "an object cannot be read back from its own record";
    }
    if (static_cast<int>(anew.size()) != scene->GetObjectCount()) return {};
    // The swap is undone below: the project, its selections and its flag stay as the walk left
    // them for the checks that end after this one.
    const int modified = scene->GetModifiedFlag();
    const CTimeLineSelection keys = scene->GetKeySelection();
    std::vector<std::unique_ptr<CGraphObj>> originals = SwapObjects(*scene, std::move(anew));
    std::string broke;
    for (int i = 0; i < count && broke.empty(); ++i) {
        frames->GetAt(i)->renderStale = 1;
        if (!SamePicture(exported[static_cast<std::size_t>(i)], ExportedPixels(*frames->GetAt(i), i)))
            broke = "the exported frame " + std::to_string(i + 1) +
                    " is not what its objects draw when built anew from their records";
    }
    SwapObjects(*scene, std::move(originals));
    scene->GetKeySelection() = keys;
    scene->SetModifiedFlag(modified);
    for (int i = 0; i < frames->GetCount(); ++i) frames->GetAt(i)->InvalidateAll();
    scene->UpdateObjectsAtFrame();
    return broke;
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
    [] { return CheckExportedFramesAreFresh(kMostExportedFramesJudged); },
});

} // namespace

#include "media/ImageObjectFromFile.h"

#include "geometry/BezierPath.h"
#include "model/ImageObj.h"
#include "model/MovieObject.h"
#include "model/Scene.h"

#include <memory>

namespace {

// A closed rectangle path of the canvas's size at (0, 0): the outline objects made from files
// start with.
CBezierPath CanvasOutline()
{
    int canvasWidth = 0, canvasHeight = 0;
    GetScene().GetCanvasSize(canvasWidth, canvasHeight);
    const RECT canvas{0, 0, canvasWidth, canvasHeight};
    CBezierPath outline;
    outline.CreateShape(0, &canvas, 0.0f);
    outline.SetClosed(1);
    return outline;
}

}  // namespace

CGraphObj* CreateImageObjectFromFile(const std::string& path, int first, int end, const RECT& part)
{
    auto object = std::make_unique<CImageObj>();
    object->SetFileName(path);
    object->SetPartRect(part);
    int width = 0, height = 0;
    if (!object->GetImageSize(width, height)) return nullptr;
    CScene& scene = GetScene();
    object->SetOutline(CanvasOutline());
    if (!object->OnAfterLoad()) return nullptr;
    // The picture is centred on the object's origin: the origin goes to the canvas's centre, so
    // that the picture covers the canvas instead of hanging off its top left corner.
    object->CenterOrigin();
    // Not in the scene yet, the object was drawn on no frame (it was made at the current one):
    // marking that frame drew its thumbnail again for nothing, once for every picture of a drop.
    // Its own frames are marked as it changes and joins the scene.
    object->SetUndrawnFrameRange(first, end);
    object->Invalidate(1);
    CGraphObj* raw = object.get();
    scene.AddObject(std::move(object));
    raw->SetFrame(scene.GetCurFrame(), 0);
    return raw;
}

CGraphObj* CreateMovieObjectFromFile(const std::string& path, int first)
{
    auto object = std::make_unique<CMovieObject>();
    object->SetFileName(path);
    CScene& scene = GetScene();
    object->SetOutline(CanvasOutline());
    if (!object->OnAfterLoad()) return nullptr;
    object->CenterOrigin();
    object->Invalidate(1);
    object->SetFrameRange(first, first + object->GetFrameCount());
    CMovieObject* raw = object.get();
    scene.AddObject(std::move(object));
    raw->SetFrame(scene.GetCurFrame(), 0);
    return raw;
}

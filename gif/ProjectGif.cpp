#include "gif/ProjectGif.h"

#include "gif/GifImage.h"
#include "model/FrameList.h"
#include "model/Scene.h"

bool EncodeProjectGif(CImageStream* stream, CDibImage* const* frames, int count)
{
    CScene& scene = GetScene();
    CFrameList* list = scene.GetFrameList();
    if (!list) return false;
    CGifImage gif;
    gif.SetLoops(list->loopCount - 1);
    gif.SetComment(list->comment.c_str());
    gif.SetDisposal(1);
    gif.SetInterlace(scene.GetProjectSet().interlaceGif != 0);
    return gif.EncodeFrames(stream, frames, count, list->paletteMode != 0);
}

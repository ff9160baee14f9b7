/*
 * Copies the project's GIF settings into a codec, which EncodeProjectGif then uses to write the
 * given frames.
 */
#include "gif/ProjectGif.h"

#include "gif/GifImage.h"
#include "model/FrameList.h"
#include "model/Scene.h"

bool SetUpProjectGif(CGifImage& gif)
{
    CScene& scene = GetScene();
    CFrameList* list = scene.GetFrameList();
    if (!list) return false;
    gif.SetLoops(list->loopCount - 1);
    gif.SetComment(list->comment.c_str());
    gif.SetDisposal(1);
    gif.SetInterlace(scene.GetProjectSet().interlaceGif != 0);
    return list->paletteMode != 0;
}

bool EncodeProjectGif(CImageStream* stream, CDibImage* const* frames, int count)
{
    // Tested first because SetUpProjectGif returns false both without a frame list and for a
    // shared palette.
    if (!GetScene().GetFrameList()) return false;
    CGifImage gif;
    const bool localTables = SetUpProjectGif(gif);
    return gif.EncodeFrames(stream, frames, count, localTables);
}

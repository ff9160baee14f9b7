/*
 * Opens a picture and reads all of its pixels as a trial, then throws them away and returns only
 * the text of what went wrong, if anything did.
 */
#include "media/PictureCheck.h"

#include "geometry/FileMessage.h"
#include "geometry/OutsideFiles.h"
#include "geometry/StatusReport.h"
#include "media/ImageFile.h"

#include <memory>
#include <new>

std::string NotAPictureReason()
{
    return OutsideFileReaderOf(OutsideFileKind::Picture).notOfTheKind;
}

std::string DamagedPictureReason()
{
    return "the picture's data is damaged or cut short";
}

std::string UnreadablePictureText(const std::string& path)
{
    CImageFile file;
    int left = 0, top = 0, w = 0, h = 0;
    if (!file.Open(path) || !file.GetRect(left, top, w, h) || w < 1 || h < 1)
        return FileMessageText(CouldNotReadText(path), path, ReadFailureReason(path, NotAPictureReason()));
    // An allocation that fails gives null instead of an exception, and is then reported the same
    // way as damaged pixels.
    std::unique_ptr<DWORD[]> pixels(new (std::nothrow) DWORD[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]);
    if (!pixels || !file.ReadPixels(pixels.get(), w, h))
        return FileMessageText(path + " cound not load!", path, DamagedPictureReason());
    return {};
}

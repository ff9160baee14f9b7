// Picture objects made from files on a project whose frames are drawn: the frames marked to be
// drawn again, and what their thumbnails then show.

#include "media/ImageFile.h"
#include "media/ImageObjectFromFile.h"
#include "model/Frame.h"
#include "model/tests/ComandFixture.h"
#include "model/tests/FrameThumbnail.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ImageObjectFromFileTest : public ComandTest {};

// Within a rounding of the thumbnail's scaling.
bool IsRed(long shown) { return shown >= 0 && (shown >> 16) > 0xD0 && (shown >> 8 & 0xFF) < 0x20 && (shown & 0xFF) < 0x20; }

// A picture placed on frames [first, end) of four drawn ones marks exactly those: the current
// frame, where the object is made, is drawn again only when the picture lands on it (drawing it
// again for nothing cost a whole frame for every picture of a drop). The frames it lands on
// then show it in the strip.
TEST_F(ImageObjectFromFileTest, APictureMarksTheFramesItLandsOnAndTheirThumbnailsShowIt)
{
    struct Case {
        int current, first, end;
    };
    const Case cases[] = {{0, 1, 3}, {2, 1, 3}, {3, 0, 1}, {1, 1, 4}};
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", frames " << c.first << " to " << c.end);
        DestroyScene();
        CScene& s = SceneWithSteps(10);
        s.SetCanvasSize(64, 48);
        CFrameList& frames = Frames();
        frames.SetFrameCount(4, 0, 0);
        frames.RenderStaleFrames();
        frames.SetCurrent(c.current);
        for (int i = 0; i < frames.GetCount(); ++i) {
            ASSERT_EQ(frames.GetAt(i)->thumbnailStale, 0) << i;
            frames.GetAt(i)->renderStale = 0;
        }
        const std::vector<DWORD> pixels(64 * 48, 0xFFE01010u);
        const std::string path = m_folder.File("red" + std::to_string(file++) + ".png");
        ASSERT_TRUE(CImageFile().Save(path, 0, 0, 64, 48, pixels.data()));

        ASSERT_NE(CreateImageObjectFromFile(path, c.first, c.end, RECT{}), nullptr);
        for (int i = 0; i < frames.GetCount(); ++i) {
            const int on = i >= c.first && i < c.end ? 1 : 0;
            EXPECT_EQ(frames.GetAt(i)->thumbnailStale, on) << "frame " << i;
            EXPECT_EQ(frames.GetAt(i)->renderStale, on) << "frame " << i;
        }
        frames.RenderStaleFrames();
        for (int i = 0; i < frames.GetCount(); ++i)
            EXPECT_EQ(IsRed(ThumbnailMiddle(*frames.GetAt(i))), i >= c.first && i < c.end) << "frame " << i;
    }
}

}  // namespace

// A procedural texture on a shape's face carried through the program's own commands: the frame
// exported as PNG and the animation as GIF, the project saved, opened again and exported again.
// The picture shows the texture, giflib reads the GIF as the program renders it, and nothing of
// the texture is lost between the save and the second export.

#include "gif/tests/GifTestUtil.h"
#include "imagefx/MarbleTexture.h"
#include "imagefx/ScratchTexture.h"
#include "imagefx/WoodTexture.h"
#include "model/Decoration.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/tests/CentredEllipse.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "shell/VexaloomApp.h"

#include <QImage>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr DWORD kFace = 0xFFE07020u;
// The ellipse's inner rectangle, well inside its outline.
constexpr RECT kInside{45, 40, 115, 80};

struct TextureCase {
    const char* name;
    std::function<void(CTextureEffect&)> change;
    // Scratches fall where a generator seeded from the clock's seconds puts them: each render
    // draws its own, so only the look is compared, not the pixels.
    bool samePixelsEveryRender;
};

// The spread of the brightness over the inner rectangle of a picture in ARGB words.
double BrightnessSpread(const std::function<DWORD(int, int)>& pixel)
{
    double sum = 0, squares = 0, n = 0;
    for (int y = kInside.top; y < kInside.bottom; ++y)
        for (int x = kInside.left; x < kInside.right; ++x) {
            const DWORD p = pixel(x, y);
            const double g = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
            sum += g, squares += g * g, n += 1;
        }
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::vector<BYTE> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        BYTE buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

struct TextureExportTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }

    // The current frame as PNG, the animation as GIF.
    void ExportBoth(const std::string& png, const std::string& gif)
    {
        SendCommandWithFile(frame, ID_EXPORT_CURRENT_FRAME, png);
        SendCommandWithFile(frame, ID_EXPORT_GIF, gif);
    }
};

TEST_F(TextureExportTest, ATexturedFaceExportsSavesOpensAndExportsTheSame)
{
    const TextureCase cases[] = {
        {"Marble", [](CTextureEffect& e) { dynamic_cast<CMarbleTexture&>(e).turbulence = 30.0f; }, true},
        {"Wood", [](CTextureEffect& e) { dynamic_cast<CWoodTexture&>(e).rings = 20.0f; }, true},
        {"Scaratch", [](CTextureEffect& e) { dynamic_cast<CScratchTexture&>(e).density = 60.0f; }, false},
    };
    ASSERT_TRUE(StartProgram(app));
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();

    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyTheStartingProject();
        CScene& s = GetScene();
        s.SetCanvasSize(kWidth, kHeight);
        s.GetProjectSet().outputWidth = kWidth;
        s.GetProjectSet().outputHeight = kHeight;

        // An ellipse over the middle with a plain orange face; first exported without texture.
        auto [ellipse, face] = MakeCentredEllipse(kWidth, kHeight, 120, 90, 1);
        face->fill.type = CFillStyle::kColor;
        face->fill.color = kFace;
        CGraphObj* object = ellipse.get();
        s.AddObject(std::move(ellipse));
        s.GetFrameList()->InvalidateObjectFrames(object);
        const std::string base = folder.File(c.name);
        ExportBoth(base + "-plain.png", base + "-plain.gif");
        QImage plain(QString::fromStdString(base + "-plain.png"));
        ASSERT_FALSE(plain.isNull());

        // The texture with one setting moved, as the texture dialog leaves it.
        ASSERT_TRUE(face->fill.textureEffect.SetName(c.name));
        c.change(*face->fill.textureEffect.GetEffect());
        object->Invalidate(1);
        object->SetFrame(0, 1);
        s.GetFrameList()->InvalidateObjectFrames(object);
        ExportBoth(base + ".png", base + ".gif");
        QImage textured(QString::fromStdString(base + ".png"));
        ASSERT_FALSE(textured.isNull());
        auto at = [](const QImage& image) { return [&image](int x, int y) { return static_cast<DWORD>(image.pixel(x, y)); }; };
        const double plainSpread = BrightnessSpread(at(plain));
        EXPECT_GT(BrightnessSpread(at(textured)), plainSpread + 5.0) << "the texture does not show";
        auto expectSame = [&](const std::string& png, const std::string& gif) {
            const QImage again(QString::fromStdString(png));
            ASSERT_FALSE(again.isNull()) << png;
            if (!c.samePixelsEveryRender) {
                EXPECT_GT(BrightnessSpread(at(again)), plainSpread + 5.0) << png;
                return;
            }
            EXPECT_EQ(again, textured) << png;
            EXPECT_EQ(ReadBytes(gif), ReadBytes(base + ".gif")) << gif;
        };

        // giflib's frame lies within 4 levels of the program's render.
        giftest::GiflibFile gif(giftest::ReadAll(base + ".gif"));
        ASSERT_NE(gif.gif, nullptr);
        ASSERT_EQ(gif.gif->ImageCount, 1);
        CFrame* rendered = s.GetFrameList()->GetAt(0);
        rendered->Render(0, 0);
        const CArgbImage* image = rendered->GetArgbImage();
        ASSERT_NE(image, nullptr);
        const std::vector<DWORD> table = gif.Table(0);
        const SavedImage& si = gif.gif->SavedImages[0];
        ASSERT_EQ(si.ImageDesc.Width * si.ImageDesc.Height, kWidth * kHeight);
        double difference = 0;
        for (int k = 0; k < kWidth * kHeight; ++k) {
            const DWORD a = table[si.RasterBits[k]], b = image->pixels[k];
            for (int shift = 0; shift < 24; shift += 8)
                difference += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        }
        EXPECT_LE(difference / (3.0 * kWidth * kHeight), 4.0);

        // Saved, opened again (the texture's settings with it) and exported again: the same files.
        SendCommandWithFile(frame, ID_FILE_SAVE_AS, base + ".anb");
        EmptyTheStartingProject();
        SendCommandWithFile(frame, ID_FILE_OPEN, base + ".anb");
        ASSERT_EQ(GetScene().GetObjectCount(), 1);
        ExportBoth(base + "-again.png", base + "-again.gif");
        expectSame(base + "-again.png", base + "-again.gif");

        // The same project naming a texture this program does not know fails to open, and the
        // open project stays with its texture.
        std::vector<BYTE> damaged = ReadBytes(base + ".anb");
        const std::string name = c.name;
        const auto found = std::search(damaged.begin(), damaged.end(), name.begin(), name.end());
        ASSERT_NE(found, damaged.end());
        *(found + 1) = 'x';
        const std::string unknown = base + "-unknown.anb";
        if (std::FILE* f = std::fopen(unknown.c_str(), "wb")) {
            std::fwrite(damaged.data(), 1, damaged.size(), f);
            std::fclose(f);
        }
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        SendCommandWithFile(frame, ID_FILE_OPEN, unknown);
        CModalScript::Reset();
        ASSERT_EQ(GetScene().GetObjectCount(), 1);
        ExportBoth(base + "-kept.png", base + "-kept.gif");
        expectSame(base + "-kept.png", base + "-kept.gif");
    }
}

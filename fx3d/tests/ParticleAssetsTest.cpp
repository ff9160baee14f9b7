// The particle presets' shipped files, made from the readable descriptions below: the sprite
// pictures (grey, white on black, since the sprite's alpha is taken from red) and each preset's
// settings and defaults files in the preset record. The test rebuilds every file and compares
// it with resources/Texture, so that a change of the record shows here; VX_UPDATE_ASSETS=1
// writes them anew instead (look at them before they land).

#include "fx3d/ParticlePreset.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Side of the square sprites in pixels. The pixel buffer, the GIF screen, its one image and each
// encoded line share it, and any change of it changes every sprite file.
constexpr int kSprite = 64;
constexpr float kPi = 3.14159265f;

using Shade = std::function<float(float x, float y)>; // x, y in -1..1; 0..1 brightness

float Glow(float r, float soft) { return std::exp(-r * r / (soft * soft)); }

// The cosine of n/2 times the angle peaks in absolute value at every multiple of 2 pi / n, which
// gives n evenly spaced spikes, the first along +x.
float Spikes(float x, float y, int n, float width)
{
    const float a = std::atan2(y, x);
    const float r = std::sqrt(x * x + y * y);
    // The power narrows the spikes: width 0.08 means a power of 12.5, so a cosine of 0.9 beside
    // the peak already drops to about 0.27. width must be above 0.
    const float s = std::pow(std::fabs(std::cos(a * static_cast<float>(n) * 0.5f)), 1.0f / width);
    // The spikes fade linearly to nothing at r = 1. In the corners r goes up to about 1.41 and the
    // product turns negative, hence the floor at 0.
    return std::max(0.0f, s * (1.0f - r));
}

// Pseudo-random blobs at fixed places, the same on every run.
float Blobs(float x, float y, int count, float size, unsigned seed)
{
    float v = 0.0f;
    for (int i = 0; i < count; ++i) {
        // A linear congruential step that relies on unsigned wrap-around. Its lowest bits repeat
        // quickly, so the place is taken from bit 8 up. From seed 7 the first step gives
        // 3429651764, shifted 13397077, modulo 1000 is 77, and bx = 0.077 * 1.2 - 0.6 = -0.5076.
        // The x and y draws alternate, so swapping them or drawing once more moves the blobs and
        // changes the files.
        seed = seed * 1103515245u + 12345u;
        const float bx = static_cast<float>((seed >> 8) % 1000) / 1000.0f * 1.2f - 0.6f;
        seed = seed * 1103515245u + 12345u;
        const float by = static_cast<float>((seed >> 8) % 1000) / 1000.0f * 1.2f - 0.6f;
        v += Glow(std::hypot(x - bx, y - by), size);
    }
    // Overlapping blobs add up past 1, so the sum is capped before callers scale it or multiply it
    // by a glow.
    return std::min(1.0f, v);
}

// Keys are the file names as written to disk and must match the emitters' textureFile exactly,
// case and spaces included. The map is built on the first call and shared afterwards.
const std::map<std::string, Shade>& Sprites()
{
    static const std::map<std::string, Shade> sprites = {
        {"Blur_Star.gif", [](float x, float y) { return std::min(1.0f, Glow(std::hypot(x, y), 0.35f) + Spikes(x, y, 4, 0.08f)); }},
        {"basic blur.gif", [](float x, float y) { return Glow(std::hypot(x, y), 0.45f); }},
        {"basic blur gigger.gif", [](float x, float y) { return Glow(std::hypot(x, y), 0.7f); }},
        {"blur spikey star.gif",
         [](float x, float y) { return std::min(1.0f, 0.6f * Glow(std::hypot(x, y), 0.4f) + Spikes(x, y, 8, 0.15f)); }},
        {"Spikey_Star.gif", [](float x, float y) { return Spikes(x, y, 6, 0.05f) > 0.25f ? 1.0f : 0.0f; }},
        {"blurry_cloud.gif",
         [](float x, float y) { return Blobs(x, y, 9, 0.35f, 7u) * Glow(std::hypot(x, y), 0.8f); }},
        {"specks.gif", [](float x, float y) { return Blobs(x, y, 14, 0.06f, 3u); }},
        {"cloud with specks.gif",
         [](float x, float y) { return std::min(1.0f, 0.7f * Blobs(x, y, 7, 0.3f, 11u) * Glow(std::hypot(x, y), 0.8f) + Blobs(x, y, 10, 0.05f, 5u)); }},
        {"cresty.gif",
         [](float x, float y) {
             // A crescent: the disc of radius 0.85 less a disc of radius 0.7 shifted to the right
             // and down. The centre is only 0.34 from the shifted middle and stays dark, while
             // (-0.8, 0) is 1.11 away and gets 1 - 0.4 = 0.6.
             const float outer = std::hypot(x, y), inner = std::hypot(x - 0.3f, y - 0.15f);
             return outer < 0.85f && inner > 0.7f ? 1.0f - outer * 0.5f : 0.0f;
         }},
        {"round wedge.gif",
         [](float x, float y) {
             // A slice of 60 degrees opening towards +x with its tip at the centre, falling from 1
             // at the tip to 0.46 at the rim.
             const float r = std::hypot(x, y), a = std::atan2(y, x);
             return r < 0.9f && std::fabs(a) < kPi / 6.0f ? 1.0f - r * 0.6f : 0.0f;
         }},
        {"sinner.gif",
         [](float x, float y) {
             // A two-armed spiral: the arms lie where the angle and the radius agree.
             const float r = std::hypot(x, y), a = std::atan2(y, x);
             // Taking the phase modulo pi, not 2 pi, makes opposite angles equal and so gives two
             // arms. fmod keeps the sign of its dividend; the added 4 pi keeps that positive, as a
             // negative phase would always pass the test below 0.5.
             const float phase = std::fmod(a + r * 6.0f + 4.0f * kPi, kPi);
             return r < 0.95f && phase < 0.5f ? 1.0f - r * 0.4f : 0.0f;
         }},
    };
    return sprites;
}

// Samples the shade once per pixel and encodes the result as a GIF in memory. An encoder that
// can't be opened gives an empty vector, which the test reports as a failure. The files are
// compared byte for byte, so the encoding has to stay the same as well as the picture.
std::vector<BYTE> SpriteGif(const Shade& shade)
{
    std::vector<GifByteType> pixels(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            // Samples lie at pixel centres, from -0.984375 for x = 0 to 0.984375 for x = 63. The
            // grid is symmetric and never hits 0, so no shade takes the angle of the exact centre.
            const float fx = (static_cast<float>(x) + 0.5f) / kSprite * 2.0f - 1.0f;
            const float fy = (static_cast<float>(y) + 0.5f) / kSprite * 2.0f - 1.0f;
            // Clamped before the conversion, since a value outside 0..1 would wrap round in the
            // byte.
            const float v = std::clamp(shade(fx, fy), 0.0f, 1.0f);
            pixels[static_cast<size_t>(y * kSprite + x)] = static_cast<GifByteType>(std::lround(v * 255.0f));
        }
    std::vector<BYTE> out;
    int error = 0;
    // UserData is the vector handed to EGifOpen. The lambda captures nothing because the library
    // takes a plain function pointer, and it returns n to tell the library that all bytes were
    // written.
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* b, int n) {
        auto* sink = static_cast<std::vector<BYTE>*>(g->UserData);
        sink->insert(sink->end(), b, b + n);
        return n;
    }, &error);
    if (!gif) return {};
    GifColorType colours[256];
    // A grey ramp in which entry i is grey i, so a pixel's index is its brightness.
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i), static_cast<GifByteType>(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Set before the screen descriptor, because that call already writes the version into the
    // header.
    EGifSetGifVersion(gif, true);
    // This palette is the global one; the image below passes no map of its own and falls back on
    // it.
    EGifPutScreenDesc(gif, kSprite, kSprite, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kSprite, kSprite, false, nullptr);
    for (int y = 0; y < kSprite; ++y) EGifPutLine(gif, pixels.data() + y * kSprite, kSprite);
    // The library made its own copy of the map with the screen descriptor, so this one is released
    // here.
    GifFreeMapObject(map);
    // Closing writes the GIF's trailer through the callback, so the vector is complete only after
    // this call.
    EGifCloseFile(gif, &error);
    return out;
}

// What a preset's emitters do, curve by curve; unnamed curves and tracks keep their defaults.
struct EmitterLook {
    // Matched against each track's GetName, so the spelling must be the track's own, as in
    // "Emition Angle" or "spin over life".
    std::map<std::string, std::vector<CFPoint>> tables; // by curve or track name
    std::vector<std::pair<float, DWORD>> colours;        // gradient stops
    // Copied to the emitter as it is; a look that gives only tables and colours leaves it 0.
    int single = 0;
};

// Looks() fills this by position, so the order of the fields is part of the table's format. The id
// is the registry key for both the preset and its file name.
struct PresetLook {
    int id;
    int mix;
    int shape;
    DWORD tint;
    std::vector<EmitterLook> emitters;
};

using P = std::vector<CFPoint>;

const std::vector<PresetLook>& Looks()
{
    // The gradients and the fading curve are copied into the static list when it is first built,
    // so the list doesn't depend on these locals.
    const auto warm = std::vector<std::pair<float, DWORD>>{{0.0f, 0xFFFFFFC0}, {0.3f, 0xFFFFC040}, {0.7f, 0xFFFF4000}, {1.0f, 0xFF400000}};
    const auto white = std::vector<std::pair<float, DWORD>>{{0.0f, 0xFFFFFFFF}, {1.0f, 0xFF808080}};
    const auto cold = std::vector<std::pair<float, DWORD>>{{0.0f, 0xFFFFFFFF}, {0.5f, 0xFF80C0FF}, {1.0f, 0xFF2040FF}};
    const auto rainbow = std::vector<std::pair<float, DWORD>>{
        {0.0f, 0xFFFF0000}, {0.2f, 0xFFFFFF00}, {0.4f, 0xFF00FF00}, {0.6f, 0xFF00FFFF}, {0.8f, 0xFF0000FF}, {1.0f, 0xFFFF00FF}};
    // Each point is a position and a value: 100 at the start, 80 at 70, nothing at 100.
    const auto fading = P{{0, 100}, {70, 80}, {100, 0}};
    static const std::vector<PresetLook> looks = {
        // A ring of sparks thrown out at once every cycle.
        {0, 0, kShapePoint, 0, {{{{"Number", P{{0, 60}, {10, 0}}}, {"Life", P{{0, 18}}}, {"Velocity", P{{0, 40}}},
                                 {"Size", P{{0, 6}}}, {"Velocity over life", P{{0, 60}, {100, 5}}}, {"Alpha over life", fading}},
                                warm}}},
        // Sparks rising from the object and falling away.
        {1, 0, kShapeRectangle, 0, {{{{"Number", P{{0, 40}}}, {"Life", P{{0, 25}}}, {"Life Variation", P{{0, 50}}},
                                      {"Velocity", P{{0, 25}}}, {"Velocity Variation", P{{0, 60}}}, {"Emition Angle", P{{0, 270}}},
                                      {"Emition Angle Variation", P{{0, 90}}}, {"Size", P{{0, 5}}}, {"Size Variation", P{{0, 50}}},
                                      {"Weight", P{{0, 10}}}, {"Alpha over life", fading}},
                                     warm}}},
        // Many-coloured stars in every direction.
        {2, 0, kShapeEllipse, 0, {{{{"Number", P{{0, 50}}}, {"Life", P{{0, 30}}}, {"Velocity", P{{0, 20}}}, {"Size", P{{0, 7}}},
                                    {"Spin", P{{0, 180}}}, {"Spin Variation", P{{0, 100}}}, {"spin over life", P{{0, 4}}}},
                                   rainbow}}},
        // Fireworks: a rising shell, the burst, the glitter and the trail.
        {10, 0, kShapePoint, 0,
         {{{{"Number", P{{0, 1}}}, {"Life", P{{0, 30}}}, {"Velocity", P{{0, 60}}}, {"Emition Angle", P{{0, 270}}},
            {"Emition Angle Variation", P{{0, 10}}}, {"Size", P{{0, 10}}}},
           warm, 1},
          {{{"Number", P{{0, 0}, {50, 0}, {51, 120}, {60, 0}}}, {"Life", P{{0, 30}}}, {"Velocity", P{{0, 50}}}, {"Size", P{{0, 5}}},
            {"Weight", P{{0, 15}}}, {"Alpha over life", fading}},
           rainbow},
          {{{"Number", P{{0, 0}, {55, 0}, {56, 80}, {70, 0}}}, {"Life", P{{0, 40}}}, {"Velocity", P{{0, 20}}}, {"Size", P{{0, 3}}},
            {"Motion Rand", P{{0, 40}}}, {"Motion over life", P{{0, 50}}}},
           white},
          {{{"Number", P{{0, 10}}}, {"Life", P{{0, 10}}}, {"Velocity", P{{0, 5}}}, {"Size", P{{0, 4}}}, {"Alpha over life", fading}},
           cold}}},
        // An explosion: smoke, specks, a cloud, flashes and crests.
        {20, 0, kShapeEllipse, 0,
         {{{{"Number", P{{0, 30}}}, {"Life", P{{0, 40}}}, {"Velocity", P{{0, 15}}}, {"Size", P{{0, 14}}},
            {"Zoom over life", P{{0, 1}, {100, 3}}}, {"Alpha over life", fading}},
           white},
          {{{"Number", P{{0, 60}}}, {"Life", P{{0, 20}}}, {"Velocity", P{{0, 60}}}, {"Velocity Variation", P{{0, 70}}}, {"Size", P{{0, 4}}}},
           warm},
          {{{"Number", P{{0, 20}}}, {"Life", P{{0, 30}}}, {"Velocity", P{{0, 25}}}, {"Size", P{{0, 12}}}, {"Alpha over life", fading}},
           warm},
          {{{"Number", P{{0, 10}}}, {"Life", P{{0, 8}}}, {"Velocity", P{{0, 10}}}, {"Size", P{{0, 16}}},
            {"Zoom over life", P{{0, 0.5f}, {50, 2}, {100, 0}}}},
           white},
          {{{"Number", P{{0, 15}}}, {"Life", P{{0, 20}}}, {"Velocity", P{{0, 40}}}, {"Size", P{{0, 8}}}, {"Spin", P{{0, 90}}}},
           warm}}},
        // Smoke drifting up.
        {30, 1, kShapeLine, 0, {{{{"Number", P{{0, 25}}}, {"Life", P{{0, 50}}}, {"Velocity", P{{0, 8}}}, {"Emition Angle", P{{0, 270}}},
                                   {"Emition Angle Variation", P{{0, 40}}}, {"Size", P{{0, 12}}}, {"Zoom over life", P{{0, 1}, {100, 2.5f}}},
                                   {"Alpha over life", P{{0, 60}, {100, 0}}}, {"Motion Rand", P{{0, 20}}}, {"Motion over life", P{{0, 30}}}},
                                  white}}},
        // Three stars streaking across with tails.
        {40, 0, kShapePoint, 0,
         {{{{"Number", P{{0, 20}}}, {"Life", P{{0, 20}}}, {"Velocity", P{{0, 30}}}, {"Emition Angle", P{{0, 330}}},
            {"Emition Angle Variation", P{{0, 15}}}, {"Size", P{{0, 6}}}},
           cold},
          {{{"Number", P{{0, 15}}}, {"Life", P{{0, 25}}}, {"Velocity", P{{0, 25}}}, {"Emition Angle", P{{0, 20}}},
            {"Emition Angle Variation", P{{0, 15}}}, {"Size", P{{0, 5}}}},
           warm},
          {{{"Number", P{{0, 10}}}, {"Life", P{{0, 30}}}, {"Velocity", P{{0, 20}}}, {"Emition Angle", P{{0, 180}}},
            {"Emition Angle Variation", P{{0, 15}}}, {"Size", P{{0, 4}}}},
           white}}},
        // Wedges shot out to the right.
        {50, 0, kShapePoint, 0, {{{{"Number", P{{0, 30}}}, {"Life", P{{0, 20}}}, {"Velocity", P{{0, 70}}}, {"Emition Angle", P{{0, 0}}},
                                   {"Emition Angle Variation", P{{0, 30}}}, {"Size", P{{0, 8}}}, {"Alpha over life", fading}},
                                  warm}}},
        // Stars turning about where they were born.
        {60, 0, kShapeEllipse, 0, {{{{"Number", P{{0, 30}}}, {"Life", P{{0, 40}}}, {"Velocity", P{{0, 10}}}, {"Size", P{{0, 8}}},
                                     {"Spin", P{{0, 45}}}, {"spin over life", P{{0, 6}}}},
                                    rainbow}}},
        // One big spinner at a time.
        {70, 0, kShapePoint, 0, {{{{"Number", P{{0, 1}}}, {"Life", P{{0, 60}}}, {"Velocity", P{{0, 0}}}, {"Size", P{{0, 30}}},
                                   {"Spin", P{{0, 10}}}, {"spin over life", P{{0, 12}}}},
                                  rainbow, 1}}},
        // Photons: a glow, a halo and two kinds of flashes.
        {80, 0, kShapeFigure, 0,
         {{{{"Number", P{{0, 40}}}, {"Life", P{{0, 15}}}, {"Velocity", P{{0, 5}}}, {"Size", P{{0, 6}}}}, cold},
          {{{"Number", P{{0, 10}}}, {"Life", P{{0, 25}}}, {"Velocity", P{{0, 3}}}, {"Size", P{{0, 14}}}, {"Alpha over life", fading}}, cold},
          {{{"Number", P{{0, 8}}}, {"Life", P{{0, 10}}}, {"Velocity", P{{0, 30}}}, {"Size", P{{0, 5}}}}, white},
          {{{"Number", P{{0, 4}}}, {"Life", P{{0, 12}}}, {"Velocity", P{{0, 15}}}, {"Size", P{{0, 9}}},
            {"Zoom over life", P{{0, 0}, {50, 1.5f}, {100, 0}}}},
           white}}},
    };
    return looks;
}

// Starts from the registry's preset and overwrites only what the look describes, so a change of a
// preset's defaults can show in its file too.
std::vector<BYTE> PresetFile(const PresetLook& look)
{
    std::unique_ptr<CParticlePreset> preset = CParticlePresetRegistry::Instance().Create(look.id);
    CParticleSystem system;
    system.shape = look.shape;
    system.tint = look.tint;
    preset->Attach(&system, 0);
    preset->mixMode = look.mix;
    // Looks and emitters are paired by position up to the shorter list; an emitter without a look
    // keeps its defaults.
    for (size_t i = 0; i < look.emitters.size() && i < preset->emitters.size(); ++i) {
        CParticleEmitter& e = *preset->emitters[i];
        const EmitterLook& l = look.emitters[i];
        e.single = l.single;
        for (CParticleTrack* t : e.Attributes()) {
            const auto found = l.tables.find(t->GetName());
            if (found == l.tables.end()) continue;
            // The default points go first, or they would stay in the curve among the described
            // ones.
            t->table.Points().RemoveAll();
            for (const CFPoint& p : found->second) t->table.Points().Add(p);
        }
        CGradient& g = e.colorTrack.gradient;
        g.count = static_cast<WORD>(l.colours.size());
        for (size_t k = 0; k < l.colours.size(); ++k) {
            g.positions[k] = l.colours[k].first;
            g.colors[k] = l.colours[k].second;
            // A midpoint lies between two stops, so n stops have n - 1 of them: the six of the
            // rainbow set five.
            if (k + 1 < l.colours.size()) g.midpoints[k] = 0.5f;
        }
        g.direction = 0.0f;
    }
    CMemFile file;
    {
        // The inner block destroys the archive before the file's data is read, so that anything it
        // still holds has been written.
        CArchive ar(&file, CArchive::store);
        preset->Serialize(ar);
    }
    // The system is declared after the preset and so destroyed before it; detaching ends the link
    // while both still exist.
    preset->Detach();
    return file.Data();
}

// A file that is missing or can't be opened reads as an empty vector, with no error of its own.
std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ParticleAssetsTest, ShippedTextureFilesFollowTheirDescriptions)
{
    const std::string folder = std::string(VEXALOOM_SOURCE_DIR) + "/resources/Texture";
    // Everything is built in memory first, by file name, so that the update and the comparison
    // work on the same bytes.
    std::map<std::string, std::vector<BYTE>> files;
    for (const auto& [name, shade] : Sprites()) files[name] = SpriteGif(shade);
    // A guard against a look dropped by accident; a look added to the table has to be counted here
    // too.
    ASSERT_EQ(Looks().size(), 11u);
    for (const PresetLook& look : Looks()) {
        const std::string name = CParticlePresetRegistry::Instance().Lookup(look.id)->name;
        const std::vector<BYTE> bytes = PresetFile(look);
        files[name + ".dat"] = bytes;
        // The settings file and the defaults file start out the same.
        files[name + "Default.dat"] = bytes;
        // Every sprite a preset names is made here.
        std::unique_ptr<CParticlePreset> preset = CParticlePresetRegistry::Instance().Create(look.id);
        // Looks at a freshly created preset, so it checks the sprite names the preset's own code
        // sets.
        for (auto& e : preset->emitters) EXPECT_TRUE(Sprites().count(e->textureFile)) << e->textureFile;
    }
    const char* update = std::getenv("VX_UPDATE_ASSETS");
    // Only the exact value 1 writes; unset, empty or 0 compares.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : files) {
            std::ofstream out(folder + "/" + name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // An update run compares nothing; a further run without the variable does.
        return;
    }
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Without this an empty result would pass for a missing file, since ReadBytes gives an
        // empty vector for that.
        ASSERT_FALSE(bytes.empty());
        // The vectors are compared inside EXPECT_TRUE so that a mismatch prints the hint and not
        // the bytes, and the loop goes on to name every file that differs.
        EXPECT_TRUE(ReadBytes(folder + "/" + name) == bytes) << "run with VX_UPDATE_ASSETS=1 and look at the files";
    }
}

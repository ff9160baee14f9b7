// Writes the sample projects that the program ships in resources/Sample, made with the model
// as the editor would make them (objects, their decorations and their key frames), so that they
// can be written again whenever the project format changes:
//
//     vexaloom_make_samples <output folder>
//
// The samples: a bouncing ball with tweened position keys, shapes that spin, grow and fade, and
// a text banner that slides in.

#include "geometry/TextStyle.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/EdgeDecoration.h"
#include "model/Ellipse.h"
#include "model/FaceDecoration.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/Star.h"
#include "model/TextObject.h"
#include "platform/Wnd.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

CDecorationSet Solid(DWORD face, DWORD edge = 0)
{
    std::vector<std::unique_ptr<CDecoration>> decorations;
    auto fill = std::make_unique<CFaceDecoration>();
    fill->fill.type = CFillStyle::kColor;
    fill->fill.color = face;
    decorations.push_back(std::move(fill));
    if (edge) {
        auto outline = std::make_unique<CEdgeDecoration>();
        outline->fill.type = CFillStyle::kColor;
        outline->fill.color = edge;
        decorations.push_back(std::move(outline));
    }
    return CDecorationSet(std::move(decorations));
}

// A new project of the size and frame count, every frame 6/100 s.
CScene& NewProject(int width, int height, int frames, DWORD background)
{
    CScene& scene = GetScene();
    scene.ResetProject(0);
    CProjectSet& set = scene.GetProjectSet();
    set = CProjectSet{};
    set.fillColor = background;
    scene.SetCanvasSize(width, height);
    set.outputWidth = width;
    set.outputHeight = height;
    scene.GetFrameList()->SetFrameCount(frames, 0, 0);
    scene.SetFrameRange(0, frames);
    for (int i = 0; i < frames; ++i) {
        CFrameInfo info = scene.GetFrameList()->GetAt(i)->GetInfo();
        info.delay = 6;
        scene.GetFrameList()->GetAt(i)->SetInfo(info);
    }
    return scene;
}

// Records the object's present transform and alpha as keys at the frame.
void Key(CGraphObj& object, int frame, CFPoint position, float angle = 0.0f, float scale = 1.0f, float alpha = 1.0f)
{
    object.TransformField().position = position;
    object.TransformField().angle = angle;
    object.TransformField().scale = CFPoint(scale, scale);
    object.SetAlpha(alpha);
    object.SetFrame(frame, 1);
}

template <class T>
T& Add(CScene& scene, std::unique_ptr<T> object, int frames)
{
    T& raw = *object;
    raw.SetFrameRange(0, frames);
    scene.AddObject(std::move(object));
    return raw;
}

std::unique_ptr<CEllipse> Ellipse(int width, int height, DWORD face, DWORD edge = 0)
{
    auto e = std::make_unique<CEllipse>();
    e->width = width;
    e->height = height;
    e->BuildPath();
    // Centred on its origin as the ellipse tool leaves one, so that it turns and scales about
    // its middle.
    e->CenterOrigin();
    e->SetDecorations(Solid(face, edge));
    return e;
}

void BouncingBall(CScene& scene)
{
    const int frames = 24;
    NewProject(240, 180, frames, 0xffe8f0ff);
    Add(scene, Ellipse(200, 16, 0xff9aa6b8), frames).TransformField().position = CFPoint(120, 170);
    CEllipse& ball = Add(scene, Ellipse(40, 40, 0xffe04020, 0xff802010), frames);
    // Up and down twice while crossing the canvas; the frames between keys are tweened.
    const CFPoint path[] = {{30, 40}, {75, 145}, {120, 50}, {165, 145}, {210, 40}};
    for (int k = 0; k < 5; ++k) Key(ball, k * 23 / 4, path[k], 90.0f * k);
}

void ShapesDance(CScene& scene)
{
    const int frames = 20;
    NewProject(240, 180, frames, 0xff202840);
    auto star = std::make_unique<CStar>();
    star->SetRadius(40);
    star->SetShape(0.45f, 5, 0.0f, 0.0f, 1);
    star->SetDecorations(Solid(0xffffd040, 0xffffffff));
    CStar& s = Add(scene, std::move(star), frames);
    Key(s, 0, CFPoint(70, 90), 0.0f, 0.6f);
    Key(s, frames - 1, CFPoint(70, 90), 144.0f, 1.2f);
    CEllipse& disc = Add(scene, Ellipse(60, 60, 0xff40c0a0), frames);
    Key(disc, 0, CFPoint(175, 90), 0.0f, 1.0f, 1.0f);
    Key(disc, frames / 2, CFPoint(175, 60), 0.0f, 0.5f, 0.2f);
    Key(disc, frames - 1, CFPoint(175, 90), 0.0f, 1.0f, 1.0f);
}

void TextBanner(CScene& scene)
{
    const int frames = 16;
    NewProject(320, 80, frames, 0xff103060);
    CTextStyle style;
    style.text = "Vexaloom";
    style.font.face = "DejaVu Sans";
    style.font.width = style.font.height = 40;
    auto text = std::make_unique<CTextObject>();
    text->BuildModel(style);
    text->OnAfterLoad();
    text->SetDecorations(Solid(0xffffffff));
    CTextObject& t = Add(scene, std::move(text), frames);
    Key(t, 0, CFPoint(-90, 40), 0.0f, 1.0f, 0.0f);
    Key(t, frames / 2, CFPoint(160, 40));
    Key(t, frames - 1, CFPoint(160, 40), 0.0f, 1.2f);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    std::filesystem::create_directories(out);
    CWnd canvas;
    canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 320, 240, nullptr, 0);
    CScene& scene = GetScene();
    scene.Initialize(&canvas);
    struct Sample {
        const char* name;
        void (*make)(CScene&);
    } samples[] = {{"Bouncing Ball.anb", BouncingBall}, {"Shapes Dance.anb", ShapesDance}, {"Text Banner.anb", TextBanner}};
    for (const Sample& sample : samples) {
        sample.make(scene);
        // The keys were recorded frame after frame; the file opens at frame 0, so the objects
        // are stored as their keys place them there.
        scene.UpdateObjectsAtFrame();
        const std::string path = out + "/" + sample.name;
        if (!scene.SaveFile(path)) {
            std::fprintf(stderr, "%s was not written\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    // The scene and its renderer go before the process-wide GL state they use.
    DestroyScene();
    return 0;
}

#pragma once

// Turning a fill into pixels, and the small image services around it: the 8-bit texture pictures
// that brushes, decorations and object masks load by name from the texture folders, the outline
// mask of a shape, and the tiling layouts of image fills.
//
// Texture folders, by folder kind: 11 "Pattern", 10 "BrushTexture", 0 "Material", any other
// "Mask". Each is looked for in the user's data folder first (where imports write) and then among
// the shipped resources. Only the last component of a stored name is joined to a folder, so a
// name from a project file cannot reach outside it.
//
// Rendering runs on every draw, every exported frame and on preview threads: an unreadable
// picture is reported once per file in the status bar, never in a message box.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CArgbImage;
class CFillStyle;
class CMaskImage;
class CShapeSet;

// Fills the target's rectangle from the fill, then runs the fill's texture effect. `cpuResample`
// scales pictures with the spline resampler instead of OpenGL (callers without a context). The
// masks matter only for the contour gradient kinds: the coverage (default: all of the target)
// and an optional height mask.
void RenderFill(const CFillStyle& fill, CArgbImage& target, bool cpuResample, const CMaskImage* coverage = nullptr,
                const CMaskImage* height = nullptr);
void RenderFillSimple(const CFillStyle& fill, CArgbImage& target);

// The mask over `rect` of the shape's outlines, softened by a box blur of `feather` pixels and
// multiplied by a mask picture from the "Material" folder; 255 over the rectangle when the set has
// no outline. Null when there is neither outline nor mask file.
std::unique_ptr<CMaskImage> CreateShapeMask(CShapeSet& shape, const RECT& rect, int feather, const std::string& maskFile,
                                            float amount);

// Texture folder kinds of LoadTextureFromFolders.
constexpr int kMaterialFolder = 0;
constexpr int kBrushTextureFolder = 10;
constexpr int kPatternFolder = 11;

// The red channel of a picture as an 8-bit mask: scaled (rows then reversed), inverted for
// patterns on request, and with `amount` as a gain (a contrast about 128 for materials). Null when
// the path is empty, the picture is missing or it cannot be read.
std::unique_ptr<CMaskImage> LoadTextureFromFolders(const std::string& path, float amount, int folderKind, float scale,
                                                   bool invert);
// The file LoadTextureFromFolders reads for the path: the path itself when it is a file, else its
// name in the texture folder of the kind; "" when there is none.
std::string FindTextureFile(const std::string& path, int folderKind);

// Sets every target pixel from the a x b picture by the tiling layout (1 to 6). Layout 0 and
// unknown layouts copy the picture pixel by pixel, the picture having the target's size.
void TileTexture(int layout, const DWORD* picture, int a, int b, CArgbImage& target);

// The a x b picture scaled to the target's size: by gluScaleImage in the current OpenGL context,
// by the spline resampler without one.
void ScalePicture(const DWORD* picture, int a, int b, CArgbImage& target);

// The directional smear of a mask, drawn by the OpenGL renderer.
void SmearMaskThroughGL(const CMaskImage& mask, CMaskImage& out, float distance, float angle);

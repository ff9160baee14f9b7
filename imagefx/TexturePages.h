#pragma once

// The setup pages of the procedural textures. Each page binds its texture's parameters to the
// controls of the texture's template: the sliders (0 to 100, Wood's "Gain" 0 to 50), the
// "Direction" field (0 to 360) and Cellular's "Shape" list.

#include "imagefx/TextureSetupPage.h"

#include <memory>

class CTextureEffect;
class CWnd;

enum class TexturePage { Wood = 1464, Marble = 1465, Metal = 1466, Cellular = 1467, Scratch = 1468, Stone = 1469 };

constexpr UINT kTextureDirectionId = 603;
constexpr UINT kCellShapeListId = 1080;

// The page of that texture, made as a visible child of parent and showing a copy of the
// effect's parameters; null when the window cannot be made.
std::unique_ptr<CTextureSetupPage> CreateTexturePage(TexturePage page, const CTextureEffect& effect, CWnd* parent);

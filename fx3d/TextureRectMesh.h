#pragma once

// The plain textured quad over an effect's texture rectangle and texture range, for the effects
// that draw the object flat and add to it (the flames) or draw it many times (the blurs).

#include "formfx/FormEffect.h"

#include <memory>

std::unique_ptr<CMesh> MakeTextureRectMesh(const RECT& rect, float uMin, float uMax, float vMin, float vMax);

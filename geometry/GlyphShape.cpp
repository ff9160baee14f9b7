#include "geometry/GlyphShape.h"

CGlyphShape::~CGlyphShape() = default;

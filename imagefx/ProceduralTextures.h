#pragma once

// Registers the six procedural textures. Their order is their index in the effect list, so one
// function adds them all, right after "NoEffect", rather than a static registrar per file
// (whose order across files C++ does not fix).

class CTextureEffectRegistry;

void RegisterProceduralTextures(CTextureEffectRegistry& registry);

#pragma once

// Windows metafiles (WMF, placeable or not) and enhanced metafiles (EMF) drawn into 32-bit
// pictures at the metafile's own frame size, on a white page. WMF goes through libwmf and EMF
// through libemf2svg, each to SVG, which Qt's SVG renderer rasterises.
//
// The records are walked and their sizes checked before a library sees the bytes.

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

// The size in pixels the metafile is drawn at; false when the bytes are no metafile of the kind.
bool GetMetafileSize(const BYTE* data, std::size_t size, bool enhanced, int& width, int& height);

// Draws the metafile into width x height pixels 0xAARRGGBB, rows top to bottom (opaque).
bool RenderMetafile(const BYTE* data, std::size_t size, bool enhanced, int width, int height,
                    std::vector<DWORD>& pixels);

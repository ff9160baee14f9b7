#pragma once

// The installation's settings: seventeen 32-bit words kept in the data record "System_Set".

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

struct CSystemSet {
    static constexpr std::size_t kSize = 68;

    std::int32_t playLoop = 1;
    std::int32_t keyStep = 1;
    std::int32_t defaultFrameDelay = 5;
    std::int32_t defaultColorCount = 256;
    std::int32_t inTime = 20;
    std::int32_t stayTime = 20;
    std::int32_t outTime = 20;
    std::int32_t gridSize = 10;
    std::int32_t featherWidth = 0;
    std::int32_t displayGrid = 0;
    std::int32_t independentRenderDevice = 1;
    std::int32_t captureMouse = 1;
    std::uint32_t pathLineColor = 0xff0000ff;
    std::uint32_t selectedPointColor = 0xffff0000;
    std::int32_t thumbnailSize = 64;
    std::int32_t frameBarFlag = 1;
    std::int32_t undoSteps = 5;

    std::array<BYTE, kSize> ToBytes() const;
    // Takes the record only when it is exactly 68 bytes; returns whether it did.
    bool FromBytes(const BYTE* bytes, std::size_t size);
    // A stored record is outside input: keep its fields in the ranges the setup dialogs allow.
    void Clamp();
};

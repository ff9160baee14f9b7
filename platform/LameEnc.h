#pragma once

// The LAME encoder's be* calls, over libmp3lame linked at build time: nothing is loaded by name.
// A stream encodes 16-bit PCM, interleaved when stereo, into MP3 frames.

#include "platform/WinTypes.h"

#include <cstdint>

using BE_ERR = DWORD;
using HBE_STREAM = std::uintptr_t;

constexpr BE_ERR BE_ERR_SUCCESSFUL = 0;
constexpr BE_ERR BE_ERR_INVALID_FORMAT = 1;
constexpr BE_ERR BE_ERR_INVALID_FORMAT_PARAMETERS = 2;
constexpr BE_ERR BE_ERR_NO_MORE_HANDLES = 3;
constexpr BE_ERR BE_ERR_INVALID_HANDLE = 4;
constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 5;

constexpr DWORD BE_CONFIG_LAME = 256;
constexpr DWORD CURRENT_STRUCT_VERSION = 1;
constexpr DWORD CURRENT_STRUCT_SIZE = 331;
constexpr LONG BE_MP3_MODE_STEREO = 0;
constexpr LONG BE_MP3_MODE_JSTEREO = 1;
constexpr LONG BE_MP3_MODE_DUALCHANNEL = 2;
constexpr LONG BE_MP3_MODE_MONO = 3;

// The encoder's configuration record in its LAME form.
struct BE_CONFIG {
    DWORD dwConfig = BE_CONFIG_LAME;
    struct {
        DWORD dwStructVersion = CURRENT_STRUCT_VERSION;
        DWORD dwStructSize = CURRENT_STRUCT_SIZE;
        DWORD dwSampleRate = 0;
        DWORD dwReSampleRate = 0;  // 0: the library picks the output rate
        LONG nMode = BE_MP3_MODE_STEREO;
        DWORD dwBitrate = 0;  // kbit/s, constant
        DWORD dwMaxBitrate = 0;
        LONG nPreset = 0;
        DWORD dwMpegVersion = 0;
        DWORD dwPsyModel = 0;
        DWORD dwEmphasis = 0;
        BOOL bPrivate = 0;
        BOOL bCRC = 0;
        BOOL bCopyright = 0;
        BOOL bOriginal = 0;
        BOOL bWriteVBRHeader = 0;
        BOOL bEnableVBR = 0;
        int nVBRQuality = 0;
        DWORD dwVbrAbr_bps = 0;
        int nVbrMethod = 0;
        BOOL bNoRes = 0;
        BOOL bStrictIso = 0;
        WORD nQuality = 0;
    } LHV1;
};

// Starts a stream; samples: 16-bit samples each beEncodeChunk call takes (the library's frame
// size times the channels); bufferSize: bytes the output buffer needs for one such call.
BE_ERR beInitStream(const BE_CONFIG* config, DWORD* samples, DWORD* bufferSize, HBE_STREAM* stream);
// Encodes sampleCount 16-bit samples; output must hold the bytes beInitStream named for that
// many samples.
BE_ERR beEncodeChunk(HBE_STREAM stream, DWORD sampleCount, const short* samples, BYTE* output, DWORD* outputBytes);
// Flushes what the encoder still holds.
BE_ERR beDeinitStream(HBE_STREAM stream, BYTE* output, DWORD* outputBytes);
BE_ERR beCloseStream(HBE_STREAM stream);
// Writes the last closed stream's header (LAME's Info tag) into its finished file.
BE_ERR beWriteVBRHeader(const char* path);

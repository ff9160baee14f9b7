/*
 * Builds the program's version record once and converts such records to and from a flat run of
 * bytes. Both conversions walk the words through Fields, so one table sets the byte layout in each
 * direction and they stay mirror images.
 */
#include "platform/VersionInfo.h"

namespace {

// The table order is the stored order, so moving an entry changes the byte format. The index must
// be 0 to 12 and is not checked.
DWORD* Fields(VS_FIXEDFILEINFO& v, int i)
{
    DWORD* all[] = {&v.dwSignature, &v.dwStrucVersion, &v.dwFileVersionMS, &v.dwFileVersionLS,
                    &v.dwProductVersionMS, &v.dwProductVersionLS, &v.dwFileFlagsMask, &v.dwFileFlags,
                    &v.dwFileOS, &v.dwFileType, &v.dwFileSubtype, &v.dwFileDateMS, &v.dwFileDateLS};
    return all[i];
}

VS_FIXEDFILEINFO MakeCompiledVersion()
{
    VS_FIXEDFILEINFO v;
    v.dwSignature = 0xFEEF04BD;
    v.dwStrucVersion = 0x00010000;
    v.dwFileVersionMS = 0x00000001;
    // The build number fills the high half: 68 becomes 0x00440000, and HIWORD in GetBuildNumber
    // turns the product word back into 68.
    v.dwFileVersionLS = static_cast<DWORD>(kProgramBuildNumber) << 16;
    v.dwProductVersionMS = 0x00000001;
    v.dwProductVersionLS = static_cast<DWORD>(kProgramBuildNumber) << 16;
    v.dwFileFlagsMask = 0x3F;
    v.dwFileFlags = 0;
    v.dwFileOS = 0x00040004;  // 32-bit Windows on NT, as the record was first written
    v.dwFileType = 1;         // an application
    v.dwFileSubtype = 0;
    v.dwFileDateMS = 0;
    v.dwFileDateLS = 0;
    return v;
}

}  // namespace

const VS_FIXEDFILEINFO& GetCompiledVersion()
{
    static const VS_FIXEDFILEINFO version = MakeCompiledVersion();
    return version;
}

int GetProgramVersion(VS_FIXEDFILEINFO& out)
{
    out = GetCompiledVersion();
    return 1;
}

int GetBuildNumber(const VS_FIXEDFILEINFO& info)
{
    return HIWORD(info.dwProductVersionLS);
}

std::array<BYTE, kVersionRecordSize> VersionRecordToBytes(const VS_FIXEDFILEINFO& info)
{
    std::array<BYTE, kVersionRecordSize> out{};
    // Fields takes a non-const reference, hence the copy.
    VS_FIXEDFILEINFO copy = info;
    for (int i = 0; i < 13; ++i) {
        const DWORD v = *Fields(copy, i);
        // Shifting makes the order independent of the host: 0xFEEF04BD is stored as BD 04 EF FE.
        for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(i * 4 + b)] = static_cast<BYTE>(v >> (8 * b));
    }
    return out;
}

// The signature is not compared with anything, so whatever the bytes hold comes back as a record.
VS_FIXEDFILEINFO VersionRecordFromBytes(const std::array<BYTE, kVersionRecordSize>& bytes)
{
    VS_FIXEDFILEINFO v;
    for (int i = 0; i < 13; ++i) {
        DWORD w = 0;
        for (int b = 0; b < 4; ++b) w |= static_cast<DWORD>(bytes[static_cast<std::size_t>(i * 4 + b)]) << (8 * b);
        *Fields(v, i) = w;
    }
    return v;
}

// Reads a light record and the scalar effect values from arbitrary bytes; a record that reads
// must write back the bytes it took, and a rejected one leaves the value as it was.
#include "formfx/Light.h"
#include "formfx/ScalarEffectParams.h"
#include "imagefx/BrightContrastEffect.h"
#include "imagefx/ColorChangeEffect.h"
#include "imagefx/FloatsEffectParams.h"
#include "imagefx/LightParams.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <cstring>

namespace {

template <class Value, class Same>
void ReadBack(const std::uint8_t* data, std::size_t size, Value value, Same same)
{
    const Value before = value;
    std::uint64_t used = 0;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        value.Serialize(ar);
        used = size - ar.BytesLeft();
    } catch (const CException&) {
        if (!same(value, before)) std::abort();
        return;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        value.Serialize(ar);
        ar.Close();
    }
    if (out.Data().size() != used || std::memcmp(out.Data().data(), data, used) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CLight light;
    light.enabled = 1;
    // Bitwise, so that a NaN read from the bytes compares with itself.
    ReadBack(data, size, light, [](const CLight& a, const CLight& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
    using P = CScalarEffectParams;
    auto same = [](const P& a, const P& b) {
        return a.GetType() == b.GetType() && std::memcmp(&a.GetKey().value, &b.GetKey().value, sizeof(float)) == 0;
    };
    ReadBack(data, size, P(1200, 4.0f, P::Compare::tolerant, P::Storage::idAndValue, P::kFalling), same);
    ReadBack(data, size, P(3007, 0.0f, P::Compare::exact, P::Storage::value, P::kRising), same);
    // The image effects' own keys, compared by what they store.
    auto sameRecord = [](auto a, auto b) {
        CMemFile fa, fb;
        {
            CArchive ar(&fa, CArchive::store);
            a.Serialize(ar);
        }
        {
            CArchive ar(&fb, CArchive::store);
            b.Serialize(ar);
        }
        return fa.Data() == fb.Data();
    };
    const auto floats = [](std::unique_ptr<CEffectParams> p) { return *static_cast<CFloatsEffectParams*>(p.get()); };
    ReadBack(data, size, floats(CBrightContrastEffect::CreateDefaultParams()), sameRecord);
    ReadBack(data, size, floats(CColorChangeEffect::CreateDefaultParams()), sameRecord);
    ReadBack(data, size, CLightParams(), sameRecord);
    return 0;
}

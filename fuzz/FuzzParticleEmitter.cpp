// Reads a particle emitter's body (the clipboard's, a preset file's, a project's) from arbitrary
// bytes; an accepted body must store back the same and step particles without a crash, and a
// refused one must leave the emitter byte for byte as it was.
#include "FuzzRecordRoundTrip.h"

#include "fx3d/ParticleClipboard.h"
#include "fx3d/ParticleEmitter.h"
#include "fx3d/ParticleSystem.h"
#include "platform/RandomGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CParticleEmitter emitter;
    const std::vector<BYTE> before = StoreRecord(emitter);
    if (!ReadParticleAttributes(emitter, data, static_cast<unsigned long>(size))) {
        if (StoreRecord(emitter) != before) std::abort();
        return 0;
    }
    CheckRoundTrip(emitter);
    // A few steps of a system made of it: whatever the tables say, no crash.
    CParticleEmitterArray emitters;
    emitters.push_back(std::make_unique<CParticleEmitter>());
    emitters[0]->CopySettings(emitter);
    CRandomGenerator random(1);
    CParticleSystem system;
    system.random = &random;
    system.emitters = &emitters;
    system.sourceRect = RECT{0, 0, 10, 10};
    CParticle* head = nullptr;
    CParticle* tail = nullptr;
    // A population target far beyond reason is not stepped: the fuzzer looks for faults, not
    // for the time a billion particles take.
    if (emitters[0]->CurveAt(kCurveNumber, 0.0f) < 1000.0f && emitters[0]->CurveAt(kCurveNumber, 100.0f) < 1000.0f)
        for (int step = 0; step < 3; ++step) {
            system.Emit(head, tail, step * 0.5f, 3.0f);
            for (CParticle* p = head; p; p = p->next) emitters[0]->UpdateParticle(*p, random);
        }
    while (head) {
        CParticle* next = head->next;
        delete head;
        head = next;
    }
    return 0;
}

#pragma once

// An emitter's settings on the system clipboard under "PATICLE_FMT": the emitter's stored form,
// put beside whatever the clipboard holds. A paste reads the whole body into a scratch emitter
// first and takes it only when it reads whole: a damaged body changes nothing.

class CParticleEmitter;

unsigned GetParticleClipboardFormat();
// False when the clipboard could not take it.
bool CopyParticleAttributes(const CParticleEmitter& emitter);
// False when there was no particle data or it did not read; the emitter is then as it was.
bool PasteParticleAttributes(CParticleEmitter& emitter);
// The paste's reading of a body, for the clipboard and the fuzz target.
bool ReadParticleAttributes(CParticleEmitter& emitter, const unsigned char* bytes, unsigned long size);

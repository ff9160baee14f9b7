/*
 * Turns an emitter into bytes and back with its own Serialize over a memory file.
 * PasteParticleAttributes fetches the bytes; ReadParticleAttributes decodes them and passes the
 * settings on by CopySettings.
 */
#include "fx3d/ParticleClipboard.h"

#include "fx3d/ParticleEmitter.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

unsigned GetParticleClipboardFormat()
{
    // The system gives the same number for the same name, so running copies of the program can
    // exchange settings.
    static const UINT format = RegisterClipboardFormat("PATICLE_FMT");
    return format;
}

bool CopyParticleAttributes(const CParticleEmitter& emitter)
{
    CMemFile file;
    {
        // The block ends the archive before Data() is read, so whatever it still buffers reaches
        // the file.
        CArchive ar(&file, CArchive::store);
        // Storing leaves the emitter as it is; the archive's interface is shared with loading.
        const_cast<CParticleEmitter&>(emitter).Serialize(ar);
    }
    return SetClipboardBytes(GetParticleClipboardFormat(), file.Data());
}

bool ReadParticleAttributes(CParticleEmitter& emitter, const unsigned char* bytes, unsigned long size)
{
    CMemFile file(bytes, size);
    CParticleEmitter scratch;
    try {
        CArchive ar(&file, CArchive::load);
        scratch.Serialize(ar);
    } catch (const CException&) {
        return false;
    }
    emitter.CopySettings(scratch);
    return true;
}

bool PasteParticleAttributes(CParticleEmitter& emitter)
{
    std::vector<BYTE> bytes;
    if (!GetClipboardBytes(GetParticleClipboardFormat(), bytes) || bytes.empty()) return false;
    return ReadParticleAttributes(emitter, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

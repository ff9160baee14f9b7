/*
 * Captures the scene's two sound paths on construction and puts both back together, whichever way
 * the history moves.
 */
#include "model/AudioFileComand.h"

#include "model/ChangeKind.h"
#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CAudioFileComand::CAudioFileComand() : CComand(ComandType::AudioFile, 0)
{
    const CScene& scene = GetScene();
    m_path = scene.GetAudioFile();
    m_unfound = scene.GetUnfoundAudioFile();
}

// Delegating first means both paths are captured by the time Push writes the record.
CAudioFileComand::CAudioFileComand(int keepRedo) : CAudioFileComand()
{
    GetComandManager().Push(this, keepRedo);
}

void CAudioFileComand::Serialize(CArchive& ar)
{
    // When loading, the recorded paths replace those the default constructor has just taken from
    // the scene.
    SerializeHeader(ar);
    if (ar.IsStoring())
        ar << m_path << m_unfound;
    else
        ar >> m_path >> m_unfound;
}

void CAudioFileComand::Apply()
{
    CScene& scene = GetScene();
    scene.RestoreAudioFiles(m_path, m_unfound);
    // The audio page shows the sound again.
    scene.UpdateAllViews(nullptr, ChangeKind::All);
}

#pragma once

// A before or after snapshot of one object's form effect with its key set. Reading it gives the
// object the effect it read.

#include "model/Comand.h"

#include <memory>

class CFormEffect;

class CFormEffectComand : public CComand {
public:
    CFormEffectComand();
    // Pushes itself with the form effect the object at the index has now.
    CFormEffectComand(int objectIndex, int keepRedo);
    ~CFormEffectComand() override;

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    void GiveEffect();

    std::int32_t m_index = -1;
    std::unique_ptr<CFormEffect> m_effect;
};

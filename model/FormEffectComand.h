#pragma once

// A snapshot of one object's form effect with its key set. Nothing records it; the factory still
// reads it, and it then gives the object the effect it read.

#include "model/Comand.h"

#include <memory>

class CFormEffect;

class CFormEffectComand : public CComand {
public:
    CFormEffectComand();
    ~CFormEffectComand() override;

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    void GiveEffect();

    std::int32_t m_index = -1;
    std::unique_ptr<CFormEffect> m_effect;
};

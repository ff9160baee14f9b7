#pragma once

// A fill's texture effect: the effect's registered name and an effect object of its own, copied,
// compared and stored by that name. A new reference is "NoEffect".

#include "imagefx/TextureEffect.h"

#include <memory>
#include <string>

class CArchive;

class CTextureEffectRef {
public:
    CTextureEffectRef();
    CTextureEffectRef(const CTextureEffectRef& other);
    virtual ~CTextureEffectRef();

    // Takes the other's name and a new effect of that name with the other's parameters.
    CTextureEffectRef& operator=(const CTextureEffectRef& other);
    // Same name (byte for byte) and equal parameters.
    virtual bool operator==(const CTextureEffectRef& other) const;

    // The name, then the effect's parameters. A name the registry does not know fails the read
    // (its parameters cannot be read past) and leaves the reference as it was.
    void Serialize(CArchive& ar);

    const std::string& GetName() const { return m_name; }
    CTextureEffect* GetEffect() const { return m_effect.get(); }
    // Replaces the effect by a new one of that name; false (and nothing changed) for an unknown name.
    bool SetName(const std::string& name);

private:
    std::string m_name;
    std::unique_ptr<CTextureEffect> m_effect;
};

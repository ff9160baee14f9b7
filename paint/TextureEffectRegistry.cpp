/*
 * Maps effect names to creator functions in a vector that is searched from the front. Lookup by
 * name goes through Find to CreateAt, which runs the entry's creator.
 */
#include "paint/TextureEffectRegistry.h"

#include "imagefx/NoEffectTexture.h"
#include "imagefx/ProceduralTextures.h"
#include "platform/ControlStyles.h"
#include "platform/Messages.h"

CTextureEffectRegistry::CTextureEffectRegistry()
{
    // Both calls get *this, because GetTextureEffectRegistry() would re-enter the initialisation
    // of its own static here.
    TextureNoEffectRegistrar(*this);
    RegisterProceduralTextures(*this);
}

void CTextureEffectRegistry::Add(const std::string& name, Creator creator)
{
    // Duplicates are not refused: a second entry of one name is listed and reachable by index, but
    // Find stops at the first.
    m_entries.push_back(Entry{name, std::move(creator)});
}

int CTextureEffectRegistry::Find(const std::string& name) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<CTextureEffect> CTextureEffectRegistry::Create(const std::string& name) const
{
    const int i = Find(name);
    return i < 0 ? nullptr : CreateAt(i);
}

std::unique_ptr<CTextureEffect> CTextureEffectRegistry::CreateAt(int index) const
{
    // at() throws for a bad index, including a negative one, which the cast makes huge.
    return m_entries.at(static_cast<std::size_t>(index)).creator();
}

std::string CTextureEffectRegistry::GetName(int index) const { return m_entries.at(static_cast<std::size_t>(index)).name; }

CTextureEffectRegistry& GetTextureEffectRegistry()
{
    static CTextureEffectRegistry registry;
    return registry;
}

void CTextureEffectRegistry::FillComboBox(HWND combo) const
{
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const Entry& e : m_entries) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
}

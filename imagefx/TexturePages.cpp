/*
 * Builds the setup pages of the textures from tables that tie a control id to a slider maximum and
 * a float member. CreateTexturePage picks the table, copies the caller's parameters into the
 * texture the page owns and only then creates the window. From there the page's dialog handlers
 * set the ranges and move values between the controls and that private texture, so edits do not
 * touch the caller's effect. The cellular page adds a list for its shape, which is an index and
 * not a float.
 */
#include "imagefx/TexturePages.h"

#include "geometry/ValueControl.h"
#include "imagefx/CellularTexture.h"
#include "imagefx/MarbleTexture.h"
#include "imagefx/MetalTexture.h"
#include "imagefx/ScratchTexture.h"
#include "imagefx/StoneTexture.h"
#include "imagefx/WoodTexture.h"
#include "platform/ControlStyles.h"
#include "platform/Messages.h"

#include <vector>

namespace {

// One row of a page's table. The member pointer names a field without an object, so the row can be
// written before the page has made its texture.
template <class Texture>
struct PageControl {
    UINT id;
    int maximum;
    float Texture::*field;
};

// A page whose controls are a list of sliders and the direction field, each bound to one float.
template <class Texture>
class CTexturePage : public CTextureSetupPage {
public:
    // The enumerator's value doubles as the dialog template id, so the numbers in TexturePage must
    // match the resources. The page starts with a default-constructed texture.
    CTexturePage(TexturePage page, const char* name, std::vector<PageControl<Texture>> controls)
        : CTextureSetupPage(static_cast<UINT>(page), name, std::make_unique<Texture>()),
          m_controls(std::move(controls))
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        // The ranges are set before the base handler runs, so that any value it puts into a
        // control meets the final range.
        for (const PageControl<Texture>& c : m_controls)
            SetSliderEditRange(this, static_cast<int>(c.id), 0, c.maximum);
        return CTextureSetupPage::OnInitDialog();
    }

    // Serves both directions: the exchange object decides whether each row loads its control from
    // the texture or stores the control's value back.
    void DoDataExchange(CDataExchange* dx) override
    {
        CTextureSetupPage::DoDataExchange(dx);
        // The cast relies on the constructor, which gave the base a Texture of exactly this type.
        auto* texture = static_cast<Texture*>(Effect());
        for (const PageControl<Texture>& c : m_controls) DDX_SliderEdit(dx, static_cast<int>(c.id), texture->*c.field);
    }

private:
    std::vector<PageControl<Texture>> m_controls;
};

class CCellularPage : public CTexturePage<CCellularTexture> {
public:
    // Control ids belong to one dialog template. 806 is bound to random here, but to gain on the
    // Stone and Wood pages.
    CCellularPage()
        : CTexturePage(TexturePage::Cellular, "Cellular",
                       {{801, 100, &CCellularTexture::scale},
                        {804, 100, &CCellularTexture::stretch},
                        {kTextureDirectionId, 360, &CCellularTexture::direction},
                        {809, 100, &CCellularTexture::turbulence},
                        {806, 100, &CCellularTexture::random},
                        {1078, 100, &CCellularTexture::strength}})
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        // A template without the list skips the filling. The reset empties the list first, so
        // entries cannot appear twice.
        if (CWnd* list = GetDlgItem(kCellShapeListId)) {
            ::SendMessage(list->m_hWnd, CB_RESETCONTENT, 0, 0);
            // The position in the list is the value stored in shape, so Square is 1 and Hexagonal
            // 2. Reordering the names would change what existing shape values mean, and the list
            // must not sort itself.
            for (const char* name : {"Random", "Square", "Hexagonal", "Octagonal", "Trangular"})
                ::SendMessage(list->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        // The list is filled before this call, because selecting the current shape needs its entry
        // to be there already.
        return CTexturePage::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* dx) override
    {
        CTexturePage::DoDataExchange(dx);
        auto* texture = static_cast<CCellularTexture*>(Effect());
        // The exchange works on a local copy because an empty selection comes back as -1, which
        // must not replace the stored shape.
        int shape = texture->shape;
        DDX_CBIndex(dx, kCellShapeListId, shape);
        if (dx->m_bSaveAndValidate && shape >= 0) texture->shape = shape;
    }
};

}  // namespace

// The effect must be of the class that belongs to the page, because CopyFrom expects its own
// class. The caller owns the returned page; the result is null for a value without a case or when
// the window cannot be created.
std::unique_ptr<CTextureSetupPage> CreateTexturePage(TexturePage page, const CTextureEffect& effect, CWnd* parent)
{
    std::unique_ptr<CTextureSetupPage> made;
    switch (page) {
    case TexturePage::Cellular: made = std::make_unique<CCellularPage>(); break;
    case TexturePage::Marble:
        made = std::make_unique<CTexturePage<CMarbleTexture>>(
            page, "Marble",
            std::vector<PageControl<CMarbleTexture>>{{801, 100, &CMarbleTexture::scale},
                                                     {804, 100, &CMarbleTexture::stretch},
                                                     {kTextureDirectionId, 360, &CMarbleTexture::direction},
                                                     {809, 100, &CMarbleTexture::turbulence},
                                                     {1088, 100, &CMarbleTexture::turbulenceFactor}});
        break;
    case TexturePage::Stone:
        // The maxima repeat those in CStoneTexture::Params, so a changed range has to be changed
        // in both places. The order of the rows sets the order of the exchange and has no effect
        // on the stream.
        made = std::make_unique<CTexturePage<CStoneTexture>>(
            page, "Stone",
            std::vector<PageControl<CStoneTexture>>{{801, 100, &CStoneTexture::scale},
                                                    {804, 100, &CStoneTexture::stretch},
                                                    {kTextureDirectionId, 360, &CStoneTexture::direction},
                                                    {809, 100, &CStoneTexture::turbulence},
                                                    {812, 100, &CStoneTexture::bias},
                                                    {806, 100, &CStoneTexture::gain},
                                                    {1078, 100, &CStoneTexture::amount}});
        break;
    case TexturePage::Wood:
        // Gain stops at 50 on this page, while the other sliders run to 100 and the direction to
        // 360.
        made = std::make_unique<CTexturePage<CWoodTexture>>(
            page, "Wood",
            std::vector<PageControl<CWoodTexture>>{{801, 100, &CWoodTexture::scale},
                                                   {804, 100, &CWoodTexture::stretch},
                                                   {kTextureDirectionId, 360, &CWoodTexture::direction},
                                                   {814, 100, &CWoodTexture::rings},
                                                   {809, 100, &CWoodTexture::turbulence},
                                                   {806, 50, &CWoodTexture::gain},
                                                   {811, 100, &CWoodTexture::fibres},
                                                   {1078, 100, &CWoodTexture::strength}});
        break;
    case TexturePage::Metal:
        made = std::make_unique<CTexturePage<CMetalTexture>>(
            page, "Metal",
            std::vector<PageControl<CMetalTexture>>{{1079, 100, &CMetalTexture::radius},
                                                    {1082, 100, &CMetalTexture::amount},
                                                    {1085, 100, &CMetalTexture::shine}});
        break;
    case TexturePage::Scratch:
        // The maxima match CScratchTexture::Params and have to stay in step with it.
        made = std::make_unique<CTexturePage<CScratchTexture>>(
            page, "Scaratch",
            std::vector<PageControl<CScratchTexture>>{{1092, 100, &CScratchTexture::density},
                                                      {1096, 100, &CScratchTexture::strength},
                                                      {kTextureDirectionId, 360, &CScratchTexture::direction},
                                                      {1099, 100, &CScratchTexture::angleVariation},
                                                      {1100, 100, &CScratchTexture::length},
                                                      {1101, 100, &CScratchTexture::penWidth}});
        break;
    }
    if (!made) return nullptr;
    // The copy comes before the window is created, so the controls show the caller's values and
    // not the defaults of the new texture.
    made->Effect()->CopyFrom(effect);
    // On failure the unique_ptr destroys the page together with its texture.
    if (!made->CreatePage(parent)) return nullptr;
    return made;
}

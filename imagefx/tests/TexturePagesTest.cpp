// The setup pages of the textures, made from their templates off screen: ranges, the empty
// "NoEffect" page, and the one change notification a slider move or a shape choice sends.

#include "../../panels/tests/ControlTestSupport.h"

#include "imagefx/CellularTexture.h"
#include "imagefx/MarbleTexture.h"
#include "imagefx/TexturePages.h"
#include "panels/EditCtrl.h"
#include "panels/SliderCtrlEdit.h"
#include "paint/TextureEffectRef.h"
#include "paint/TextureEffectRegistry.h"
#include "platform/ComboBox.h"

namespace {

// An empty parent dialog; the setup pages bring their own templates and are created as its
// children.
const char* kScript = R"(
9371 DIALOG 0, 0, 200, 260
STYLE WS_POPUP | WS_CAPTION
CAPTION "Pages"
FONT 8, "Verdana"
BEGIN
END
)";

// Keeps the name each change notification carries.
class CPageHost : public CDialog {
public:
    CPageHost() : CDialog(9371) {}
    std::vector<std::string> changes;

protected:
    // Notifications with code 135 are recorded and answered here; the rest go on to the base
    // dialog.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h->code == 135) {
            // This mirrors the record behind lParam: the header comes first, then the effect
            // pointer. Its layout must match what the pages send, as the cast checks nothing.
            struct Record {
                NMHDR hdr;
                const CTextureEffectRef* effect;
            };
            const auto* record = reinterpret_cast<const Record*>(lParam);
            // A null effect is kept as an empty name, so such a notification still counts as a
            // change.
            changes.push_back(record->effect ? record->effect->GetName() : "");
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }
};

class TexturePagesTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The script has to be loaded before Create can find template 9371.
        LoadScript(kScript);
        ASSERT_TRUE(m_host.Create(9371));
        m_host.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        // The host window goes before the base fixture tears down what it set up.
        m_host.DestroyWindow();
        ControlTest::TearDown();
    }
    CPageHost m_host;
};

}  // namespace

TEST_F(TexturePagesTest, EachPageOpensFromItsTemplateWithItsRanges)
{
    // Each case gives the registry name, the page template, the slider control ids and whether the
    // page has a direction field.
    struct Case {
        const char* name;
        UINT templateId;
        std::vector<UINT> sliders;
        bool direction;
    } cases[] = {
        {"NoEffect", 1471, {}, false},
        {"Cellular", 1467, {801, 804, 809, 806, 1078}, true},
        {"Marble", 1465, {801, 804, 809, 1088}, true},
        {"Metal", 1466, {1079, 1082, 1085}, false},
        {"Scaratch", 1468, {1092, 1096, 1099, 1100, 1101}, true},
        {"Stone", 1469, {801, 804, 809, 812, 806, 1078}, true},
        {"Wood", 1464, {801, 804, 814, 809, 806, 811, 1078}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = GetTextureEffectRegistry().Create(c.name);
        ASSERT_NE(effect, nullptr);
        ::SetFocus(m_host.m_hWnd);
        std::unique_ptr<CTextureSetupPage> page = effect->CreateSetupPage(&m_host);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(::GetFocus(), m_host.m_hWnd) << "the page leaves the focus where it was";
        EXPECT_EQ(page->GetTemplateId(), c.templateId);
        EXPECT_TRUE(page->GetStyle() & WS_VISIBLE);
        // The page must start out with the settings of the effect that created it.
        EXPECT_TRUE(page->Effect()->IsEqual(*effect));
        if (c.templateId == kNoEffectPageTemplate) {
            EXPECT_EQ(page->GetWindow(GW_CHILD), nullptr) << "an empty page";
        }
        for (UINT id : c.sliders) {
            auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(static_cast<int>(id)));
            ASSERT_NE(slider, nullptr) << id;
            EXPECT_EQ(slider->m_minimum, 0.0f) << id;
            // Control 806 also appears on the Cellular and Stone pages, where it runs to 100; on
            // the Wood page alone it stops at 50.
            const bool woodGain = std::string(c.name) == "Wood" && id == 806;
            EXPECT_EQ(slider->m_maximum, woodGain ? 50.0f : 100.0f) << id;
        }
        if (c.direction) {
            auto* field = dynamic_cast<CEditCtrl*>(page->GetDlgItem(kTextureDirectionId));
            ASSERT_NE(field, nullptr);
            // Starting from -1 makes the check fail if GetRange leaves the values alone.
            double lo = -1, hi = -1;
            field->GetRange(&lo, &hi);
            EXPECT_EQ(lo, 0.0);
            EXPECT_EQ(hi, 360.0);
        }
        page->DestroyWindow();
    }
}

TEST_F(TexturePagesTest, ASliderMoveAndAShapeChoiceEachSendOneChange)
{
    CMarbleTexture marble;
    std::unique_ptr<CTextureSetupPage> page = marble.CreateSetupPage(&m_host);
    ASSERT_NE(page, nullptr);
    auto* turbulence = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(809));
    ASSERT_NE(turbulence, nullptr);
    // The thumb is measured once, before the drag, so press, move and release share one starting
    // point although the thumb moves meanwhile.
    const CRect thumb(turbulence->GetThumbRect());
    PostMouse(turbulence, WM_LBUTTONDOWN, thumb.CenterPoint().x, thumb.CenterPoint().y);
    PostMouse(turbulence, WM_MOUSEMOVE, thumb.CenterPoint().x + 30, thumb.CenterPoint().y);
    PostMouse(turbulence, WM_LBUTTONUP, thumb.CenterPoint().x + 30, thumb.CenterPoint().y);
    Pump();
    // Press, move and release together must give exactly one entry, so a second notification on
    // release would fail here.
    EXPECT_EQ(m_host.changes, std::vector<std::string>{"Marble"});
    EXPECT_GT(dynamic_cast<CMarbleTexture*>(page->Effect())->turbulence, 10.0f);
    page->DestroyWindow();

    // The host keeps collecting, so the Marble entry is dropped before the Cellular page is tried.
    m_host.changes.clear();
    CCellularTexture cellular;
    page = cellular.CreateSetupPage(&m_host);
    ASSERT_NE(page, nullptr);
    auto* shapes = static_cast<CComboBox*>(page->GetDlgItem(kCellShapeListId));
    ASSERT_NE(shapes, nullptr);
    ASSERT_EQ(shapes->GetCount(), 5);
    EXPECT_EQ(shapes->GetCurSel(), 3) << "Octagonal by default";
    shapes->SetCurSel(4);
    // SetCurSel does not raise CBN_SELCHANGE, which Windows sends for user choices alone, so the
    // test sends the command itself. SendMessage returns after the handler has run, so no pumping
    // is needed before the check.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kCellShapeListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(shapes->m_hWnd));
    EXPECT_EQ(m_host.changes, std::vector<std::string>{"Cellular"});
    EXPECT_EQ(dynamic_cast<CCellularTexture*>(page->Effect())->shape, 4);
    page->DestroyWindow();
}

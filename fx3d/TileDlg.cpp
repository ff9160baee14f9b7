/*
 * Edits a tile layout: style, degree, columns and rows. The page reaches the effect through its
 * CTileLayout side, so it does not depend on one effect class. OnCommand applies a new style at
 * once and passes slider events to the shared handler.
 */
#include "fx3d/TileDlg.h"

#include "formfx/FormEffect.h"
#include "fx3d/TileLayout.h"
#include "geometry/ValueControl.h"
#include "platform/ComboBox.h"

#include <iterator>

namespace {
// The position of a name is the style number stored in the layout.
const char* const kStyleNames[] = {"Horizon Style0", "Horizon Style1", "Vertical Style0", "Vertical Style1",
                                   "Diagonal style"};
}

BOOL CTileDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kStyle)))
        for (int i = 0; i < m_styles && i < static_cast<int>(std::size(kStyleNames)); ++i) list->AddString(kStyleNames[i]);
    SetSliderEditRange(this, kDegree, 0, 100);
    SetSliderEditRange(this, kColumns, CTileLayout::kMinBlocks, CTileLayout::kMaxBlocks);
    SetSliderEditRange(this, kRows, CTileLayout::kMinBlocks, CTileLayout::kMaxBlocks);
    UpdateFromEffect();
    return TRUE;
}

void CTileDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CTileDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* layout = dynamic_cast<CTileLayout*>(GetEffect());
    if (!layout) return;
    int style = layout->style;
    DDX_CBIndex(dx, kStyle, style);
    // The combo box gives -1 without a selection, so only an index below the page's style count is
    // stored.
    if (dx->m_bSaveAndValidate && style >= 0 && style < m_styles) layout->style = style;
    DDX_SliderEdit(dx, kDegree, layout->Degree());
    // Columns and rows are whole numbers, hence the integer exchange.
    DDX_SliderEditInt(dx, kColumns, layout->columns);
    DDX_SliderEditInt(dx, kRows, layout->rows);
}

BOOL CTileDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kStyle && HIWORD(wParam) == CBN_SELCHANGE) {
        ApplyControlsWithUndo();
        return TRUE;
    }
    if ((id == kDegree || id == kColumns || id == kRows) &&
        HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
        return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

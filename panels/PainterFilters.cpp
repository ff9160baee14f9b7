/*
 * Runs the one-value filters and registers the whole set of painter filters with the shared list
 * at start-up. Each Apply starts again from the untouched source and writes to work, so trying one
 * value after another does not pile up effects.
 */
#include "panels/PainterFilters.h"

#include "paint/PainterFilterList.h"
#include "panels/AdjustFilters.h"
#include "panels/ColorEmbossFilter.h"
#include "panels/FillFilter.h"
#include "panels/FilterSetupDlg.h"
#include "panels/TextureProcessFilter.h"

CPainterFilterDlg* CDegreeFilter::CreateDialog()
{
    // The filter's values and the dialog's start value are set to the same default, so both agree
    // before the user moves anything.
    current = pending = Default();
    auto* dialog = new CFilterSetupDlg(this, GetName(), HasHistogram());
    dialog->m_value = Default();
    dialog->m_minimum = Minimum();
    dialog->m_maximum = Maximum();
    return dialog;
}

void CBlurFilter::Apply()
{
    work = source;
    GaussianBlur(work.pixels, work.Width(), work.Height(), GaussianBlurParams{static_cast<double>(current), 1, 1});
}

void CThresholdFilter::Apply()
{
    work = source;
    ThresholdPixels(work.pixels, work.Width(), work.Height(), current);
}

void CGammaFilter::Apply()
{
    work = source;
    GammaPixels(work.pixels, work.Width(), work.Height(), current);
}

void CColorQuantizeFilter::Apply()
{
    work = source;
    // The cache outlives the call, so the source's colours need not be counted again when only the
    // number of colours changes.
    ColorQuantizePixels(work.pixels, work.Width(), work.Height(), current, &m_counted);
}

namespace {

template <class F>
void Register(CPainterFilterList& list)
{
    // This instance only supplies the menu kind and name; the list is given a function to run, not
    // the object.
    F filter;
    list.Add(filter.GetMenuKind(), filter.GetName(), &RunPainterFilter<F>);
}

}  // namespace

void RegisterPainterFilters(CPainterFilterList& list)
{
    // The order gives the command ids 30000 + index.
    Register<CBlurFilter>(list);
    Register<CFillFilter>(list);
    Register<CSaturationHueFilter>(list);
    Register<CCurveAdjustFilter>(list);
    Register<CColorEmbossFilter>(list);
    Register<CBrightnessContrastFilter>(list);
    Register<CTextureProcessFilter>(list);
    Register<CMirrorFilter>(list);
    Register<CFlipFilter>(list);
    Register<CNegativeFilter>(list);
    Register<CPseudoColorFilter>(list);
    Register<CEmbossFilter>(list);
    Register<CThresholdFilter>(list);
    Register<CGammaFilter>(list);
    Register<CGrayFilter>(list);
    Register<CEdgeFilter>(list);
    Register<CSharpenFilter>(list);
    Register<CReverseAlphaFilter>(list);
    Register<CColorQuantizeFilter>(list);
    // Twentieth in the list, so its id is 30019; a filter inserted further up would shift every id
    // after it.
    Register<CPencilPaintFilter>(list);
}

namespace {

// Registers every filter during static initialisation, before the main frame fills its menu.
const bool kRegistered = [] {
    RegisterPainterFilters(GetPainterFilterList());
    return true;
}();

}  // namespace

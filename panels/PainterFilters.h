#pragma once

// The painter filters of the "Paint Filter" menu and its "Color" submenu.

#include "paint/FilterKernels.h"
#include "paint/PainterFilter.h"

class CPainterFilterList;

// Adds every filter in the order that gives the command ids; the program does it at start-up.
void RegisterPainterFilters(CPainterFilterList& list);

// A filter without a parameter whose step is one kernel over the work image.
template <void (*Kernel)(DWORD*, int, int)>
class CKernelFilter : public CSelectionFilter {
public:
    void Apply() override
    {
        work = source;
        Kernel(work.pixels, work.Width(), work.Height());
    }
};

#define VEXALOOM_KERNEL_FILTER(Class, Kernel, Name, Kind)                  \
    class Class : public CKernelFilter<Kernel> {                           \
    public:                                                                \
        std::string GetName() const override { return Name; }              \
        int GetMenuKind() const override { return Kind; }                  \
    };

VEXALOOM_KERNEL_FILTER(CMirrorFilter, MirrorPixels, "Mirror", 0)
VEXALOOM_KERNEL_FILTER(CFlipFilter, FlipPixels, "Flip", 0)
VEXALOOM_KERNEL_FILTER(CNegativeFilter, NegativePixels, "Negative", 1)
VEXALOOM_KERNEL_FILTER(CPseudoColorFilter, PseudoColorPixels, "Pesudo Color", 1)
VEXALOOM_KERNEL_FILTER(CEmbossFilter, EmbossPixels, "Emboss", 0)
VEXALOOM_KERNEL_FILTER(CGrayFilter, GrayPixels, "Gray", 1)
VEXALOOM_KERNEL_FILTER(CEdgeFilter, EdgePixels, "Edge", 0)
VEXALOOM_KERNEL_FILTER(CSharpenFilter, SharpenPixels, "Sharpen", 1)
VEXALOOM_KERNEL_FILTER(CReverseAlphaFilter, ReverseAlphaPixels, "Reverse Alpha", 0)
#undef VEXALOOM_KERNEL_FILTER

class CPencilPaintFilter : public CSelectionFilter {
public:
    std::string GetName() const override { return "Pencil Paint"; }
    // Reads source and writes work pixel by pixel.
    void Apply() override
    {
        work = source;
        PencilPaintPixels(source.pixels, work.pixels, work.Width(), work.Height());
    }
};

// A filter with the one-value setup dialog: its range, start value and template.
class CDegreeFilter : public CSelectionFilter {
public:
    CPainterFilterDlg* CreateDialog() override;

protected:
    virtual int Default() const = 0;
    virtual int Minimum() const { return 0; }
    virtual int Maximum() const = 0;
    virtual bool HasHistogram() const { return false; }
};

class CBlurFilter : public CDegreeFilter {
public:
    std::string GetName() const override { return "Blur"; }
    void Apply() override;

protected:
    int Default() const override { return 1; }
    int Maximum() const override { return 50; }
};

class CThresholdFilter : public CDegreeFilter {
public:
    std::string GetName() const override { return "Threshold"; }
    int GetMenuKind() const override { return 1; }
    void Apply() override;

protected:
    int Default() const override { return 124; }
    int Maximum() const override { return 255; }
    bool HasHistogram() const override { return true; }
};

class CGammaFilter : public CDegreeFilter {
public:
    std::string GetName() const override { return "Gamma"; }
    int GetMenuKind() const override { return 1; }
    void Apply() override;

protected:
    int Default() const override { return 123; }
    int Maximum() const override { return 200; }
};

class CColorQuantizeFilter : public CDegreeFilter {
public:
    std::string GetName() const override { return "Color Quantize"; }
    int GetMenuKind() const override { return 1; }
    void Apply() override;

private:
    // The source's colour counts: a preview pass after a new count finds them here.
    QuantizeColorCache m_counted;

protected:
    int Default() const override { return 8; }
    int Minimum() const override { return 2; }
    int Maximum() const override { return 255; }
};

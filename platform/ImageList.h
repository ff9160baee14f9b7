#pragma once

// A list of same-sized images for list views, tree views and buttons.

#include "platform/DC.h"

#include <memory>

struct CImageListImpl;

constexpr UINT ILC_COLOR = 0;
constexpr UINT ILC_MASK = 1;
constexpr UINT ILC_COLOR24 = 0x18;
constexpr UINT ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0;
constexpr UINT ILD_TRANSPARENT = 1;
constexpr UINT ILD_SELECTED = 4;

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    // Adds the bitmap cut into images of the list's width; pixels of the mask colour become clear.
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(CBitmap* bitmap, CBitmap* mask);
    int GetImageCount() const;
    CSize GetImageSize() const;
    BOOL Draw(CDC* dc, int image, POINT point, UINT style) const;
    BOOL Remove(int image);

    CImageListImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<CImageListImpl> m_impl;
};

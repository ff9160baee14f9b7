#pragma once

// A view that shows what it is pointed at as a web browser shows a lone picture: a white page
// with the picture at its top-left corner, scrolled when larger than the view. An animated GIF
// plays with its own delays and loop count. Nothing but picture files is shown: there is no web
// engine behind it.

#include "platform/View.h"

#include <memory>
#include <string>

struct CHtmlViewImpl;

class CHtmlView : public CView {
    DECLARE_DYNAMIC(CHtmlView)
public:
    CHtmlView();
    ~CHtmlView() override;

    // Shows the picture file (a path or a file URL). A file that is not a readable picture leaves
    // an empty white page.
    void Navigate2(const std::string& url);
    // Stops the animation and empties the page.
    void Stop();
    // What the view was last pointed at (empty after Stop).
    std::string GetLocationURL() const;
    // Tests: the frame of the picture shown now (-1 on an empty page), the picture's size, and
    // the picture as it shows now.
    int GetShownFrame() const;
    CSize GetPictureSize() const;
    bool GetShownPixel(int x, int y, COLORREF* colour) const;

    void OnDraw(CDC* dc) override;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void EnsureWidgets();
    std::unique_ptr<CHtmlViewImpl> m_impl;
};

#pragma once

// What the canvas reaches through hooks instead of calling it: the parts that are not built yet
// (the navigator, the painter-filter preview workers, the decoration page's favourites) install
// theirs when they land, and the frame strip's image insertion is a hook because the canvas tests
// put a recorder in its place. While a hook is empty the canvas does without it. The frame strip
// refreshes the navigator through the same hook, so the table sits here with the panels.

#include <functional>
#include <string>

class CGraphObj;

struct CCanvasHooks {
    // CFrameStrip::InsertImageFrames on the frame bar's strip: the image file's frames (all of
    // a GIF's) inserted at the index.
    std::function<void(int index, const std::string& path)> insertImageFrames;
    // CNavigatorDlg::Refresh, when the navigator exists.
    std::function<void()> refreshNavigator;
    // IsFilterPreviewStopped: no painter-filter preview worker runs any more. Until the filter
    // framework exists no worker can run.
    std::function<bool()> isFilterPreviewStopped;
    // CPainterFilterDlg::ApplyPreview on the dialog a preview message names.
    std::function<void(void* dialog)> applyFilterPreview;
    // "Add the Decoration to the Favorite Library" on the attribute panel's decoration page.
    std::function<void()> addDecorationToFavorites;
};

CCanvasHooks& GetCanvasHooks();

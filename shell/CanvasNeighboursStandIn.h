#pragma once

// Stand-ins for what the canvas needs of parts that other work brings: the frame strip that
// takes dropped images as frames, the navigator, the selection's edit handles, the tween dialog,
// the painter-filter preview workers, the decoration page and the curve tool's pen mode. Each
// part installs its function when it lands; while one is missing the canvas does without it.
// Tests install recorders.

#include <functional>
#include <string>

class CGraphObj;

struct CCanvasNeighbours {
    // CFrameStrip::InsertImageFrames on the frame bar's strip: the image file's frames (all of
    // a GIF's) inserted at the index.
    std::function<void(int index, const std::string& path)> insertImageFrames;
    // CNavigatorDlg::Refresh, when the navigator exists.
    std::function<void()> refreshNavigator;
    // CScene::SetupSelectionHandles: the edit handles follow the view.
    std::function<void()> setupSelectionHandles;
    // The modal tween dialog; it creates the in-between objects on OK.
    std::function<void()> runTweenDialog;
    // CScene::CanTween: two objects are marked as tween start and end.
    std::function<bool()> canTween;
    // CScene::SetTweenMark: the object becomes the tween start (0) or end (1).
    std::function<void(CGraphObj* object, int end)> setTweenMark;
    // CScene::ConvertToFigureText.
    std::function<void(CGraphObj* object)> convertToFigureText;
    // DeleteSelection (0: the selection area, else the selected objects).
    std::function<void(int flag)> deleteSelection;
    // IsFilterPreviewStopped: no painter-filter preview worker runs any more. Until the filter
    // framework exists no worker can run.
    std::function<bool()> isFilterPreviewStopped;
    // CPainterFilterDlg::ApplyPreview on the dialog a preview message names.
    std::function<void(void* dialog)> applyFilterPreview;
    // "Add the Decoration to the Favorite Library" on the attribute panel's decoration page.
    std::function<void()> addDecorationToFavorites;
    // SetCurvePenMode of the curve tool (1: edit points).
    std::function<void(int mode)> setCurvePenMode;
    // A CSelectionAreaComand snapshot of the painter selection: before (0) or after (1).
    std::function<void(int keepRedo)> recordSelectionArea;
    // ShowObjectRectInStatus for the current object.
    std::function<void(CGraphObj* object)> showObjectRectInStatus;
};

CCanvasNeighbours& GetCanvasNeighbours();

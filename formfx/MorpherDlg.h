#pragma once

// The settings panel of "Morpher" (template 1400): the object's picture above the destination
// picture, each in an image view with its feature lines, a toolbar that chooses the destination
// and the edit state, the progress, "Warp" and a zoom shared by both views.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/MorphImageView.h"
#include "platform/ScrollBar.h"
#include "platform/ToolBar.h"

#include <string>
#include <vector>

class CMorpher;

// The destination picture's chooser: the image file dialog ("Image File", starting in the
// "ImageFilePath" folder) unless a test installs another; null puts the dialog back. It returns
// the chosen path, or an empty string when the user cancelled.
using MorpherImageChooser = std::string (*)(CWnd* parent);
void SetMorpherImageChooser(MorpherImageChooser chooser);

class CMorpherDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1400;
    enum : int {
        kVScroll = 181,
        kHScroll = 956,
        kToolbarPlace = 960,
        kViewsPlace = 958,
        kProgress = 792,
        kWarp = 961,
        kZoom = 1073,
        kToolbarId = 21002,
    };
    enum : int {
        kOpenImage = 1281,
        kNewLines = 1282,
        kModifyLines = 1283,
        kZoomIn = 1284,
        kZoomOut = 1285,
        kDeleteSelected = 1286,
        kDeleteHit = 1287,
        kToggleSize = 1288,
        kCopyToDestination = 1289,
        kCopyToSource = 1290,
    };

    CMorpherDlg() : CEffectSettingsDlg(kTemplateId) {}
    ~CMorpherDlg() override;

    void UpdateFromEffect() override;
    void RefreshViews();
    // The views let go of the effect's pictures, which are about to be deleted.
    void DropBitmaps();
    // The tooltip of a toolbar command, empty for none.
    static std::string ToolTipText(int id);

    CMorphImageView& SourceView() { return m_sourceView; }
    CMorphImageView& DestinationView() { return m_destinationView; }
    CScrollBar& HorizontalBar() { return m_hBar; }
    CScrollBar& VerticalBar() { return m_vBar; }
    int GetZoomPercent() const { return m_zoomPercent; }
    // The same as the toolbar's commands and the panel's keys.
    void OnToolCommand(int id);
    void DeleteSelectedPoints();
    void ScrollShared(int bar, int code, int trackPos);
    // Delete belongs to the panel wherever the focus is inside it.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CMorpher* Effect() const;
    void NotifyChanged();
    void ChooseDestination();
    // Shortens the views by what the panel lacks of its template's height and moves the
    // controls below them up by as much, so that all of them stay in sight.
    void LayOut(int height);

    struct PlacedControl {
        HWND window;
        RECT rect;
    };
    // The template's places: the views, their bars and the controls below them.
    std::vector<PlacedControl> m_lowerControls;
    RECT m_viewsPlace{}, m_vBarPlace{}, m_hBarPlace{};
    int m_templateHeight = 0;

    CScrollBar m_vBar;
    CScrollBar m_hBar;
    CMorphImageView m_sourceView;
    CMorphImageView m_destinationView;
    CToolBar m_toolbar;
    int m_zoomPercent = 100;
};

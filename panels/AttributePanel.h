#pragma once

// The lower part of the tool palette: six pages stacked in one rectangle, of which the current
// tool picks the one shown (0 decorations, 1 tool options, 2 audio, 3 transform and opacity,
// 4 form effect, 5 image effect). The panel hands the scene's current object to every page on
// each broadcast, and applies what the pages report (AttributeNotify.h) to that object.

#include "model/ChangeKind.h"
#include "panels/PageVisitor.h"
#include "panels/ScenePage.h"
#include "platform/MessageMap.h"

#include <memory>
#include <string>
#include <vector>

class CAudioDlg;
class CDecorationPanel;
class CObjectTransform;
class CTextStyle;
class CEffectPage;
class CToolOptionsPanel;
class CTransformPage;

// One page of the panel with the caption and kind it was made with (carried, never shown).
struct CAttributePageEntry {
    std::string caption;
    int kind = 0;
    std::unique_ptr<CScenePage> page;
    ~CAttributePageEntry();
};

class CAttributePanel : public CScenePage {
public:
    static constexpr UINT kTemplateId = 201;
    static constexpr UINT kAudioTemplateId = 172;
    enum Page { kDecorationPage = 0, kToolOptionsPage = 1, kAudioPage = 2, kTransformPage = 3, kFormEffectPage = 4, kImageEffectPage = 5 };

    CAttributePanel();
    ~CAttributePanel() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    // Stores the page number and shows that page alone; a number outside 0 to 5 hides all.
    void SetPage(int page);
    int GetPage() const { return m_currentPage; }
    void ShowCurrentPage();
    // The scene's current object goes to every page, shown or hidden.
    void OnSceneChanged() override;
    // With a current object: it is rebuilt and every other observer hears of the change.
    virtual void NotifyObjectChanged(ChangeKind kind);

    // The effect menus: select the effect at a list index and make its edit tool current.
    void SelectFormEffect(int index);
    void SelectImageEffect(int index);
    int GetFormEffectIndex() const;
    int GetImageEffectIndex() const;

    // Every page the panel can show, one at a time, placed where it would be shown: its own
    // pages, every tool's and sub-tool's option page, every effect's settings page and every
    // decoration and border page. Pages made for the visit go with it; those shown stay.
    void VisitEveryPage(const PageVisitor& visit);
    // The client width the panel's parent needs for every page the panel can show: the panel
    // fills that width, and placing a page never resizes the bar, so the bar is given this
    // width once.
    int WidthFittingEveryPage();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CScenePage* GetPageAt(int index) const;
    CToolOptionsPanel* GetToolOptionsPanel() const { return m_toolOptions; }
    CAudioDlg* GetAudioPage() const { return m_audio; }
    CDecorationPanel* GetDecorationPanel() const { return m_decorations; }
    CTransformPage* GetTransformPage() const { return m_transform; }
    CEffectPage* GetFormEffectPage() const { return m_formEffect; }
    CEffectPage* GetImageEffectPage() const { return m_imageEffect; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CreatePages();
    void AddPage(const char* caption, int kind, std::unique_ptr<CScenePage> page);
    void PlacePages();
    // The page reports, each on the current object.
    void ApplyDecorationsChanged(CGraphObj* object);
    void ApplyTextStyle(CGraphObj* object, const CTextStyle& style);
    void ApplyTransform(CGraphObj* object, const CObjectTransform& transform);
    void ApplyTransparency(CGraphObj* object, BYTE value);
    void ApplyFrameRange(CGraphObj* object, int oldFirst, int oldEnd, int newFirst, int newEnd);

    std::vector<std::unique_ptr<CAttributePageEntry>> m_pages;
    CToolOptionsPanel* m_toolOptions = nullptr;
    CAudioDlg* m_audio = nullptr;
    CDecorationPanel* m_decorations = nullptr;
    CTransformPage* m_transform = nullptr;
    CEffectPage* m_formEffect = nullptr;
    CEffectPage* m_imageEffect = nullptr;
    int m_createdPageCount = 0;
    int m_currentPage = kTransformPage;
};

// The attribute panel of the tool palette, or null before the palette exists.
CAttributePanel* GetAttributePanel();

#pragma once

// How a window learns of changes to the scene: it embeds an observer, attaches it and has its
// OnUpdate called for the change kinds it listens to (ChangeKind; listing All means every kind).

#include "model/ChangeKind.h"
#include "model/WindowPlacement.h"
#include "platform/WinUser.h"

#include <string>
#include <vector>

class CScene;
class CTCItem;
class CWnd;

class CSceneObserver {
public:
    CSceneObserver();
    virtual ~CSceneObserver();
    CSceneObserver(const CSceneObserver&) = delete;
    CSceneObserver& operator=(const CSceneObserver&) = delete;

    virtual void OnUpdate() {}

    void Attach(CScene* scene);
    // Broadcasts a change to every other observer.
    int UpdateOthers(ChangeKind kind);
    // Called by the scene: OnUpdate once when the list holds the kind or All.
    void Notify(ChangeKind kind);
    CTCItem* GetTimeLineRoot() const;
    void SetPlacementState(int flag) { placement.visible = flag; }
    void SavePlacementRect(CWnd* window) { placement.CaptureRect(window); }
    // The placement takes the window's text as its name (else the given name) and restores it.
    void RestorePlacement(CWnd* window, const RECT* defaultRect, const std::string& name);

    std::vector<ChangeKind> hints;
    CWindowPlacement placement;

private:
    CScene* m_scene = nullptr;
};

// What NotifyParent sends: the header (child window, its id, code 140) and two values.
constexpr unsigned int kSceneActionNotify = 140;
struct NMSCENEACTION {
    NMHDR hdr;
    int value1 = 0;
    int value2 = 0;
};

// A child control tells its parent of an action: WM_NOTIFY with the child's id; nothing when
// either window is missing.
void NotifyParent(CWnd* parent, CWnd* child, int value1, int value2);

#pragma once

// How a window learns of changes to the scene: it embeds an observer, attaches it and has its
// OnUpdate called for the change kinds it listens to.
//
// Kinds: 0 current frame, 1 objects replaced or changed as a whole, 2 current tool, 3 settings
// changed or project replaced (listening to 3 means listening to everything), 4 objects or their
// attributes, 5 inside the attribute panel, 6 frame information, 7 selection.

#include "model/WindowPlacement.h"

#include <vector>

class CScene;
class CTCItem;

class CSceneObserver {
public:
    CSceneObserver();
    virtual ~CSceneObserver();
    CSceneObserver(const CSceneObserver&) = delete;
    CSceneObserver& operator=(const CSceneObserver&) = delete;

    virtual void OnUpdate() {}

    void Attach(CScene* scene);
    // Broadcasts a change to every other observer.
    int UpdateOthers(int kind);
    // Called by the scene: OnUpdate once when the list holds the kind or 3.
    void Notify(int kind);
    CTCItem* GetTimeLineRoot() const;
    void SetPlacementState(int flag) { placement.visible = flag; }

    std::vector<int> hints;
    CWindowPlacement placement;

private:
    CScene* m_scene = nullptr;
};

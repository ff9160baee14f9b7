#pragma once

// An observer of every kind of change that counts what it hears: whether an edit told the views.

#include "model/SceneObserver.h"

class ChangeEar : public CSceneObserver {
public:
    ChangeEar() { hints = {ChangeKind::All}; }
    void OnUpdate() override { ++heard; }
    int heard = 0;
};

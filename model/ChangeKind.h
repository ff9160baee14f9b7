#pragma once

// What changed in the scene, as broadcast to its observers (CScene::UpdateAllViews). An observer
// lists the kinds it wants to hear of. The numbers are fixed: they are the values observers have
// always listed and tests and records compare.
enum class ChangeKind : int {
    CurrentFrame = 0,
    Objects = 1,           // objects replaced or changed as a whole
    CurrentTool = 2,
    All = 3,               // settings changed or project replaced; an observer listing it hears every kind
    ObjectAttributes = 4,  // objects or their attributes
    AttributePanel = 5,    // inside the attribute panel
    FrameInfo = 6,         // frame information, and the download preview that shows it
    Selection = 7,
};

#pragma once

// What a press on an editable path does. The curve tool's pen mode holds the same numbers (its
// page's radio buttons are in this order).
enum class PathEditMode : int {
    Create = 0,        // nodes are placed one by one; the closing segment is not drawn yet
    ModifyPoints = 1,  // move points and handles, bend a curve segment, rubber-band selection
    InsertPoint = 2,   // insert points on segments, change a node's continuity
    TotalModify = 3,   // the whole path through its handles box
};

#pragma once

// The first buttons of the pen list that the pages of the path-editing tools share: create (with
// the page's own tip), modify points, insert points and total modify, bound as radio items to the
// page's pen mode, then "Delete Selected Control Points".

#include "panels/OptionListCtrl.h"

#include <vector>

constexpr int kPenCreateId = 724;
constexpr int kPenModifyId = 731;
constexpr int kPenInsertId = 738;
constexpr int kPenTotalId = 742;
constexpr int kPenDeleteId = 771;

inline std::vector<CToolButtonInfo> PenModeItems(int* penMode, const char* createTip)
{
    return {
        {"pen", kPenCreateId, createTip, CToolButtonInfo::kRadio, penMode, 0},
        {"pen_Modify", kPenModifyId, "Modify Points or Curve Segment Tool", CToolButtonInfo::kRadio, penMode, 0},
        {"pen_Add", kPenInsertId, "Insert Point or Modify Continuity Tool", CToolButtonInfo::kRadio, penMode, 0},
        {"pen_Total", kPenTotalId, "Total Modify Tool", CToolButtonInfo::kRadio, penMode, 0},
        {"pen_Delete", kPenDeleteId, "Delete Selected Control Points", CToolButtonInfo::kPlain, nullptr, 0},
    };
}

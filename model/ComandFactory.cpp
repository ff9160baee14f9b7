#include "model/Comandmanger.h"

#include "model/AddObjectComand.h"
#include "model/DeleteFramesComand.h"
#include "model/DeleteObjectComand.h"
#include "model/DeleteObjectsComand.h"
#include "model/DuplicateFramesComand.h"
#include "model/FormEffectComand.h"
#include "model/FrameInfosComand.h"
#include "model/GroupComand.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/KeySetComand.h"
#include "model/KeySetsComand.h"
#include "model/ModifyObjectComand.h"
#include "model/MoveFramesComand.h"
#include "model/ObjectComand.h"
#include "model/ObjectRefreshComand.h"
#include "model/ProjectSetComand.h"
#include "model/ReplaceObjectsComand.h"
#include "paint/PaintComand.h"
#include "model/ReverseFramesComand.h"
#include "model/SelectionAreaComand.h"
#include "model/ToolStateComand.h"
#include "model/TransformsComand.h"
#include "model/UngroupComand.h"
#include "model/ZOrderComand.h"
#include "platform/Archive.h"

std::unique_ptr<CComand> CComandFactory(CArchive& ar)
{
    std::int32_t type;
    ar >> type;
    std::unique_ptr<CComand> command;
    switch (type) {
    case 0: command = std::make_unique<CObjectComand>(); break;
    case 1: command = std::make_unique<CAddObjectComand>(); break;
    case 2: command = std::make_unique<CZOrderComand>(); break;
    case 3: command = std::make_unique<CInsertFrameComand>(); break;
    case 4: command = std::make_unique<CInsertFramesComand>(); break;
    case 5: command = std::make_unique<CDeleteObjectComand>(); break;
    case 6: command = std::make_unique<CDeleteObjectsComand>(); break;
    case 7: command = std::make_unique<CProjectSetComand>(); break;
    case 8: command = std::make_unique<CDuplicateFramesComand>(); break;
    case 9: command = std::make_unique<CDeleteFramesComand>(); break;
    case 10: command = std::make_unique<CModifyObjectComand>(); break;
    case 11: command = std::make_unique<CPaintComand>(); break;
    case 12: command = std::make_unique<CMoveFramesComand>(); break;
    case 13: command = std::make_unique<CReverseFramesComand>(); break;
    case 14: command = std::make_unique<CGroupComand>(); break;
    case 15: command = std::make_unique<CUngroupComand>(); break;
    case 16: command = std::make_unique<CFormEffectComand>(); break;
    case 17: command = std::make_unique<CTransformsComand>(); break;
    case 18: command = std::make_unique<CObjectRefreshComand>(); break;
    case 19: command = std::make_unique<CKeySetComand>(); break;
    case 20: command = std::make_unique<CKeySetsComand>(); break;
    case 21: command = std::make_unique<CSelectionAreaComand>(); break;
    case 22: command = std::make_unique<CReplaceObjectsComand>(); break;
    case 23: command = std::make_unique<CToolStateComand>(); break;
    case 24: command = std::make_unique<CFrameInfosComand>(); break;
    default: return nullptr;
    }
    command->Serialize(ar);
    return command;
}

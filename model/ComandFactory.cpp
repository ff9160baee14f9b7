/*
 * Turns a stored undo record back into a command object. The leading type code selects the class,
 * an empty command of that class is built, and its own Serialize then reads the remainder of the
 * record. The command is handed over without being run, and the caller owns it.
 */
#include "model/Comandmanger.h"

#include "model/AddObjectComand.h"
#include "model/AudioFileComand.h"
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
#include "model/PaletteComand.h"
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
    // Takes only the first copy of the code. For an added object the record runs code, code,
    // object, index: the second code is left for SerializeHeader, the rest for the class.
    ar >> type;
    // Tested as a plain integer before the cast, so -1 or kComandTypeCount itself yields null with
    // nothing further read.
    if (type < 0 || type >= kComandTypeCount) return nullptr;
    std::unique_ptr<CComand> command;
    switch (static_cast<ComandType>(type)) {
    case ComandType::Object: command = std::make_unique<CObjectComand>(); break;
    // Built by the default constructor, since the one taking an object pushes itself and would add
    // a new record while an old one is being read.
    case ComandType::AddObject: command = std::make_unique<CAddObjectComand>(); break;
    case ComandType::ZOrder: command = std::make_unique<CZOrderComand>(); break;
    case ComandType::InsertFrame: command = std::make_unique<CInsertFrameComand>(); break;
    case ComandType::InsertFrames: command = std::make_unique<CInsertFramesComand>(); break;
    case ComandType::DeleteObject: command = std::make_unique<CDeleteObjectComand>(); break;
    case ComandType::DeleteObjects: command = std::make_unique<CDeleteObjectsComand>(); break;
    case ComandType::ProjectSet: command = std::make_unique<CProjectSetComand>(); break;
    case ComandType::DuplicateFrames: command = std::make_unique<CDuplicateFramesComand>(); break;
    case ComandType::DeleteFrames: command = std::make_unique<CDeleteFramesComand>(); break;
    case ComandType::ModifyObject: command = std::make_unique<CModifyObjectComand>(); break;
    case ComandType::Paint: command = std::make_unique<CPaintComand>(); break;
    case ComandType::MoveFrames: command = std::make_unique<CMoveFramesComand>(); break;
    case ComandType::ReverseFrames: command = std::make_unique<CReverseFramesComand>(); break;
    case ComandType::Group: command = std::make_unique<CGroupComand>(); break;
    case ComandType::Ungroup: command = std::make_unique<CUngroupComand>(); break;
    case ComandType::FormEffect: command = std::make_unique<CFormEffectComand>(); break;
    case ComandType::Transforms: command = std::make_unique<CTransformsComand>(); break;
    case ComandType::ObjectRefresh: command = std::make_unique<CObjectRefreshComand>(); break;
    case ComandType::KeySet: command = std::make_unique<CKeySetComand>(); break;
    case ComandType::KeySets: command = std::make_unique<CKeySetsComand>(); break;
    case ComandType::SelectionArea: command = std::make_unique<CSelectionAreaComand>(); break;
    case ComandType::ReplaceObjects: command = std::make_unique<CReplaceObjectsComand>(); break;
    case ComandType::ToolState: command = std::make_unique<CToolStateComand>(); break;
    case ComandType::FrameInfos: command = std::make_unique<CFrameInfosComand>(); break;
    case ComandType::AudioFile: command = std::make_unique<CAudioFileComand>(); break;
    case ComandType::Palette: command = std::make_unique<CPaletteComand>(); break;
    // A code in range but without a case also yields null. A new command type therefore needs a
    // case here, and an entry in CComand::IsChainedType if its records are chained.
    default: return nullptr;
    }
    // Needs an archive opened for loading. If the read throws, the unique_ptr frees the half-read
    // command and the caller receives none.
    command->Serialize(ar);
    return command;
}

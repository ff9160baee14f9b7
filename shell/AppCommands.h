/*
 * Numbers the application's commands and, in one macro, ties those numbers to handler functions.
 * VEXALOOM_APP_COMMAND_ENTRIES is meant to be expanded inside the message map of CVexaloomApp, so
 * the handler names in it must be members of that class. An ON_COMMAND entry names the function
 * that carries a command out; an ON_UPDATE_COMMAND_UI entry names the one that sets the state of
 * its menu item or button. Several ids share an update function, and a few share the command
 * function too. A new command therefore needs an id, its entries in the macro and the members they
 * name.
 */
#pragma once

// The command ids of the main menu, the accelerators and the editor toolbar that the application
// object carries out (Edit, Tool, Paint Object, Frame, the exports and the commands whose work
// comes with later parts of the program) and the entries of its message map.

#include "panels/FrameStrip.h"
#include "platform/WinApp.h"
#include "platform/WinTypes.h"

#include <string>

// File menu.
constexpr UINT ID_NEW_FROM_CLIPBOARD = 1729;
// The macro gives this command no update entry, so nothing in it sets a condition for greying the
// item. As far as this map goes, OnProjectSetup can be called in whatever state the project is in
// and has to cope with that itself. The same holds for the sample, wizard, batch, import, load and
// insert commands below.
constexpr UINT ID_PROJECT_SETUP = 1711;
constexpr UINT ID_LOAD_SAMPLE = 1574;
constexpr UINT ID_BUTTON_WIZARD = 1658;
constexpr UINT ID_BATCH_OPTIMIZE_GIF = 1698;
constexpr UINT ID_IMPORT_GIF = 1606;
constexpr UINT ID_LOAD_MOVIE = 1695;
// Loading and inserting are separate commands with separate handlers: 1695 reaches OnLoadMovie and
// 1734 reaches OnInsertMovie, as 1665 and 1733 do for image files. An insert id can't be worked
// out from its load id, because the distance is 39 for movies and 68 for images.
constexpr UINT ID_INSERT_MOVIE = 1734;
constexpr UINT ID_LOAD_IMAGE_FILE = 1665;
constexpr UINT ID_INSERT_IMAGE_FILE = 1733;
// The six export commands have a handler each and no update entry. The map therefore does not hold
// an export back while the project has no frames, which leaves an empty frame list as a case for
// the handlers.
constexpr UINT ID_EXPORT_GIF = 1595;
constexpr UINT ID_EXPORT_SWF = 1608;
constexpr UINT ID_EXPORT_QUICKTIME = 1676;
constexpr UINT ID_EXPORT_FLC = 1735;
constexpr UINT ID_EXPORT_VIDEO_OR_FRAMES = 1545;
constexpr UINT ID_EXPORT_CURRENT_FRAME = 1641;
constexpr UINT ID_FILE_PRINT_APP = 1309;
// A different number from MFC's own ID_FILE_PRINT_PREVIEW. The macro sends 1310 to
// OnFilePrintPreview, and a handler bound to the framework's id would not be reached by it.
constexpr UINT ID_FILE_PRINT_PREVIEW_APP = 1310;
// Edit menu.
constexpr UINT ID_SYSTEM_SETUP = 1712;
// Stands beside the framework's ID_EDIT_CUT, which goes to OnEditCut while this one goes to
// OnCutGraphicObjects. Both take their state from OnUpdateHasCurrentObject, so the two are enabled
// and disabled together. Eleven commands in the macro use that function, among them copy, delete,
// the two size commands and the stacking order, so a change to it shows in all of them.
constexpr UINT ID_CUT_GRAPHIC_OBJECTS = 32845;
// Ids such as 32843 lie above 32767 and have to stay unsigned. WM_COMMAND carries the id in the
// low 16 bits of wParam; read into a signed 16-bit variable, 32843 would become -32693 and match
// no entry. For the same reason a new id may not exceed 65535.
constexpr UINT ID_COPY_GRAPHIC_OBJECTS = 32843;
// Has an update function of its own, OnUpdateCopyAsBitmap, so it can be greyed while the other two
// copy commands are available.
constexpr UINT ID_COPY_AS_BITMAP = 32844;
// The only entry that uses OnUpdateCurrentIsPainter, so that condition can change without touching
// another command in this map.
constexpr UINT ID_TRIM_PAINTER = 32829;
// 57642 is 0xE12A, inside the range from 0xE000 to 0xEFFF that MFC keeps for its own commands; new
// application ids belong outside it. The state comes from OnUpdateHasObjects and not from the
// current-object test that cut and copy use.
constexpr UINT ID_SELECT_ALL = 57642;
// Shares OnUpdateSelectedInFrame with the five align commands, so one condition decides both for
// removing the selection and for aligning it.
constexpr UINT ID_REMOVE_SELECTS = 32840;
constexpr UINT ID_EDIT_DELETE = 32830;
// A second number for one action: 1570 and 32830 both reach OnEditDelete and both take their state
// from OnUpdateHasCurrentObject. An ON_COMMAND handler gets no argument, so it isn't told which of
// the two ids was sent. Change both pairs of entries together, or the two ways to delete will
// drift apart.
constexpr UINT ID_DELETE_SELECTED_TOOLBAR = 1570;
// Not a third number for the delete above: it goes to OnDeleteGraphicObject, although the same
// condition enables it.
constexpr UINT ID_DELETE_GRAPHIC_OBJECT = 32831;
constexpr UINT ID_CONVERT_TO_FIGURE_TEXT = 32841;
constexpr UINT ID_EDIT_GLOBAL_INFO = 1607;
// This id and the next are the two directions of one operation and differ by one, 1661 and 1662.
// Their handlers have the same form, so the compiler would accept entries that mix them up.
constexpr UINT ID_OBJECT_SIZE_TO_CANVAS = 1661;
constexpr UINT ID_CANVAS_SIZE_TO_OBJECT = 1662;
// Creating tween objects and removing their marks have separate update functions, so one can be
// available while the other is greyed.
constexpr UINT ID_CREATE_TWEEN_OBJECTS = 32842;
constexpr UINT ID_REMOVE_TWEEN_MARKS = 1739;
// Paint Object menu (1667 and 32839 are in VexaloomApp.h).
constexpr UINT ID_REVERSE_SELECTION_AREA = 32833;
// Cancel and restore have an update function each, while reverse and save share
// OnUpdateSelectionNotEmpty. A new rule for cancelling therefore does not affect the other
// selection commands.
constexpr UINT ID_CANCEL_SELECTION_AREA = 32835;
constexpr UINT ID_RESTORE_SELECTION_AREA = 32836;
constexpr UINT ID_SAVE_SELECTION_AREA = 32838;
// Loading has no update entry, as it needs no existing selection, whereas saving is tied to
// OnUpdateSelectionNotEmpty. The numbers run against the order here: 32837 loads and 32838 saves.
constexpr UINT ID_LOAD_SELECTION_AREA = 32837;
// Tool menu.
constexpr UINT ID_GROUP = 1593;
// Has its own update function beside that of 1593, since objects that can be grouped need not be
// ones that can be ungrouped.
constexpr UINT ID_UNGROUP = 1594;
// The five align ids run from 1597 to 1601 without a gap, but the macro binds each to its own
// handler and uses no range entry. Their order carries no meaning in the map, and a further align
// command could take a free number elsewhere.
constexpr UINT ID_ALIGN_LEFT = 1597;
constexpr UINT ID_ALIGN_RIGHT = 1598;
constexpr UINT ID_ALIGN_TOP = 1599;
constexpr UINT ID_ALIGN_BOTTOM = 1600;
constexpr UINT ID_ALIGN_CENTER = 1601;
// Bringing to front and sending to back ask for a current object, while the align commands above
// ask for a selection in the frame. The two groups can therefore differ in state at the same
// moment.
constexpr UINT ID_BRING_TO_FRONT = 1314;
constexpr UINT ID_SEND_TO_BACK = 1315;
// Uses OnUpdateAlignObjectTimes and not the condition of the five position aligns, so a change to
// theirs leaves this command alone.
constexpr UINT ID_ALIGN_OBJECT_TIMES = 32851;
// Frame menu.
constexpr UINT ID_NEW_BLANK_FRAME = 32846;
// Five commands share OnUpdateFrameBarEdit: new blank frame, new frame from image, add multiple,
// duplicate and remove. They are enabled and disabled as one group.
constexpr UINT ID_NEW_FRAME_FROM_IMAGE = 32847;
constexpr UINT ID_ADD_MULTIPLE_BLANK_FRAMES = 32848;
// Select All Frames (1731) and Reverse Selected Frames Order (1728) are the thumbnail strip's.
constexpr UINT ID_DUPLICATE_FRAMES = 32849;
constexpr UINT ID_REMOVE_FRAMES = 32850;
// This command and the next two have no update entry, unlike the five that add, copy or remove
// frames, so the macro does not grey them when those are greyed.
constexpr UINT ID_ALL_FRAMES_TRANSPARENT = 1706;
constexpr UINT ID_ALL_FRAMES_OPAQUE = 1707;
constexpr UINT ID_SAME_DISPOSAL_METHOD = 1708;
// Capture, Audio, View and Help menus.
constexpr UINT ID_GRAB_VIDEO_FRAMES = 1664;
constexpr UINT ID_VOLUME_CONTROL = 502;
// Volume control and sound settings both lead to OnSoundMixer and OnUpdateSoundMixer, so 502 and
// 504 have the same effect and the same state. Giving one a behaviour of its own takes a new
// handler and a changed entry.
constexpr UINT ID_SOUND_SETTINGS = 504;
constexpr UINT ID_CANVAS_ACTUAL_SIZE = 32828;
constexpr UINT ID_CANVAS_FULL_WINDOW = 32832;
// Its entry ends the macro and is the one line there without a trailing backslash. To add an entry
// after it, put a backslash on that line first; otherwise the new line falls outside the macro.
constexpr UINT ID_HELP_FILE = 57670;
// Bound to OnNothing, which gives the id a handler all the same. That matters because MFC by
// default greys a menu item whose command has no handler.
constexpr UINT ID_RECORD_KEY_FRAMES = 1201;

// A selection-area file (".are"): the polygon count, then per polygon its point count and the
// points as float pairs, little-endian. ReadSelectionAreaFile checks every count against the
// bytes left and fails (false) on a short, negative or oversized count or trailing bytes.
bool ReadSelectionAreaBytes(const unsigned char* data, std::size_t size, class CSelectionArea& target);

// The message map entries of the application's commands (in CVexaloomApp's map).
#define VEXALOOM_APP_COMMAND_ENTRIES()                                                       \
    ON_COMMAND(ID_NEW_FROM_CLIPBOARD, OnNewFromClipboard)                                    \
    ON_UPDATE_COMMAND_UI(ID_NEW_FROM_CLIPBOARD, OnUpdateNewFromClipboard)                    \
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)                                                     \
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)                                     \
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)                                                     \
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)                                     \
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)                                                       \
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateHasCurrentObject)                              \
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)                                                     \
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateHasCurrentObject)                             \
    ON_COMMAND(ID_CUT_GRAPHIC_OBJECTS, OnCutGraphicObjects)                                  \
    ON_UPDATE_COMMAND_UI(ID_CUT_GRAPHIC_OBJECTS, OnUpdateHasCurrentObject)                   \
    ON_COMMAND(ID_COPY_GRAPHIC_OBJECTS, OnCopyGraphicObjects)                                \
    ON_UPDATE_COMMAND_UI(ID_COPY_GRAPHIC_OBJECTS, OnUpdateHasCurrentObject)                  \
    ON_COMMAND(ID_COPY_AS_BITMAP, OnCopyAsBitmap)                                            \
    ON_UPDATE_COMMAND_UI(ID_COPY_AS_BITMAP, OnUpdateCopyAsBitmap)                            \
    ON_COMMAND(ID_TRIM_PAINTER, OnTrimPainter)                                               \
    ON_UPDATE_COMMAND_UI(ID_TRIM_PAINTER, OnUpdateCurrentIsPainter)                          \
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)                                                   \
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)                                   \
    ON_COMMAND(ID_SELECT_ALL, OnSelectAll)                                                   \
    ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateHasObjects)                                  \
    ON_COMMAND(ID_REMOVE_SELECTS, OnRemoveSelects)                                           \
    ON_UPDATE_COMMAND_UI(ID_REMOVE_SELECTS, OnUpdateSelectedInFrame)                         \
    ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)                                                 \
    ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE, OnUpdateHasCurrentObject)                           \
    ON_COMMAND(ID_DELETE_SELECTED_TOOLBAR, OnEditDelete)                                     \
    ON_UPDATE_COMMAND_UI(ID_DELETE_SELECTED_TOOLBAR, OnUpdateHasCurrentObject)               \
    ON_COMMAND(ID_DELETE_GRAPHIC_OBJECT, OnDeleteGraphicObject)                              \
    ON_UPDATE_COMMAND_UI(ID_DELETE_GRAPHIC_OBJECT, OnUpdateHasCurrentObject)                 \
    ON_COMMAND(ID_CONVERT_TO_FIGURE_TEXT, OnConvertToFigureText)                             \
    ON_UPDATE_COMMAND_UI(ID_CONVERT_TO_FIGURE_TEXT, OnUpdateConvertToFigureText)             \
    ON_COMMAND(ID_EDIT_GLOBAL_INFO, OnEditGlobalInfo)                                        \
    ON_COMMAND(ID_OBJECT_SIZE_TO_CANVAS, OnObjectSizeToCanvas)                               \
    ON_UPDATE_COMMAND_UI(ID_OBJECT_SIZE_TO_CANVAS, OnUpdateHasCurrentObject)                 \
    ON_COMMAND(ID_CANVAS_SIZE_TO_OBJECT, OnCanvasSizeToObject)                               \
    ON_UPDATE_COMMAND_UI(ID_CANVAS_SIZE_TO_OBJECT, OnUpdateHasCurrentObject)                 \
    ON_COMMAND(ID_CREATE_TWEEN_OBJECTS, OnCreateTweenObjects)                                \
    ON_UPDATE_COMMAND_UI(ID_CREATE_TWEEN_OBJECTS, OnUpdateCreateTweenObjects)                \
    ON_COMMAND(ID_REMOVE_TWEEN_MARKS, OnRemoveTweenMarks)                                    \
    ON_UPDATE_COMMAND_UI(ID_REMOVE_TWEEN_MARKS, OnUpdateRemoveTweenMarks)                    \
    ON_COMMAND(ID_NEW_EMPTY_PAINTER, OnNewEmptyPainter)                                      \
    ON_UPDATE_COMMAND_UI(ID_NEW_EMPTY_PAINTER, OnUpdateNewEmptyPainter)                      \
    ON_COMMAND(ID_CONVERT_TO_PAINTER, OnConvertToPainter)                                    \
    ON_UPDATE_COMMAND_UI(ID_CONVERT_TO_PAINTER, OnUpdateConvertToPainter)                    \
    ON_COMMAND(ID_REVERSE_SELECTION_AREA, OnReverseSelectionArea)                            \
    ON_UPDATE_COMMAND_UI(ID_REVERSE_SELECTION_AREA, OnUpdateSelectionNotEmpty)               \
    ON_COMMAND(ID_CANCEL_SELECTION_AREA, OnCancelSelectionArea)                              \
    ON_UPDATE_COMMAND_UI(ID_CANCEL_SELECTION_AREA, OnUpdateCancelSelectionArea)              \
    ON_COMMAND(ID_RESTORE_SELECTION_AREA, OnRestoreSelectionArea)                            \
    ON_UPDATE_COMMAND_UI(ID_RESTORE_SELECTION_AREA, OnUpdateRestoreSelectionArea)            \
    ON_COMMAND(ID_SAVE_SELECTION_AREA, OnSaveSelectionArea)                                  \
    ON_UPDATE_COMMAND_UI(ID_SAVE_SELECTION_AREA, OnUpdateSelectionNotEmpty)                  \
    ON_COMMAND(ID_LOAD_SELECTION_AREA, OnLoadSelectionArea)                                  \
    ON_COMMAND(ID_GROUP, OnGroup)                                                            \
    ON_UPDATE_COMMAND_UI(ID_GROUP, OnUpdateGroup)                                            \
    ON_COMMAND(ID_UNGROUP, OnUngroup)                                                        \
    ON_UPDATE_COMMAND_UI(ID_UNGROUP, OnUpdateUngroup)                                        \
    ON_COMMAND(ID_ALIGN_LEFT, OnAlignLeft)                                                   \
    ON_UPDATE_COMMAND_UI(ID_ALIGN_LEFT, OnUpdateSelectedInFrame)                             \
    ON_COMMAND(ID_ALIGN_RIGHT, OnAlignRight)                                                 \
    ON_UPDATE_COMMAND_UI(ID_ALIGN_RIGHT, OnUpdateSelectedInFrame)                            \
    ON_COMMAND(ID_ALIGN_TOP, OnAlignTop)                                                     \
    ON_UPDATE_COMMAND_UI(ID_ALIGN_TOP, OnUpdateSelectedInFrame)                              \
    ON_COMMAND(ID_ALIGN_BOTTOM, OnAlignBottom)                                               \
    ON_UPDATE_COMMAND_UI(ID_ALIGN_BOTTOM, OnUpdateSelectedInFrame)                           \
    ON_COMMAND(ID_ALIGN_CENTER, OnAlignCenter)                                               \
    ON_UPDATE_COMMAND_UI(ID_ALIGN_CENTER, OnUpdateSelectedInFrame)                           \
    ON_COMMAND(ID_BRING_TO_FRONT, OnBringToFront)                                            \
    ON_UPDATE_COMMAND_UI(ID_BRING_TO_FRONT, OnUpdateHasCurrentObject)                        \
    ON_COMMAND(ID_SEND_TO_BACK, OnSendToBack)                                                \
    ON_UPDATE_COMMAND_UI(ID_SEND_TO_BACK, OnUpdateHasCurrentObject)                          \
    ON_COMMAND(ID_ALIGN_OBJECT_TIMES, OnAlignObjectTimes)                                    \
    ON_UPDATE_COMMAND_UI(ID_ALIGN_OBJECT_TIMES, OnUpdateAlignObjectTimes)                    \
    ON_COMMAND(ID_NEW_BLANK_FRAME, OnNewBlankFrame)                                          \
    ON_UPDATE_COMMAND_UI(ID_NEW_BLANK_FRAME, OnUpdateFrameBarEdit)                           \
    ON_COMMAND(ID_NEW_FRAME_FROM_IMAGE, OnNewFrameFromImage)                                 \
    ON_UPDATE_COMMAND_UI(ID_NEW_FRAME_FROM_IMAGE, OnUpdateFrameBarEdit)                      \
    ON_COMMAND(ID_ADD_MULTIPLE_BLANK_FRAMES, OnAddMultipleBlankFrames)                       \
    ON_UPDATE_COMMAND_UI(ID_ADD_MULTIPLE_BLANK_FRAMES, OnUpdateFrameBarEdit)                 \
    ON_COMMAND(ID_SELECT_ALL_FRAMES, OnSelectAllFrames)                                      \
    ON_COMMAND(ID_REVERSE_FRAMES, OnReverseFrameOrder)                                  \
    ON_COMMAND(ID_DUPLICATE_FRAMES, OnDuplicateFrames)                                       \
    ON_UPDATE_COMMAND_UI(ID_DUPLICATE_FRAMES, OnUpdateFrameBarEdit)                          \
    ON_COMMAND(ID_REMOVE_FRAMES, OnRemoveFrames)                                             \
    ON_UPDATE_COMMAND_UI(ID_REMOVE_FRAMES, OnUpdateFrameBarEdit)                             \
    ON_COMMAND(ID_ALL_FRAMES_TRANSPARENT, OnAllFramesTransparent)                            \
    ON_COMMAND(ID_ALL_FRAMES_OPAQUE, OnAllFramesOpaque)                                      \
    ON_COMMAND(ID_SAME_DISPOSAL_METHOD, OnSameDisposalMethod)                                \
    ON_COMMAND(ID_EXPORT_GIF, OnExportGif)                                                   \
    ON_COMMAND(ID_EXPORT_QUICKTIME, OnExportQuickTime)                                       \
    ON_COMMAND(ID_EXPORT_FLC, OnExportFlc)                                                   \
    ON_COMMAND(ID_EXPORT_VIDEO_OR_FRAMES, OnExportVideoOrFrames)                             \
    ON_COMMAND(ID_EXPORT_CURRENT_FRAME, OnExportCurrentFrame)                                \
    ON_COMMAND(ID_CANVAS_ACTUAL_SIZE, OnCanvasActualSize)                                    \
    ON_COMMAND(ID_CANVAS_FULL_WINDOW, OnCanvasFullWindow)                                    \
    ON_COMMAND(ID_RECORD_KEY_FRAMES, OnNothing)                                              \
    ON_COMMAND(ID_RECORD_SCREEN, OnRecordScreen)                                             \
    ON_UPDATE_COMMAND_UI(ID_RECORD_SCREEN, OnUpdateCapture)                                  \
    ON_COMMAND(ID_PROJECT_SETUP, OnProjectSetup)                                             \
    ON_COMMAND(ID_LOAD_SAMPLE, OnLoadSample)                                                 \
    ON_COMMAND(ID_SYSTEM_SETUP, OnSystemSetup)                                               \
    ON_COMMAND(ID_BUTTON_WIZARD, OnButtonWizard)                                             \
    ON_COMMAND(ID_BATCH_OPTIMIZE_GIF, OnBatchOptimizeGif)                                    \
    ON_COMMAND(ID_IMPORT_GIF, OnImportGifAnimation)                                          \
    ON_COMMAND(ID_LOAD_MOVIE, OnLoadMovie)                                                   \
    ON_COMMAND(ID_INSERT_MOVIE, OnInsertMovie)                                               \
    ON_COMMAND(ID_LOAD_IMAGE_FILE, OnLoadImageFile)                                          \
    ON_COMMAND(ID_INSERT_IMAGE_FILE, OnInsertImageFile)                                      \
    ON_COMMAND(ID_EXPORT_SWF, OnExportSwf)                                                   \
    ON_COMMAND(ID_FILE_PRINT_PREVIEW_APP, OnFilePrintPreview)                                \
    ON_UPDATE_COMMAND_UI(ID_CAPTURE_DESKTOP, OnUpdateCapture)                                \
    ON_COMMAND(ID_CAPTURE_DESKTOP, OnCaptureDesktop)                                         \
    ON_UPDATE_COMMAND_UI(ID_CAPTURE_WINDOW, OnUpdateCapture)                                 \
    ON_COMMAND(ID_CAPTURE_WINDOW, OnCaptureWindow)                                           \
    ON_UPDATE_COMMAND_UI(ID_CAPTURE_REGION, OnUpdateCapture)                                 \
    ON_COMMAND(ID_CAPTURE_REGION, OnCaptureRegion)                                           \
    ON_COMMAND(ID_GRAB_VIDEO_FRAMES, OnGrabVideoFrames)                                      \
    ON_COMMAND(ID_VOLUME_CONTROL, OnSoundMixer)                                              \
    ON_UPDATE_COMMAND_UI(ID_VOLUME_CONTROL, OnUpdateSoundMixer)                              \
    ON_COMMAND(ID_SOUND_SETTINGS, OnSoundMixer)                                              \
    ON_UPDATE_COMMAND_UI(ID_SOUND_SETTINGS, OnUpdateSoundMixer)                              \
    ON_COMMAND(ID_HELP_FILE, OnHelpFile)

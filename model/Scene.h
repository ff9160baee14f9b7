#pragma once

// The one project object of the process: the graphic objects in z-order (index 0 at the bottom),
// the frame list, the timeline rows, the observers, the current frame and frame range, and the
// system and project settings. Everything reaches it through GetScene.

#include "model/ChangeKind.h"
#include "model/ProjectSet.h"
#include "model/SystemSet.h"
#include "panels/TimeLineSelection.h"
#include "platform/VersionInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CArgbImage;
class CFrameList;
class CGLRenderer;
class CGraphObj;
class CObjectVisitor;
class CPainter;
class CSceneObserver;
class CSelectionArea;
class CTablet;
class CTCItem;
class CTool;
class CToolManager;
class CWnd;

// Told whenever the current frame is set with update.
class CFrameListener {
public:
    virtual ~CFrameListener() = default;
    virtual void OnFrameChanged() = 0;
};

using FrameChangedCallback = int (*)(void* argument, int frame);

// What a hit test found: 10 nothing, 11 a motion-path node, 12 a motion-path control point, 13 a
// handle (index 0 to 9), 15 the body.
struct CSceneHitRecord {
    int code = 10;
    int index = -1;
};

class CScene {
public:
    CScene();
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Once the canvas exists: the project object and the frame list. A second call does nothing.
    void Initialize(CWnd* canvas);
    static void InitSystemSet(CSystemSet& set);
    static void InitProjectSet(CProjectSet& set);

    CSystemSet& GetSystemSet() { return m_systemSet; }
    CProjectSet& GetProjectSet() { return m_projectSet; }
    // A GIF imported as a new project is shown on its transparent colour, which belongs to that
    // project alone: when the next project starts (and before the settings are kept for the
    // next session) the background goes back to the colour it had before the import, unless it
    // was changed since.
    void DropImportedFill();
    CFrameList* GetFrameList() const { return m_frameList.get(); }
    CWnd* GetCanvas() const { return m_canvas; }
    CGLRenderer* GetRenderer() const { return m_renderer.get(); }
    CGraphObj* GetProjectObject() const { return m_projectObject.get(); }
    CTimeLineSelection& GetKeySelection() { return m_keySelection; }
    CTCItem* GetTimeLineRoot() const { return m_timelineRoot; }
    // The one selection of the painting tools.
    CSelectionArea& GetSelectionArea() { return *m_selectionArea; }
    // The editing tools and the current one (the first tool while none is current; null before
    // the palette made the tools).
    CToolManager& GetToolManager() { return *m_toolManager; }
    CTool* GetCurrentTool() const;

    void GetCanvasSize(int& width, int& height) const;
    void SetCanvasSize(int width, int height);
    float GetOutputScale() const;
    void GetOutputSize(int& width, int& height) const;
    void GetFrameRange(int& first, int& count) const;
    void SetFrameRange(int first, int count);
    int GetCurFrame() const { return m_currentFrame; }
    // Clamps into [first frame, frame count); with update, brings the objects to the frame and
    // tells the frame listeners and the frame callback, whose result is returned.
    int SetCurrentFrame(int frame, int update);
    void UpdateObjectsAtFrame();
    void UpdateObjectsAtFrameWithHandles();
    void AddFrameListener(CFrameListener* listener);
    void RemoveFrameListener(CFrameListener* listener);
    void SetFrameCallback(FrameChangedCallback callback, void* argument);
    void SetModifiedFlag(int flag);
    int GetModifiedFlag() const { return m_modified; }
    void SetRenderQuality(int quality) { m_projectSet.quality = quality; }
    int GetRenderQuality() const { return m_projectSet.quality; }
    const std::string& GetAudioFile() const { return m_audioFile; }
    void SetAudioFile(const std::string& path)
    {
        m_audioFile = path;
        m_unfoundAudioFile.clear();
    }
    // The sound path the project file named when no file was there to keep it (the audio file is
    // then empty), until another sound is set: the check of the project's files names it.
    const std::string& GetUnfoundAudioFile() const { return m_unfoundAudioFile; }
    // Both as an undo record of the sound kept them.
    void RestoreAudioFiles(const std::string& path, const std::string& unfound)
    {
        m_audioFile = path;
        m_unfoundAudioFile = unfound;
    }
    // The sound the project names, found or not.
    const std::string& GetNamedAudioFile() const { return m_audioFile.empty() ? m_unfoundAudioFile : m_audioFile; }
    int IsPlaying() const { return m_playing; }
    int IsOffscreen() const { return m_offscreen; }
    void SetOffscreen(int flag) { m_offscreen = flag; }

    // Rendering. With an image the frame is drawn into it (flip: 32-bit rows top first, else
    // 24-bit rows bottom first); with null the current state is drawn onto the canvas. Neither
    // presents the canvas.
    void Render(CArgbImage* image, int flip, int frame);
    // The canvas paint: the scene, the overlays, then the buffer swap. The last two arguments
    // are not used.
    void SetCanvasWnd(CWnd* canvas, int unused1 = 0, int unused2 = 0);
    void DrawOverlays(CWnd* canvas, int toolId);
    // Draws or removes the brush outline under the mouse; returns the outline flag as it was.
    int UpdateBrushCursor(int present);
    // One step of the preview player.
    void PlayFrame(int frame);
    int BeginObjectPlayback(int frame);
    void EndObjectPlayback();
    void InvalidateAllObjects();
    // Drawn by a render: visible row and a range that holds the current frame.
    bool IsObjectDrawn(const CGraphObj* object) const;
    int GetBrushOutlineFlag() const { return m_brushOutlineDrawn; }

    // Objects and z-order.
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
    CGraphObj* GetObjectAt(int index) const { return m_objects[static_cast<std::size_t>(index)].get(); }
    int IndexOfObject(const CGraphObj* object) const;
    void AddObject(std::unique_ptr<CGraphObj> object);
    void InsertObject(std::unique_ptr<CGraphObj> object, int index);
    void DeleteObjectAt(int index);
    // Takes the object out of the array without deleting it.
    std::unique_ptr<CGraphObj> DetachObjectAt(int index);
    void DeleteAllObjects();
    // Replaces the object by a painter made from its picture, at the same place in the object
    // list and the timeline, selected; the object is deleted. Returns the painter.
    CPainter* ConvertToPainter(CGraphObj* object);
    // Replaces a Text object by its Figure Text equivalent in the same way, as one undo step.
    // A Figure Text is answered unchanged, any other kind with null.
    CGraphObj* ConvertToFigureText(CGraphObj* object);
    // The object replaced by what make builds from it, at its place in the object list and the
    // timeline, selected, as one undo step; the object is deleted. Null when it is not in the
    // scene.
    CGraphObj* ReplaceObjectAsOneStep(CGraphObj* object, const std::function<std::unique_ptr<CGraphObj>()>& make);
    void MoveObjectTo(CGraphObj* object, int index);
    void SendBackward(CGraphObj* object);
    void BringForward(CGraphObj* object);
    void SendToBack(CGraphObj* object);
    void BringToFront(CGraphObj* object);

    // Selection.
    bool IsObjectInFrame(const CGraphObj* object) const;
    CGraphObj* GetCurrentObject() const;
    int CountSelectedInFrame() const;
    void GetSelectedPainters(std::vector<CGraphObj*>& painters) const;
    void SelectNone();
    // Selects exactly the objects at the indices; indices that name no object are passed over.
    void SelectOnly(const std::vector<int>& indices);
    void SelectAll();
    void SelectRangeTo(CGraphObj* object);
    void DeleteSelectedInFrame();
    void DeleteSelectedObjects();
    // The topmost hittable object under the view point (visible and unlocked row, present at the
    // current frame): the handles of selected objects first, then bodies. Null when none.
    CGraphObj* HitTestSelection(const POINT& point, CSceneHitRecord& hit) const;
    // From the top down, the hittable objects under the view point, stopping after a selected
    // one (the result is then 0); otherwise the result is their count.
    int GetObjectsAtPoint(const POINT& point, std::vector<CGraphObj*>& objects) const;
    // The current tool may edit the object in place.
    bool CanEditObject(const CGraphObj* object) const;
    // The Simulate Control Maker (tool 321) is current and the scene is drawn on the canvas: no
    // frame renders off screen and nothing plays. Simulated controls then show at their real size.
    bool IsSimCtrlMakerActive() const;
    // The selected objects' edit handles follow the view and the objects.
    void SetupSelectionHandles();
    // The pen tablet opened on the canvas; null without one.
    CTablet* GetTablet() const { return m_tablet; }

    // Grouping and arranging. GroupSelected takes the selected objects whose rows are visible and
    // unlocked into a new compound on top (two or more of them; returns it, else null);
    // UngroupCurrent puts the current compound's children back at its place. AlignSelected
    // aligns those objects by code (0 left, 1 right, 2 top, 3 bottom, 4 centre) between two
    // transform snapshots. With record set, the first two record their undo step.
    CGraphObj* GroupSelected(int record);
    void UngroupCurrent(int record);
    void AlignSelected(int code);
    // Adds to the selection every such object in frame whose drawn extent meets the rectangle
    // (scene coordinates).
    void SelectObjectsInRect(const RECT& rect);

    // Timeline.
    int ClearTimeLineSelection();
    CTCItem* FindSelectedTimeLineRow() const;
    void RunVisitor(CObjectVisitor* visitor);
    void SetTimeLineViewport(int x, int y);

    // Observers.
    void AddObserver(CSceneObserver* observer);
    void RemoveObserver(CSceneObserver* observer);
    int UpdateAllViews(CSceneObserver* sender, ChangeKind kind);
    // A project replaced the open one: every observer hears it, whatever kinds it listens to,
    // once each.
    void UpdateEveryView();

    // Project files. Serialize writes the whole project, or reads one into staging and replaces
    // the project only when the whole file was read; a failure raises the archive's error and
    // leaves the project as it was.
    void Serialize(CArchive& ar);
    // Opens a project (".anb") or imports another file; false, after telling the user, when it
    // could not. The part rectangle is for image imports (all zero: the whole image).
    bool OpenFile(const std::string& path, const RECT& part = RECT{});
    // Writes the project under the path with the ".anb" extension, whole or not at all; false,
    // after telling the user, when it could not. Returns the path written in savedPath.
    bool SaveFile(const std::string& path, std::string* savedPath = nullptr);
    void ResetProject(int createPainter);
    // Imports. Each reads and decodes the whole file first and changes nothing when it cannot,
    // so a failed import leaves the project, its settings and its undo history as they were.
    // A new-project import replaces the project (clearing undo) only once the file decoded; an
    // inserting one is one undo step. GIF: one painter a frame with the file's frame settings,
    // palettes, comment and loop count; inserting a single picture returns false silently (the
    // caller inserts it as an image). Movie: ".swf", ".mov" and ".avi", at most 200 frames laid
    // from the current frame on. Image: the whole picture, or the part rectangle (left, top,
    // right, bottom; all zero for the whole), on the current frame. A refused GIF gives in why
    // (when asked) one line that says what is wrong with the file; a GIF read past damage (a cut,
    // bad picture data) is imported as far as it could be read and gives there what was damaged.
    // A movie of another ending is refused with why saying so; the movie importer tells of
    // every other failure itself.
    bool ImportGifFile(const std::string& path, bool newProject, std::string* why = nullptr);
    bool ImportMovieFile(const std::string& path, bool insert, std::string* why = nullptr);
    bool ImportImageFile(const std::string& path, bool insert, const RECT& part = RECT{});
    // The project settings in the project file's own field order, with the build gates on read.
    static void SerializeProjectSet(CArchive& ar, CProjectSet& set);

    // Object ranges that follow frame edits.
    void ShiftObjectsFrom(int frame);
    void RemoveFrameObjects(int frame);
    void MoveFrameObjects(int from, int to);
    void CollectVanishingObjects(std::vector<int>& indices) const;
    void CollectObjectsAfterFrame(int frame, std::vector<int>& indices) const;
    // Clones every object that starts at frame `from` into frame `to` and adds the clones on top,
    // in index order.
    void DuplicateFrameObjects(int to, int from);

    // Range commands; they record no undo and tell no observer (their callers do).
    // Every object ends with the project.
    void CutDurationsToProject();
    // How many frames the project lacks for the object that ends last (0 when none passes it).
    int GetMaxOverrun() const;
    // Every object's range and keys are stretched about frame 0 to end with the project.
    void ScaleDurationsToProject();
    // The selected objects follow one another `interval` frames apart, from the current frame
    // or from the first one's start; one undo step.
    void AlignSelectedTime(int interval, int fromCurrentFrame);
    // One painter a frame from `count` pictures of w x h pixels, from the current frame on,
    // scaled by `scale`; the frame list grows as needed. One undo step removes the painters and
    // the frames added. A null picture ends the run.
    void AddFramePainters(DWORD* const* pictures, SIZE size, int count, float scale, int delay);

    // Tweening: true when the marks or the selection name two objects to tween.
    int CanTween() const;
    // In-betweens from the earlier of the two objects to the later one, one a frame, with
    // `insertCount` blank frames inserted before the later one first; one undo step.
    void CreateTween(int insertCount);


private:
    // Writes the project as it would be saved with the user's stand set aside.
    friend class CNeutralStand;

    void CreateTimeLineRoot();
    void InvalidateAllObjectFrames();
    void InvalidateObject(const CGraphObj* object);

    std::vector<std::unique_ptr<CGraphObj>> m_objects;
    CTCItem* m_timelineRoot = nullptr;  // owned; deleted as a tree
    std::unique_ptr<CFrameList> m_frameList;
    std::unique_ptr<CGLRenderer> m_renderer;
    std::vector<CSceneObserver*> m_observers;
    std::vector<CFrameListener*> m_frameListeners;
    int m_currentFrame = 0;
    CWnd* m_canvas = nullptr;
    FrameChangedCallback m_frameCallback = nullptr;
    void* m_callbackArgument = nullptr;
    CSystemSet m_systemSet;
    CProjectSet m_projectSet;
    // The background colour before an import or an opened project file set the file's own, and
    // the file's colour.
    struct ImportedFill {
        std::uint32_t before = 0;
        std::uint32_t imported = 0;
    };
    std::optional<ImportedFill> m_importedFill;
    CTimeLineSelection m_keySelection;
    int m_modified = 0;
    int m_firstFrame = 0;
    int m_frameCount = 1;
    std::string m_audioFile;
    std::string m_unfoundAudioFile;
    int m_playing = 0;
    int m_offscreen = 0;
    std::unique_ptr<CGraphObj> m_projectObject;
    std::unique_ptr<CSelectionArea> m_selectionArea;
    int m_brushOutlineDrawn = 0;
    int m_brushOutlineX = 0;
    int m_brushOutlineY = 0;
    CTablet* m_tablet = nullptr;
    // Last, so that the tools go first: their pages and handles still reach the scene.
    std::unique_ptr<CToolManager> m_toolManager;
};

// Deletes what the user selected: the selected pixels of the current painter when the painter
// selection area is not empty and objectsOnly is 0, else the selected objects in frame; one undo
// step either way.
void DeleteSelection(int objectsOnly);
// Erases the painter's pixels under the selection mask between two snapshots of the painter
// (one undo pair); with clearArea the selection area is cleared inside the pair.
void ErasePainterSelection(CPainter* painter, int clearArea);

// Whether the file can be imported as a picture; when not, the user is told "%s is not exist!"
// for a missing file or "Unknown image type: %s" for an ending no reader knows.
bool CheckImageFileToImport(const std::string& path);

// What the user is told of a file that was read past its damage: the path, what was damaged
// (one line from the importer), and that what could be read is shown.
std::string DamagedFileText(const std::string& path, const std::string& damage);

// The path a project is saved under: a name ending in ".anb" (any case) is kept, an extension of
// the last path component is replaced by ".anb", any other name gets ".anb" appended.
std::string ProjectPathForSave(const std::string& path);

// The five header words of a project file: product version high and low, file date high and
// low, structure version.
void WriteFileHeader(CArchive& ar, const VS_FIXEDFILEINFO& version);
void ReadFileHeader(CArchive& ar, VS_FIXEDFILEINFO& version);

// The object's bounding rectangle in scene units, through its form effect and transform.
RECT GetObjectSceneBounds(CGraphObj* object);

// The singleton, made on first use.
CScene& GetScene();
// The singleton when it exists, else null; never makes one.
CScene* FindScene();
// Runs the destructor (which saves both settings records) and clears the singleton.
void DestroyScene();

// Sets the root row's caption to "Project [n]" with the current frame counted from 1.
int UpdateProjectRowCaption(void* argument, int frame);

// The colours in which paths are drawn (0xAARRGGBB), taken from the system settings.
extern std::uint32_t PathLineColor;
extern std::uint32_t SelectedPointColor;
// The scene's "display grid" and "independent render device" fields, for the renderer.
const std::int32_t* GetDisplayGridFlag();
const std::int32_t* GetIndependentRenderDeviceFlag();

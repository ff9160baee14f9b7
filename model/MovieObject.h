#pragma once

// The object that shows a video: a rectangle on the canvas whose texture is one video frame per
// project frame, drawn through the same form and image effects as every other object. The video
// is read through the video function table of its file's ending (media/VideoFunctions.h): one
// seeked picture per dirty draw while editing, the decoder's ring in order while the preview
// plays. The project stores the file name and the video frame shown on the first frame.

#include "media/VideoFunctions.h"
#include "model/Curver.h"

#include <string>

class CMovieObject : public CCurver {
public:
    CMovieObject();
    ~CMovieObject() override;

    void SetFileName(const std::string& path) { m_fileName = path; }
    const std::string& GetFileName() const { return m_fileName; }
    // The video frame shown on the object's first project frame. These hide the base class's
    // range accessors on purpose: through a CMovieObject "start frame" means the video's.
    void SetStartFrame(int frame) { m_videoStart = frame; }
    int GetStartFrame() const { return m_videoStart; }
    // Frames of the open video, 0 without one.
    int GetFrameCount() const;
    // The video's own size, {0, 0} without one.
    SIZE GetVideoSize() const;
    bool HasVideo() const { return m_handle != nullptr; }
    int IsPlaying() const { return m_playing; }

    void BindVideoFunctions();
    // The outline becomes the video's size at scale 1, centred where the object was, and the
    // video is opened again. Nothing happens without a video.
    void RestoreOriginalSize();

    void SetMask(const CObjectMask& mask) override;
    void SetMaskPath(const CBezierPath& path) override;
    // The picture comes from the video; without one, a placeholder frame over the outline.
    void BuildImage() override;
    // The texture update: the picture for the current frame (or the ring's next one while
    // playing) into the texture, through the image effect when there is one.
    void Render() override;
    // Opens the video. A file that cannot be opened is reported in a box; the object then shows
    // a placeholder frame (built when it is next drawn) and gives 0.
    int OnAfterLoad() override;
    void ApplyFormEffect(const CFPoint& unused = CFPoint(0.0f, 0.0f)) override;
    // With a video: the outline's own rectangle, which the video is stretched over. (The
    // outline's bounds reach two units further for the rasterised shapes' soft edges; a video
    // drawn over them would be four units too wide and too high.)
    RECT GetPictureRect() override;
    // Real-time playback from the project frame: the decoder's ring takes over.
    void PrepareTexture(int frame = 0) override;
    void ResetTextureReady() override;
    void UpdateAtFrame(int frame) override;
    void SetFrame(int frame, int capture) override;
    // File name, the start frame (from build 67 on), then the shared record.
    void Serialize(CArchive& ar) override;
    void ListReferencedFiles(ReferencedFiles& out) const override;

protected:
    // Every video picture reaches the texture here: texture-sized, top row first, the video
    // centred in it.
    virtual void UploadPicture(const DWORD* picture, SIZE textureSize, SIZE videoSize);

private:
    // A fresh handle opened for single-frame access; false (handle freed) when the file fails.
    bool OpenVideo();
    void FreeVideo();
    // The object's mask outline and bounds for the own decoders.
    void HandOverMask();
    void RecreateVideo();
    void UpdateTexture();

    std::string m_fileName;
    int m_videoStart = 0;
    VideoHandle m_handle = nullptr;
    VideoFunctionTable m_table;
    int m_playing = 0;
    // Set by the per-frame update while playing: the next draw takes one picture from the ring,
    // so that the frame's two texture updates (its update and its draw) take only one.
    int m_ringPending = 0;
    // The project frame whose picture was taken from the ring last.
    int m_ringFrame = -1;
};

// The build from which project files hold a Movie object's start frame.
constexpr int kMovieStartFrameBuild = 67;

// Lengthens the project on screen (up to 256 frames) so that a movie ending at project frame
// `end` fits, as an undo step of its own.
void GrowProjectForMovie(int end);
// Frames of the video in the file; 0 when it cannot be opened.
int CountVideoFrames(const std::string& path);

// Copies the video's width x height pixels out of the centre of a texture-sized picture.
void CropCentredPicture(const DWORD* picture, DWORD* destination, SIZE videoSize, SIZE textureSize);

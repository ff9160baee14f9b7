#include "model/MovieObject.h"

#include "formfx/FormEffect.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/FileVersion.h"
#include "geometry/FloatToInt.h"
#include "geometry/FRect.h"
#include "geometry/GLRenderer.h"
#include "geometry/ShapeOutline.h"
#include "geometry/StatusReport.h"
#include "imagefx/ImageEffect.h"
#include "media/VideoDecoder.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/FrameList.h"
#include "model/ObjectReadScope.h"
#include "model/Scene.h"
#include "model/StagedRead.h"
#include "panels/TCItem.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <GL/gl.h>

namespace {

// A project grows to hold a movie, but never past this many frames.
constexpr int kMaxGrownFrames = 256;

RECT CentredRect(SIZE s) { return RECT{-(s.cx / 2), -(s.cy / 2), s.cx - s.cx / 2, s.cy - s.cy / 2}; }

void ShowLoadError(const std::string& path)
{
    char text[1024];
    std::snprintf(text, sizeof text, "Load file %s error!", path.c_str());
    // Met while objects are read from bytes, the box waits for the read to end and tells the file
    // once per project (the check of an opened project's files names it too); a movie the user
    // has just chosen is told at once, each time.
    if (IsReadingObjects())
        ReportFileErrorBoxOnce(path, text, IsReadingStagedProject() ? FileReporter::NewProjectsReader
                                                                    : FileReporter::Any);
    else AfxMessageBox(text);
}

}  // namespace

void CropCentredPicture(const DWORD* picture, DWORD* destination, SIZE videoSize, SIZE textureSize)
{
    if (!picture || !destination || videoSize.cx <= 0 || videoSize.cy <= 0) return;
    const int x0 = (textureSize.cx - videoSize.cx) / 2, y0 = (textureSize.cy - videoSize.cy) / 2;
    for (int y = 0; y < videoSize.cy; ++y)
        std::memcpy(destination + static_cast<std::size_t>(y) * videoSize.cx,
                    picture + static_cast<std::size_t>(y0 + y) * textureSize.cx + x0,
                    static_cast<std::size_t>(videoSize.cx) * sizeof(DWORD));
}

CMovieObject::CMovieObject()
{
    m_typeName = "Movie";
    m_decorations->DeleteAll();
}

CMovieObject::~CMovieObject()
{
    FreeVideo();
}

int CMovieObject::GetFrameCount() const
{
    return m_handle ? m_handle->GetFrameCount() : 0;
}

SIZE CMovieObject::GetVideoSize() const
{
    return m_handle && m_table.GetVideoOrgSize ? m_table.GetVideoOrgSize(m_handle) : SIZE{0, 0};
}

void CMovieObject::BindVideoFunctions()
{
    m_table = ::BindVideoFunctions(m_fileName);
}

void CMovieObject::FreeVideo()
{
    if (!m_handle) return;
    if (m_playing && m_table.STOP_V) m_table.STOP_V(m_handle);
    m_playing = 0;
    m_ringPending = 0;
    if (m_table.FREE_V) m_table.FREE_V(m_handle);
    m_handle = nullptr;
}

void CMovieObject::HandOverMask()
{
    if (!m_handle) return;
    CShapeSet shape;
    if (m_mask.path.GetCount() > 0) shape.AddPath(m_mask.path, 1);
    m_handle->SetMaskShape(shape, m_outline ? GetPictureRect() : RECT{});
}

bool CMovieObject::OpenVideo()
{
    BindVideoFunctions();
    FreeVideo();
    if (!m_table.CREATE_V || !m_table.INIT_V) return false;
    m_handle = m_table.CREATE_V();
    HandOverMask();
    m_handle->SetStartFrame(m_videoStart);
    if (!m_table.INIT_V(m_handle, m_fileName.c_str())) {
        FreeVideo();
        return false;
    }
    return true;
}

void CMovieObject::RecreateVideo()
{
    if (!m_handle) return;
    OpenVideo();
    m_dirty = 1;
}

void GrowProjectForMovie(int end)
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return;
    const int wanted = std::min(end, kMaxGrownFrames);
    if (frames->GetCount() < wanted && frames->GetCount() < kMaxGrownFrames) frames->SetFrameCount(wanted, 0, 1);
}

int CountVideoFrames(const std::string& path)
{
    const VideoFunctionTable table = BindVideoFunctions(path);
    if (!table.CREATE_V || !table.INIT_V || !table.GetVideoFrames || !table.FREE_V) return 0;
    VideoHandle handle = table.CREATE_V();
    const int frames = table.INIT_V(handle, path.c_str()) ? table.GetVideoFrames(handle) : 0;
    table.FREE_V(handle);
    return frames;
}

int CMovieObject::OnAfterLoad()
{
    if (OpenVideo()) {
        const int end = m_startFrame + GetFrameCount();
        m_endFrame = end;
        // A project being read brings its own frame list: the one on screen is not its.
        if (!IsReadingStagedProject()) GrowProjectForMovie(end);
        m_dirty = 1;
        return CCurver::OnAfterLoad();
    }
    ShowLoadError(m_fileName);
    // The placeholder is built when the object is first drawn, as every other object's image is:
    // a read builds no pictures, and an outline damaged to the largest image size costs nothing
    // until someone looks at it.
    CCurver::OnAfterLoad();
    return 0;
}

void CMovieObject::SetMask(const CObjectMask& mask)
{
    CCurver::SetMask(mask);
    RecreateVideo();
}

void CMovieObject::SetMaskPath(const CBezierPath& path)
{
    CCurver::SetMaskPath(path);
    RecreateVideo();
}

void CMovieObject::BuildImage()
{
    if (m_handle) return;  // the picture comes from the video
    // Without a video: the image of one default decoration over the outline, so that the object
    // can still be seen and selected; the object's own (empty) set comes back afterwards.
    auto own = std::move(m_decorations);
    m_decorations = std::make_unique<CDecorationSet>();
    m_decorations->Add(std::make_unique<CFaceDecoration>());
    CCurver::BuildImage();
    m_decorations = std::move(own);
}

void CMovieObject::UploadPicture(const DWORD* picture, SIZE textureSize, SIZE videoSize)
{
    m_texture.CreateCentered(picture, textureSize, videoSize, true);
}

void CMovieObject::UpdateTexture()
{
    if (!m_handle) return;
    m_handle->SetStartFrame(m_videoStart);
    if (m_rebuild) {
        if (m_formEffect) m_formEffect->SetDirty(1);
        m_rebuild = 0;
    }
    const DWORD* picture = nullptr;
    if (m_playing) {
        if (!m_ringPending) return;
        m_ringPending = 0;
        picture = m_table.GET_PLAY_BUF_V(m_handle);
    } else if (m_dirty) {
        const int frame = std::clamp(GetScene().GetCurFrame(), m_startFrame, std::max(m_startFrame, m_endFrame));
        picture = m_table.SEEK_V(m_handle, frame - m_startFrame);
        m_dirty = 0;
    }
    if (!picture) return;
    const SIZE textureSize = m_table.GetVideoSize(m_handle);
    const SIZE videoSize = m_table.GetVideoOrgSize(m_handle);
    if (!m_imageEffect || m_imageEffect->GetType() == -1) {
        UploadPicture(picture, textureSize, videoSize);
    } else {
        CArgbImage video;
        video.Create(CentredRect(videoSize));
        CropCentredPicture(picture, video.pixels, videoSize, textureSize);
        m_imageEffect->Prepare(video.pixels, videoSize, 0);
        SIZE outputSize{0, 0};
        m_imageEffect->GetOutputSize(outputSize);
        CArgbImage processed;
        processed.Create(GetEffectOutputRect(video.rect, outputSize));
        m_imageEffect->Process(video.pixels, videoSize, processed.pixels, SIZE{processed.Width(), processed.Height()});
        UploadPixels(processed.pixels, processed.rect);
    }
    if (m_formEffect) m_formEffect->SetDirty(1);
}

void CMovieObject::Render()
{
    // Without a video the placeholder image shows, as any other object's image does.
    if (!m_handle) {
        CCurver::Render();
        return;
    }
    UpdateTexture();
}

void CMovieObject::ApplyFormEffect(const CFPoint& unused)
{
    if (!m_handle || !m_outline) {
        CCurver::ApplyFormEffect(unused);
        return;
    }
    // The effect spans the object's outline: the video is stretched over the rectangle.
    DrawThroughFormEffect();
}

RECT CMovieObject::GetPictureRect()
{
    if (!m_handle || !m_outline) return CCurver::GetPictureRect();
    const CFRect outline = m_outline->GetFloatBounds();
    return RECT{SaturatingRoundAway(outline.left), SaturatingRoundAway(outline.top), SaturatingRoundAway(outline.right),
                SaturatingRoundAway(outline.bottom)};
}

void CMovieObject::PrepareTexture(int frame)
{
    if (!m_handle || !GetTimeLineItem()->visible || frame >= m_endFrame) {
        CCurver::PrepareTexture(frame);
        return;
    }
    FreeVideo();
    m_handle = m_table.CREATE_V();
    const int f = std::clamp(frame, m_startFrame, m_endFrame);
    m_handle->SetStartFrame(m_videoStart);
    HandOverMask();
    if (!m_table.PLAY_V(m_fileName.c_str(), m_handle, f - m_startFrame)) {
        // Single-frame access again; the status bar has said why.
        OpenVideo();
        CCurver::PrepareTexture(frame);
        return;
    }
    m_playing = 1;
    // The picture taken now is the starting frame's: its own update takes no other.
    m_ringPending = 1;
    m_ringFrame = f;
    CCurver::PrepareTexture(f - m_startFrame);
}

void CMovieObject::ResetTextureReady()
{
    if (m_playing) {
        FreeVideo();
        OpenVideo();
        m_dirty = 1;
    }
    CCurver::ResetTextureReady();
}

void CMovieObject::UpdateAtFrame(int frame)
{
    m_dirty = 1;
    const GLint filter = m_texture.IsSmooth() ? GL_LINEAR : GL_NEAREST;
    if (GetGLRenderer()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    if (m_playing && frame != m_ringFrame) {
        m_ringPending = 1;
        m_ringFrame = frame;
    }
    UpdateTexture();
    CCurver::UpdateAtFrame(frame);
}

void CMovieObject::SetFrame(int frame, int capture)
{
    CCurver::SetFrame(frame, capture);
    m_dirty = 1;
}

void CMovieObject::RestoreOriginalSize()
{
    if (!m_handle) return;
    const SIZE video = GetVideoSize();
    if (!ResizeRectangleKeepingCentre(video.cx, video.cy)) return;
    RecreateVideo();
    Invalidate(1);
}

void CMovieObject::ListReferencedFiles(ReferencedFiles& out) const
{
    if (!m_fileName.empty()) out.push_back({ReferencedFileKind::Movie, m_fileName});
    CCurver::ListReferencedFiles(out);
}

void CMovieObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_fileName;
        ar << static_cast<std::int32_t>(m_videoStart);
        CCurver::Serialize(ar);
        return;
    }
    const std::string name = StoredTextToUtf8(ar.ReadString());
    std::int32_t start = 0;
    if (GetFileBuild() >= kMovieStartFrameBuild) ar >> start;
    CCurver::Serialize(ar);
    m_fileName = name;
    m_videoStart = start;
}

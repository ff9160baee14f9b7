/*
 * Runs the show as a fixed chain: optional sound, the glide, the frames, the closing's growth,
 * then timer and sound off. The phases run on one shared tick count, and each measures its waits
 * from the value it finds on entry. Pictures reach the host indirectly: the player sets the
 * display index and closing size in the images object, then calls Paint. An ending message is seen
 * but left queued, so the same one stops the frames and then the closing.
 */
#include "player/PackagePlayer.h"

#include "player/PackageImages.h"

#include <algorithm>
#include <cstdlib>

POINT ScreenPosForCode(int code, int width, int height, int screenWidth, int screenHeight)
{
    // A window larger than the screen gives negative far edges and middles: 1201 on a 1000 wide
    // screen has right at -201 and middleX at -100.
    const int left = 0, right = screenWidth - width, middleX = (screenWidth - width) / 2;
    const int top = 0, bottom = screenHeight - height, middleY = (screenHeight - height) / 2;
    switch (code) {
    case 1: return {left, middleY};
    case 2: return {right, middleY};
    case 3: return {middleX, top};
    case 4: return {middleX, bottom};
    case 5: return {left, top};
    case 6: return {left, bottom};
    case 7: return {right, top};
    case 8: return {right, bottom};
    default: return {middleX, middleY};
    }
}

int ResolvePositionCode(int code, int random)
{
    // The second modulo lifts a negative remainder: -1 leaves -1, plus 9 is 8, so place 9. A
    // single modulo would give 0, which is not a place.
    if (code == 0) return 1 + (random % 9 + 9) % 9;
    if (code < 1 || code > 9) return 9;
    return code;
}

CGlidePath::CGlidePath(POINT from, POINT to) : m_point(from)
{
    m_dx = std::abs(to.x - from.x);
    m_dy = std::abs(to.y - from.y);
    m_xStep = to.x < from.x ? -1 : 1;
    m_yStep = to.y < from.y ? -1 : 1;
    m_horizontal = m_dx > m_dy;
    // Zero only when both points are equal; GlideInWindow then jumps and spends no tick.
    m_count = m_horizontal ? m_dx : m_dy;
    // Twice the shorter distance less the longer one: 900 across and 750 down start at 600, so the
    // first move is diagonal and leaves the error at 300.
    m_error = m_horizontal ? 2 * m_dy - m_dx : 2 * m_dx - m_dy;
}

bool CGlidePath::Next(POINT& point)
{
    if (m_done >= m_count) return false;
    point = m_point;
    ++m_done;
    // Bresenham's walk: the longer axis moves every point, the shorter one when the error says.
    if (m_horizontal) {
        if (m_error > 0) {
            m_point.y += m_yStep;
            m_error += 2 * m_dy - 2 * m_dx;
        } else {
            m_error += 2 * m_dy;
        }
        m_point.x += m_xStep;
    } else {
        if (m_error > 0) {
            m_point.x += m_xStep;
            m_error += 2 * m_dx - 2 * m_dy;
        } else {
            m_error += 2 * m_dx;
        }
        m_point.y += m_yStep;
    }
    return true;
}

void CPackagePlayer::PlayAnimation(CPlayerHost& host, CPackageImages& images)
{
    const PackageSettings& settings = images.GetSettings();
    host.ShowWindow();
    if (settings.sound) host.StartSound();
    GlideInWindow(host, images);
    // Replaces any loopCount the caller has set.
    loopCount = settings.limitedLoops ? settings.loopCount : 100000000;
    const bool completed = PlayFrames(host, images);
    if (images.HasClosing()) {
        // An ending message stays queued, so the closing ends at its first look at the queue.
        (void)completed;
        GrowClosingWindow(host, images);
    }
    // Every phase waits for ticks, so the timer may stop only after the last one.
    host.StopTimer();
    if (settings.sound) host.StopSound();
}

void CPackagePlayer::GlideInWindow(CPlayerHost& host, CPackageImages& images)
{
    const PackageSettings& settings = images.GetSettings();
    int screenWidth = 0, screenHeight = 0;
    host.GetScreenSize(screenWidth, screenHeight);
    const int w = images.GetWidth(), h = images.GetHeight();
    const POINT start = ScreenPosForCode(settings.startPos, w, h, screenWidth, screenHeight);
    const POINT end = ScreenPosForCode(settings.endPos, w, h, screenWidth, screenHeight);
    CGlidePath path(start, end);
    if (path.GetCount() == 0) {
        host.MoveWindow(end.x, end.y, w, h, false);
        return;
    }
    int lastStep = ticks;
    bool first = true;
    POINT point{};
    // One point every 11 ticks; ticks between steps look at no messages.
    while (path.Next(point)) {
        do {
            host.WaitTick();
            ++ticks;
        } while (ticks - lastStep <= 10);
        lastStep = ticks;
        host.MoveWindow(point.x, point.y, w, h, first);
        first = false;
        // The answer is ignored, so a click does not cut the glide short; it stays queued until
        // PlayFrames looks. The call still dispatches one other waiting message per step.
        host.EndingMessageWaiting(true);
    }
}

bool CPackagePlayer::PlayFrames(CPlayerHost& host, CPackageImages& images)
{
    const int count = images.GetFrameCount();
    // Nothing to play counts as completed, and the return keeps GetFrameDelay from being asked
    // about a frame past the end.
    if (firstFrame >= count) return true;
    int frame = firstFrame;
    int passes = 0;
    // The first frame's delay counts from here. The comparison below is strict, so a delay of 5
    // draws on the 51st tick and a delay of 0 on the very next one.
    int lastDraw = ticks;
    for (;;) {
        host.WaitTick();
        ++ticks;
        // Each frame waits its own delay before it is drawn.
        if (ticks - lastDraw > images.GetFrameDelay(frame) * 10) {
            images.displayIndex = frame;
            host.Paint();
            lastDraw = ticks;
            ++frame;
        }
        // Asked on every tick, not just after a draw, so a long frame delay does not hold up a
        // click or a repaint.
        if (host.EndingMessageWaiting(false)) return false;
        // Wrapping before the next tick keeps frame a valid index. Later passes start at 0,
        // whatever firstFrame was, and a loopCount of 0 still plays one pass.
        if (frame >= count) {
            ++passes;
            if (passes >= loopCount) return true;
            frame = 0;
        }
    }
}

void CPackagePlayer::GrowClosingWindow(CPlayerHost& host, CPackageImages& images)
{
    const PackageSettings& settings = images.GetSettings();
    int targetWidth = images.GetClosingPictureWidth();
    int targetHeight = images.GetClosingPictureHeight();
    if (settings.closingSizeMode && settings.closingWidth > 0 && settings.closingHeight > 0) {
        // No larger than a frame may be: the window's pixels are read back at every step.
        targetWidth = std::min(settings.closingWidth, kMaxPackageSide);
        targetHeight = std::min(settings.closingHeight, kMaxPackageSide);
    }
    int screenWidth = 0, screenHeight = 0;
    host.GetScreenSize(screenWidth, screenHeight);
    const POINT corner = ScreenPosForCode(settings.endPos, targetWidth, targetHeight, screenWidth, screenHeight);
    // The place is worked out for the full target size, so the growing rectangle stays around the
    // centre of where it will end.
    const int cx = corner.x + targetWidth / 2;
    const int cy = corner.y + targetHeight / 2;
    images.displayIndex = -1;
    RECT r{cx, cy, cx, cy};
    int lastStep = ticks;
    for (;;) {
        host.WaitTick();
        ++ticks;
        bool finished = false;
        if (ticks - lastStep > 10) {
            bool grew = false;
            // Each side gains two pixels per step, so an odd target is passed by one: 255 ends at
            // 256. The axes stop separately, and the shorter one waits for the longer.
            if (r.right - r.left < targetWidth) {
                ++r.right;
                --r.left;
                grew = true;
            }
            if (r.bottom - r.top < targetHeight) {
                ++r.bottom;
                --r.top;
                grew = true;
            }
            // Size and index must be in place before MoveWindow, which repaints, and before Paint.
            // The step that finds nothing left to grow switches the index from -1 to -2 and paints
            // the full size once more.
            images.closingWidth = r.right - r.left;
            images.closingHeight = r.bottom - r.top;
            if (!grew) images.displayIndex = -2;
            host.MoveWindow(r.left, r.top, images.closingWidth, images.closingHeight, false);
            host.Paint();
            lastStep = ticks;
            finished = !grew;
        }
        if (host.EndingMessageWaiting(false)) return;
        if (finished) return;
    }
}

/*
 * Shows one picture, still or animated, in a scrolling white page laid over a view's client area.
 * Navigation empties the page, creates the widgets if needed, and then hands the label either a
 * running movie or a pixmap. The movie or still image is also kept in the view's state, and the
 * frame, size and pixel queries read it from there. At most one of the two is set at a time.
 */
#include "platform/HtmlView.h"

#include "platform/DC.h"
#include "platform/MessageMap.h"
#include "platform/QtBridge.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>

// Qt parents own the two widgets, so QPointer turns null when they are destroyed with the client.
// The movie is owned here; the label only borrows it.
struct CHtmlViewImpl {
    QPointer<QScrollArea> area;
    QPointer<QLabel> page;
    std::unique_ptr<QMovie> movie;
    QImage still;
    std::string url;
};

IMPLEMENT_DYNAMIC(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHtmlView::CHtmlView() : m_impl(std::make_unique<CHtmlViewImpl>()) {}

CHtmlView::~CHtmlView()
{
    // The movie goes before the label that shows it.
    if (m_impl->page) m_impl->page->setMovie(nullptr);
    m_impl->movie.reset();
}

void CHtmlView::EnsureWidgets()
{
    // Created once, and only when the window has a client widget; until then the pointers stay
    // null, which is why their users test them.
    if (m_impl->area) return;
    QWidget* client = AfxClientWidget(m_hWnd);
    if (!client) return;
    auto* area = new QScrollArea(client);
    area->setFrameShape(QFrame::NoFrame);
    QPalette white = area->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    area->setPalette(white);
    area->setBackgroundRole(QPalette::Base);
    area->setAutoFillBackground(true);
    auto* page = new QLabel;
    page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page->setPalette(white);
    page->setAutoFillBackground(true);
    area->setWidget(page);
    // The label fills the viewport when the picture is smaller, so the page stays white, and
    // scrolls when it is larger.
    area->setWidgetResizable(true);
    area->setGeometry(client->rect());
    area->show();
    m_impl->area = area;
    m_impl->page = page;
}

void CHtmlView::OnSize(UINT, int cx, int cy)
{
    if (m_impl->area) m_impl->area->setGeometry(0, 0, cx, cy);
}

BOOL CHtmlView::OnEraseBkgnd(CDC*) { return TRUE; }

void CHtmlView::OnDraw(CDC* dc)
{
    // The page widget covers the view; before it exists the view is a white page.
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, RGB(255, 255, 255));
}

void CHtmlView::Stop()
{
    // The label lets go of the movie before the movie is destroyed below.
    if (m_impl->page) {
        m_impl->page->setMovie(nullptr);
        m_impl->page->clear();
    }
    if (m_impl->movie) m_impl->movie->stop();
    m_impl->movie.reset();
    m_impl->still = QImage();
    m_impl->url.clear();
}

void CHtmlView::Navigate2(const std::string& url)
{
    Stop();
    EnsureWidgets();
    // Set after Stop, which clears it, and kept even if the file turns out to be unreadable.
    m_impl->url = url;
    const QString text = ToQ(url);
    const QString path = text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(text).toLocalFile() : text;
    QImageReader probe(path);
    if (!probe.canRead()) return;
    // A single-frame GIF takes the still path, as does an animation the movie class rejects.
    if (probe.supportsAnimation() && probe.imageCount() > 1) {
        auto movie = std::make_unique<QMovie>(path);
        if (movie->isValid()) {
            movie->setCacheMode(QMovie::CacheNone);
            if (m_impl->page) m_impl->page->setMovie(movie.get());
            movie->start();
            m_impl->movie = std::move(movie);
            return;
        }
    }
    QImage image(path);
    if (image.isNull()) return;
    m_impl->still = image;
    if (m_impl->page) m_impl->page->setPixmap(QPixmap::fromImage(image));
}

std::string CHtmlView::GetLocationURL() const { return m_impl->url; }

int CHtmlView::GetShownFrame() const
{
    if (m_impl->movie) return m_impl->movie->currentFrameNumber();
    return m_impl->still.isNull() ? -1 : 0;
}

CSize CHtmlView::GetPictureSize() const
{
    if (m_impl->movie) {
        const QSize size = m_impl->movie->currentImage().size();
        return CSize(size.width(), size.height());
    }
    return CSize(m_impl->still.width(), m_impl->still.height());
}

bool CHtmlView::GetShownPixel(int x, int y, COLORREF* colour) const
{
    // An empty page or a point outside the picture returns false and leaves colour unwritten.
    const QImage image = m_impl->movie ? m_impl->movie->currentImage() : m_impl->still;
    if (image.isNull() || !image.valid(x, y)) return false;
    if (colour) *colour = ColorFromQ(image.pixelColor(x, y));
    return true;
}

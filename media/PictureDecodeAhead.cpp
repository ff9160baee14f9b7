#include "media/PictureDecodeAhead.h"

#include "media/ImageCache.h"
#include "media/ImageFile.h"

#include <algorithm>
#include <utility>

CPictureDecodeAhead::CPictureDecodeAhead(std::vector<std::string> paths, std::size_t budgetBytes)
    : m_paths(std::move(paths)),
      m_budget(budgetBytes),
      m_bytes(m_paths.size(), 0),
      m_counted(m_paths.size(), 0)
{
    // Each decode writes its own slot; the reading thread looks at it only once it has waited
    // for that decode.
    m_pipeline = std::make_unique<CFramePipeline>(static_cast<int>(m_paths.size()), [this](int i) {
        m_bytes[static_cast<std::size_t>(i)] = CImageFile().Prefetch(m_paths[static_cast<std::size_t>(i)]);
    });
}

CPictureDecodeAhead::~CPictureDecodeAhead()
{
    // The pipeline drops what has not started and waits for what runs. Another decode ahead (a
    // drop's, while a frame it added is drawn) keeps what it decoded.
    m_pipeline.reset();
    for (int i = 0; i < m_started; ++i) GetImageCache().DropPrefetched(m_paths[static_cast<std::size_t>(i)]);
}

void CPictureDecodeAhead::StartWhatFits(int reading)
{
    const int count = static_cast<int>(m_paths.size());
    while (m_started < count) {
        // Until one picture's size is known, the one being read goes alone.
        const std::size_t guess = m_largest ? m_largest : m_budget + 1;
        if (m_started > reading && m_waiting + guess > m_budget) break;
        m_counted[static_cast<std::size_t>(m_started)] = guess;
        m_waiting += guess;
        m_pipeline->Submit(m_started++);
    }
}

void CPictureDecodeAhead::Before(int i)
{
    if (i < 0 || i >= static_cast<int>(m_paths.size())) return;
    StartWhatFits(i);
    m_pipeline->Wait(i);
    // Counted now at its own size.
    const std::size_t at = static_cast<std::size_t>(i);
    m_largest = std::max(m_largest, m_bytes[at]);
    m_waiting = m_waiting - m_counted[at] + m_bytes[at];
    m_counted[at] = m_bytes[at];
    StartWhatFits(i);
}

void CPictureDecodeAhead::After(int i)
{
    if (i < 0 || i >= static_cast<int>(m_paths.size())) return;
    const std::size_t at = static_cast<std::size_t>(i);
    m_waiting -= std::min(m_waiting, m_counted[at]);
    m_counted[at] = 0;
    // A read that did not take it (it failed, or took the picture some other way) leaves it.
    GetImageCache().DropPrefetched(m_paths[at]);
}

#pragma once

// The view of Browser mode: the animation written to a GIF file and shown as a web browser shows
// it, playing with its delays on a white page. The GIF and a small page that points at it are
// kept in a folder of this run's own, replaced by the next preview and removed with the view.

#include "platform/HtmlView.h"

#include <filesystem>
#include <functional>
#include <string>

class CBrowserPreviewView : public CHtmlView {
    DECLARE_DYNCREATE(CBrowserPreviewView)
public:
    CBrowserPreviewView();
    ~CBrowserPreviewView() override;

    // Creates the view hidden-less in the parent (window name "IE", id 1000) and shows the
    // current preview, if any.
    BOOL Create(const RECT& rect, CWnd* parent);
    // Writes the current project as the GIF and the page beside it.
    void WritePreview();
    // Stops what plays and shows the GIF when there is one.
    void ShowPreview();

    const std::string& GetGifPath() const { return m_gifPath; }
    const std::string& GetPagePath() const { return m_pagePath; }
    const std::filesystem::path& GetFolder() const { return m_folder; }

    // Tests: makes the GIF writes fail (true) as a full disk would.
    static void SetFailGifWritesForTest(bool fail);

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void RemoveFiles();
    void RemoveFolder();
    bool WriteGif();
    bool WritePage();

    std::string m_gifPath;
    std::string m_pagePath;
    std::filesystem::path m_folder;
};

// The file URL of a path, with the characters a URL cannot hold as they stand percent-encoded.
std::string FileUrlOfPath(const std::string& path);

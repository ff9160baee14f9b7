#pragma once

// The base of every image effect: a per-pixel filter that runs on the CPU over the object's
// rendered image each time the object is drawn, before the pixels go to its texture. Pixels are
// 0xAARRGGBB words, rows top first, stride = width.

#include "model/ReferencedFile.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class CArchive;
class CEffectParams;
class CImageEffectDlg;
class CWnd;

class CImageEffect {
public:
    virtual ~CImageEffect();
    CImageEffect(const CImageEffect&) = delete;
    CImageEffect& operator=(const CImageEffect&) = delete;

    virtual int32_t GetType() const { return m_type; }
    virtual std::string GetName() const = 0;
    // 1 when the effect has no entry and exit phase (only a stay time is asked for).
    virtual BOOL IsStatic() const { return TRUE; }
    virtual int GetCategory() const { return 0; }
    // The effect's modeless settings dialog, bound to this effect; the caller owns it.
    virtual std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) = 0;
    virtual void Serialize(CArchive& ar) = 0;
    // Told the input before every processed upload; effects with size-dependent state rebuild
    // it here.
    virtual BOOL Prepare(const DWORD* source, const SIZE& size, int reserved) = 0;
    // Writes every destination pixel.
    virtual void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) = 0;
    // Whether the output follows from the source pixels and GetParams() alone, so that the same
    // source and parameters give the same output at every run: the object then keeps the output
    // and runs the effect again only when one of them changed. Not so for an effect that steps a
    // simulation or draws at random with each run, or keeps settings outside its parameters.
    virtual bool OutputFollowsParams() const { return false; }
    // One tick of the image-effect tool's animated preview.
    virtual void Step() {}
    // The size the output needs, or {0, 0} when it is the source size.
    virtual SIZE& GetOutputSize(SIZE& out) const
    {
        out = SIZE{0, 0};
        return out;
    }
    virtual CEffectParams& GetParams() = 0;
    // Appends the files the effect names (a mask picture); most name none.
    virtual void ListReferencedFiles(ReferencedFiles&) const {}

    // The bound settings dialog, null when none; the dialog keeps the link up to date.
    CImageEffectDlg* GetSettingsDialog() const { return m_settingsDialog; }
    void SetSettingsDialog(CImageEffectDlg* dialog) { m_settingsDialog = dialog; }

protected:
    explicit CImageEffect(int32_t type) : m_type(type) {}

private:
    int32_t m_type;
    CImageEffectDlg* m_settingsDialog = nullptr;
};

// Where the object's render step uploads an effect's output: the image rectangle, grown about
// its centre to the output size the effect reported ({0, 0}: unchanged). An odd extra pixel goes
// to the right and bottom.
RECT GetEffectOutputRect(const RECT& imageRect, const SIZE& outputSize);

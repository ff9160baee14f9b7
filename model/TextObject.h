#pragma once

// The graphic object of type "Text": its outline is a text layout model built from the object's
// own style, so fills, decorations, masks, effects and key tracks all work on the laid-out glyphs.
// Every change of the style goes through BuildModel, so the model always matches the style; the
// model is never stored, loading rebuilds it from the style.

#include "geometry/TextArrangement.h"
#include "geometry/TextStyle.h"
#include "model/GraphObj.h"

#include <memory>

class CFigureText;
class CTextModel;

class CTextObject : public CGraphObj, public CTextArrangement {
public:
    CTextObject();
    ~CTextObject() override;

    // Timeline row with its caption, then the model from the own style. Answers 1.
    int OnAfterLoad() override;
    // The style, then the shared record.
    void Serialize(CArchive& ar) override;
    void Tween(CGraphObj* a, CGraphObj* b, float t, int frame) override;
    void ApplyFormEffectAtOrigin() { ApplyFormEffect(CFPoint(0.0f, 0.0f)); }

    // Takes the style and rebuilds the model. Normal text is centred on the object's origin; an
    // arrangement that lacks its path gets a default one around the text. The caller invalidates
    // and records undo.
    void BuildModel(const CTextStyle& style);
    void GetStyle(CTextStyle& style) const { style = m_style; }
    const CTextStyle& GetStyle() const { return m_style; }
    void SetPosition(const POINT& point);
    // The edited arrangement path, less its offset, becomes the style's nodes.
    void SetPathFromEditor(const CBezierPath& path);
    // A new Figure Text with this object's attributes and the model's glyph contours.
    std::unique_ptr<CFigureText> ConvertToFigureText();
    CTextModel* GetModel() const;

    void GetArrangePath(CBezierPath& path, int& arrangeMode) const override;
    void SetArrangePath(const CBezierPath& path) override { SetPathFromEditor(path); }

private:
    // A new model of the style; null (after the message) when the build fails.
    static std::unique_ptr<CTextModel> MakeModel(const CTextStyle& style);
    void SetCaption();

    CTextStyle m_style;
};

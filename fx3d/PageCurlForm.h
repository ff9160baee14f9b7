#pragma once

// "Page Curl" (id 15, "3D Form Effect"): the picture turns over like the page of a book, rolled
// from one edge over a cylinder and laid down flipped; Degree 0 is flat, 100 curled away. Lit by
// up to three lights when "Enable Light " is on. A failing step of the mesh or the draw is told
// once in the status bar, and the effect goes on with what it has.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/Light.h"
#include "formfx/ScalarEffectParams.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/PageCurlDlg.h"

#include <string>

class CPageCurlForm : public CFormEffectWithDialog<CMesh3DForm, CPageCurlDlg> {
public:
    static constexpr int32_t kTypeId = 15;
    // The dialog's smallest radius; the roll divides by it.
    static constexpr float kMinRadius = 2.0f;

    CPageCurlForm();

    std::string GetName() const override { return "Page Curl"; }
    int HasStayOnly() const override { return 0; }
    void Draw(int alpha) override;
    // Degree + 1; past 100 back to 0.
    void Step() override;
    // Radius, Direction, the three carried values, Enable Light, the three lights (read from
    // build 38 on), Degree (124 bytes).
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    // The sheet of the rectangle (widened to 8 pixels at least), curled by the Degree.
    std::unique_ptr<CMesh> CreateMesh() override;

    static std::unique_ptr<CEffectParams> CreateDefault();

    float& Degree() { return m_params.Value(); }

    float radius = 20.0f;
    float direction = 45.0f;
    CLight lights[3];
    int enableLight = 0;

    // Tests make the guarded step with this text fail as an allocation would.
    static std::string failStepForTest;

private:
    float m_stored1 = 68.0f;
    float m_stored2 = 243.0f;
    int32_t m_stored3 = -1;
    CScalarEffectParams m_params;
};

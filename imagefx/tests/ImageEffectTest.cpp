/*
 * Checks the ground the image effects share: how an effect's output size becomes a rectangle
 * around the image, how the registry turns an id into an effect, and how an effect and its
 * settings dialog point at each other. The none effect, id -1, serves as the subject because it
 * has no settings or pixels of its own to get in the way. The link tests need a real parent window
 * first, since creating a settings dialog makes a child window.
 */
#include "formfx/CreateEffectParams.h"
#include "imagefx/ImageEffectDlg.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/NoImageEffect.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImageEffectTest, TheOutputRectangleGrowsAboutTheImage)
{
    // The size difference is halved towards zero for the left and top, and the right and bottom
    // take the rest. So 45 - 40 = 5 gives 2 and 3, and 35 - 40 = -5 gives -2 and -3, where a shift
    // would round to -3 and -2. An output of 0 x 0 means the effect has no size of its own, so the
    // image's rectangle comes back.
    struct Case {
        SIZE output;
        RECT expected;
    };
    const RECT image{10, 20, 50, 80}; // 40 x 60
    const Case cases[] = {
        {{45, 65}, {8, 18, 53, 83}}, // 5 more: 2 left and top, 3 right and bottom
        {{0, 0}, {10, 20, 50, 80}},
        {{40, 60}, {10, 20, 50, 80}},
        {{46, 60}, {7, 20, 53, 80}},
        {{35, 60}, {12, 20, 47, 80}}, // smaller: -5 splits as -2 left and -3 right
    };
    for (const Case& c : cases) {
        const RECT r = GetEffectOutputRect(image, c.output);
        EXPECT_EQ(r.left, c.expected.left) << c.output.cx;
        EXPECT_EQ(r.top, c.expected.top) << c.output.cx;
        EXPECT_EQ(r.right, c.expected.right) << c.output.cx;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.output.cx;
    }
}

TEST(ImageEffectTest, NoImageFxLeavesEverythingAlone)
{
    // Registered before main: the registrar survived linking.
    const auto* info = CImageEffectRegistry::Instance().Lookup(-1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "No Image FX");
    EXPECT_EQ(info->category, 0);

    std::unique_ptr<CImageEffect> effect = CImageEffectRegistry::Instance().CreateEffect(-1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetType(), -1);
    EXPECT_EQ(effect->GetName(), "No Image FX");
    EXPECT_EQ(effect->IsStatic(), TRUE);
    EXPECT_EQ(effect->GetCategory(), 0);
    EXPECT_EQ(effect->GetParams().GetType(), -1);
    // Starts at 9 x 9 so that the zeros below prove the call wrote the size.
    SIZE out{9, 9};
    EXPECT_EQ(effect->GetOutputSize(out).cx, 0);
    EXPECT_EQ(out.cy, 0);

    const std::vector<DWORD> source = {0xFF112233, 0x80445566};
    // Filled with a marker that differs from the source, so that even a plain copy by Process
    // would show.
    std::vector<DWORD> destination = {0xDEADBEEF, 0xDEADBEEF};
    EXPECT_EQ(effect->Prepare(source.data(), SIZE{2, 1}, 0), TRUE);
    effect->Process(source.data(), SIZE{2, 1}, destination.data(), SIZE{2, 1});
    effect->Step();
    EXPECT_EQ(destination, (std::vector<DWORD>{0xDEADBEEF, 0xDEADBEEF}));

    CMemFile file;
    {
        // The archive ends with this scope, before the length is read, so buffered bytes would be
        // counted.
        CArchive ar(&file, CArchive::store);
        effect->Serialize(ar);
    }
    EXPECT_EQ(file.GetLength(), 0u);

    // A stored id this build does not know loads as the none effect.
    EXPECT_EQ(CImageEffectRegistry::Instance().CreateEffect(9999), nullptr);
    auto fallback = CImageEffectRegistry::Instance().CreateEffectOrNone(9999);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetType(), -1);

    auto params = CreateEffectParams(-1);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetType(), -1);
}

TEST(ImageEffectTest, DialogAndEffectClearEachOthersLinks)
{
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    {
        // Deleting the effect leaves the open dialog without one.
        auto effect = std::make_unique<CNoImageEffect>();
        std::unique_ptr<CImageEffectDlg> dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
        EXPECT_TRUE(dialog->GetStyle() & WS_CHILD);
        EXPECT_EQ(dialog->GetTemplateId(), 1347);
        EXPECT_EQ(dialog->GetEffect(), effect.get());
        EXPECT_EQ(dialog->GetEffectType(), -1);
        EXPECT_EQ(effect->GetSettingsDialog(), dialog.get());
        effect.reset();
        EXPECT_EQ(dialog->GetEffect(), nullptr);
    }
    {
        // Destroying the dialog clears the effect's link.
        CNoImageEffect effect;
        auto dialog = effect.CreateSettingsDialog(&page);
        dialog.reset();
        EXPECT_EQ(effect.GetSettingsDialog(), nullptr);
    }
    {
        // Binding another effect releases the first; an effect moved to another dialog leaves the
        // first dialog empty.
        CNoImageEffect first, second;
        // Neither dialog gets a window here: the links depend on SetEffect alone. The effects are
        // declared first and so outlive both dialogs.
        CImageEffectDlg a(1347), b(1347);
        a.SetEffect(&first);
        a.SetEffect(&second);
        EXPECT_EQ(first.GetSettingsDialog(), nullptr);
        EXPECT_EQ(second.GetSettingsDialog(), &a);
        b.SetEffect(&second);
        EXPECT_EQ(a.GetEffect(), nullptr);
        EXPECT_EQ(second.GetSettingsDialog(), &b);
    }
}

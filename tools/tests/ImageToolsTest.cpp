// The image tool and its page: creating Image objects, the part fields, the file dialog with
// "Load Part", restoring the picture's size, and the tool's context menu.

#include "ToolTestSupport.h"

#include "gif/ImageFileDlg.h"
#include "media/ImageFile.h"
#include "media/LoadPartDlg.h"
#include "media/PictureCheck.h"
#include "model/Comandmanger.h"
#include "model/ImageObj.h"
#include "model/MovieObject.h"
#include "panels/EditCtrl.h"
#include "geometry/ValueControl.h"
#include "model/ObjectFactory.h"
#include "platform/DataFile.h"
#include "platform/HomeFolder.h"
#include "platform/Profile.h"
#include "tools/MenuItemList.h"
#include "tools/ImagePage.h"
#include "tools/ImageTool.h"
#include "tools/ToolWindows.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace {

// Reads through stream buffer iterators, which skip no whitespace, so every byte arrives
// unchanged. A file that cannot be opened gives an empty vector.
std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // caller can open the file right after.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// RECT has no comparison operator; as an array, two rectangles compare with EXPECT_EQ and a
// mismatch prints all four edges.
std::array<LONG, 4> Box(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Runs the tests against the image tool registered in the scene's own tool manager, together with
// the options page it shows. Both pointers are looked up again for each test and are not deleted
// here.
class ImageToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // This user turned the objects wizard off: a new object asks nothing.
        GetAppProfile().WriteProfileInt("After Create Wizard", "Never Ask", 1);
        ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
        // The panel is registered before Activate below, so it is already in place when the tool's
        // page is asked for.
        SetToolOptionsPanel(&m_panel);
        GetComandManager().Clear();
        // Starts with "Load Part" off, whatever an earlier test left in the profile; a test that
        // wants the part dialog ticks the box itself.
        GetAppProfile().WriteProfileInt("Image", "LoadPart", 0);
        CToolManager& manager = GetScene().GetToolManager();
        manager.CreateTools();
        m_tool = dynamic_cast<CImageTool*>(manager.FindTool(CImageTool::kId));
        ASSERT_NE(m_tool, nullptr);
        m_tool->Activate();
        m_page = dynamic_cast<CImagePage*>(m_tool->GetOptionsPanel());
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override
    {
        // The scene goes first, while the panel window still exists. Then the registered pointer
        // is cleared before the window is destroyed, so it never refers to a dead window.
        DestroyScene();
        SetToolOptionsPanel(nullptr);
        m_panel.DestroyWindow();
        ToolTest::TearDown();
    }
    // Saves an opaque picture of a single colour and returns its full path. Two such pictures
    // differ only in name and size, so the tests tell them apart by path and part rectangle.
    std::string Picture(const std::string& name, int w, int h)
    {
        std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h, 0xFF336699u);
        const std::string path = m_folder.File(name);
        CImageFile writer;
        writer.Save(path, 0, 0, w, h, pixels.data());
        return path;
    }
    // The press of a drag from `from` to `to` with the image tool.
    void DragImage(POINT from, POINT to)
    {
        // The moves and the release are posted before the press is handed over, because
        // OnLButtonDown follows the drag by reading the queue itself and returns at the release.
        // From (50, 50) to (150, 120) the first move lands on (100, 85).
        Post(WM_MOUSEMOVE, from.x + (to.x - from.x) / 2, from.y + (to.y - from.y) / 2, MK_LBUTTON);
        Post(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
        Post(WM_LBUTTONUP, to.x, to.y);
        CPoint press(from.x, from.y);
        m_tool->OnLButtonDown(0, &press);
    }
    // Setting the value by code is not the end of an edit, so the notification is sent by hand.
    // SendMessage returns after the page has handled it, and the caller can check the result at
    // once.
    void TypePart(UINT id, int value)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(m_page->GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(edit, nullptr);
        edit->SetValue(value);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), 0);
    }

    CWnd m_panel;
    CImageTool* m_tool = nullptr;
    CImagePage* m_page = nullptr;
};

}  // namespace

// A drag with no file makes the object and asks for its picture at once; the next dialog opens
// in that picture's folder, and with "Load Part" the part chosen there is what the object shows.
TEST_F(ImageToolTest, ANewObjectAsksForItsPictureAndTheNextDialogOpensThere)
{
    const std::string picture = Picture("first.png", 80, 60);
    std::string firstFolder, secondFolder;
    ModalAnswer choose;
    choose.files = {picture};
    // Runs while the scripted dialog is open, the only moment its starting folder can be read. It
    // writes to locals by reference, so they must outlive the drag below.
    choose.act = [&](CWnd* page) {
        firstFolder = dynamic_cast<CImageFileDlg::CPage*>(page)->Owner().m_ofn.lpstrInitialDir;
    };
    // The answer must be queued before the drag, since the dialog opens inside that call.
    CModalScript::Push(ModalKind::FileDialog, choose);
    DragImage({50, 50}, {150, 120});
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    auto* image = dynamic_cast<CImageObj*>(GetScene().GetCurrentObject());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFileName(), picture);
    EXPECT_EQ(m_tool->GetFileName(), picture);
    EXPECT_EQ(m_page->GetFileName(), picture);
    // No picture has been chosen yet, so the first dialog starts in the home folder.
    EXPECT_EQ(firstFolder, GetHomeFolder() + "/");

    // The next file, with "Load Part" ticked: the part dialog's choice becomes the object's part.
    const std::string second = Picture("second.png", 100, 50);
    ModalAnswer again;
    again.files = {second};
    again.act = [&](CWnd* page) {
        secondFolder = dynamic_cast<CImageFileDlg::CPage*>(page)->Owner().m_ofn.lpstrInitialDir;
        page->CheckDlgButton(CImageFileDlg::IDC_LOAD_PART, BST_CHECKED);
    };
    CModalScript::Push(ModalKind::FileDialog, again);
    ModalAnswer part;
    part.result = IDOK;
    // Only the width is changed, to 40. The height stays at the picture's 50, which gives the part
    // {0, 0, 40, 50} of the 100 by 50 picture checked below.
    part.act = [](CWnd* window) {
        auto* dialog = dynamic_cast<CLoadPartDlg*>(window);
        ASSERT_NE(dialog, nullptr);
        dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_WIDTH))->SetValue(40);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CLoadPartDlg::IDC_WIDTH, CCN_CHANGE), 0);
    };
    // Both answers are queued up front because OpenImageFile shows the file dialog and then the
    // part dialog within one call.
    CModalScript::Push(ModalKind::Dialog, part);
    m_page->OpenImageFile();
    EXPECT_EQ(secondFolder, m_folder.Path() + "/");
    EXPECT_EQ(image->GetFileName(), second);
    EXPECT_EQ(Box(image->GetPartRect()), Box((RECT{0, 0, 40, 50})));
    EXPECT_EQ(Box(m_page->GetPartRect()), Box((RECT{0, 0, 40, 50})));
    // One undo step gives the first picture back.
    ASSERT_TRUE(GetComandManager().Undo());
    // Undo may put another object in place of the edited one, so the pointer is fetched again
    // before it is used.
    image = dynamic_cast<CImageObj*>(GetScene().GetCurrentObject());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFileName(), picture);

    // Cancel changes nothing.
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    m_page->OpenImageFile();
    EXPECT_EQ(image->GetFileName(), picture);
}

// A picture the page's file choice cannot show changes nothing: the object keeps its picture,
// the page its file, the history its steps, and a box names the file and why.
TEST_F(ImageToolTest, APictureThatCannotBeReadChangesNothing)
{
    const std::string picture = Picture("kept.png", 80, 60);
    m_page->SetFileName(picture);
    // Hands the page's file to the tool. With a file already set, the drag makes the object
    // without opening a file dialog, for which no answer is queued here.
    m_tool->OnOptionsChanged(nullptr);
    DragImage({20, 20}, {220, 170});
    auto* image = dynamic_cast<CImageObj*>(GetScene().GetCurrentObject());
    ASSERT_NE(image, nullptr);
    image->RebuildImage();
    ASSERT_NE(image->GetImage(), nullptr);
    // A copy, not a pointer, because each RebuildImage in the loop below may replace the pixel
    // buffer.
    const std::vector<DWORD> shown(image->GetImage()->pixels, image->GetImage()->pixels + image->GetImage()->PixelCount());

    const std::string whole = Picture("whole.png", 64, 64);
    std::vector<BYTE> bytes = ReadAll(whole);
    const auto write = [this](const std::string& name, const std::vector<BYTE>& content) {
        const std::string path = m_folder.File(name);
        WriteBytes(path, content);
        return path;
    };
    // Keeps the first half of a valid picture, so the file begins correctly and fails only because
    // the rest is absent.
    const std::string cut = write("cut.png", std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
    const std::string empty = write("empty.png", {});
    const std::string text = write("notes.png", {'h', 'e', 'l', 'l', 'o'});
    const std::string folder = m_folder.File("folder.png");
    std::filesystem::create_directory(folder);
    // The reasons come from two places: a path that cannot be read as a file gives the system's
    // error text, while a file that opens but holds no picture gives NotAPictureReason.
    const struct {
        const char* name;
        std::string path;
        std::string text;
    } cases[] = {
        {"cut short", cut, cut + " could not read!\n" + NotAPictureReason()},
        {"missing", m_folder.File("gone.png"), m_folder.File("gone.png") + " could not read!\nNo such file or directory"},
        {"empty", empty, empty + " could not read!\n" + NotAPictureReason()},
        {"wrong content", text, text + " could not read!\n" + NotAPictureReason()},
        {"a folder", folder, folder + " could not read!\nIs a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the records of the previous case, so the count of one box below belongs to this
        // case alone.
        CModalScript::Reset();
        const int undo = GetComandManager().GetUndoCount();
        ModalAnswer choose;
        choose.result = IDOK;
        choose.files = {c.path};
        CModalScript::Push(ModalKind::FileDialog, choose);
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        m_page->OpenImageFile();
        const auto boxes = CModalScript::Records(ModalKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(image->GetFileName(), picture);
        EXPECT_EQ(m_page->GetFileName(), picture);
        EXPECT_EQ(GetComandManager().GetUndoCount(), undo);
        // Builds the picture anew instead of looking at the old buffer, so anything the object had
        // taken over from the failed file would show in the pixels.
        image->RebuildImage();
        ASSERT_NE(image->GetImage(), nullptr);
        EXPECT_EQ(std::vector<DWORD>(image->GetImage()->pixels, image->GetImage()->pixels + image->GetImage()->PixelCount()), shown);
    }
    CModalScript::Reset();
}

// A typed part field reaches the selected Image at once, as one undo step; without one only the
// tool's values change. Restore gives back the picture's size, scale 1 and the whole picture.
TEST_F(ImageToolTest, ThePartFieldsAndRestore)
{
    const std::string picture = Picture("p.png", 80, 60);
    m_page->SetFileName(picture);
    m_tool->OnOptionsChanged(nullptr);
    DragImage({20, 20}, {220, 170});
    auto* image = dynamic_cast<CImageObj*>(GetScene().GetCurrentObject());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetFileName(), picture);
    image->RebuildImage();
    // Notifies the views by hand so that the page takes its part fields from the object, here the
    // whole 80 by 60 picture.
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EXPECT_EQ(Box(m_page->GetPartRect()), Box((RECT{0, 0, 80, 60})));

    const int undoBefore = GetComandManager().GetUndoCount();
    // Only the right edge is typed: {0, 0, 80, 60} becomes {0, 0, 50, 60} in both the object and
    // the tool.
    TypePart(CImagePage::kRightId, 50);
    EXPECT_EQ(Box(image->GetPartRect()), Box((RECT{0, 0, 50, 60})));
    EXPECT_EQ(Box(m_tool->GetPartRect()), Box((RECT{0, 0, 50, 60})));
    // The new part only marks the object; its pixels follow at the next rebuild.
    EXPECT_TRUE(image->NeedsRebuild());
    // The count grows by two for this one field, yet the single Undo below already brings the full
    // part back.
    EXPECT_EQ(GetComandManager().GetUndoCount(), undoBefore + 2);
    ASSERT_TRUE(GetComandManager().Undo());
    auto* restored = dynamic_cast<CImageObj*>(GetScene().GetCurrentObject());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Box(restored->GetPartRect()), Box((RECT{0, 0, 80, 60})));

    // Scale and part are set directly on the object, past the page and the history, to give
    // Restore something to put right.
    restored->TransformField().scale = CFPoint(2.0f, 0.5f);
    restored->SetPartRect(RECT{10, 10, 30, 30});
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CImagePage::kRestoreId, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(restored->TransformField().scale.x, 1.0f);
    EXPECT_FLOAT_EQ(restored->TransformField().scale.y, 1.0f);
    EXPECT_EQ(Box(restored->GetPartRect()), Box((RECT{0, 0, 80, 60})));
    EXPECT_EQ(Box(m_page->GetPartRect()), Box((RECT{0, 0, 80, 60})));
    const CFRect outline = restored->GetOutline()->GetFloatBounds();
    // The tolerance accepts outline widths from 76 to 84, around the picture's 80.
    EXPECT_NEAR(outline.Width(), 80.0f, 4.0f);

    // Nothing selected: only the tool's values.
    GetScene().SelectNone();
    // With no object selected the value stops at the tool: its right edge becomes 30 while the
    // object keeps 80.
    TypePart(CImagePage::kRightId, 30);
    EXPECT_EQ(m_tool->GetPartRect().right, 30);
    EXPECT_EQ(restored->GetPartRect().right, 80);
}

// "Convert to Paint Object" is grey over a Movie and a Painter, enabled over an Image.
TEST_F(ImageToolTest, TheConvertEntryFollowsTheCurrentObject)
{
    CMenuItemList items;
    m_tool->GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0].caption, "Open Image File...");
    EXPECT_EQ(items[1].command, 32839);
    // The entry's state is a call, not a stored value. The list is therefore fetched once and
    // asked again for each object in the loop below.
    EXPECT_EQ(items[1].isEnabled(), 0);  // nothing selected
    const struct {
        const char* type;
        int enabled;
    } cases[] = {{"Movie", 0}, {"Painter", 0}, {"Image", 1}};
    for (const auto& c : cases) {
        // Leaves the new object as the only one in the scene, so the previous case cannot be the
        // current object.
        GetScene().DeleteAllObjects();
        std::unique_ptr<CGraphObj> made = CreateObjectByTypeName(c.type);
        ASSERT_NE(made, nullptr) << c.type;
        // The plain pointer is taken before the move, because AddObject receives the ownership and
        // leaves `made` empty.
        CGraphObj* object = made.get();
        GetScene().AddObject(std::move(made));
        object->SetSelected(1);
        EXPECT_EQ(items[1].isEnabled(), c.enabled) << c.type;
    }
}

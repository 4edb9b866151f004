// OLE drag and drop of the editor's Win32 window under Windows (or Wine):
// the data object and its format enumerator, the drop effect rule, the drop
// target between OLE and the editor, and whole drags through DoDragDrop.
#include "platform/DragDrop.h"
#include "platform/EditorWindow.h"
#include "platform/win32/Win32DragData.h"
#include "platform/win32/Win32DropTarget.h"
#include "platform/win32/Win32EditorWindow.h"

#include "Win32TestWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace Win32DragDrop_test {

namespace {

using platform::DropResult;
using platform::win32::createFormatEnumerator;
using platform::win32::createPrivateDataObject;
using platform::win32::dropEffectFor;
using platform::win32::privateFormatEtc;
using platform::win32::Win32DropTarget;
using win32test::serveMessages;
using win32test::serveUntil;
using win32test::TestParent;

// OLE for the test's thread, as the editor window has it.
class OleScope {
public:
    OleScope() : ok_(SUCCEEDED(::OleInitialize(nullptr))) {}
    ~OleScope()
    {
        if (ok_)
            ::OleUninitialize();
    }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;

private:
    bool ok_;
};

// Releases a COM object at the end of the scope.
template <typename T> struct Held {
    explicit Held(T* p) : object(p) {}
    ~Held()
    {
        if (object != nullptr)
            object->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return object; }
    T* object;
};

std::vector<uint8_t> bytesOf(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> globalBytes(HGLOBAL block)
{
    std::vector<uint8_t> bytes(::GlobalSize(block));
    const void* p = ::GlobalLock(block);
    if (p != nullptr && !bytes.empty())
        std::memcpy(bytes.data(), p, bytes.size());
    ::GlobalUnlock(block);
    return bytes;
}

TEST(Win32DragData, TheDataObjectHandsOutCopiesOfItsBlockInThePrivateFormatOnly)
{
    OleScope ole;
    const std::vector<uint8_t> block = bytesOf("ORL_PATCH_LIST\nBank/Lead.preset");
    Held<IDataObject> data(createPrivateDataObject(block.data(), block.size()));
    ASSERT_NE(data.object, nullptr);
    EXPECT_NE(privateFormatEtc().cfFormat, 0);
    EXPECT_EQ(::RegisterClipboardFormatW(L"ORL_CLIPBOARD_FORMAT"), privateFormatEtc().cfFormat);

    FORMATETC ours = privateFormatEtc();
    EXPECT_EQ(data->QueryGetData(&ours), S_OK);
    for (int round = 0; round < 2; ++round) {
        STGMEDIUM medium{};
        ASSERT_EQ(data->GetData(&ours, &medium), S_OK);
        EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
        EXPECT_EQ(medium.pUnkForRelease, nullptr);
        EXPECT_EQ(globalBytes(medium.hGlobal), block) << "round " << round;
        ::ReleaseStgMedium(&medium);
    }

    struct Asked {
        const char* what;
        CLIPFORMAT format;
        DWORD aspect;
        DWORD tymed;
    };
    const Asked refused[] = {
        {"another format", CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL},
        {"another aspect", ours.cfFormat, DVASPECT_ICON, TYMED_HGLOBAL},
        {"another medium", ours.cfFormat, DVASPECT_CONTENT, TYMED_ISTREAM},
    };
    for (const Asked& a : refused) {
        SCOPED_TRACE(a.what);
        FORMATETC asked = ours;
        asked.cfFormat = a.format;
        asked.dwAspect = a.aspect;
        asked.tymed = a.tymed;
        STGMEDIUM medium{};
        EXPECT_EQ(data->QueryGetData(&asked), DV_E_FORMATETC);
        EXPECT_EQ(data->GetData(&asked, &medium), DV_E_FORMATETC);
    }
    FORMATETC either = ours;
    either.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
    EXPECT_EQ(data->QueryGetData(&either), S_OK) << "a request that takes a global block too";

    STGMEDIUM medium{};
    EXPECT_EQ(data->GetDataHere(&ours, &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->SetData(&ours, &medium, FALSE), E_NOTIMPL);
    FORMATETC canonical{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&ours, &canonical), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&ours, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* advises = nullptr;
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
    IDropTarget* wrong = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&wrong)),
              E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);
}

TEST(Win32DragData, TheDataObjectListsItsOneFormatToGetters)
{
    OleScope ole;
    const std::vector<uint8_t> block = bytesOf("TEXT\nhello");
    Held<IDataObject> data(createPrivateDataObject(block.data(), block.size()));
    IEnumFORMATETC* raw = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &raw), E_NOTIMPL);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, nullptr), E_INVALIDARG);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &raw), S_OK);
    Held<IEnumFORMATETC> formats(raw);
    FORMATETC got[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(formats->Next(2, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, privateFormatEtc().cfFormat);
    EXPECT_EQ(got[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(got[0].lindex, -1);
    EXPECT_EQ(got[0].ptd, nullptr);
}

TEST(Win32DragData, TheFormatEnumeratorStepsSkipsResetsAndClones)
{
    OleScope ole;
    // Three formats, the second with a target device of its own.
    const size_t deviceSize = sizeof(DVTARGETDEVICE) + 8;
    auto* device = static_cast<DVTARGETDEVICE*>(::CoTaskMemAlloc(deviceSize));
    std::memset(device, 0x5a, deviceSize);
    device->tdSize = static_cast<DWORD>(deviceSize);
    FORMATETC formats[3] = {privateFormatEtc(), privateFormatEtc(), privateFormatEtc()};
    formats[0].cfFormat = CF_TEXT;
    formats[1].ptd = device;
    formats[2].cfFormat = CF_UNICODETEXT;
    Held<IEnumFORMATETC> enumerator(createFormatEnumerator(formats, 3));
    // The enumerator keeps its own copies.
    ::CoTaskMemFree(device);
    formats[1].ptd = nullptr;
    ASSERT_NE(enumerator.object, nullptr);

    FORMATETC got[3] = {};
    ULONG fetched = 99;
    EXPECT_EQ(enumerator->Next(0, got, &fetched), E_INVALIDARG);
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), E_INVALIDARG);
    ASSERT_EQ(enumerator->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    ASSERT_EQ(enumerator->Next(1, got, nullptr), S_OK);
    ASSERT_NE(got[0].ptd, nullptr) << "the target device comes as a copy of the caller's";
    EXPECT_EQ(got[0].ptd->tdSize, deviceSize);
    ::CoTaskMemFree(got[0].ptd);

    IEnumFORMATETC* rawClone = nullptr;
    ASSERT_EQ(enumerator->Clone(&rawClone), S_OK);
    Held<IEnumFORMATETC> clone(rawClone);
    ASSERT_EQ(clone->Next(1, got, &fetched), S_OK) << "the clone is at the same place";
    EXPECT_EQ(got[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(enumerator->Skip(1), S_OK);
    EXPECT_EQ(enumerator->Skip(1), S_FALSE) << "past the end";
    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Skip(2), S_OK);
    ASSERT_EQ(enumerator->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(enumerator->Clone(nullptr), E_INVALIDARG);
}

TEST(Win32DropEffect, FollowsTheKeysAndWhatTheSourceAllows)
{
    constexpr DWORD kBoth = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    struct Case {
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    };
    const Case cases[] = {
        {0, kBoth, DROPEFFECT_MOVE},
        {MK_LBUTTON, kBoth, DROPEFFECT_MOVE},
        {MK_CONTROL, kBoth, DROPEFFECT_COPY},
        {MK_SHIFT, kBoth, DROPEFFECT_MOVE},
        {MK_CONTROL | MK_SHIFT, kBoth, DROPEFFECT_COPY},
        {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_CONTROL, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {0, DROPEFFECT_LINK, DROPEFFECT_NONE},
        {MK_CONTROL, DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " allowed " << c.allowed);
        EXPECT_EQ(dropEffectFor(c.keys, c.allowed, true), c.effect);
        EXPECT_EQ(dropEffectFor(c.keys, c.allowed, false), static_cast<DWORD>(DROPEFFECT_NONE));
    }
}

// The editor's side of drops, as a test scripts it.
struct ScriptedTarget final : platform::DropTarget {
    bool dragOver(int x, int y, int modifiers) override
    {
        calls.push_back("over " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(modifiers));
        return welcome;
    }
    void dragLeave() override { calls.emplace_back("leave"); }
    DropResult drop(int x, int y, int modifiers, const uint8_t* data, size_t size) override
    {
        calls.push_back("drop " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(modifiers));
        dropped.assign(data, data + size);
        return answer;
    }
    bool welcome = true;
    DropResult answer = DropResult::Copied;
    std::vector<std::string> calls;
    std::vector<uint8_t> dropped;
};

// Data of another program: plain text only.
class TextOnlyData final : public IDataObject {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* asked, STGMEDIUM*) override
    {
        ++getDataCalls;
        return asked->cfFormat == CF_TEXT ? E_UNEXPECTED : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* asked) override
    {
        return asked->cfFormat == CF_TEXT ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    int getDataCalls = 0;
};

class Win32DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = new Win32DropTarget(parent.hwnd());
        target->setTarget(&editor);
        POINT origin{0, 0};
        ::ClientToScreen(parent.hwnd(), &origin);
        originX = origin.x;
        originY = origin.y;
    }
    void TearDown() override
    {
        target->detach();
        target->Release();
    }
    POINTL at(int x, int y) const { return POINTL{originX + x, originY + y}; }

    OleScope ole;
    TestParent parent{200, 100};
    ScriptedTarget editor;
    Win32DropTarget* target = nullptr;
    int originX = 0;
    int originY = 0;
};

TEST_F(Win32DropTargetTest, DataWithoutTheFormatIsRefusedAtEnterAndNeverReachesTheEditor)
{
    TextOnlyData text;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, at(10, 10), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, at(11, 10), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(&text, 0, at(11, 10), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_EQ(text.getDataCalls, 0);
}

TEST_F(Win32DropTargetTest, TheEditorIsAskedWhereTheDragIsAndTakesTheBlockUpToItsZero)
{
    // A source may hand a block longer than what it wrote.
    std::vector<uint8_t> block = bytesOf("ORL_PATCH_LIST\nBank/Pad.preset");
    const std::vector<uint8_t> written = block;
    block.insert(block.end(), {'x', 'y', 0});
    Held<IDataObject> data(createPrivateDataObject(block.data(), block.size()));
    constexpr DWORD kBoth = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    DWORD effect = kBoth;
    ASSERT_EQ(target->DragEnter(data.object, MK_LBUTTON | MK_SHIFT, at(10, 20), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    effect = kBoth;
    ASSERT_EQ(target->DragOver(MK_LBUTTON | MK_CONTROL, at(-3, 25), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    // Where the editor does not welcome it.
    editor.welcome = false;
    effect = kBoth;
    ASSERT_EQ(target->DragOver(MK_LBUTTON, at(30, 25), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    editor.welcome = true;
    effect = kBoth;
    ASSERT_EQ(target->DragOver(MK_LBUTTON | MK_CONTROL, at(40, 25), &effect), S_OK);
    effect = kBoth;
    ASSERT_EQ(target->Drop(data.object, MK_CONTROL, at(40, 26), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(editor.dropped, written);
    const std::vector<std::string> expected = {"over 10 20 1", "over -3 25 4", "over 30 25 0",
                                               "over 40 25 4", "drop 40 26 4"};
    EXPECT_EQ(editor.calls, expected);
}

TEST_F(Win32DropTargetTest, TheDropEffectToldIsWhatTheEditorDid)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    Held<IDataObject> data(createPrivateDataObject(block.data(), block.size()));
    constexpr DWORD kBoth = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    struct Case {
        DropResult answer;
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    };
    // A source told of a move may delete what it dragged: a move is told
    // only for what the editor moved, whatever the keys said.
    const Case cases[] = {
        {DropResult::Copied, 0, kBoth, DROPEFFECT_COPY},
        {DropResult::Copied, MK_SHIFT, kBoth, DROPEFFECT_COPY},
        {DropResult::Copied, 0, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {DropResult::Moved, MK_CONTROL, kBoth, DROPEFFECT_MOVE},
        {DropResult::Moved, 0, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {DropResult::Refused, 0, kBoth, DROPEFFECT_NONE},
        // Taken for later, which may yet copy or refuse: a copy.
        {DropResult::Pending, 0, kBoth, DROPEFFECT_COPY},
        {DropResult::Pending, MK_SHIFT, kBoth, DROPEFFECT_COPY},
        {DropResult::Pending, 0, DROPEFFECT_MOVE, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.answer) << " keys " << c.keys);
        editor.answer = c.answer;
        DWORD effect = c.allowed;
        ASSERT_EQ(target->DragEnter(data.object, c.keys, at(5, 5), &effect), S_OK);
        effect = c.allowed;
        ASSERT_EQ(target->Drop(data.object, c.keys, at(5, 5), &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
    }
}

TEST_F(Win32DropTargetTest, TheEditorHearsWhenTheDragLeaves)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    Held<IDataObject> data(createPrivateDataObject(block.data(), block.size()));
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(data.object, MK_LBUTTON, at(5, 5), &effect);
    EXPECT_EQ(target->DragLeave(), S_OK);
    // After the editor went, nothing reaches it.
    target->DragEnter(data.object, MK_LBUTTON, at(6, 6), &effect);
    target->setTarget(nullptr);
    effect = DROPEFFECT_COPY;
    target->DragOver(MK_LBUTTON, at(7, 7), &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    const std::vector<std::string> expected = {"over 5 5 0", "leave", "over 6 6 0", "leave"};
    EXPECT_EQ(editor.calls, expected);
}

// A whole drag through the system's loop, from the window's drag source:
// with no button held it drops at once where the pointer is.
struct RecordingDragClient final : platform::DragSourceClient {
    void dragEnded(platform::DragResult result) override { results.push_back(result); }
    std::vector<platform::DragResult> results;
};

class Win32WholeDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = platform::openWin32EditorWindow(parent.handle(), 200, 100);
        ASSERT_NE(window, nullptr);
        window->setDropTarget(&editor);
        serveMessages();
    }
    void pointAt(int x, int y)
    {
        POINT screen{x, y};
        ::ClientToScreen(reinterpret_cast<HWND>(window->nativeHandle()), &screen);
        ::SetCursorPos(screen.x, screen.y);
    }
    bool ended(RecordingDragClient& client)
    {
        return serveUntil([&] {
            window->pumpEvents(sink);
            return !client.results.empty();
        });
    }

    win32test::RecordingSink sink;
    TestParent parent{300, 200};
    ScriptedTarget editor;
    std::unique_ptr<platform::EditorWindow> window;
};

TEST_F(Win32WholeDragTest, ADragDroppedOnItsOwnWindowCarriesTheBlock)
{
    const std::vector<uint8_t> block = bytesOf("ORL_PATCH_LIST\nBank/Lead.preset");
    RecordingDragClient client;
    pointAt(50, 40);
    ASSERT_TRUE(window->dragSource().start(block.data(), block.size(), &client));
    EXPECT_TRUE(window->dragSource().dragging());
    EXPECT_FALSE(window->dragSource().start(block.data(), block.size(), &client))
        << "one drag at a time";
    EXPECT_TRUE(client.results.empty()) << "start returns at once";
    ASSERT_TRUE(ended(client));
    EXPECT_EQ(client.results, std::vector<platform::DragResult>{platform::DragResult::Dropped});
    EXPECT_EQ(editor.dropped, block);
    ASSERT_FALSE(editor.calls.empty());
    EXPECT_EQ(editor.calls.back(), "drop 50 40 0");
    EXPECT_FALSE(window->dragSource().dragging());
}

// Another program's drop target: records the effects the source allows and
// takes a move where it may.
class GreedyOleTarget final : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        return answer(effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        return answer(effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        ++drops;
        return answer(effect);
    }
    std::vector<DWORD> allowed;
    int drops = 0;

private:
    HRESULT answer(DWORD* effect)
    {
        allowed.push_back(*effect);
        *effect = (*effect & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : *effect & DROPEFFECT_COPY;
        return S_OK;
    }
};

// What the editor drags names presets that a target of ours moves itself:
// the source offers a copy only, so no target may leave it something to
// delete.
TEST_F(Win32WholeDragTest, TheSourceOffersACopyOnly)
{
    GreedyOleTarget other;
    ASSERT_EQ(::RegisterDragDrop(parent.hwnd(), &other), S_OK);
    const std::vector<uint8_t> block = bytesOf("ORL_PATCH_LIST\nBank/Lead.preset");
    RecordingDragClient client;
    // Over the host's window, beside the editor's.
    POINT screen{250, 150};
    ::ClientToScreen(parent.hwnd(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    ASSERT_TRUE(window->dragSource().start(block.data(), block.size(), &client));
    const bool done = ended(client);
    ::RevokeDragDrop(parent.hwnd());
    ASSERT_TRUE(done);
    EXPECT_EQ(client.results, std::vector<platform::DragResult>{platform::DragResult::Dropped});
    EXPECT_EQ(other.drops, 1);
    ASSERT_FALSE(other.allowed.empty());
    for (const DWORD effects : other.allowed)
        EXPECT_EQ(effects, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_TRUE(editor.dropped.empty());
}

TEST_F(Win32WholeDragTest, ADragTheTargetRefusesIsToldSo)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    editor.answer = DropResult::Refused;
    RecordingDragClient client;
    pointAt(20, 20);
    ASSERT_TRUE(window->dragSource().start(block.data(), block.size(), &client));
    ASSERT_TRUE(ended(client));
    EXPECT_EQ(client.results, std::vector<platform::DragResult>{platform::DragResult::Refused});
}

TEST_F(Win32WholeDragTest, ADragCancelledBeforeItRanIsNeverToldAndNeverDrops)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    RecordingDragClient client;
    pointAt(20, 20);
    ASSERT_TRUE(window->dragSource().start(block.data(), block.size(), &client));
    window->dragSource().cancel();
    EXPECT_FALSE(window->dragSource().dragging());
    serveMessages();
    window->pumpEvents(sink);
    EXPECT_TRUE(client.results.empty());
    EXPECT_TRUE(editor.dropped.empty());
}

} // namespace

namespace {

void sendMouse(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

void sendKey(WORD code, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
}

// Drags started as the editor starts them: from a press of the left button
// at (30, 30) of the window, still held.
class Win32HeldButtonDragTest : public Win32WholeDragTest {
protected:
    bool startWithButtonHeld(const std::vector<uint8_t>& block, RecordingDragClient& client)
    {
        pointAt(30, 30);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        if (!serveUntil([] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }))
            return false;
        window->pumpEvents(sink);
        return window->dragSource().start(block.data(), block.size(), &client);
    }
};

TEST_F(Win32HeldButtonDragTest, EscapeDuringTheDragCancelsIt)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    RecordingDragClient client;
    // The button is held in the window when the drag starts; Escape comes
    // after the start message, which the loop takes before any input.
    ASSERT_TRUE(startWithButtonHeld(block, client));
    sendKey(VK_ESCAPE, true);
    sendKey(VK_ESCAPE, false);
    const bool over = ended(client);
    sendMouse(MOUSEEVENTF_LEFTUP);
    serveMessages();
    ASSERT_TRUE(over);
    EXPECT_EQ(client.results, std::vector<platform::DragResult>{platform::DragResult::Cancelled});
    EXPECT_TRUE(editor.dropped.empty());
}

TEST_F(Win32HeldButtonDragTest, TheDragFollowsThePointerAndDropsWhereTheButtonIsReleased)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    RecordingDragClient client;
    ASSERT_TRUE(startWithButtonHeld(block, client));
    // Queued input, taken by the drag's loop once it runs.
    pointAt(120, 60);
    sendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(ended(client));
    EXPECT_EQ(client.results, std::vector<platform::DragResult>{platform::DragResult::Dropped});
    ASSERT_FALSE(editor.calls.empty());
    EXPECT_EQ(editor.calls.back(), "drop 120 60 0");
    EXPECT_EQ(editor.dropped, block);
}

// The editor starts a drag from a motion with the button held; what the
// window queued after it (here the release) is the drag's, not the
// editor's: the drag drops where the pointer is.
TEST_F(Win32WholeDragTest, PointerEventsQueuedBehindTheDragsStartAreTheDrags)
{
    const std::vector<uint8_t> block = bytesOf("TEXT\nwords");
    RecordingDragClient client;
    const HWND hwnd = reinterpret_cast<HWND>(window->nativeHandle());
    pointAt(60, 50);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, win32test::pointWord(10, 10));
    ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, win32test::pointWord(20, 10));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, win32test::pointWord(60, 50));
    serveMessages();
    win32test::RecordingSink starter;
    bool pressed = false;
    starter.onEvent = [&](const platform::WindowEvent& event) {
        pressed = pressed || event.kind == platform::WindowEventKind::ButtonDown;
        if (pressed && event.kind == platform::WindowEventKind::PointerMove) {
            EXPECT_TRUE(window->dragSource().start(block.data(), block.size(), &client));
        }
    };
    window->pumpEvents(starter);
    // (The pointer placed over the window may have moved into it before.)
    std::vector<platform::WindowEvent> input = win32test::inputOf(starter.events);
    if (!input.empty() && input.front().kind == platform::WindowEventKind::PointerMove)
        input.erase(input.begin());
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].kind, platform::WindowEventKind::ButtonDown);
    EXPECT_EQ(input[1].kind, platform::WindowEventKind::PointerMove);
    EXPECT_EQ(input[1].x, 20);
    ASSERT_TRUE(ended(client));
    EXPECT_EQ(client.results, std::vector<platform::DragResult>{platform::DragResult::Dropped});
    ASSERT_FALSE(editor.calls.empty());
    EXPECT_EQ(editor.calls.back(), "drop 60 50 0");
}

} // namespace

} // namespace Win32DragDrop_test

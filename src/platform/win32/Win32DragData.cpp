#include "platform/win32/Win32DragData.h"

#include "platform/DragDrop.h"
#include "platform/Trace.h"
#include "platform/win32/Win32ComObject.h"
#include "platform/win32/Win32Text.h"

#include <cstring>
#include <new>
#include <vector>

namespace platform::win32 {

namespace {

// A copy of a format record whose target device (if any) is its own.
bool copyFormat(const FORMATETC& from, FORMATETC& to)
{
    to = from;
    to.ptd = nullptr;
    if (from.ptd == nullptr)
        return true;
    auto* device = static_cast<DVTARGETDEVICE*>(::CoTaskMemAlloc(from.ptd->tdSize));
    if (device == nullptr)
        return false;
    std::memcpy(device, from.ptd, from.ptd->tdSize);
    to.ptd = device;
    return true;
}

bool sameFormat(const FORMATETC& held, const FORMATETC& asked)
{
    return (held.tymed & asked.tymed) != 0 && held.cfFormat == asked.cfFormat &&
           held.dwAspect == asked.dwAspect;
}

// A new global block holding a copy of size bytes; null without memory.
HGLOBAL copyToGlobal(const void* data, size_t size)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size > 0 ? size : 1);
    if (block == nullptr)
        return nullptr;
    void* to = ::GlobalLock(block);
    if (to == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    if (size > 0)
        std::memcpy(to, data, size);
    ::GlobalUnlock(block);
    return block;
}

class FormatEnumerator final : public ComObject<IEnumFORMATETC> {
public:
    FormatEnumerator() : ComObject(IID_IEnumFORMATETC) {}

    bool init(const FORMATETC* formats, size_t count, size_t index)
    {
        index_ = index;
        formats_.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            FORMATETC copy{};
            if (!copyFormat(formats[i], copy))
                return false;
            formats_.push_back(copy);
        }
        return true;
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override
    {
        if (count == 0 || out == nullptr)
            return E_INVALIDARG;
        ULONG copied = 0;
        while (copied < count && index_ < formats_.size()) {
            if (!copyFormat(formats_[index_], out[copied]))
                break;
            ++copied;
            ++index_;
        }
        if (fetched != nullptr)
            *fetched = copied;
        return copied == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        index_ += count;
        if (index_ > formats_.size()) {
            index_ = formats_.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        index_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override
    {
        if (out == nullptr || formats_.empty())
            return E_INVALIDARG;
        *out = createFormatEnumerator(formats_.data(), formats_.size(), index_);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~FormatEnumerator() override
    {
        for (FORMATETC& format : formats_)
            if (format.ptd != nullptr)
                ::CoTaskMemFree(format.ptd);
    }

    size_t index_ = 0;
    std::vector<FORMATETC> formats_;
};

class PrivateDataObject final : public ComObject<IDataObject> {
public:
    explicit PrivateDataObject(HGLOBAL block)
        : ComObject(IID_IDataObject), block_(block), format_(privateFormatEtc())
    {
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* asked, STGMEDIUM* medium) override
    {
        if (asked == nullptr || medium == nullptr)
            return E_INVALIDARG;
        if (!sameFormat(format_, *asked))
            return DV_E_FORMATETC;
        const SIZE_T size = ::GlobalSize(block_);
        const void* from = ::GlobalLock(block_);
        if (from == nullptr)
            return E_OUTOFMEMORY;
        HGLOBAL copy = copyToGlobal(from, size);
        ::GlobalUnlock(block_);
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override
    {
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* asked) override
    {
        return asked != nullptr && sameFormat(format_, *asked) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        if (out == nullptr)
            return E_INVALIDARG;
        *out = createFormatEnumerator(&format_, 1);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    ~PrivateDataObject() override { ::GlobalFree(block_); }

    HGLOBAL block_;
    FORMATETC format_;
};

} // namespace

CLIPFORMAT privateClipboardFormat()
{
    static const CLIPFORMAT format = [] {
        const UINT registered = ::RegisterClipboardFormatW(toWide(kPrivateDataTypeName).c_str());
        if (registered == 0)
            debugOutput("drag and drop: the private clipboard format was not registered\n");
        return static_cast<CLIPFORMAT>(registered);
    }();
    return format;
}

FORMATETC privateFormatEtc()
{
    FORMATETC format{};
    format.cfFormat = privateClipboardFormat();
    format.ptd = nullptr;
    format.dwAspect = DVASPECT_CONTENT;
    format.lindex = -1;
    format.tymed = TYMED_HGLOBAL;
    return format;
}

IDataObject* createPrivateDataObject(const uint8_t* data, size_t size)
{
    HGLOBAL block = copyToGlobal(data, size);
    if (block == nullptr)
        return nullptr;
    auto* object = new (std::nothrow) PrivateDataObject(block);
    if (object == nullptr)
        ::GlobalFree(block);
    return object;
}

IEnumFORMATETC* createFormatEnumerator(const FORMATETC* formats, size_t count, size_t index)
{
    if (formats == nullptr && count > 0)
        return nullptr;
    auto* enumerator = new (std::nothrow) FormatEnumerator();
    if (enumerator == nullptr)
        return nullptr;
    if (!enumerator->init(formats, count, index)) {
        enumerator->Release();
        return nullptr;
    }
    return enumerator;
}

} // namespace platform::win32

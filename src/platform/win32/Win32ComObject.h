#pragma once
// The IUnknown part of the OLE objects this layer hands to the system: each
// answers IUnknown and its one interface, counts its references with
// interlocked operations (it starts at 1, for whoever made it) and deletes
// itself with the last one.

#include <ole2.h>
#include <windows.h>

namespace platform::win32 {

template <class Interface>
class ComObject : public Interface {
public:
    // interfaceId: the identifier of Interface (IID_IDropTarget, ...).
    explicit ComObject(REFIID interfaceId) : interfaceId_(interfaceId) {}
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, interfaceId_)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(::InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // Only Release deletes.
    virtual ~ComObject() = default;

private:
    const IID& interfaceId_;
    LONG references_ = 1;
};

} // namespace platform::win32

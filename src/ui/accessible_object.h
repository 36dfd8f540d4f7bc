// What every IAccessible of ours shares: one reference count, and the interfaces a client asks for.
#pragma once

#include <oleacc.h>

#include <string>

// A text of ours (8-bit, in the system's code page) as the BSTR a client is handed; nullptr when
// there is no memory for it.
BSTR text_bstr(const std::string& text);

class accessible_object : public IAccessible {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return other_interface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~accessible_object() = default;
    // Any interface besides these three; none by default.
    virtual HRESULT other_interface(REFIID, void** out)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }

private:
    LONG references_ = 1;
};

// Names for screen readers without touching a template: the window is subclassed and answers for its client object with the standard one, its name or description replaced.
#include "ui/accessible_names.h"

#include "ui/accessible_object.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

namespace {

// Texts of a window, copied when it is named; has_name and has_description tell a null text (keep
// the standard one) from an empty one, so a null name is stored as "" with has_name false.
struct given_texts {
    std::string name, description;
    bool has_name, has_description;
};

// Only the object itself counts; any child element falls through to the standard object's own
// texts.
bool is_self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The standard object, with the given texts in place of its own name and description.
class named_object final : public accessible_object {
public:
    // Takes over the one reference to inner that the caller holds, released in the destructor; the
    // texts are copied, so the object outlives the window's own copy, which is deleted at
    // WM_NCDESTROY.
    named_object(IAccessible* inner, const given_texts& texts) : inner_(inner), texts_(texts) {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return inner_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return inner_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override
    {
        return inner_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override
    {
        return inner_->Invoke(d, r, l, f, p, v, e, a);
    }

    // The given name answers only for the object itself and only when a name was given; otherwise
    // the standard object's name is read.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (is_self(child) && texts_.has_name)
            return given(texts_.name, name);
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (is_self(child) && texts_.has_description)
            return given(texts_.description, description);
        return inner_->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return inner_->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* n) override { return inner_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** d) override { return inner_->get_accChild(c, d); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override { return inner_->get_accValue(c, v); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT* r) override { return inner_->get_accRole(c, r); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* s) override { return inner_->get_accState(c, s); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override { return inner_->get_accHelp(c, h); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, LONG* t) override
    {
        return inner_->get_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* k) override
    {
        return inner_->get_accKeyboardShortcut(c, k);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* f) override { return inner_->get_accFocus(f); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* s) override { return inner_->get_accSelection(s); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* a) override
    {
        return inner_->get_accDefaultAction(c, a);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG f, VARIANT c) override { return inner_->accSelect(f, c); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT c) override
    {
        return inner_->accLocation(x, y, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG d, VARIANT s, VARIANT* e) override { return inner_->accNavigate(d, s, e); }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* c) override { return inner_->accHitTest(x, y, c); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return inner_->accDoDefaultAction(c); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override { return inner_->put_accName(c, n); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override { return inner_->put_accValue(c, v); }

private:
    // Private so that the object is destroyed only through Release, when its count reaches zero.
    ~named_object() override { inner_->Release(); }
    HRESULT other_interface(REFIID riid, void** out) override { return inner_->QueryInterface(riid, out); }

    // text_bstr converts through the system code page; on failure out is left null and
    // E_OUTOFMEMORY is returned. The client frees the string.
    static HRESULT given(const std::string& text, BSTR* out)
    {
        *out = text_bstr(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    IAccessible* inner_;
    given_texts texts_;
};

// GetWindowSubclass and RemoveWindowSubclass find this subclass by the pair of this id and
// named_window_proc, so all three calls must use the same pair.
constexpr UINT_PTR subclass_id = 0x5354; // this file's own mark among a window's subclasses

LRESULT CALLBACK named_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR data)
{
    // data is the given_texts pointer handed to SetWindowSubclass, owned by the window until
    // WM_NCDESTROY.
    auto* texts = reinterpret_cast<given_texts*>(data);
    // OBJID_CLIENT is negative (-4); on 64-bit the lparam may arrive zero-extended as 0xFFFFFFFC,
    // so only its low 32 bits, read as LONG, are compared.
    if (message == WM_GETOBJECT && static_cast<LONG>(lparam) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        // When the standard object cannot be made, the message goes on to DefSubclassProc and the
        // window answers as it would without names.
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard)))) {
            auto* named = new named_object(standard, *texts);
            // LresultFromObject takes its own reference for the client, so dropping the creation
            // reference leaves the object alive exactly as long as the client holds it.
            LRESULT result = LresultFromObject(IID_IAccessible, wparam, named);
            named->Release();
            return result;
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, named_window_proc, subclass_id);
        delete texts;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

} // namespace

void name_for_screen_readers(HWND window, const char* name, const char* description)
{
    if (!window)
        return;
    // The new texts are built before the old ones are looked up, so a failure below still leaves
    // nothing allocated.
    auto* texts = new given_texts{name ? name : "", description ? description : "", name != nullptr, description != nullptr};
    DWORD_PTR old = 0;
    // Named again (a dialog's control set up once more): the new texts replace the old ones.
    if (GetWindowSubclass(window, named_window_proc, subclass_id, &old))
        delete reinterpret_cast<given_texts*>(old);
    // If a subclass is already installed, this call only replaces its data with the new texts; if
    // it fails, the new texts are freed here.
    if (!SetWindowSubclass(window, named_window_proc, subclass_id, reinterpret_cast<DWORD_PTR>(texts)))
        delete texts;
}

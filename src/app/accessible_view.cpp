// The main view as screen readers meet it: an IAccessible whose children are the problem in words, the answer, the verdict and the status band, read from the texts the painter draws.
#include "app/accessible_view.h"

#include "app/shell.h"
#include "app/view_layout.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/spoken.h"
#include "text/text.h"
#include "ui/accessible_object.h"

#include <oleacc.h>

#include <cstring>
#include <string>

namespace {

// The children, in reading order: the problem panel top to bottom, then the status band row by
// row, left to right, as it is painted.
enum child_id : LONG {
    // Ids start at 1 because CHILDID_SELF is 0, so each id from 1 to 9 indexes places[id - 1]; the
    // order here must match the places table and the painted status band.
    child_problem = 1,
    child_answer,
    child_verdict,
    child_user_name,
    child_session_time,
    child_session_score,
    child_mode_label,
    child_answer_time,
    child_user_score,
};
// The last id doubles as the count, so a new child has to go last, or this count, valid_child and
// places all change with it.
constexpr LONG child_count = child_user_score;

// Where a child sits in client coordinates, for accLocation and accHitTest, and the label
// get_accDescription reads for it.
struct child_place {
    RECT box;
    const char* label; // the label painted beside a status text
};

// Indexed by id minus one, in child_id order; the problem, answer and verdict have no painted
// label, so their description is empty except for the resting problem.
const child_place places[child_count] = {
    {problem_box, nullptr},           {answer_box, nullptr},           {verdict_box, nullptr},
    {user_name_box, "User:"},         {session_time_box, "Total:"},    {session_score_box, "Session:"},
    {mode_label_box, "Mode:"},        {answer_time_box, "Current:"},   {user_score_box, "Total:"},
};

// The live region's politeness that UI Automation reads for the verdict: assertive.
constexpr GUID live_setting_property = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG live_setting_assertive = 2;
// The class passed to CoCreateInstance for the IAccPropServices object used in mark_verdict_live.
constexpr CLSID prop_services_class = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
// Raised by accessible_view_changed when a non-empty verdict appears, alongside its name change.
constexpr DWORD event_live_region_changed = 0x8019;

// Reads the shared quiz state atomically; focus, state and description all follow it, so the
// object keeps no quiz state of its own.
bool answering() { return quiz.quiz_state.load() == state_answering; }

// Accepts CHILDID_SELF (0) through child_count (9); callers that want a real child also reject
// CHILDID_SELF.
bool valid_child(LONG id) { return id >= CHILDID_SELF && id <= child_count; }

// The digits typed: the answer line without its leading "= ", while a problem is on the view
// (also after its verdict, under manual advance).
std::string typed(const view_texts& t)
{
    // An answer line "= 42" gives "42"; a line without the prefix, such as the text under
    // "Ready?", gives an empty string, so get_accValue answers S_FALSE.
    return std::strncmp(t.answer, "= ", 2) == 0 ? std::string(t.answer + 2) : std::string();
}

std::string child_name(const view_texts& t, LONG id)
{
    // Room for the problem plus 32 characters, since the spoken form is longer than the symbols;
    // problem_in_words is given the whole buffer size.
    char words[sizeof t.problem + 32];
    switch (id) {
    case child_problem:
        problem_in_words(t.problem, words, sizeof words);
        return words;
    // The answer's name is fixed; its digits come through get_accValue instead.
    case child_answer: return "Answer";
    case child_verdict: return t.verdict;
    case child_user_name: return t.user_name;
    case child_session_time: return t.session_time;
    case child_session_score: return t.session_score;
    case child_mode_label: return t.mode;
    case child_answer_time: return t.answer_time;
    case child_user_score: return t.user_score;
    // Reached for CHILDID_SELF, which get_accName names itself; the empty string makes text_of
    // answer S_FALSE.
    default: return std::string();
    }
}

// Either test is enough: the view counts as focused whenever its window is the foreground window,
// even if GetFocus names another window.
bool window_has_focus(HWND window) { return GetFocus() == window || GetForegroundWindow() == window; }

// One instance serves the client area, made on the first WM_GETOBJECT; once disconnect clears
// window_, every method answers RPC_E_DISCONNECTED.
class view_object final : public accessible_object {
public:
    explicit view_object(HWND window) : window_(window) {}

    // Called before CoDisconnectObject in accessible_view_gone, so clients still holding a pointer
    // get RPC_E_DISCONNECTED instead of reaching a destroyed window.
    void disconnect() { window_ = nullptr; }

    // IDispatch: the object is reached through IAccessible only.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        // count may be null; zero type infos tells callers to use the IAccessible methods
        // directly.
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        // The parent is the window's standard window object, so clients can climb from the client
        // area to the frame.
        return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        *count = child_count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        *out = nullptr;
        if (!window_)
            return RPC_E_DISCONNECTED;
        // The children are simple elements of this object, not objects of their own.
        return child.vt == VT_I4 && valid_child(child.lVal) && child.lVal != CHILDID_SELF ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // The window itself is named with the main window title; each child's name comes from
        // child_name.
        return text_of(child, name, [](const view_texts& t, LONG id) {
            return id == CHILDID_SELF ? std::string(main_window_title) : child_name(t, id);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return text_of(child, value, [](const view_texts& t, LONG id) {
            // Only the answer has a value, the typed digits; every other id yields an empty string
            // and S_FALSE.
            return id == child_answer ? typed(t) : std::string();
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return text_of(child, description, [](const view_texts& t, LONG id) {
            // At rest the problem reads "Ready?" and the line under it.
            if (id == child_problem && !answering() && std::strcmp(t.problem, "Ready?") == 0)
                return std::string(t.answer);
            // A status child is described by the label painted beside it, so the session score
            // reads "Session:"; the id > CHILDID_SELF test keeps places from being indexed at -1.
            return id > CHILDID_SELF && places[id - 1].label ? std::string(places[id - 1].label) : std::string();
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4 || !valid_child(child.lVal))
            return E_INVALIDARG;
        role->vt = VT_I4;
        // The window itself is a client, the answer an editable text, and every other child static
        // text.
        role->lVal = child.lVal == CHILDID_SELF   ? ROLE_SYSTEM_CLIENT
                     : child.lVal == child_answer ? ROLE_SYSTEM_TEXT
                                                  : ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4 || !valid_child(child.lVal))
            return E_INVALIDARG;
        // Focus is split by the quiz state: while answering, the answer child holds it, otherwise
        // the window itself; the remaining children are read-only and never focusable.
        bool focused = window_has_focus(window_);
        LONG s = 0;
        if (child.lVal == CHILDID_SELF)
            s = STATE_SYSTEM_FOCUSABLE | (focused && !answering() ? STATE_SYSTEM_FOCUSED : 0);
        else if (child.lVal == child_answer)
            s = STATE_SYSTEM_FOCUSABLE | (focused && answering() ? STATE_SYSTEM_FOCUSED : 0);
        else
            s = STATE_SYSTEM_READONLY;
        state->vt = VT_I4;
        state->lVal = s;
        return S_OK;
    }
    // nothing() leaves these properties empty with S_FALSE while connected.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return nothing(help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override
    {
        *topic = 0;
        return nothing(file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override { return nothing(shortcut); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        // When the window lacks focus, VT_EMPTY with S_FALSE says the focus lies outside this
        // object.
        if (!window_has_focus(window_)) {
            focus->vt = VT_EMPTY;
            return S_FALSE;
        }
        focus->vt = VT_I4;
        // Matches get_accState: the answer while a problem is being answered, the window
        // otherwise.
        focus->lVal = answering() ? LONG{child_answer} : LONG{CHILDID_SELF};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        // Nothing in the view is selectable.
        selection->vt = VT_EMPTY;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override { return nothing(action); }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override
    {
        // There is no selection or default action, so while connected the member is reported as
        // absent.
        return window_ ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4 || !valid_child(child.lVal))
            return E_INVALIDARG;
        RECT box;
        if (child.lVal == CHILDID_SELF)
            GetClientRect(window_, &box);
        else
            box = places[child.lVal - 1].box;
        // The RECT is treated as two POINTs and both corners are mapped from client to screen
        // coordinates; a box at (10,20)-(110,60) in a client whose origin is at (300,200) on
        // screen gives left 310, top 220, width 100, height 40.
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&box), 2);
        *left = box.left;
        *top = box.top;
        *width = box.right - box.left;
        *height = box.bottom - box.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        end->vt = VT_EMPTY;
        if (start.vt != VT_I4 || !valid_child(start.lVal))
            return E_INVALIDARG;
        LONG from = start.lVal, to = 0;
        // From the window itself only first and last child lead anywhere; every other direction
        // leaves to at zero.
        if (from == CHILDID_SELF) {
            if (direction == NAVDIR_FIRSTCHILD)
                to = child_problem;
            else if (direction == NAVDIR_LASTCHILD)
                to = child_count;
        } else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT) {
            // The children form one line in reading order, so next, down and right all step
            // forward and stop at the last; from child 9 there is no next.
            to = from < child_count ? from + 1 : 0;
        } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT) {
            to = from > child_problem ? from - 1 : 0;
        }
        // Zero means no element in that direction, reported as S_FALSE with VT_EMPTY.
        if (to == 0)
            return S_FALSE;
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override
    {
        if (!window_)
            return RPC_E_DISCONNECTED;
        hit->vt = VT_EMPTY;
        POINT at = {x, y};
        // The point arrives in screen coordinates and is turned into client ones to match the
        // boxes.
        ScreenToClient(window_, &at);
        RECT client;
        GetClientRect(window_, &client);
        // A point outside the client area is not in this object at all.
        if (!PtInRect(&client, at))
            return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        // Any point inside the client area hits at least the window itself; where boxes overlap,
        // the later child in reading order wins because the loop keeps overwriting.
        for (LONG id = child_problem; id <= child_count; id++)
            if (PtInRect(&places[id - 1].box, at))
                hit->lVal = id;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override
    {
        return window_ ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
    }
    // Names and values are read-only.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:

    // A text of one child, from the texts the painter draws, taken under the same lock.
    template <class text_for> HRESULT text_of(VARIANT child, BSTR* out, text_for&& text)
    {
        *out = nullptr;
        if (!window_)
            return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4 || !valid_child(child.lVal))
            return E_INVALIDARG;
        view_texts t;
        take_view_texts(&t);
        std::string s = text(t, child.lVal);
        // An empty text is reported as S_FALSE with a null BSTR rather than as an empty string.
        if (s.empty())
            return S_FALSE;
        *out = text_bstr(s);
        // A null from text_bstr is treated as an allocation failure.
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // The shared answer for properties the view never has.
    HRESULT nothing(BSTR* out)
    {
        *out = nullptr;
        return window_ ? S_FALSE : RPC_E_DISCONNECTED;
    }

    HWND window_;
};

// The object handed out for every client request; null before the first WM_GETOBJECT and again
// after accessible_view_gone.
view_object* the_object = nullptr;

// On Windows the verdict is an assertive live region for UI Automation's readers too.
void mark_verdict_live(HWND window)
{
    IAccPropServices* services = nullptr;
    // If the property service cannot be created, the verdict gets no live setting, but the events
    // are still raised.
    if (FAILED(CoCreateInstance(prop_services_class, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return;
    VARIANT assertive;
    VariantInit(&assertive);
    assertive.vt = VT_I4;
    assertive.lVal = live_setting_assertive;
    // Annotates the verdict child of the client object, the same object and id the events in
    // accessible_view_changed use; the result is not checked.
    services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), child_verdict, live_setting_property, assertive);
    services->Release();
}

// The texts as last announced, which accessible_view_changed compares against; announced_any stays
// false until the first call stores this baseline.
view_texts announced;
bool announced_any = false;
// Whether the quiz was answering at the last call, so the start of answering raises focus even
// when the problem text is unchanged.
bool announced_answering = false;

// Events name the client object and a child_id, so clients then query view_object for the new
// text.
void notify(HWND window, DWORD event, LONG child) { NotifyWinEvent(event, window, OBJID_CLIENT, child); }

bool differs(const char* a, const char* b) { return std::strcmp(a, b) != 0; }

} // namespace

LRESULT accessible_view_object(HWND window, WPARAM wparam, LPARAM lparam)
{
    // lparam carries the object id as a signed value in its low 32 bits, hence the cast before
    // comparing with the negative OBJID_CLIENT.
    if (static_cast<LONG>(lparam) != OBJID_CLIENT)
        return DefWindowProcA(window, WM_GETOBJECT, wparam, lparam);
    // Made on first request, when the verdict's live setting is also set, once.
    if (!the_object) {
        the_object = new view_object(window);
        mark_verdict_live(window);
    }
    return LresultFromObject(IID_IAccessible, wparam, the_object);
}

void accessible_view_changed(HWND window, const view_texts& t)
{
    bool now_answering = answering();
    // The first call only records a baseline, so nothing is announced for the texts already on
    // view.
    if (!announced_any) {
        announced = t;
        announced_any = true;
        announced_answering = now_answering;
        return;
    }
    bool problem_changed = differs(t.problem, announced.problem);
    if (problem_changed)
        notify(window, EVENT_OBJECT_NAMECHANGE, child_problem);
    // Covers both the start of answering and a new problem shown while the state is still
    // answering.
    if (now_answering && (problem_changed || !announced_answering))
        notify(window, EVENT_OBJECT_FOCUS, child_answer); // a problem has started
    // Value changes are raised only while the answer line shows "= " digits, so a change to the
    // resting text under "Ready?" raises none.
    if (differs(t.answer, announced.answer) && std::strncmp(t.answer, "= ", 2) == 0)
        notify(window, EVENT_OBJECT_VALUECHANGE, child_answer);
    if (differs(t.verdict, announced.verdict)) {
        // A cleared verdict raises only the name change, so live-region readers speak only new
        // verdicts.
        if (t.verdict[0])
            notify(window, event_live_region_changed, child_verdict);
        notify(window, EVENT_OBJECT_NAMECHANGE, child_verdict);
    }
    // Pairs each status text with its last announced text and its child id, in status band order.
    const struct {
        const char* now;
        const char* before;
        LONG child;
    } status[] = {
        {t.user_name, announced.user_name, child_user_name},
        {t.session_time, announced.session_time, child_session_time},
        {t.session_score, announced.session_score, child_session_score},
        {t.mode, announced.mode, child_mode_label},
        {t.answer_time, announced.answer_time, child_answer_time},
        {t.user_score, announced.user_score, child_user_score},
    };
    for (const auto& s : status)
        if (differs(s.now, s.before))
            notify(window, EVENT_OBJECT_NAMECHANGE, s.child);
    // Stored after all events, so the next call compares with what was just announced.
    announced = t;
    announced_answering = now_answering;
}

void accessible_view_gone()
{
    // Does nothing when no client ever asked for the object.
    if (!the_object)
        return;
    // window_ is cleared first so calls still in flight fail as disconnected, then COM cuts off
    // remote clients, then the reference from creation is dropped.
    the_object->disconnect();
    CoDisconnectObject(the_object, 0);
    the_object->Release();
    the_object = nullptr;
}

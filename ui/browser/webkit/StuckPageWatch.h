#pragma once

#include "browser/webkit/GlibOwned.h"
#include "web/PagePolicy.h"

#include <wx/timer.h>

#include <functional>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;

// Keeps a page from holding the child. A navigation the program asks for ends
// the process of a page that shows a script dialog or does not answer, and so
// does a page unresponsive for long. A page whose process died comes back,
// or a friendly page after repeated deaths.
class StuckPageWatch
{
public:
    struct Actions
    {
        // The stuck page's process was ended: the program's navigation is sent again.
        std::function<void()> retry;
        // Loads a page as the program's own navigation.
        std::function<void(const wxString& uri)> load;
    };

    StuckPageWatch(WebKitWebView* view, wxEvtHandler& later, Actions actions);
    ~StuckPageWatch();
    StuckPageWatch(const StuckPageWatch&) = delete;
    StuckPageWatch& operator=(const StuckPageWatch&) = delete;

    // Before the program loads a page: what would swallow the load is ended.
    void BeforeProgramLoad();
    // After: the shown page is asked a trivial question; a process that is
    // stuck in a script or waiting on a dialog cannot answer in time.
    void AfterProgramLoad();

private:
    struct Engine;

    void Probe();
    // Ends whatever holds the page: its open script dialog and its process.
    void Unstick();
    void ReleaseDialog();

    WebKitWebView* m_view;
    wxEvtHandler& m_later;
    Actions m_actions;
    bool m_hasCommitted = false;              // a page has been shown, so a web process exists
    Cancellable m_probe;                      // the question the shown page has not answered yet
    WebKitScriptDialog* m_dialog = nullptr;   // the last dialog shown on this page
    ScriptDialogGuard m_dialogGuard;
    CrashGuard m_crashGuard;
    wxTimer m_probeWatch;
    wxTimer m_unresponsiveWatch;
};

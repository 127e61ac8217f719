#pragma once

#include <wx/string.h>

#include "ui/browser/PagePolicy.h"

#include <functional>
#include <set>

class wxWebView;
class wxWebViewEvent;
class wxWindow;

// The embedded browser as the rest of the program sees it: Navigate, the
// location's display name and a title-change notification, on top of the
// platform's engine.
class WebBrowser
{
public:
    explicit WebBrowser(wxWindow* parent);
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The control itself, for layout and focus; its parent owns it.
    wxWebView* Control() const { return m_view; }

    // Starts loading the address and returns at once.
    void Navigate(const wxString& address);

    // The shown page's title, or its address when it has none.
    wxString LocationName() const;

    // Raised whenever what the shown document is called may have changed: its
    // title arrived or changed, or a new document (titled or not) replaced it.
    void SetTitleChangeHandler(std::function<void(const wxString& title)> handler);

private:
    // The engine's callbacks, which put the page policy into effect.
    friend class EngineLock;

    void OnTitleChanged(wxWebViewEvent& event);
    void OnNavigated(wxWebViewEvent& event);

    bool AskedByProgram(const wxString& uri) const { return m_programUris.count(uri) != 0; }

    // Loads an address that a page asked to open in a new window, here instead.
    void OpenHere(const wxString& uri);

    // The engine's web process died: bring the page back, or a friendly one.
    void Recover();

    wxWebView* m_view;
    std::function<void(const wxString&)> m_titleChange;
    std::set<wxString> m_programUris;  // addresses the program itself loaded
    CrashGuard m_crashGuard;
};

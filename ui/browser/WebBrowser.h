#pragma once

#include <wx/string.h>

#include <functional>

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
    void OnTitleChanged(wxWebViewEvent& event);
    void OnNavigated(wxWebViewEvent& event);

    wxWebView* m_view;
    std::function<void(const wxString&)> m_titleChange;
};

#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

class EngineLock;
class wxImage;
struct SiteLimits;
class wxWebView;
class wxWebViewEvent;
class wxWindow;

// The embedded browser as the rest of the program sees it: Navigate, the
// location's display name and a title-change notification, on top of the
// platform's engine, which the page policy keeps inside the one window.
class WebBrowser
{
public:
    // Sets the engine to work on what the first page needs, its processes and
    // the page's host name, while the program builds its window; no page loads.
    // safeSearch: search and video sites in their strict modes, as loaded.
    static void Prepare(const wxString& firstAddress, bool safeSearch);

    // Why pages run without the engine's sandbox here; empty while they run in it.
    static wxString SandboxProblem();

    // Starts loading the first page at once, as the program's own navigation.
    WebBrowser(wxWindow* parent, const wxString& firstAddress);
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The control itself, for layout and focus; its parent owns it.
    wxWebView* Control() const { return m_view; }

    // Starts loading the address and returns at once. A page that is stuck
    // or showing a script dialog does not hold this up.
    void Navigate(const wxString& address);

    // The shown page's title, or its address when it has none.
    wxString LocationName() const;

    // The address of the document shown, as it came in: the engine's current
    // address is already the next page's once that starts to load.
    wxString ShownAddress() const;

    // Raised whenever what the shown document is called may have changed: its
    // title arrived or changed, or a new document (titled or not) replaced it.
    void SetTitleChangeHandler(std::function<void(const wxString& title)> handler);

    // What a link on one of the program's own pages asks for ("start", "back").
    void SetCommandHandler(std::function<void(const wxString& command)> handler);

    // Told the address each time the block page is shown in its place.
    void SetBlockedHandler(std::function<void(const wxString& address)> handler);

    // The allowed-sites mode: only these sites open, in the page and in its
    // frames. Null turns the mode off.
    void SetSiteLimits(std::shared_ptr<const SiteLimits> limits);

    // Search and video sites in their strict modes, or as they come.
    void SetSafeSearch(bool on);

    // Time is up or it is bedtime: nothing but the program's own pages opens,
    // whoever asks.
    void SetTimeClosed(bool closed);

    // Told whenever the child uses keyboard or mouse in the page.
    void SetInputHandler(std::function<void()> handler);

    // Whether the page plays sound, or a video, as far as last seen. Each call
    // also asks the page again for the next one.
    bool PlayingMedia();

    // The site's own icon for a page, as the engine keeps it once the page
    // has been visited; done gets an invalid image when there is none. done
    // is not called once this browser is gone.
    void SiteIcon(const wxString& pageUri, std::function<void(const wxImage& icon)> done);

    // Whether the engine already stops blocked pages and frames of the web; until
    // then, which takes a moment after the limits change, it refuses them outright.
    bool SiteLimitsInForce() const;

private:
    void OnTitleChanged(wxWebViewEvent& event);
    void OnNavigated(wxWebViewEvent& event);

    wxWebView* m_view = nullptr;
    std::unique_ptr<EngineLock> m_engine;
    std::function<void(const wxString&)> m_titleChange;
    wxString m_shown;
};

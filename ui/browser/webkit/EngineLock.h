#pragma once

#include "browser/webkit/MediaWatch.h"
#include "browser/webkit/SiteFilterStore.h"
#include "browser/webkit/SiteIcons.h"
#include "browser/webkit/StuckPageWatch.h"

#include <wx/string.h>

#include <functional>
#include <memory>

struct SiteLimits;
class wxWebView;
typedef struct _WebKitWebView WebKitWebView;

// The WebKitGTK side of the page policy over one view: every navigation and
// new-window request is answered here by asking the page policy, the other
// requests a page makes by the answers it connects, and its parts keep the
// allowed-sites filter, stuck pages, media and icons.
class EngineLock
{
public:
    // Over a view whose first page, asked for by the program, is on its way.
    EngineLock(wxWebView* view, const wxString& firstUri);
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    // Loads an address as the program's own navigation, past a stuck page.
    void LoadFromProgram(const wxString& uri);

    void SetSiteLimits(std::shared_ptr<const SiteLimits> limits);
    bool SiteLimitsInForce() const { return !m_sites || m_filter.Ready(); }
    void SetTimeClosed(bool closed) { m_timeClosed = closed; }
    bool PlayingMedia() { return m_media.Playing(); }
    SiteIcons& Icons() { return m_icons; }

    // What a link on one of the program's own pages asks for.
    void OnCommand(std::function<void(const wxString&)> handler) { m_command = std::move(handler); }
    // The address each time the block page is shown in its place.
    void OnBlocked(std::function<void(const wxString&)> handler) { m_blocked = std::move(handler); }
    // Keyboard or mouse in the page.
    void OnInput(std::function<void()> handler) { m_input = std::move(handler); }

private:
    struct Engine;

    bool IsProgramNavigation(const wxString& uri) const;
    wxString CurrentUri() const;
    // Loads an address that a page asked to open in a new window, here instead.
    void OpenHere(const wxString& uri);
    // Shows the friendly block page in place of the address.
    void ShowBlocked(const wxString& uri);
    void RunCommand(const wxString& uri);

    wxWebView* m_wxView;
    WebKitWebView* m_view;
    wxString m_programUri;                     // the navigation the program asked for last, until it starts
    std::shared_ptr<const SiteLimits> m_sites; // null while the allowed-sites mode is off
    bool m_timeClosed = false;
    wxString m_blockedRedirect;                // where the last redirect the filter stops was going
    std::function<void(const wxString&)> m_command;
    std::function<void(const wxString&)> m_blocked;
    std::function<void()> m_input;
    SiteFilterStore m_filter;
    StuckPageWatch m_watch;
    MediaWatch m_media;
    SiteIcons m_icons;
};

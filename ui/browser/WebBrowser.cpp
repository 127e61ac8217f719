#include "browser/WebBrowser.h"

#include "browser/webkit/EngineLock.h"
#include "browser/webkit/EngineSandbox.h"
#include "browser/webkit/EngineSetup.h"
#include "browser/webkit/RequestHook.h"
#include "web/Address.h"
#include "web/SiteRules.h"

#include <wx/webview.h>

#include <utility>

void WebBrowser::Prepare(const wxString& firstAddress, bool safeSearch)
{
    EngineSandbox::StartCheck();
    RequestHook::Install(safeSearch);
    EngineSetup::ConfigureEngine();
    // The host is looked up while the window is built rather than once the
    // page's process has started. A web address's site rule is its host;
    // other pages have none.
    EngineSetup::PrefetchHost(SiteRuleFor(ResolveAddress(firstAddress)));
}

WebBrowser::WebBrowser(wxWindow* parent, const wxString& firstAddress)
{
    // The view starts on its first page: no blank page to load and replace first.
    const wxString first = ResolveAddress(firstAddress);
    EngineSetup::ConfigureEngine();
    // Both before the first page's process starts; without Prepare, safe
    // search is on until the settings say otherwise.
    RequestHook::Install(true);
    EngineSandbox::Apply();
    m_view = wxWebView::New(parent, wxID_ANY, first);
    m_engine = std::make_unique<EngineLock>(m_view, first);
    EngineSetup::OpenIcons();
    m_view->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebBrowser::OnTitleChanged, this);
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATED, &WebBrowser::OnNavigated, this);
}

WebBrowser::~WebBrowser()
{
    // The view belongs to its parent and outlives this object by a moment.
    m_view->Unbind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebBrowser::OnTitleChanged, this);
    m_view->Unbind(wxEVT_WEBVIEW_NAVIGATED, &WebBrowser::OnNavigated, this);
}

void WebBrowser::OnTitleChanged(wxWebViewEvent& event)
{
    // The engine empties the title as the next document comes in, before it
    // says so: that is no title of the shown one. The next one's arrival is
    // reported by OnNavigated, titled or not.
    if (m_titleChange && !event.GetString().empty())
        m_titleChange(event.GetString());
}

void WebBrowser::OnNavigated(wxWebViewEvent& event)
{
    // A document without a title never raises a title change of its own.
    event.Skip();
    m_shown = m_view->GetCurrentURL();
    if (m_titleChange)
        m_titleChange(m_view->GetCurrentTitle());
}

void WebBrowser::Navigate(const wxString& address)
{
    m_engine->LoadFromProgram(ResolveAddress(address));
}

wxString WebBrowser::ShownAddress() const
{
    return m_shown;
}

wxString WebBrowser::LocationName() const
{
    const wxString title = m_view->GetCurrentTitle();
    return title.empty() ? m_view->GetCurrentURL() : title;
}

void WebBrowser::SetTitleChangeHandler(std::function<void(const wxString&)> handler)
{
    m_titleChange = std::move(handler);
}

void WebBrowser::SetCommandHandler(std::function<void(const wxString&)> handler)
{
    m_engine->OnCommand(std::move(handler));
}

void WebBrowser::SetBlockedHandler(std::function<void(const wxString&)> handler)
{
    m_engine->OnBlocked(std::move(handler));
}

void WebBrowser::SetSiteLimits(std::shared_ptr<const SiteLimits> limits)
{
    m_engine->SetSiteLimits(std::move(limits));
}

void WebBrowser::SetTimeClosed(bool closed)
{
    m_engine->SetTimeClosed(closed);
}

void WebBrowser::SetInputHandler(std::function<void()> handler)
{
    m_engine->OnInput(std::move(handler));
}

bool WebBrowser::PlayingMedia()
{
    return m_engine->PlayingMedia();
}

void WebBrowser::SiteIcon(const wxString& pageUri, std::function<void(const wxImage&)> done)
{
    m_engine->Icons().Find(pageUri, std::move(done));
}

bool WebBrowser::SiteLimitsInForce() const
{
    return m_engine->SiteLimitsInForce();
}

void WebBrowser::SetSafeSearch(bool on)
{
    RequestHook::SetSafeSearch(on);
}

wxString WebBrowser::SandboxProblem()
{
    return EngineSandbox::Problem();
}

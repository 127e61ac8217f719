#include "ui/browser/WebBrowser.h"

#include "ui/browser/Address.h"

#include <wx/webview.h>

#ifdef __WXGTK__
#include <glob.h>
#include <cstdlib>
#endif

namespace {

#ifdef __WXGTK__
// Without a GPU, WebKit's compositing runs on the CPU and costs memory and a
// burst of work after every load, for nothing a child would see.
bool HasGpuRenderNode()
{
    glob_t found{};
    const bool any = ::glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

// Must run before the first web view exists: WebKit reads it once.
void ConfigureEngine()
{
    if (!HasGpuRenderNode())
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}
#else
void ConfigureEngine() {}
#endif

} // namespace

WebBrowser::WebBrowser(wxWindow* parent)
    : m_view((ConfigureEngine(), wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr)))
{
    m_view->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebBrowser::OnTitleChanged, this);
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATED, &WebBrowser::OnNavigated, this);
}

void WebBrowser::Navigate(const wxString& address)
{
    m_view->LoadURL(ResolveAddress(address));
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

void WebBrowser::OnTitleChanged(wxWebViewEvent& event)
{
    if (m_titleChange)
        m_titleChange(event.GetString());
}

void WebBrowser::OnNavigated(wxWebViewEvent& event)
{
    // A document without a title never raises a title change of its own.
    event.Skip();
    if (m_titleChange)
        m_titleChange(m_view->GetCurrentTitle());
}

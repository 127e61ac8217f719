#include "ui/browser/PagePolicy.h"

namespace {

Verdict DecideNavigation(const wxString& uri, bool askedByProgram)
{
    const wxString scheme = uri.BeforeFirst(':').Lower();
    if (uri.Find(':') == wxNOT_FOUND)
        return Verdict::Refuse;
    if (scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" || scheme == "blob")
        return Verdict::Allow;
    // Local files are for the help page and what the parent typed, not for pages.
    if (scheme == "file")
        return askedByProgram ? Verdict::Allow : Verdict::Refuse;
    // mailto:, tel:, app links and the rest would leave the window.
    return Verdict::Refuse;
}

Verdict DecideMenuItem(MenuItem item)
{
    switch (item) {
    case MenuItem::Back:
    case MenuItem::Forward:
    case MenuItem::Stop:
    case MenuItem::Reload:
    case MenuItem::Cut:
    case MenuItem::Copy:
    case MenuItem::Paste:
    case MenuItem::Delete:
    case MenuItem::SelectAll:
    case MenuItem::Spelling:
    case MenuItem::InputMethods:
    case MenuItem::Emoji:
    case MenuItem::OpenLink:
    case MenuItem::CopyLinkAddress:
    case MenuItem::CopyImage:
    case MenuItem::MediaControl:
        return Verdict::Allow;
    case MenuItem::OpenInNewWindow:
    case MenuItem::Download:
    case MenuItem::Inspect:
    case MenuItem::Other:
        break;
    }
    return Verdict::Refuse;
}

} // namespace

Verdict DecidePageRequest(const PageRequestInfo& request)
{
    switch (request.kind) {
    case PageRequest::Navigate:
        return DecideNavigation(request.uri, request.askedByProgram);
    case PageRequest::OpenWindow:
        return DecideNavigation(request.uri, request.askedByProgram) == Verdict::Allow ? Verdict::OpenHere
                                                                                       : Verdict::Refuse;
    case PageRequest::MenuItem:
        return DecideMenuItem(request.item);
    case PageRequest::Download:
    case PageRequest::Permission:
        break;
    }
    return Verdict::Refuse;
}

CrashGuard::CrashGuard(int reloads, Clock::duration window) : m_reloads(reloads), m_window(window) {}

CrashGuard::Action CrashGuard::OnProcessDied(Clock::time_point now)
{
    m_deaths.push_back(now);
    while (!m_deaths.empty() && now - m_deaths.front() > m_window)
        m_deaths.pop_front();
    return static_cast<int>(m_deaths.size()) > m_reloads ? Action::ShowFriendlyPage : Action::Reload;
}

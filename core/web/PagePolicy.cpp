#include "web/PagePolicy.h"

namespace {

wxString SchemeOf(const wxString& uri)
{
    return uri.Find(':') == wxNOT_FOUND ? wxString() : uri.BeforeFirst(':').Lower();
}

// The same document, perhaps at another fragment: a local page may move inside itself.
bool SameDocument(const wxString& a, const wxString& b)
{
    return !a.empty() && a.BeforeFirst('#') == b.BeforeFirst('#');
}

// In the allowed-sites mode, what the web may show: the parent's sites and the
// ones always allowed. A blob: document counts as its origin's; data: makes a
// document of no site at all.
Verdict DecideSite(const wxString& scheme, const wxString& uri, const SiteLimits& sites)
{
    const auto allowed = [&](const wxString& address) {
        return sites.parentRules.Allows(address) || sites.alwaysAllowed.Allows(address);
    };
    if (scheme == "http" || scheme == "https")
        return allowed(uri) ? Verdict::Allow : Verdict::Block;
    if (scheme == "blob")
        return allowed(uri.AfterFirst(':')) ? Verdict::Allow : Verdict::Block;
    if (scheme == "about")
        return uri.Lower() == "about:blank" || uri.Lower() == "about:srcdoc" ? Verdict::Allow : Verdict::Block;
    return Verdict::Block;
}

Verdict DecideNavigation(const PageRequestInfo& request)
{
    const wxString scheme = SchemeOf(request.uri);
    // Not even the program's quick links, help page or Browse open then.
    if (request.timeClosed && scheme != ProgramScheme)
        return Verdict::Refuse;
    if (scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" || scheme == "blob")
        return request.sites ? DecideSite(scheme, request.uri, *request.sites) : Verdict::Allow;
    // Local files are for the help page and what the parent typed, not for pages.
    if (scheme == "file")
        return request.askedByProgram || (SchemeOf(request.currentUri) == "file" &&
                                          SameDocument(request.uri, request.currentUri))
                   ? Verdict::Allow
                   : Verdict::Refuse;
    if (scheme == ProgramScheme) {
        if (request.askedByProgram)
            return Verdict::Allow;
        // Only the program's own pages may ask the program to act.
        return SchemeOf(request.currentUri) == ProgramScheme ? Verdict::RunCommand : Verdict::Refuse;
    }
    // mailto:, tel:, javascript: targets, app links and the rest would leave the window.
    return Verdict::Refuse;
}

// A new window opens in place only for the web itself: data:, blob: and the
// rest would become top-level documents that no link could make.
Verdict DecideNewWindow(const PageRequestInfo& request)
{
    const wxString scheme = SchemeOf(request.uri);
    if (request.timeClosed || (scheme != "http" && scheme != "https"))
        return Verdict::Refuse;
    return !request.sites || DecideSite(scheme, request.uri, *request.sites) == Verdict::Allow ? Verdict::OpenHere
                                                                                                : Verdict::Block;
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
        return DecideNavigation(request);
    case PageRequest::OpenWindow:
        return DecideNewWindow(request);
    case PageRequest::MenuItem:
        return DecideMenuItem(request.item);
    // Drawn by the engine inside the page, over nothing else.
    case PageRequest::ScriptDialog:
    case PageRequest::SelectPopup:
    case PageRequest::Authenticate:
        return Verdict::Allow;
    // Each of these opens a toolkit window, touches the disk or reaches
    // another program.
    case PageRequest::Download:
    case PageRequest::Permission:
    case PageRequest::Print:
    case PageRequest::ChooseFile:
    case PageRequest::ChooseColour:
    case PageRequest::Fullscreen:
    case PageRequest::Notification:
    case PageRequest::CloseWindow:
    case PageRequest::MessageToProgram:
        break;
    }
    return Verdict::Refuse;
}

EngineAnswer AnswerEngine(Verdict verdict, const EngineNavigation& navigation)
{
    const bool web = navigation.uri.StartsWith("http:") || navigation.uri.StartsWith("https:");
    const bool blocked = verdict == Verdict::Block;
    if (verdict == Verdict::Allow)
        return EngineAnswer::Go;
    if (blocked && navigation.kind == PageRequest::Navigate && navigation.filterReady && !navigation.fromHistory && web)
        return EngineAnswer::LetFilterStop;
    // What the program itself opens, a new window and a page from history are
    // the main document: no need to wait for the filter.
    if (blocked && (navigation.kind == PageRequest::OpenWindow || navigation.byProgram || navigation.fromHistory ||
                    navigation.filterFailed))
        return EngineAnswer::ShowBlockPage;
    if (verdict == Verdict::OpenHere)
        return EngineAnswer::OpenHere;
    if (verdict == Verdict::RunCommand)
        return EngineAnswer::RunCommand;
    return EngineAnswer::Stop;
}

EngineSwitches PageSwitches()
{
    return EngineSwitches{};
}

CrashGuard::CrashGuard(int reloads, Clock::duration window) : m_reloads(reloads), m_window(window) {}

CrashGuard::Action CrashGuard::OnProcessDied(Clock::time_point now)
{
    m_deaths.push_back(now);
    while (!m_deaths.empty() && now - m_deaths.front() > m_window)
        m_deaths.pop_front();
    return static_cast<int>(m_deaths.size()) > m_reloads ? Action::ShowFriendlyPage : Action::Reload;
}

ScriptDialogGuard::ScriptDialogGuard(int allowed, Clock::duration window) : m_allowed(allowed), m_window(window) {}

bool ScriptDialogGuard::OnDialog(Clock::time_point now)
{
    if (m_silenced)
        return false;
    m_shown.push_back(now);
    while (!m_shown.empty() && now - m_shown.front() > m_window)
        m_shown.pop_front();
    m_silenced = static_cast<int>(m_shown.size()) > m_allowed;
    return !m_silenced;
}

void ScriptDialogGuard::OnNewPage()
{
    m_shown.clear();
    m_silenced = false;
}

#pragma once

#include <wx/string.h>

#include <chrono>
#include <deque>

// What a web page may make the browser do. The child moves only by following
// links inside the one window: nothing opens elsewhere, nothing is saved, no
// device is handed out, and local files open only when the program asks.
// Everything not known to be harmless is refused.

enum class PageRequest
{
    Navigate,    // the page, or a frame in it, goes to an address
    OpenWindow,  // a link or script asks for a new window
    Download,    // a response the engine would save to disk
    Permission,  // camera, microphone, location, notifications and the like
    MenuItem,    // an entry of the engine's context menu
};

enum class MenuItem
{
    Back, Forward, Stop, Reload,
    Cut, Copy, Paste, Delete, SelectAll, Spelling, InputMethods, Emoji,
    OpenLink, CopyLinkAddress, CopyImage, MediaControl,
    OpenInNewWindow, Download, Inspect, Other,
};

struct PageRequestInfo
{
    PageRequest kind = PageRequest::Navigate;
    wxString uri;                  // for Navigate and OpenWindow
    bool askedByProgram = false;   // the program itself loaded this address
    MenuItem item = MenuItem::Other;
};

enum class Verdict { Allow, OpenHere, Refuse };

Verdict DecidePageRequest(const PageRequestInfo& request);

// Decides what to do when the engine's web process dies: reload the page, but
// after repeated deaths in a short time show a local page instead of looping.
class CrashGuard
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Action { Reload, ShowFriendlyPage };

    explicit CrashGuard(int reloads = 2, Clock::duration window = std::chrono::seconds(60));
    Action OnProcessDied(Clock::time_point now);

private:
    int m_reloads;
    Clock::duration m_window;
    std::deque<Clock::time_point> m_deaths;
};

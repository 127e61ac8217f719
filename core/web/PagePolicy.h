#pragma once

#include "web/SiteRules.h"

#include <wx/string.h>

#include <chrono>
#include <deque>

// What a web page may make the browser do. The child moves only by following
// links inside the one window: nothing opens elsewhere, nothing is saved, no
// device is handed out, and local files open only when the program asks.
// Everything not known to stay inside the window is refused.

enum class PageRequest
{
    Navigate,       // the page, or a frame in it, goes to an address
    OpenWindow,     // a link or script asks for a new window
    Download,       // a response the engine would save to disk
    Permission,     // camera, microphone, location, notifications and the like
    MenuItem,       // an entry of the engine's context menu
    Print,          // the toolkit's print dialog, which can write files
    ChooseFile,     // a file chooser over the whole disk
    ChooseColour,   // a colour chooser window
    Fullscreen,     // the page takes the whole screen
    Notification,   // a desktop notification outside the window
    CloseWindow,    // window.close() on the main window
    MessageToProgram,  // a message from a web process extension
    ScriptDialog,   // alert, confirm, prompt: drawn inside the page
    SelectPopup,    // a <select> list: drawn over the page
    Authenticate,   // a site's log-in form: drawn inside the page
};

enum class MenuItem
{
    Back, Forward, Stop, Reload,
    Cut, Copy, Paste, Delete, SelectAll, Spelling, InputMethods, Emoji,
    OpenLink, CopyLinkAddress, CopyImage, MediaControl,
    OpenInNewWindow, Download, Inspect, Other,
};

// The allowed-sites mode as the policy sees it: the parent's rules, and the
// sites that are always allowed (the start page's and the quick links').
struct SiteLimits
{
    SiteRules parentRules;
    SiteRules alwaysAllowed;

    bool operator==(const SiteLimits&) const = default;
};

struct PageRequestInfo
{
    PageRequest kind = PageRequest::Navigate;
    wxString uri;                  // for Navigate and OpenWindow
    bool askedByProgram = false;   // the program itself started this navigation
    wxString currentUri;           // the document shown when the request came
    MenuItem item = MenuItem::Other;
    const SiteLimits* sites = nullptr;  // null while the allowed-sites mode is off
    bool timeClosed = false;            // time is up or it is bedtime: only the program's own pages show
};

enum class Verdict
{
    Allow,
    OpenHere,    // a new window's address opens in the one window instead
    RunCommand,  // a link on one of the program's own pages: the program acts
    Block,       // a site the parent has not allowed: the friendly block page instead
    Refuse,
};

Verdict DecidePageRequest(const PageRequestInfo& request);

// How the engine is answered about a navigation, once the policy has decided
// it. A blocked web page or frame goes on to the engine's content filter,
// which stops it before anything is requested (the engine's callback cannot
// tell a frame from the page); where the filter cannot see it, the program
// stops it and shows its block page itself.
struct EngineNavigation
{
    PageRequest kind = PageRequest::Navigate;  // Navigate or OpenWindow
    wxString uri;
    bool byProgram = false;    // the program itself started it; a redirect never is
    bool fromHistory = false;  // Back or Forward: may come from the page cache, which the filter never sees
    bool filterReady = false;  // the content filter of the rules in force is in place
    bool filterFailed = false; // no filter can be made: the program alone stops blocked pages
};

enum class EngineAnswer
{
    Go,
    LetFilterStop,  // goes on, and the content filter stops it
    ShowBlockPage,  // stopped here, and the block page shown in its place
    OpenHere,
    RunCommand,
    Stop,
};

EngineAnswer AnswerEngine(Verdict verdict, const EngineNavigation& navigation);

// The scheme of the program's own pages (the friendly pages shown when a page
// breaks). Pages reach them only from each other; the web never does.
inline const wxString ProgramScheme = "skyquill";

// The engine's switches that decide what a page can reach, each set as the
// policy says. Everything else the engine offers stays drawn inside the page.
struct EngineSwitches
{
    bool developerTools = false;
    bool scriptOpensWindows = false;
    bool scriptReadsClipboard = false;
    bool fullscreen = false;
    bool localFilesReachOtherFiles = false;
    bool cameraAndMicrophone = false;
    bool peerToPeerConnections = false;
    bool modalWindows = false;            // showModalDialog()
    bool topLevelDataAddresses = false;
    bool consoleToTerminal = false;
    bool webSecurity = true;              // the same-origin rules
};

EngineSwitches PageSwitches();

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

// A page that keeps opening script dialogs would hold the child: after a few
// in a short time, that page gets no more of them until another page loads.
class ScriptDialogGuard
{
public:
    using Clock = std::chrono::steady_clock;

    explicit ScriptDialogGuard(int allowed = 3, Clock::duration window = std::chrono::seconds(10));

    // Whether this dialog may be shown.
    bool OnDialog(Clock::time_point now);

    // A new document replaced the page.
    void OnNewPage();

private:
    int m_allowed;
    Clock::duration m_window;
    std::deque<Clock::time_point> m_shown;
    bool m_silenced = false;
};

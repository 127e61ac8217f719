#include "browser/frmBrowser.h"

#include "browser/BrowserHost.h"
#include "browser/PasswordGate.h"
#include "browser/QuickLinkBar.h"
#include "browser/TimeNote.h"
#include "browser/WebBrowser.h"
#include "dialogs/Dialogs.h"
#include "info/ApplicationInfo.h"
#include "layout/Twips.h"
#include "time/TimeRules.h"
#include "web/Address.h"
#include "web/ProgramPages.h"

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/translation.h>
#include <wx/webview.h>

#include "browser/skyquill.xpm"

namespace {

const wxColour kLightGrey(0xE0, 0xE0, 0xE0);
const wxString kCaptionSuffix = " - Pipwander";

// The form's layout, in twips: its client area, the banner's two labels
// ("tovia" is Label2, "SKYQUILL" Label1) and the browser's place.
constexpr int kFormWidth = 11880;
constexpr int kFormHeight = 8310;
struct TwipRect
{
    int left, top, width, height;
};
constexpr TwipRect kLabel2 = {240, 0, 1455, 735};
constexpr TwipRect kLabel1 = {2040, 0, 3975, 615};
constexpr int kBannerPoints = 24;
constexpr int kBrowserLeft = 360;
constexpr int kBrowserTop = 960;
constexpr int kBrowserMargin = 360;
constexpr int kQuickLinksLeft = 6135;  // just right of "SKYQUILL"

// The quick links get their pictures when the first page is in, or this long
// after the start when it is slow.
constexpr int kPicturesAnywayMs = 1500;

// The Go menu's item for quick link n is kGoToQuickLink + n - 1.
constexpr int kGoToQuickLink = wxID_HIGHEST + 1;

} // namespace

frmBrowser::frmBrowser(BrowserHost& host, const wxString& firstPage)
    : wxFrame(nullptr, wxID_ANY, ApplicationInfo::AppTitle), m_host(host)
{
    // The engine's work comes first: its processes start and the first page
    // loads while the rest of the window is built. Created first, the browser
    // also leads the keyboard focus order.
    m_client = new wxPanel(this);
    WebBrowser1 = std::make_unique<WebBrowser>(m_client, firstPage);
    // Pages grow with the desktop's large text, as the windows do.
    if (const double scale = DesktopTextScale(); scale > 1.0)
        WebBrowser1->Control()->SetZoomFactor(float(scale));
    if (IsTimeClosedPage(firstPage)) {
        m_timeClosed = true;
        WebBrowser1->SetTimeClosed(true);
    }
    // Its page's process takes far longer to start than this takes, so the
    // page is laid out once, at this size.
    m_client->SetBackgroundColour(kLightGrey);
    CreateMenus();
    SetClientSize(TwipsToPixels(this, kFormWidth, kFormHeight));
    PlaceBrowser(true);

    WebBrowser1->SetTitleChangeHandler([this](const wxString& text) { WebBrowser1_TitleChange(text); });
    WebBrowser1->SetBlockedHandler([this](const wxString& address) { m_host.RecordBlocked(address); });
    WebBrowser1->SetCommandHandler([this](const wxString& command) {
        if (command == BackCommand && WebBrowser1->Control()->CanGoBack())
            WebBrowser1->Control()->GoBack();
        else if (command == StartCommand || command == BackCommand)
            WebBrowser1->Navigate(m_host.LoadedSettings().StartPage);
        else if (command == AskCommand && IsTimeClosedPage(WebBrowser1->Control()->GetCurrentURL()))
            AskForMoreTime();
        else if (command == AskCommand)
            AskAGrownUp();
    });
    WebBrowser1->SetInputHandler([this] { m_host.ChildInput(); });

    SetIcon(wxIcon(skyquill_xpm));
    const wxFont bannerFont(wxFontInfo(kBannerPoints).Family(wxFONTFAMILY_SWISS));
    Label2 = new wxStaticText(m_client, wxID_ANY, "tovia", TwipsToPoint(this, kLabel2.left, kLabel2.top),
                              TwipsToPixels(this, kLabel2.width, kLabel2.height), wxST_NO_AUTORESIZE);
    Label1 = new wxStaticText(m_client, wxID_ANY, "SKYQUILL", TwipsToPoint(this, kLabel1.left, kLabel1.top),
                              TwipsToPixels(this, kLabel1.width, kLabel1.height), wxST_NO_AUTORESIZE);
    for (wxStaticText* label : {Label1, Label2}) {
        label->SetFont(bannerFont);
        label->SetBackgroundColour(kLightGrey);
    }

    // The child's quick links sit beside the banner, outside the page.
    m_quickLinks = new QuickLinkBar(
        m_client, [this](int n) { NavigateToQuickLink(n); },
        [this](const wxString& address, std::function<void(const wxImage&)> done) {
            WebBrowser1->SiteIcon(address, std::move(done));
        });
    m_quickLinks->SetBackgroundColour(kLightGrey);
    // Their pictures once the first page is in, or has had time enough.
    const auto showPictures = [this](wxEvent& event) {
        event.Skip();
        m_quickLinks->ShowPictures();
    };
    WebBrowser1->Control()->Bind(wxEVT_WEBVIEW_LOADED, showPictures);
    WebBrowser1->Control()->Bind(wxEVT_WEBVIEW_ERROR, showPictures);
    m_picturesAnyway.Bind(wxEVT_TIMER, showPictures);
    m_picturesAnyway.StartOnce(kPicturesAnywayMs);
    m_note = new TimeNote(m_client, [this] { LayoutControls(); });

    m_client->Bind(wxEVT_SIZE, &frmBrowser::Form_Resize, this);
    Bind(wxEVT_CLOSE_WINDOW, &frmBrowser::Form_Unload, this);

    Form_Load();
}

frmBrowser::~frmBrowser() = default;

bool frmBrowser::Show(bool show)
{
    const bool changed = wxFrame::Show(show);
    if (show)
        WebBrowser1->Control()->SetFocus();
    return changed;
}

void frmBrowser::CreateMenus()
{
    auto* mnuFile = new wxMenu;
    auto* mnuParent = mnuFile->Append(wxID_ANY, _("&Parental Controls") + "\tCtrl+P");
    auto* mnuSettings = mnuFile->Append(wxID_ANY, _("&Settings") + "\tCtrl+S");
    auto* mnuBrowse = mnuFile->Append(wxID_ANY, _("&Browse") + "\tCtrl+B");
    auto* mnuAllowedSites = mnuFile->Append(wxID_ANY, _("&Allowed Sites") + "\tCtrl+L");
    auto* mnuTimeLimits = mnuFile->Append(wxID_ANY, _("&Time Limits") + "\tCtrl+T");
    auto* mnuActivity = mnuFile->Append(wxID_ANY, _("A&ctivity") + "\tCtrl+Y");
    auto* mnuExit = mnuFile->Append(wxID_ANY, _("&Exit") + "\tCtrl+X");

    // The quick links from the keyboard, Alt+1 to Alt+4; filled by UseSettings.
    mnuGo = new wxMenu;
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { NavigateToQuickLink(event.GetId() - kGoToQuickLink + 1); },
         kGoToQuickLink, kGoToQuickLink + QuickLinkCount - 1);

    auto* mnuWindow = new wxMenu;
    auto* mnuHelp = mnuWindow->Append(wxID_ANY, _("&Help") + "\tCtrl+H");
    auto* mnuAbout = mnuWindow->Append(wxID_ANY, _("&About") + "\tCtrl+A");

    auto* bar = new wxMenuBar;
    bar->Append(mnuFile, _("&File"));
    bar->Append(mnuGo, _("&Go"));
    bar->Append(mnuWindow, _("&Window"));
    SetMenuBar(bar);

    Bind(wxEVT_MENU, &frmBrowser::mnuParent_Click, this, mnuParent->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuSettings_Click, this, mnuSettings->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuBrowse_Click, this, mnuBrowse->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuAllowedSites_Click, this, mnuAllowedSites->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuTimeLimits_Click, this, mnuTimeLimits->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuActivity_Click, this, mnuActivity->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuExit_Click, this, mnuExit->GetId());
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { mnuHelp_Click(); }, mnuHelp->GetId());
    Bind(wxEVT_MENU, &frmBrowser::mnuAbout_Click, this, mnuAbout->GetId());
}

int frmBrowser::PlaceBrowser(bool withQuickLinks)
{
    // The browser fills the client area below the banner and follows resizing;
    // the quick links' big buttons need more height than the banner alone.
    const wxSize client = GetClientSize();
    const int margin = TwipsToPixels(this, kBrowserMargin);
    const int barHeight = withQuickLinks ? FromDIP(QuickLinkBar::ButtonHeight) : 0;
    const wxPoint bannerEnd(TwipsToPixels(this, kBrowserLeft),
                            std::max(TwipsToPixels(this, kBrowserTop), FromDIP(4) + barHeight + FromDIP(8)));
    const int width = std::max(0, client.x - bannerEnd.x - margin);
    // The note, while shown, sits between the banner and the page.
    const int note = m_note ? m_note->Height() : 0;
    if (m_note)
        m_note->SetSize(bannerEnd.x, bannerEnd.y, width, note);
    const wxPoint origin(bannerEnd.x, bannerEnd.y + (note ? note + FromDIP(6) : 0));
    WebBrowser1->Control()->SetSize(wxRect(origin, wxSize(width, std::max(0, client.y - origin.y - margin))));
    return bannerEnd.y;
}

void frmBrowser::LayoutControls()
{
    const int bannerEnd = PlaceBrowser(!m_quickLinks->Buttons().empty());
    const wxSize client = GetClientSize();
    const int barLeft = TwipsToPixels(this, kQuickLinksLeft);
    m_quickLinks->SetSize(barLeft, FromDIP(4), std::max(0, client.x - barLeft - TwipsToPixels(this, kBrowserMargin)),
                          bannerEnd - FromDIP(6));
}

void frmBrowser::Form_Load()
{
    // The host read the settings before it created the window.
    UseSettings(m_host.LoadedSettings());
}

void frmBrowser::UseSettings(const LoadedSettingsRecord& settings)
{
    m_quickLinks->ShowLinks(settings);
    while (mnuGo->GetMenuItemCount() > 0)
        mnuGo->Destroy(mnuGo->FindItemByPosition(0));
    for (const QuickLinkButtonSpec& link : VisibleQuickLinks(settings)) {
        // "&&" keeps an ampersand in a name from becoming a mnemonic.
        wxString label = link.label;
        label.Replace("&", "&&");
        mnuGo->Append(kGoToQuickLink + link.n - 1, label + wxString::Format("\tAlt+%d", link.n));
    }
    // Found by the menu, not its title, which is in the user's language.
    for (size_t n = 0; n < GetMenuBar()->GetMenuCount(); ++n)
        if (GetMenuBar()->GetMenu(n) == mnuGo)
            GetMenuBar()->EnableTop(n, mnuGo->GetMenuItemCount() > 0);
    LayoutControls();
    WebBrowser1->SetSiteLimits(m_host.Limits());
    WebBrowser1->SetSafeSearch(settings.SafeSearch);
}

void frmBrowser::AskAGrownUp()
{
    const wxString address = BlockedAddressOf(WebBrowser1->Control()->GetCurrentURL());
    if (address.empty() || !PasswordGate(m_host.ProgramSettings(), this))
        return;
    std::vector<bool> locked;
    for (size_t n = 0; n < GrownUpChoiceTexts().size(); ++n)
        locked.push_back(m_host.Locked(static_cast<GrownUpChoice>(n)));
    const int choice =
        ShowChoice(_("The child asks to open") + "\n" + address, _("Ask a grown-up"), GrownUpChoiceTexts(), this, locked);
    if (choice >= 0 && m_host.AllowBlocked(address, static_cast<GrownUpChoice>(choice)))
        WebBrowser1->Navigate(address);
}

void frmBrowser::AskForMoreTime()
{
    if (!PasswordGate(m_host.ProgramSettings(), this))
        return;
    std::vector<bool> locked;
    for (size_t n = 0; n < MoreTimeTexts().size(); ++n)
        locked.push_back(m_host.Locked(static_cast<MoreTime>(n)));
    const int choice = ShowChoice(_("How much more time may the child have today?"), _("Ask a grown-up"), MoreTimeTexts(),
                                  this, locked);
    if (choice >= 0)
        m_host.GiveMoreTime(static_cast<MoreTime>(choice));
}

void frmBrowser::CloseForTime(const wxString& pageUri)
{
    const wxString current = WebBrowser1->Control()->GetCurrentURL();
    if (!m_timeClosed)
        m_remembered = IsTimeClosedPage(current) ? wxString() : current;
    m_timeClosed = true;
    WebBrowser1->SetTimeClosed(true);
    if (current != pageUri)
        WebBrowser1->Navigate(pageUri);
}

void frmBrowser::OpenAfterTime()
{
    if (!m_timeClosed)
        return;
    m_timeClosed = false;
    WebBrowser1->SetTimeClosed(false);
    WebBrowser1->Navigate(m_remembered.empty() ? m_host.LoadedSettings().StartPage : m_remembered);
    m_remembered.clear();
}

void frmBrowser::ShowNote(const wxString& text)
{
    m_note->ShowNote(text);
}

void frmBrowser::OpenAddress(const wxString& address)
{
    WebBrowser1->Navigate(address);
    Raise();
}

void frmBrowser::Form_Resize(wxSizeEvent& event)
{
    event.Skip();
    LayoutControls();
}

void frmBrowser::Form_Unload(wxCloseEvent&)
{
    // Closing the main window ends the program at once, whatever else is open.
    for (wxWindow* window : wxTopLevelWindows) {
        if (window != this)
            window->Destroy();
    }
    Destroy();
}

void frmBrowser::WebBrowser1_TitleChange(const wxString&)
{
    // The caption names the location as the browser sees it, not the event's text.
    SetTitle(WebBrowser1->LocationName() + kCaptionSuffix);
    m_host.PageShown(WebBrowser1->ShownAddress(), WebBrowser1->Control()->GetCurrentTitle());
}

void frmBrowser::mnuHelp_Click()
{
    WebBrowser1->Navigate(m_host.HelpPage());
}

void frmBrowser::NavigateToQuickLink(int n)
{
    m_host.ChildInput();
    if (n >= 1 && n <= QuickLinkCount)
        WebBrowser1->Navigate(m_host.LoadedSettings().Links[n - 1].Link);
}

void frmBrowser::mnuParent_Click(wxCommandEvent&)
{
    m_host.ShowParents();
}

void frmBrowser::mnuSettings_Click(wxCommandEvent&)
{
    if (PasswordGate(m_host.ProgramSettings(), this))
        m_host.ShowLinkSettings();
}

void frmBrowser::mnuBrowse_Click(wxCommandEvent&)
{
    if (!PasswordGate(m_host.ProgramSettings(), this))
        return;
    if (m_timeClosed) {
        ShowMessage(_("Browsing is closed for now. Give more time first: \"Ask a grown-up\" on the page, or Time "
                      "Limits in the File menu."),
                    MessageButtons::OK, _("Browse"), this);
        return;
    }
    // A cancelled prompt still navigates, to the empty address.
    const wxString address =
        ShowPrompt(_("Enter the web address you would like to go to."), _("Browse"), "http://", PromptEcho::Plain, this);
    if (const wxString problem = TypedAddressProblem(address); !problem.empty()) {
        ShowMessage(wxString::Format(_("The address \"%s\" is not valid: %s."), address, problem), MessageButtons::OK,
                    _("Browse"), this);
        return;
    }
    WebBrowser1->Navigate(address);
}

void frmBrowser::mnuAllowedSites_Click(wxCommandEvent&)
{
    if (PasswordGate(m_host.ProgramSettings(), this))
        m_host.ShowAllowedSites();
}

void frmBrowser::mnuTimeLimits_Click(wxCommandEvent&)
{
    if (PasswordGate(m_host.ProgramSettings(), this))
        m_host.ShowTimeLimits();
}

void frmBrowser::mnuActivity_Click(wxCommandEvent&)
{
    if (PasswordGate(m_host.ProgramSettings(), this))
        m_host.ShowActivity();
}

void frmBrowser::mnuExit_Click(wxCommandEvent&)
{
    Close(true);
}

void frmBrowser::mnuAbout_Click(wxCommandEvent&)
{
    m_host.ShowAbout();
}

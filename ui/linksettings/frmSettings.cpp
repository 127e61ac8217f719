#include "linksettings/frmSettings.h"

#include "access/Accessible.h"
#include "info/ApplicationInfo.h"
#include "links/QuickLinkPicture.h"
#include "links/QuickLinks.h"
#include "settings/Settings.h"
#include "web/Address.h"
#include "web/WebAddress.h"
#include "layout/Twips.h"
#include "dialogs/Dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace {

const wxColour kLightGrey(0xE0, 0xE0, 0xE0);

// Where Frame1's inner controls start, in twips from the window's corner.
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 840;

struct LinkPrompts
{
    const char* title;
    const char* titleCaption;
};

// Link 1 asks to "Enter" a title, the others to "Choose" one.
constexpr LinkPrompts kTitlePrompts[QuickLinkCount] = {
    {wxTRANSLATE("Enter a Title for Link1"), wxTRANSLATE("Enter a Title")},
    {wxTRANSLATE("Choose a Title for Link2"), wxTRANSLATE("Choose a Title")},
    {wxTRANSLATE("Choose a Title for Link3"), wxTRANSLATE("Choose a Title")},
    {wxTRANSLATE("Choose a Title for Link4"), wxTRANSLATE("Choose a Title")},
};

// Example sites shown above the four links; fixed, as the window was drawn.
constexpr const char* kSiteNames[QuickLinkCount] = {"PBS KIDS", "Sesame Street", "Nat Geo Kids", "Storyline Online"};

// An address as saved: without the tabs, line breaks and outer spaces the browser drops.
wxString Cleaned(const wxString& address)
{
    return wxString::FromUTF8(CleanedAddress(address.utf8_string()));
}

} // namespace

frmSettings::frmSettings(const Settings& settings, const wxString& programFolder, std::function<void()> loadSettings)
    : wxFrame(nullptr, wxID_ANY, _("Tovia Skyquill Settings")),
      m_settings(settings),
      m_programFolder(programFolder),
      m_loadSettings(std::move(loadSettings))
{
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(kLightGrey);
    panel->SetFont(LayoutFont());

    auto inFrame = [&](wxWindow* control, int left, int top, int width, int height, const wxString& name) {
        return PlaceInTwips(control, kFrameLeft + left, kFrameTop + top, width, height, name);
    };
    auto whiteLabel = [&](const wxString& text, long style) {
        auto* label = new wxStaticText(panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                       style | wxST_NO_AUTORESIZE);
        label->SetBackgroundColour(*wxWHITE);
        return label;
    };

    PlaceInTwips(whiteLabel(wxString(), wxALIGN_CENTRE_HORIZONTAL), 360, 240, 6975, 495, "Label1");
    auto* Frame1 = new wxStaticBox(panel, wxID_ANY, _("Links"));
    Frame1->SetBackgroundColour(*wxWHITE);
    PlaceInTwips(Frame1, 120, 840, 7695, 3135, "Frame1");

    // Created in focus order: the options, the pictures, the buttons, the start page.
    constexpr int optionLefts[] = {360, 2040, 3840, 5880};
    constexpr int optionWidths[] = {1215, 855, 1575, 1455};
    for (int n = 0; n < 5; ++n) {
        const bool hidden = n == 4;
        Option[n] = new wxRadioButton(panel, wxID_ANY, hidden ? wxString("Option5") : wxString::Format(_("Link%d"), n + 1),
                                      wxDefaultPosition, wxDefaultSize, n == 0 ? wxRB_GROUP : 0);
        Option[n]->SetBackgroundColour(*wxWHITE);
        inFrame(Option[n], hidden ? 360 : optionLefts[n], hidden ? 2760 : 2400, hidden ? 615 : optionWidths[n],
                255, wxString::Format("Option%d", n + 1));
    }
    // The hidden fifth option means "no link chosen"; the parent can leave it but never come back.
    Option[4]->SetValue(true);
    Option[4]->Hide();

    constexpr int pictureLefts[] = {240, 1800, 3720, 5640};
    for (int n = 0; n < QuickLinkCount; ++n) {
        auto* picture = new wxPanel(panel);
        picture->SetBackgroundColour(n == 1 || n == 2 ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : *wxWHITE);
        inFrame(picture, pictureLefts[n], n == 3 ? 600 : 720, 1500, 1440, wxString::Format("pic%d", n + 1));
        NameForScreenReaders(picture, kSiteNames[n]);
    }

    auto* cmdChange = new wxButton(panel, wxID_ANY, _("&Change"));
    PlaceInTwips(cmdChange, 720, 4680, 1335, 495, "cmdChange");
    cmdDefault = new wxButton(panel, wxID_ANY, _("&Default"));
    PlaceInTwips(cmdDefault, 3240, 4680, 1455, 495, "cmdDefault");
    auto* cmdExit = new wxButton(panel, wxID_ANY, _("&Exit"));
    PlaceInTwips(cmdExit, 5760, 4680, 1455, 495, "cmdExit");
    txtDefault = new wxTextCtrl(panel, wxID_ANY);
    PlaceInTwips(txtDefault, 1560, 4200, 6255, 285, "txtDefault");

    constexpr int labelLefts[] = {120, 1800, 3720, 5640};
    for (int n = 0; n < QuickLinkCount; ++n)
        inFrame(whiteLabel(kSiteNames[n], wxALIGN_CENTRE_HORIZONTAL), labelLefts[n], 360, 1455, n == 0 ? 375 : 255,
                wxString::Format("lbl%d", n + 1));
    wxWindow* Label2 = PlaceInTwips(whiteLabel(_("Default Start Page"), 0), 120, 4200, 1335, 255, "Label2");

    // This face is wider than the one the window was drawn for: the label
    // keeps its whole text and the field starts after it.
    const int labelWidth = Label2->GetTextExtent(Label2->GetLabel()).x + 2;
    if (labelWidth > Label2->GetSize().x) {
        Label2->SetSize(labelWidth, -1);
        const wxRect field = txtDefault->GetRect();
        const int left = Label2->GetRect().GetRight() + TwipsToPixels(this, 60);
        txtDefault->SetSize(left, field.y, field.GetRight() - left + 1, field.height);
    }

    // Saved as soon as it is clicked, like a switch: the window is already behind the password.
    chkSafeSearch = new wxCheckBox(panel, wxID_ANY, _("Safe search: Google, Bing, DuckDuckGo and YouTube in their "
                                                      "strict modes"));
    PlaceInTwips(chkSafeSearch, 120, 5280, 7695, 285, "chkSafeSearch");

    SetClientSize(TwipsToPixels(this, 7950, 5745));
    LabelFor(static_cast<wxStaticText*>(Label2), txtDefault);
    // Escape closes the window; Enter presses no button here.
    CloseOnEscape(this);

    cmdChange->Bind(wxEVT_BUTTON, &frmSettings::cmdChange_Click, this);
    cmdDefault->Bind(wxEVT_BUTTON, &frmSettings::cmdDefault_Click, this);
    cmdExit->Bind(wxEVT_BUTTON, &frmSettings::cmdExit_Click, this);
    chkSafeSearch->Bind(wxEVT_CHECKBOX, &frmSettings::chkSafeSearch_Click, this);
    Bind(wxEVT_CLOSE_WINDOW, &HideInsteadOfClosing);
}

void frmSettings::SetStartPage(const wxString& startPage)
{
    txtDefault->ChangeValue(startPage);
    const SavedSettings saved = m_settings.Read();
    ShowSetByAdministrator(txtDefault, saved.Locked(modSettings::DefaultPageKey));
    bool anyLocked = saved.Locked(modSettings::DefaultPageKey);
    for (int n = 1; n <= QuickLinkCount; ++n) {
        const bool locked = saved.Locked(modSettings::LinkNameKey(n)) || saved.Locked(modSettings::LinkKey(n)) ||
                            saved.Locked(modSettings::IconKey(n));
        ShowSetByAdministrator(Option[size_t(n - 1)], locked);
        anyLocked = anyLocked || locked;
    }
    ShowSetByAdministrator(cmdDefault, anyLocked);
    chkSafeSearch->SetValue(saved.SafeSearch());
    ShowSetByAdministrator(chkSafeSearch, saved.Locked(modSettings::SafeSearchKey));
}

int frmSettings::SelectedLink() const
{
    for (int n = 0; n < QuickLinkCount; ++n)
        if (Option[n]->GetValue())
            return n + 1;
    return 0;
}

void frmSettings::ShowOpen(wxString& fileName, wxString& fileTitle)
{
    wxFileDialog CommonDialog1(this, wxFileSelectorPromptStr, wxString(), wxString(),
                               wxString::Format("%s (*.gif)|*.gif|%s (*.jpg,*.jpeg)|*.jpg;*.jpeg|%s (*.bmp)|*.bmp",
                                                _("Graphics Interchange Format"), _("JPEG Interchange Format"),
                                                _("Bitmap Files")),
                               wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // A cancelled dialog chooses nothing, even after an earlier choice.
    fileName.clear();
    fileTitle.clear();
    if (CommonDialog1.ShowModal() == wxID_OK) {
        fileName = CommonDialog1.GetPath();
        // GTK's chooser reports only what was picked in it; a path set on the
        // dialog before it was shown (by a test script) is kept by wx itself.
        if (fileName.empty())
            fileName = CommonDialog1.wxFileDialogBase::GetPath();
        fileTitle = wxFileName(fileName).GetFullName();
    }
}

void frmSettings::cmdChange_Click(wxCommandEvent&)
{
    const int n = SelectedLink();
    wxString title, url, fileName, fileTitle;
    if (n) {
        const LinkPrompts& prompts = kTitlePrompts[n - 1];
        title = ShowPrompt(wxGetTranslation(prompts.title), wxGetTranslation(prompts.titleCaption), wxString(),
                           PromptEcho::Plain, this);
        url = ShowPrompt(wxString::Format(_("Enter the URL for Link%d"), n), _("Enter the URL"), wxString(),
                         PromptEcho::Plain, this);
        ShowOpen(fileName, fileTitle);
    }
    const LinkChange change = DecideLinkChange(n, url, fileName);
    if (change == LinkChange::Nothing)
        return;  // not even the start page
    // An address the browser would read as another site is not saved under the one it seems to name.
    const bool startPageLocked = m_settings.Read().Locked(modSettings::DefaultPageKey);
    wxString problems;
    if (change == LinkChange::LinkAndStartPage)
        if (const wxString problem = TypedAddressProblem(url); !problem.empty())
            problems += wxString::Format(_("The address of Link%d, \"%s\", is not valid: %s."), n, url, problem) + "\n";
    if (!startPageLocked)
        if (const wxString problem = TypedAddressProblem(txtDefault->GetValue()); !problem.empty())
            problems +=
                wxString::Format(_("The start page \"%s\" is not valid: %s."), txtDefault->GetValue(), problem) + "\n";
    if (!problems.empty()) {
        ShowMessage(problems + _("Nothing was saved."), MessageButtons::OK, ApplicationInfo::AppTitle, this);
        return;
    }

    switch (change) {
    case LinkChange::Nothing:
        return;
    case LinkChange::LinkAndStartPage: {
        m_settings.SetLinkName(n, title);
        m_settings.SetLink(n, Cleaned(url));
        const PictureCopy copy =
            CopyQuickLinkPicture(fileName.utf8_string(), m_programFolder.utf8_string(), UserPictureFolder());
        if (!copy.ok) {
            // The link is saved; its picture is not pointed at a file that is not there.
            ShowMessage(copy.error, MessageButtons::OK, ApplicationInfo::AppTitle, this);
            return;
        }
        m_settings.SetIcon(n, copy.storedPath);
        break;
    }
    case LinkChange::StartPageOnly:
        break;
    }

    if (!startPageLocked)
        m_settings.SetStartPage(Cleaned(txtDefault->GetValue()));
    m_loadSettings();
    if (Option[4]->GetValue())
        Hide();
}

void frmSettings::cmdDefault_Click(wxCommandEvent&)
{
    const int answer = ShowMessage(_("Are you sure that you want to reset the default links?") + "\r\n" +
                                       _("Any special settings you have chosen will be lost!"),
                                   MessageButtons::YesNo, _("Warning"), this);
    if (answer != wxID_YES)
        return;
    m_settings.Reset();
    m_loadSettings();
}

void frmSettings::chkSafeSearch_Click(wxCommandEvent&)
{
    // A lock set while the window was open: the administrator's value stands.
    if (!m_settings.Read().Locked(modSettings::SafeSearchKey))
        m_settings.SetSafeSearch(chkSafeSearch->GetValue());
    // The load shows the saved start page; one typed but not saved yet stays.
    const wxString typed = txtDefault->GetValue();
    m_loadSettings();
    txtDefault->ChangeValue(typed);
}

void frmSettings::cmdExit_Click(wxCommandEvent&)
{
    Hide();
}

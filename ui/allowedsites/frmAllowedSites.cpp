#include "allowedsites/frmAllowedSites.h"

#include "access/Accessible.h"
#include "dialogs/Dialogs.h"
#include "locale/LocalForms.h"
#include "settings/Settings.h"
#include "web/SiteRules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

// The rules as the parent wrote them, one per entry.
std::vector<wxString> RuleTexts(const wxString& stored)
{
    std::vector<wxString> texts;
    const SiteRules rules = SiteRules::FromText(stored);
    for (const SiteRule& rule : rules.Rules())
        texts.push_back(rule.text);
    return texts;
}

wxString Joined(const std::vector<wxString>& rules)
{
    wxString text;
    for (const wxString& rule : rules)
        text += (text.empty() ? "" : " ") + rule;
    return text;
}

} // namespace

frmAllowedSites::frmAllowedSites(const Settings& settings, std::function<void()> loadSettings,
                                 std::function<std::vector<BlockedVisit>()> recentBlocked)
    : wxFrame(nullptr, wxID_ANY, _("Allowed Sites")),
      m_settings(settings),
      m_loadSettings(std::move(loadSettings)),
      m_recentBlocked(std::move(recentBlocked))
{
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(8);

    chkOnlyAllowed = new wxCheckBox(panel, wxID_ANY, _("Only open the sites on this list"));
    column->Add(chkOnlyAllowed, 0, wxALL, gap);
    column->Add(new wxStaticText(panel, wxID_ANY,
                                 _("One site a line: example.org (with its subdomains), .example.org (that host only),\n"
                                 "example.org/kids (only that part), https://example.org:8443 (one scheme and port).")),
                0, wxLEFT | wxRIGHT, gap);

    lstRules = new wxListBox(panel, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(460, 220)));
    NameForScreenReaders(lstRules, _("Allowed sites"));
    column->Add(lstRules, 1, wxEXPAND | wxALL, gap);

    auto* editRow = new wxBoxSizer(wxHORIZONTAL);
    txtRule = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    editRow->Add(txtRule, 1, wxRIGHT, gap);
    NameForScreenReaders(txtRule, _("Site to add or change"));
    cmdAdd = new wxButton(panel, wxID_ANY, _("&Add"));
    cmdChange = new wxButton(panel, wxID_ANY, _("C&hange"));
    cmdRemove = new wxButton(panel, wxID_ANY, _("&Remove"));
    for (wxButton* button : {cmdAdd, cmdChange, cmdRemove})
        editRow->Add(button, 0, wxRIGHT, gap / 2);
    column->Add(editRow, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);

    lblAlways = new wxStaticText(panel, wxID_ANY, wxString());
    column->Add(lblAlways, 0, wxALL, gap);

    auto* askedLabel = new wxStaticText(panel, wxID_ANY, _("Asked for lately, newest first:"));
    column->Add(askedLabel, 0, wxLEFT | wxRIGHT, gap);
    lstAsked = new wxListBox(panel, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(460, 140)));
    LabelFor(askedLabel, lstAsked);
    column->Add(lstAsked, 0, wxEXPAND | wxALL, gap);
    cmdAllowAsked = new wxButton(panel, wxID_ANY, _("Allow its &site"));
    column->Add(cmdAllowAsked, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    panel->SetSizer(column);
    column->SetSizeHints(this);

    chkOnlyAllowed->Bind(wxEVT_CHECKBOX, &frmAllowedSites::OnlyAllowed_Click, this);
    cmdAdd->Bind(wxEVT_BUTTON, &frmAllowedSites::cmdAdd_Click, this);
    txtRule->Bind(wxEVT_TEXT_ENTER, &frmAllowedSites::cmdAdd_Click, this);
    cmdChange->Bind(wxEVT_BUTTON, &frmAllowedSites::cmdChange_Click, this);
    cmdRemove->Bind(wxEVT_BUTTON, &frmAllowedSites::cmdRemove_Click, this);
    lstRules->Bind(wxEVT_LISTBOX, &frmAllowedSites::lstRules_Select, this);
    cmdAllowAsked->Bind(wxEVT_BUTTON, &frmAllowedSites::cmdAllowAsked_Click, this);
    Bind(wxEVT_CLOSE_WINDOW, &HideInsteadOfClosing);
    CloseOnEscape(this);
    ShowSaved();
}

void frmAllowedSites::ShowSaved()
{
    const SavedSettings saved = m_settings.Read();
    chkOnlyAllowed->SetValue(saved.OnlyAllowedSites());
    ShowSetByAdministrator(chkOnlyAllowed, saved.Locked(modSettings::OnlyAllowedSitesKey));
    const bool listLocked = saved.Locked(modSettings::AllowedSitesKey);
    for (wxWindow* control : std::initializer_list<wxWindow*>{lstRules, txtRule, cmdAdd, cmdChange, cmdRemove,
                                                              cmdAllowAsked})
        ShowSetByAdministrator(control, listLocked);

    lstRules->Clear();
    const SiteRules rules = SiteRules::FromText(saved.AllowedSites());
    for (const SiteRule& rule : rules.Rules())
        lstRules->Append(rule.valid ? rule.text
                                    : rule.text + "   " +
                                          wxString::Format(_("(not valid: %s; it opens nothing)"), rule.problem));

    // What the child can always reach, whatever the list says.
    std::vector<wxString> hosts;
    const SiteRules alwaysAllowed = SiteRules::SitesOf(saved.Loaded().AlwaysAllowed);
    for (const SiteRule& rule : alwaysAllowed.Rules())
        if (std::find(hosts.begin(), hosts.end(), wxString::FromUTF8(rule.host)) == hosts.end())
            hosts.push_back(wxString::FromUTF8(rule.host));
    wxString sites = Joined(hosts);
    sites.Replace(" ", ", ");
    lblAlways->SetLabel(wxString::Format(_("Always allowed, as the start page and the quick links: %s"),
                                         sites.empty() ? _("none") : sites));
    lblAlways->Wrap(lstRules->GetSize().x);

    m_asked = m_recentBlocked();
    lstAsked->Clear();
    for (const BlockedVisit& visit : m_asked)
        // TRANSLATORS: a date as strftime writes it: the day of the month and the month ("11 Dec").
        lstAsked->Append(wxDateTime(time_t(visit.at)).Format(_("%d %b")) + " " + LocalClockAt(visit.at) + "   " +
                         visit.address);
    GetChildren().front()->GetSizer()->SetSizeHints(this);
}

void frmAllowedSites::SaveRules(const std::vector<wxString>& rules)
{
    m_settings.SetAllowedSites(Joined(rules));
    m_loadSettings();
    ShowSaved();
}

void frmAllowedSites::OnlyAllowed_Click(wxCommandEvent&)
{
    m_settings.SetOnlyAllowedSites(chkOnlyAllowed->GetValue());
    m_loadSettings();
    ShowSaved();
}

void frmAllowedSites::cmdAdd_Click(wxCommandEvent&)
{
    // Spaces separate rules in the file: a rule cannot hold one.
    std::vector<wxString> rules = RuleTexts(m_settings.Read().AllowedSites());
    for (const wxString& rule : RuleTexts(txtRule->GetValue()))
        rules.push_back(rule);
    txtRule->Clear();
    SaveRules(rules);
}

void frmAllowedSites::cmdChange_Click(wxCommandEvent&)
{
    const int chosen = lstRules->GetSelection();
    std::vector<wxString> rules = RuleTexts(m_settings.Read().AllowedSites());
    const std::vector<wxString> typed = RuleTexts(txtRule->GetValue());
    if (chosen == wxNOT_FOUND || chosen >= int(rules.size()) || typed.empty())
        return;
    rules[size_t(chosen)] = typed.front();
    txtRule->Clear();
    SaveRules(rules);
}

void frmAllowedSites::cmdRemove_Click(wxCommandEvent&)
{
    const int chosen = lstRules->GetSelection();
    std::vector<wxString> rules = RuleTexts(m_settings.Read().AllowedSites());
    if (chosen == wxNOT_FOUND || chosen >= int(rules.size()))
        return;
    rules.erase(rules.begin() + chosen);
    SaveRules(rules);
}

void frmAllowedSites::lstRules_Select(wxCommandEvent&)
{
    const int chosen = lstRules->GetSelection();
    const std::vector<wxString> rules = RuleTexts(m_settings.Read().AllowedSites());
    if (chosen != wxNOT_FOUND && chosen < int(rules.size()))
        txtRule->ChangeValue(rules[size_t(chosen)]);
}

void frmAllowedSites::cmdAllowAsked_Click(wxCommandEvent&)
{
    const int chosen = lstAsked->GetSelection();
    const wxString site = chosen == wxNOT_FOUND || chosen >= int(m_asked.size())
                              ? wxString()
                              : SiteRuleFor(m_asked[size_t(chosen)].address);
    if (site.empty())
        return;
    std::vector<wxString> rules = RuleTexts(m_settings.Read().AllowedSites());
    rules.push_back(site);
    SaveRules(rules);
}

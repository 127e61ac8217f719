#include "settings/Settings.h"

#include "password/Password.h"
#include "web/SiteRules.h"

#include <algorithm>

wxString SavedSettings::Value(const wxString& key) const
{
    return m_snapshot.Read(modSettings::Section, key, modSettings::BuiltIn(key));
}

wxString SavedSettings::StartPage() const
{
    return Value(modSettings::DefaultPageKey);
}

QuickLink SavedSettings::Link(int n) const
{
    return {Value(modSettings::LinkNameKey(n)), Value(modSettings::LinkKey(n)), Value(modSettings::IconKey(n))};
}

wxString SavedSettings::ParentalHash() const
{
    return Value(modSettings::ParentalKey);
}

bool SavedSettings::OnlyAllowedSites() const
{
    // Written by hand, perhaps with a space after it.
    wxString value = Value(modSettings::OnlyAllowedSitesKey);
    return value.Trim().Trim(false) == "1";
}

wxString SavedSettings::AllowedSites() const
{
    return Value(modSettings::AllowedSitesKey);
}

wxString SavedSettings::AllowedToday() const
{
    return Value(modSettings::AllowedTodayKey);
}

wxString SavedSettings::DailyMinutes() const
{
    return Value(modSettings::DailyMinutesKey);
}

wxString SavedSettings::Bedtime() const
{
    return Value(modSettings::BedtimeKey);
}

wxString SavedSettings::KeepActivityDays() const
{
    return Value(modSettings::KeepActivityDaysKey);
}

bool SavedSettings::SafeSearch() const
{
    // Anything but a plain "0" keeps it on: a typing slip does not open the sites.
    wxString value = Value(modSettings::SafeSearchKey);
    return value.Trim().Trim(false) != "0";
}

LockedLimits SavedSettings::Locks() const
{
    const auto locked = [this](const wxString& key) { return !Readable() || Locked(key); };
    return {locked(modSettings::AllowedSitesKey), locked(modSettings::AllowedTodayKey),
            locked(modSettings::DailyMinutesKey), locked(modSettings::BedtimeKey)};
}

LoadedSettingsRecord SavedSettings::Loaded() const
{
    LoadedSettingsRecord loaded;
    loaded.StartPage = StartPage();
    for (int n = 1; n <= QuickLinkCount; ++n)
        loaded.Links[n - 1] = Link(n);
    loaded.OnlyAllowedSites = OnlyAllowedSites();
    loaded.AllowedSites = AllowedSites();
    loaded.AllowedToday = AllowedToday();
    loaded.DailyMinutes = DailyMinutes();
    loaded.Bedtime = Bedtime();
    loaded.KeepActivityDays = KeepActivityDays();
    loaded.SafeSearch = SafeSearch();
    // A locked list lets in no site through a start page or quick link the
    // administrator left open to change.
    const bool listLocked = Locked(modSettings::AllowedSitesKey);
    if (!listLocked || Locked(modSettings::DefaultPageKey))
        loaded.AlwaysAllowed.push_back(loaded.StartPage);
    for (int n = 1; n <= QuickLinkCount; ++n)
        if (!listLocked || Locked(modSettings::LinkKey(n)))
            loaded.AlwaysAllowed.push_back(loaded.Links[n - 1].Link);
    return loaded;
}

std::shared_ptr<const SiteLimits> SiteLimitsOf(const LoadedSettingsRecord& loaded, const wxString& today,
                                               const wxString& pageRules)
{
    if (!loaded.OnlyAllowedSites)
        return nullptr;
    return std::make_shared<const SiteLimits>(
        SiteLimits{SiteRules::FromText(loaded.AllowedSites + " " + RulesForToday(loaded.AllowedToday, today) + " " +
                                       pageRules),
                   SiteRules::SitesOf(loaded.AlwaysAllowed)});
}

SavedSettings Settings::Read() const
{
    return SavedSettings(m_store.Load());
}

PasswordCheck Settings::CheckPassword(const wxString& entered) const
{
    const SavedSettings saved = Read();
    if (!saved.Readable())
        return {false, ParentsCommandsClosed(saved.Problem())};
    if (const HeldSettings* held = m_store.Holder()) {
        PasswordCheck check;
        check.accepted = held->PasswordAccepted(entered, check.problem);
        return check;
    }
    return {PasswordMatches(saved.ParentalHash(), entered), wxString()};
}

bool Settings::Write(const wxString& key, const wxString& value) const
{
    return m_store.Write(modSettings::Section, key, value);
}

bool Settings::SetStartPage(const wxString& address) const { return Write(modSettings::DefaultPageKey, address); }
bool Settings::SetLinkName(int n, const wxString& title) const { return Write(modSettings::LinkNameKey(n), title); }
bool Settings::SetLink(int n, const wxString& address) const { return Write(modSettings::LinkKey(n), address); }
bool Settings::SetIcon(int n, const wxString& path) const { return Write(modSettings::IconKey(n), path); }
bool Settings::SetParentalHash(const wxString& hash) const { return Write(modSettings::ParentalKey, hash); }

bool Settings::SetOnlyAllowedSites(bool on) const
{
    return Write(modSettings::OnlyAllowedSitesKey, on ? "1" : "0");
}

bool Settings::SetAllowedSites(const wxString& rules) const
{
    return Write(modSettings::AllowedSitesKey, rules);
}

bool Settings::SetAllowedToday(const wxString& stored) const
{
    return Write(modSettings::AllowedTodayKey, stored);
}

bool Settings::SetDailyMinutes(const wxString& minutes) const
{
    return Write(modSettings::DailyMinutesKey, minutes);
}

bool Settings::SetBedtime(const wxString& bedtime) const
{
    return Write(modSettings::BedtimeKey, bedtime);
}

bool Settings::SetKeepActivityDays(int days) const
{
    return Write(modSettings::KeepActivityDaysKey, wxString::Format("%d", days));
}

bool Settings::SetSafeSearch(bool on) const
{
    return Write(modSettings::SafeSearchKey, on ? "1" : "0");
}

void Settings::Reset() const
{
    for (const auto& [key, value] : modSettings::ResetWrites())
        Write(key, value);
}

#include "web/GrownUpChoice.h"

#include "web/WebAddress.h"

#include <optional>

namespace {

// A web address as the engine reads it, or nothing.
std::optional<WebAddress> ReadWeb(const wxString& address)
{
    WebAddress read = ReadWebAddress(address.utf8_string());
    return read.ok ? std::optional<WebAddress>(std::move(read)) : std::nullopt;
}

} // namespace

wxArrayString GrownUpChoiceTexts()
{
    wxArrayString texts;
    texts.Add("Allow this site always");
    texts.Add("Allow only this page (this address alone, until the program ends)");
    texts.Add("Allow this site for today");
    texts.Add("Keep it blocked");
    return texts;
}

bool GrownUpChoiceLocked(GrownUpChoice choice, const LockedLimits& locks)
{
    switch (choice) {
    case GrownUpChoice::AllowSiteAlways:
    case GrownUpChoice::AllowPageOnly:
        return locks.allowedSites;
    case GrownUpChoice::AllowSiteToday:
        return locks.allowedSites || locks.allowedToday;
    case GrownUpChoice::KeepBlocked:
        break;
    }
    return false;
}

wxString SiteRuleFor(const wxString& address)
{
    const auto read = ReadWeb(address);
    return read ? wxString::FromUTF8(read->HostInAddress()) : wxString();
}

wxString PageRuleFor(const wxString& address)
{
    const auto read = ReadWeb(address);
    if (!read)
        return wxString();
    WebAddress page = *read;
    page.username.clear();
    page.password.clear();
    return "=" + wxString::FromUTF8(page.Page());
}

wxString SiteNameOf(const wxString& address)
{
    const wxString host = SiteRuleFor(address).Lower();
    return host.StartsWith("www.") && host.length() > 4 ? host.Mid(4) : host;
}

wxString RulesForToday(const wxString& stored, const wxString& today)
{
    return stored.BeforeFirst(' ') == today ? stored.AfterFirst(' ') : wxString();
}

wxString AddRuleForToday(const wxString& stored, const wxString& today, const wxString& rule)
{
    const wxString kept = RulesForToday(stored, today);
    return today + " " + (kept.empty() ? rule : kept + " " + rule);
}

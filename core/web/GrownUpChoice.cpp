#include "web/GrownUpChoice.h"

#include <glib.h>

#include <memory>

namespace {

std::unique_ptr<GUri, void (*)(GUri*)> ParseWeb(const wxString& address)
{
    std::unique_ptr<GUri, void (*)(GUri*)> uri(
        g_uri_parse(address.utf8_str(), GUriFlags(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY), nullptr),
        g_uri_unref);
    const wxString scheme = uri ? wxString::FromUTF8(g_uri_get_scheme(uri.get())).Lower() : wxString();
    if ((scheme != "http" && scheme != "https") || !g_uri_get_host(uri.get()) || !*g_uri_get_host(uri.get()))
        uri.reset();
    return uri;
}

wxString HostOf(GUri* uri)
{
    const wxString host = wxString::FromUTF8(g_uri_get_host(uri));
    // An IPv6 address is written in brackets in a rule, as in an address.
    return host.Contains(":") ? "[" + host + "]" : host;
}

} // namespace

wxArrayString GrownUpChoiceTexts()
{
    wxArrayString texts;
    texts.Add("Allow this site always");
    texts.Add("Allow only this page");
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
    const auto uri = ParseWeb(address);
    return uri ? HostOf(uri.get()) : wxString();
}

wxString PageRuleFor(const wxString& address)
{
    const auto uri = ParseWeb(address);
    if (!uri)
        return wxString();
    const int port = g_uri_get_port(uri.get());
    wxString path = wxString::FromUTF8(g_uri_get_path(uri.get()));
    if (path.empty())
        path = "/";
    return wxString::FromUTF8(g_uri_get_scheme(uri.get())).Lower() + "://." + HostOf(uri.get()) +
           (port > 0 ? wxString::Format(":%d", port) : wxString()) + path;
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

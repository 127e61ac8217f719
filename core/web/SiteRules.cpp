#include "web/SiteRules.h"

#include "web/Address.h"
#include "web/WebAddress.h"

#include <gio/gio.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include <algorithm>
#include <optional>

namespace {

// A web address as the engine reads it, or nothing.
std::optional<WebAddress> ReadWeb(const wxString& address)
{
    WebAddress read = ReadWebAddress(address.utf8_string());
    return read.ok ? std::optional<WebAddress>(std::move(read)) : std::nullopt;
}

std::string Owned(char* text)
{
    std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

// The host as rules and addresses are compared: as the engine reads it (an
// IP address as the engine writes it, a name in ASCII and lower case), less a
// trailing dot. Empty for a name of anything but letters, digits, hyphens and
// underscores in labels between dots.
std::string CanonicalHost(const std::string& read)
{
    if (read.empty() || g_hostname_is_ip_address(read.c_str()))
        return read;
    std::string host = read;
    if (host.ends_with('.'))
        host.pop_back();
    const bool wellFormed = !host.empty() && !host.starts_with('.') && host.find("..") == std::string::npos &&
                            std::all_of(host.begin(), host.end(), [](char c) {
                                return g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.';
                            });
    return wellFormed ? host : std::string();
}

// A path as compared: percent-decoded, except that an encoded "/" or "\"
// makes it unusable (it would move the segment boundaries, and many servers
// take a backslash for a slash). The parser has already resolved dot segments.
bool DecodePath(const char* encoded, std::string& path)
{
    char* decoded = g_uri_unescape_string(encoded ? encoded : "", "/\\");
    if (!decoded)
        return false;
    path = Owned(decoded);
    return true;
}

struct ParsedAddress
{
    bool ok = false;
    bool pathDecoded = false;  // false: the path holds an encoded "/" or NUL
    std::string scheme, host, path;
    std::string encodedPath;   // as the engine writes it
    int port = -1;
};

// An address as the engine reads it, whatever GUri would make of its text.
ParsedAddress ParseAddress(const std::string& text)
{
    ParsedAddress parsed;
    const WebAddress read = ReadWebAddress(text);
    if (!read.ok)
        return parsed;
    parsed.scheme = read.scheme;
    parsed.host = CanonicalHost(read.host);
    parsed.port = read.EffectivePort();
    parsed.encodedPath = read.path;
    parsed.pathDecoded = DecodePath(read.path.c_str(), parsed.path);
    parsed.ok = !parsed.host.empty();
    return parsed;
}

bool PathWithin(const std::string& path, const std::string& prefix)
{
    if (prefix.empty() || prefix == "/")
        return true;
    if (!path.starts_with(prefix))
        return false;
    return path.size() == prefix.size() || prefix.ends_with('/') || path[prefix.size()] == '/';
}

bool Matches(const SiteRule& rule, const ParsedAddress& address, bool exactHost)
{
    if (!exactHost && !rule.subdomains)
        return false;
    if (rule.scheme.empty() ? address.scheme != "http" && address.scheme != "https" : rule.scheme != address.scheme)
        return false;
    if (rule.port >= 0 && rule.port != address.port)
        return false;
    if (rule.exact)
        return address.encodedPath == rule.path;
    return address.pathDecoded && PathWithin(address.path, rule.path);
}

SiteRule Invalid(SiteRule rule, const wxString& problem)
{
    rule.problem = problem;
    return rule;
}

} // namespace

SiteRule ParseSiteRule(const wxString& text)
{
    SiteRule rule;
    rule.text = text;
    std::string rest(text.utf8_str());
    rule.exact = rest.starts_with('=');
    if (rule.exact)
        rest.erase(0, 1);
    const size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string::npos) {
        rule.scheme = Owned(g_ascii_strdown(rest.substr(0, schemeEnd).c_str(), -1));
        rest.erase(0, schemeEnd + 3);
        if (rule.scheme != "http" && rule.scheme != "https")
            return Invalid(rule, _("only http and https addresses can be allowed"));
    }
    if (rest.empty())
        return Invalid(rule, _("it names no site"));

    rule.subdomains = !rule.exact;
    if (!rule.exact && rest.starts_with("*.")) {
        rest.erase(0, 2);
    } else if (!rule.exact && rest.starts_with('.')) {
        rest.erase(0, 1);
        rule.subdomains = false;
    }

    // Read as the engine would read the address, and refused where that is not what it seems to say.
    const wxString address = wxString::FromUTF8((rule.scheme.empty() ? "http" : rule.scheme) + "://" + rest);
    const WebAddress read = ReadWebAddress(address.utf8_string());
    if (!read.ok)
        return Invalid(rule, read.problem);
    if (const wxString problem = TypedAddressProblem(address); !problem.empty())
        return Invalid(rule, problem);
    if (!read.query.empty() || !read.fragment.empty())
        return Invalid(rule, _("a rule holds no \"?\" or \"#\""));
    rule.host = CanonicalHost(read.host);
    if (rule.host.empty())
        return Invalid(rule, _("the site's name is not valid"));
    if (g_hostname_is_ip_address(rule.host.c_str()))
        rule.subdomains = false;
    if (rule.exact) {
        // That address alone: its scheme, host, port and path as the engine writes them.
        rule.scheme = read.scheme;
        rule.port = read.EffectivePort();
        rule.path = read.path;
    } else {
        if (!DecodePath(read.path.c_str(), rule.path))
            return Invalid(rule, _("its path holds %2F or %00"));
        // A port written as the scheme's default still names that port.
        rule.port = read.writtenPort;
    }
    rule.valid = true;
    return rule;
}

SiteRules SiteRules::FromText(const wxString& text)
{
    SiteRules rules;
    // One pass: a parent's list may hold thousands of rules.
    wxStringTokenizer words(text, " \t\r\n", wxTOKEN_STRTOK);
    while (words.HasMoreTokens())
        rules.Add(ParseSiteRule(words.GetNextToken()));
    return rules;
}

SiteRules SiteRules::SitesOf(const std::vector<wxString>& addresses)
{
    SiteRules rules;
    for (const wxString& address : addresses) {
        // As the program opens it: without a scheme, as http.
        const ParsedAddress parsed = ParseAddress(std::string(ResolveAddress(address).utf8_str()));
        if (!parsed.ok)
            continue;
        SiteRule rule;
        rule.text = address;
        rule.valid = true;
        rule.host = parsed.host;
        rule.subdomains = !g_hostname_is_ip_address(parsed.host.c_str());
        rules.Add(rule);
    }
    return rules;
}

void SiteRules::Add(SiteRule rule)
{
    // Beyond the limit a rule is still shown, but as not valid.
    if (rule.valid && m_valid >= MaxRules) {
        rule.valid = false;
        rule.problem = wxString::Format(_("only the first %zu rules count"), MaxRules);
    }
    if (rule.valid) {
        ++m_valid;
        m_byHost.emplace(rule.host, m_rules.size());
    }
    m_rules.push_back(std::move(rule));
}

bool SiteRules::Allows(const wxString& address) const
{
    if (m_byHost.empty())
        return false;
    const ParsedAddress parsed = ParseAddress(std::string(address.utf8_str()));
    if (!parsed.ok || (parsed.scheme != "http" && parsed.scheme != "https"))
        return false;
    // The host itself, then each parent domain on a label boundary; an IP
    // address has no parent domains.
    const bool ip = g_hostname_is_ip_address(parsed.host.c_str());
    for (size_t at = 0; at != std::string::npos;) {
        const std::string suffix = parsed.host.substr(at);
        const auto [first, last] = m_byHost.equal_range(suffix);
        for (auto it = first; it != last; ++it)
            if (Matches(m_rules[it->second], parsed, at == 0))
                return true;
        if (ip)
            break;
        at = parsed.host.find('.', at);
        if (at != std::string::npos)
            ++at;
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

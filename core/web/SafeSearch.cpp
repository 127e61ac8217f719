#include "web/SafeSearch.h"

#include "web/PercentDecoding.h"

#include <algorithm>
#include <cctype>

namespace {

const std::vector<StrictSite> kStrictSites = {
    {"Google", SiteHosts::GoogleCountries, "google", StrictSwitchKind::Query, "safe", "active"},
    {"Bing", SiteHosts::DomainAndSubdomains, "bing.com", StrictSwitchKind::Query, "adlt", "strict"},
    {"DuckDuckGo", SiteHosts::DomainAndSubdomains, "duckduckgo.com", StrictSwitchKind::Query, "kp", "1"},
    {"YouTube", SiteHosts::DomainAndSubdomains, "youtube.com", StrictSwitchKind::Header, "YouTube-Restrict", "Strict"},
    {"YouTube", SiteHosts::DomainAndSubdomains, "youtube-nocookie.com", StrictSwitchKind::Header, "YouTube-Restrict",
     "Strict"},
    {"YouTube", SiteHosts::DomainAndSubdomains, "youtu.be", StrictSwitchKind::Header, "YouTube-Restrict", "Strict"},
    {"YouTube", SiteHosts::DomainAndSubdomains, "youtubei.googleapis.com", StrictSwitchKind::Header,
     "YouTube-Restrict", "Strict"},
    {"YouTube", SiteHosts::DomainAndSubdomains, "youtube.googleapis.com", StrictSwitchKind::Header,
     "YouTube-Restrict", "Strict"},
};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool Letters(std::string_view label, size_t count)
{
    return label.size() == count &&
           std::all_of(label.begin(), label.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}

std::vector<std::string_view> Labels(std::string_view host)
{
    std::vector<std::string_view> labels;
    for (size_t start = 0; start <= host.size();) {
        const size_t dot = std::min(host.find('.', start), host.size());
        labels.push_back(host.substr(start, dot - start));
        start = dot + 1;
    }
    return labels;
}

// google.com, google.cat, google.<country>, google.co.<country>,
// google.com.<country>, and any name under one of them.
bool GoogleCountryHost(std::string_view host, std::string_view label)
{
    const std::vector<std::string_view> labels = Labels(host);
    const size_t n = labels.size();
    const std::string_view last = labels[n - 1];
    if (n >= 2 && (last == "com" || last == "cat" || Letters(last, 2)) && labels[n - 2] == label)
        return true;
    return n >= 3 && Letters(last, 2) && (labels[n - 2] == "co" || labels[n - 2] == "com") && labels[n - 3] == label;
}

bool HostIsSite(std::string_view host, const StrictSite& site)
{
    const std::string_view domain = site.domain;
    switch (site.hosts) {
    case SiteHosts::DomainAndSubdomains:
        return host == domain ||
               (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
    case SiteHosts::GoogleCountries:
        return GoogleCountryHost(host, domain);
    }
    return false;
}

// The query with every parameter of this name (however it is spelled or
// escaped) taken out and name=value put at its end. A query that already
// holds exactly that once stays as it is.
std::string WithSwitch(std::string_view query, const StrictSite& site)
{
    const std::string wanted = std::string(site.name) + "=" + site.value;
    const std::string name = Lower(site.name);
    std::string kept;
    int found = 0;
    bool exact = false;
    for (size_t start = 0; start <= query.size();) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view part = query.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (Lower(PercentDecoded(part.substr(0, part.find('=')))) == name) {
            ++found;
            exact = part == wanted;
            continue;
        }
        kept += kept.empty() ? "" : "&";
        kept += part;
    }
    if (found == 1 && exact && query.ends_with(wanted))
        return std::string(query);
    return kept.empty() ? wanted : kept + "&" + wanted;
}

} // namespace

const std::vector<StrictSite>& StrictSites()
{
    return kStrictSites;
}

SafeRequest SafeSearchRequest(std::string_view uri, bool safeSearch)
{
    SafeRequest request{std::string(uri), {}};
    if (!safeSearch)
        return request;
    const size_t colon = uri.find(':');
    if (colon == std::string_view::npos)
        return request;
    const std::string scheme = Lower(uri.substr(0, colon));
    if ((scheme != "http" && scheme != "https") || uri.substr(colon + 1, 2) != "//")
        return request;

    const size_t authorityStart = colon + 3;
    const size_t authorityEnd = std::min(uri.find_first_of("/?#", authorityStart), uri.size());
    std::string_view host = uri.substr(authorityStart, authorityEnd - authorityStart);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    if (host.empty() || host.front() == '[')
        return request;  // an address, never one of the sites
    host = host.substr(0, host.find(':'));
    std::string name = Lower(host);
    if (name.ends_with('.'))
        name.pop_back();
    if (name.empty())
        return request;

    for (const StrictSite& site : kStrictSites) {
        if (!HostIsSite(name, site))
            continue;
        if (site.kind == StrictSwitchKind::Header) {
            request.headers.emplace_back(site.name, site.value);
            continue;
        }
        // The fragment stays the page's own; the switch goes into the query before it.
        const std::string asked = request.uri;
        const size_t fragment = std::min(asked.find('#', authorityEnd), asked.size());
        const size_t question = std::min(asked.find('?', authorityEnd), fragment);
        const std::string_view query = question == fragment
                                           ? std::string_view()
                                           : std::string_view(asked).substr(question + 1, fragment - question - 1);
        request.uri = asked.substr(0, question) + "?" + WithSwitch(query, site) + asked.substr(fragment);
    }
    return request;
}

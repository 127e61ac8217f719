#pragma once

// Search and video sites in their strict modes: every request to one of the
// sites below leaves with the site's own switch, whatever the page asked for.
// A link or form that drops the switch, sets it to something else or writes it
// twice still gets exactly one, set strict; so does a redirect and every
// country domain of the site.
//
// Plain C++ with no library: the web process's request hook links this file
// alone, and the core's tests check it as a table.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a site's host is recognised. The host is compared in lower case and
// without a final dot ("www.google.com." is the same site).
enum class SiteHosts
{
    DomainAndSubdomains,  // the domain itself and every name under it
    GoogleCountries,      // google.com, google.cat, google.de, google.co.uk, google.com.au... and every name under them
};

// What makes the site strict.
enum class StrictSwitchKind
{
    Query,   // a query parameter: name=value, any other value of it removed
    Header,  // a request header: name: value, any other value of it replaced
};

struct StrictSite
{
    const char* site;  // the site as a parent knows it
    SiteHosts hosts;
    const char* domain;  // for DomainAndSubdomains; the label "google" for GoogleCountries
    StrictSwitchKind kind;
    const char* name;
    const char* value;
};

// The one table of sites and their switches.
const std::vector<StrictSite>& StrictSites();

struct SafeRequest
{
    std::string uri;  // the address to request: the one asked for, or it with the site's switch
    std::vector<std::pair<std::string, std::string>> headers;  // to set, each replacing any of its name
    bool Changed(std::string_view asked) const { return uri != asked || !headers.empty(); }
};

// The request as it must leave. With safe search off, or for an address that
// is not http or https on one of the sites, it is the request as asked.
SafeRequest SafeSearchRequest(std::string_view uri, bool safeSearch);

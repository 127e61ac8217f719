#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The parent's list of allowed sites. A rule is [scheme://]host[:port][/path],
// read as the engine reads an address (WebAddress.h) and matched on the read
// address, never on its text:
//   example.com         that host and every subdomain, on label boundaries
//   *.example.com       the same
//   .example.com        that host only
//   192.0.2.7, [::1]    that address only
//   =https://example.com/page   that address alone (any query or fragment):
//                       its scheme (http without one), host, port and path
// A rule the engine would read as another address than it seems to name (see
// TypedAddressProblem) is not valid.
// Hosts compare without case or trailing dot, international names in their
// ASCII form. No port: any port. No scheme: http and https. A path is a prefix
// on segment boundaries ("/kids" allows /kids, /kids/ and /kids/games, not
// /kidsclub), case-sensitive, compared after dot segments are resolved. User
// names, passwords, queries and fragments of an address play no part.

struct SiteRule
{
    wxString text;            // as the parent wrote it
    bool valid = false;       // false: shown as not valid, matches nothing
    wxString problem;         // why not valid, for the parent
    std::string scheme;       // "http" or "https"; empty for both
    std::string host;         // ASCII, lower case, no trailing dot
    bool subdomains = false;  // the host's subdomains too
    int port = -1;            // -1: any port
    std::string path;         // decoded; empty: any path. Exact: as the engine writes it
    bool exact = false;       // the path alone, not a prefix

    bool operator==(const SiteRule&) const = default;
};

SiteRule ParseSiteRule(const wxString& text);

class SiteRules
{
public:
    static constexpr std::size_t MaxRules = 1000;

    SiteRules() = default;

    // The rules separated by white space, as the settings hold them. Only the
    // first MaxRules valid ones count; later ones are kept as not valid.
    static SiteRules FromText(const wxString& text);

    // One rule per address, read as the program opens it (http when it has no
    // scheme): its host and subdomains, any path.
    static SiteRules SitesOf(const std::vector<wxString>& addresses);

    // Every rule as written, in order, valid or not: what the parent sees.
    const std::vector<SiteRule>& Rules() const { return m_rules; }

    // Whether an http or https address is allowed. Anything else is not.
    bool Allows(const wxString& address) const;

    bool operator==(const SiteRules& other) const { return m_rules == other.m_rules; }

private:
    void Add(SiteRule rule);

    std::vector<SiteRule> m_rules;
    std::size_t m_valid = 0;
    std::unordered_multimap<std::string, std::size_t> m_byHost;
};

// The rule that lets the address's whole site through ("www.example.org"),
// or that address alone ("=https://www.example.org/path", any query or
// fragment); empty when the address is no web address. Both read the address
// as the engine does.
wxString SiteRuleFor(const wxString& address);
wxString PageRuleFor(const wxString& address);

// A web address's site as people name it: its host without a leading "www."
// ("pbskids.org"); empty for what is not a web page (the help page, the
// program's own pages).
wxString SiteNameOf(const wxString& address);

// The rules allowed for today in the stored form "YYYY-MM-DD rule rule":
// those rules on that day, none on any other.
wxString RulesForToday(const wxString& stored, const wxString& today);

// The stored form after adding a rule for today; rules of another day are dropped.
wxString AddRuleForToday(const wxString& stored, const wxString& today, const wxString& rule);

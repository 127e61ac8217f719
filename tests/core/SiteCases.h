#pragma once

#include "web/SiteRules.h"

// Rules, an address, and whether the rules allow it: shared by the matcher's
// tests and the content filter's, which must never be looser than the matcher.
struct SiteCase
{
    const char* rules;
    const char* address;
    bool allowed;
    bool startPage = false;  // rules is a start page as the parent typed it: its site is always allowed
};

// The rules of a case, as the program makes them from the settings.
inline SiteRules RulesOf(const SiteCase& c)
{
    return c.startPage ? SiteRules::SitesOf({wxString::FromUTF8(c.rules)})
                       : SiteRules::FromText(wxString::FromUTF8(c.rules));
}

inline const SiteCase kSiteCases[] = {
    // Subdomains, on label boundaries only.
    {"example.com", "http://example.com/", true},
    {"example.com", "https://www.example.com/page", true},
    {"example.com", "https://a.b.example.com/", true},
    {"example.com", "http://notexample.com/", false},
    {"example.com", "http://example.com.evil.org/", false},
    {"example.com", "http://example.org/", false},
    {"*.example.com", "http://example.com/", true},
    {"*.example.com", "http://games.example.com/", true},
    {"www.example.com", "http://example.com/", false},
    // A leading dot: that host only.
    {".example.com", "http://example.com/", true},
    {".example.com", "http://www.example.com/", false},
    // Case, trailing dots, international names both ways.
    {"EXAMPLE.com", "http://www.Example.COM/", true},
    {"example.com.", "http://example.com/", true},
    {"example.com", "http://example.com./", true},
    {"bücher.de", "http://xn--bcher-kva.de/", true},
    {"xn--bcher-kva.de", "http://bücher.de/", true},
    {"BÜCHER.de", "http://shop.bücher.de/", true},
    {"bücher.de", "http://bucher.de/", false},
    // IP addresses allow only themselves.
    {"192.0.2.7", "http://192.0.2.7/", true},
    {"192.0.2.7", "http://192.0.2.77/", false},
    {"0.2.7", "http://192.0.2.7/", false},
    {"[::1]", "http://[::1]:8080/", true},
    {"[0:0::1]", "http://[::1]/", true},
    {"[::1]", "http://[::2]/", false},
    {"[::ffff:127.0.0.1]", "http://[::ffff:7f00:1]/", true},
    // Ports: none means any.
    {"example.com", "http://example.com:8080/", true},
    {"example.com:8080", "http://example.com:8080/", true},
    {"example.com:8080", "http://example.com/", false},
    {"example.com:80", "http://example.com/", true},
    {"example.com:443", "https://example.com/", true},
    {"example.com:443", "http://example.com/", false},
    // Schemes: none means http and https, never anything else.
    {"https://example.com", "https://example.com/", true},
    {"https://example.com", "http://example.com/", false},
    {"HTTP://example.com", "http://example.com/", true},
    {"example.com", "ftp://example.com/", false},
    {"example.com", "file://example.com/etc/passwd", false},
    {"example.com", "javascript:alert(1)//example.com", false},
    // Paths: prefixes on segment boundaries, case-sensitive, after dot segments.
    {"example.com/kids", "http://example.com/kids", true},
    {"example.com/kids", "http://example.com/kids/", true},
    {"example.com/kids", "http://example.com/kids/games?x=1", true},
    {"example.com/kids", "http://example.com/kidsclub", false},
    {"example.com/kids", "http://example.com/toys", false},
    {"example.com/kids", "http://example.com/Kids", false},
    {"example.com/kids", "http://example.com/", false},
    {"example.com/kids/", "http://example.com/kids/games", true},
    {"example.com/kids", "http://example.com/kids/../adult", false},
    {"example.com/kids", "http://example.com/kids/%2e%2e/adult", false},
    {"example.com/kids", "http://example.com/kids%2F..%2Fadult", false},
    // Encoded separators and dot segments below an allowed path: a server may read them as its own.
    {"example.com/kids", "http://example.com/kids/..%2Fadmin/panel", false},
    {"example.com/kids", "http://example.com/kids/..%2fadmin/panel", false},
    {"example.com/kids", "http://example.com/kids/..%5Cadmin/panel", false},
    {"example.com/kids", "http://example.com/kids/..%5cadmin", false},
    {"example.com/kids", "http://example.com/kids/%2e%2e%2Fadmin", false},
    {"example.com/kids", "http://example.com/kids/.%2e/admin", false},
    {"example.com/kids/", "http://example.com/kids/..%2Fadmin", false},
    {"https://example.com:8443/kids", "https://example.com:8443/kids/..%2Fadmin", false},
    {"example.com/kids", "http://example.com/%6Bids/games", true},
    {"example.com/kids/../toys", "http://example.com/toys/ball", true},
    {"example.com/", "http://example.com/anything", true},
    // User names and passwords are not the host; queries and fragments are not the path.
    {"good.com", "http://good.com@evil.org/", false},
    {"good.com", "http://good.com:pw@evil.org/x", false},
    {"evil.org", "http://good.com@evil.org/", true},
    {"example.com/kids", "http://example.com/toys?next=/kids", false},
    {"example.com/kids", "http://example.com/toys#/kids", false},
    {"example.com", "http://evil.org/?example.com", false},
    {"example.com", "http://evil.org/#example.com", false},
    // Backslashes and addresses without a scheme, read as the engine reads them.
    {"good.com", "http://good.com\\@evil.org/", true},
    {"evil.org", "http://good.com\\@evil.org/", false},
    {"good.com\\@evil.org", "http://evil.org/", false},  // a rule that reads as another site is not valid
    {"good.com\\@evil.org", "http://good.com/", false},
    {"example.com/kids", "http://example.com\\kids\\games", true},
    {"example.com/kids", "http://example.com/kids\\..\\adult", false},
    {"http://good.com\\@evil.org/", "http://good.com/@evil.org/", true, true},
    {"http://good.com\\@evil.org/", "http://evil.org/", false, true},
    {"http://good.com\\@evil.org/", "http://www.evil.org/", false, true},
    {"pbskids.org", "http://pbskids.org/", true, true},
    {"pbskids.org", "https://www.pbskids.org/games", true, true},
    {"pbskids.org/games", "http://pbskids.org/videos", true, true},
    {"localhost:8080/start.html", "http://localhost:9000/", true, true},
    {"127.1:8080", "http://127.0.0.1/", true, true},
    {"pbskids.org", "http://notpbskids.org/", false, true},
    {"/opt/start.htm", "http://opt/", false, true},
    // That address alone, with any query or fragment.
    {"=https://example.com/kids", "https://example.com/kids?x=1#top", true},
    {"=https://example.com/kids", "https://example.com/kids/games", false},
    {"=https://example.com/", "https://example.com/kids", false},
    {"=https://example.com/", "https://www.example.com/", false},
    {"=http://example.com:0/a%2Fb@c", "http://example.com:0/a%2Fb@c", true},
    {"=http://example.com:0/a%2Fb@c", "http://example.com/a%2Fb@c", false},
    {"=example.com/%00", "http://example.com/%00", true},
    {"=example.com/%00", "https://example.com/%00", false},
    {"example.com/kids =http://example.com/kids/a%2Fb", "http://example.com/kids/a%2Fb", true},
    {"example.com/kids =http://example.com/kids/a%2Fb", "http://example.com/kids/..%2Fadmin", false},
    // Several rules; none at all allows nothing.
    {"one.org  two.org\tthree.org", "http://three.org/", true},
    {"one.org two.org", "http://four.org/", false},
    {"", "http://example.com/", false},
    {"   ", "http://example.com/", false},
    {"example.com", "not an address", false},
    {"example.com", "", false},
};

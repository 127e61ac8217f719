#include "web/SiteRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteRulesTest, AddressesAreMatchedOnTheirParsedParts)
{
    const struct { const char* rules; const char* address; bool allowed; } cases[] = {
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
        // Several rules; none at all allows nothing.
        {"one.org  two.org\tthree.org", "http://three.org/", true},
        {"one.org two.org", "http://four.org/", false},
        {"", "http://example.com/", false},
        {"   ", "http://example.com/", false},
        {"example.com", "not an address", false},
        {"example.com", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteRules::FromText(wxString::FromUTF8(c.rules)).Allows(wxString::FromUTF8(c.address)), c.allowed)
            << '"' << c.rules << "\" on " << c.address;
}

TEST(SiteRulesTest, RulesThatDoNotParseAreShownAsSuchAndMatchNothing)
{
    const struct { const char* rule; bool valid; } cases[] = {
        {"example.com", true},
        {"*.example.com", true},
        {".example.com", true},
        {"https://example.com:8443/kids", true},
        {"[::1]", true},
        {"127.0.0.1", true},
        {"ftp://example.com", false},
        {"example.com:99999", false},
        {"example.com:-1", false},
        {"example.com:http", false},
        {"*", false},
        {"*.*.com", false},
        {"ex*ample.com", false},
        {"..example.com", false},
        {"user@example.com", false},
        {"example.com/kids?x=1", false},
        {"example.com/#top", false},
        {"example.com/a%2Fb", false},
        {"[::1", false},
        {"http://", false},
        {"\xff\xfe", false},
    };
    for (const auto& c : cases) {
        const SiteRule rule = ParseSiteRule(wxString::FromUTF8(c.rule));
        EXPECT_EQ(rule.valid, c.valid) << c.rule;
        EXPECT_FALSE(SiteRules::FromText("bad:rule:here " + wxString::FromUTF8(c.rule)).Rules().front().valid);
    }
}

TEST(SiteRulesTest, OnlyTheFirstThousandValidRulesCountAndGarbageNeverBreaksTheList)
{
    wxString text = "not*valid ";
    for (int n = 0; n < 10000; ++n)
        text += wxString::Format("site%d.example ", n);
    text += std::string(1 << 20, 'x');  // a megabyte of garbage
    const SiteRules rules = SiteRules::FromText(text);
    ASSERT_EQ(rules.Rules().size(), 10002u) << "every rule is shown";
    EXPECT_FALSE(rules.Rules()[0].valid);
    EXPECT_TRUE(rules.Rules()[1000].valid) << "the thousandth valid rule";
    EXPECT_FALSE(rules.Rules()[1001].valid) << "the thousand-and-first";
    EXPECT_TRUE(rules.Allows("http://site999.example/"));
    EXPECT_FALSE(rules.Allows("http://site1000.example/"));
}

TEST(SiteRulesTest, TheSitesOfAddressesAllowThoseSitesWhole)
{
    const SiteRules sites = SiteRules::SitesOf({"https://pbskids.org/games", "http://127.0.0.1:8080/start.html",
                                                "file:///opt/help.htm", "", "not an address"});
    EXPECT_TRUE(sites.Allows("https://pbskids.org/videos"));
    EXPECT_TRUE(sites.Allows("https://www.pbskids.org/"));
    EXPECT_TRUE(sites.Allows("http://127.0.0.1:9999/other"));
    EXPECT_FALSE(sites.Allows("http://127.0.0.10/"));
    EXPECT_FALSE(sites.Allows("https://kids.org/"));
    EXPECT_EQ(sites.Rules().size(), 2u);
}

} // namespace

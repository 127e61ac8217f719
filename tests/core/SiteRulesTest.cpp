#include "core/SiteCases.h"
#include "web/SiteRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteRulesTest, AddressesAreMatchedOnTheirParsedParts)
{
    for (const auto& c : kSiteCases)
        EXPECT_EQ(RulesOf(c).Allows(wxString::FromUTF8(c.address)), c.allowed)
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
        {"0.2.7", false},
        {"example.123", false},
        {"\"quoted.example", false},
        {"a<b>.example", false},
        {"under_score.example", true},
        {"..example.com", false},
        {"user@example.com", false},
        {"example.com/kids?x=1", false},
        {"example.com/#top", false},
        {"example.com/a%2Fb", false},
        {"[::1", false},
        {"http://", false},
        {"\xff\xfe", false},
        // Read as the engine reads addresses: what it would read as another site is not valid.
        {"good.com\\@evil.com", false},
        {"https://good.com\\evil.com", false},
        {"http:good.com", false},
        {"0x7f.1", false},
        {"127.1", false},
        {"ex%61mple.com", false},
        {"user:pw@example.com", false},
        {"example.com/@kids", true},
        {"example.com/kids\\games", true},
        {"[::ffff:127.0.0.1]", true},
        // That address alone.
        {"=https://example.com/page", true},
        {"=example.com/a%2Fb%00", true},
        {"=http://[::1]:0/", true},
        {"=https://example.com/page?x=1", false},
        {"=ftp://example.com/", false},
        {"=good.com\\@evil.com", false},
    };
    for (const auto& c : cases) {
        const SiteRule rule = ParseSiteRule(wxString::FromUTF8(c.rule));
        EXPECT_EQ(rule.valid, c.valid) << c.rule;
        EXPECT_EQ(rule.problem.empty(), c.valid) << c.rule << ": the parent is told why";
        EXPECT_FALSE(SiteRules::FromText("bad:rule:here " + wxString::FromUTF8(c.rule)).Rules().front().valid);
    }
}

TEST(SiteRulesTest, AnyRunOfSpacesTabsOrLineBreaksSeparatesRules)
{
    const SiteRules rules = SiteRules::FromText("  a.example\tb.example\r\n\nc.example  ");
    ASSERT_EQ(rules.Rules().size(), 3u);
    EXPECT_EQ(rules.Rules()[0].text, "a.example");
    EXPECT_EQ(rules.Rules()[1].text, "b.example");
    EXPECT_EQ(rules.Rules()[2].text, "c.example");
    EXPECT_TRUE(SiteRules::FromText(" \t\n").Rules().empty());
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

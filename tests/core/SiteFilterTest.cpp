#include "core/SiteCases.h"
#include "web/SiteFilter.h"
#include "web/WebAddress.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

// The address as the engine hands it to its content filter: the engine's own
// reading, which EngineAddressesTest holds the program's to.
std::string AsTheEngineWritesIt(const std::string& address)
{
    const WebAddress read = ReadWebAddress(address);
    return read.ok ? read.Href() : address;
}

// As the engine applies the list, rule after rule: the site rules let through,
// the refusals block again, and exact addresses let through last.
bool FilterLetsThrough(const SiteRules& rules, const std::string& address)
{
    const auto any = [&](auto patternsOf, bool exact) {
        for (const SiteRule& rule : rules.Rules())
            if (rule.exact == exact)
                for (const std::string& pattern : patternsOf(rule))
                    if (std::regex_search(address, std::regex(pattern)))
                        return true;
        return false;
    };
    return (any(UrlFiltersOf, false) && !any(RefusedUrlFiltersOf, false)) || any(UrlFiltersOf, true);
}

TEST(SiteFilterTest, TheEnginesFilterIsNeverLooserThanTheRulesAndStricterOnlyWhereNamed)
{
    // Allowed by the rules, blocked by the filter: addresses a real page
    // hardly ever uses, where blocking is the safe side.
    const std::set<std::string> stricter = {
        "http://example.com./",           // the engine keeps the trailing dot
        "http://example.com/%6Bids/games",  // the engine keeps the encoding
        "http://good.com@evil.org/",      // user info before an allowed host
    };
    for (const auto& c : kSiteCases) {
        const SiteRules rules = RulesOf(c);
        const std::string address = AsTheEngineWritesIt(c.address);
        const bool through = FilterLetsThrough(rules, address);
        if (through)
            EXPECT_TRUE(c.allowed) << "looser than the rules: \"" << c.rules << "\" on " << address;
        else if (c.allowed)
            EXPECT_TRUE(stricter.count(c.address)) << "blocks an allowed address: \"" << c.rules << "\" on " << address;
    }
}

TEST(SiteFilterTest, TheListBlocksEveryWebDocumentThenLetsThroughEachRule)
{
    const SiteLimits limits{SiteRules::FromText("kids.example \"bad"), SiteRules::SitesOf({"https://start.example/"})};
    const std::string json = SiteFilterRules(limits);
    EXPECT_TRUE(json.starts_with(R"([{"trigger":{"url-filter":"^https?://","resource-type":["document"]},)"
                                 R"("action":{"type":"block"}})"));
    EXPECT_NE(json.find(R"("url-filter":"^https://([^./:@?#]+\\.)*kids\\.example(:[0-9]+)?/")"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"(start\\.example)"), std::string::npos);
    EXPECT_EQ(json.find("bad"), std::string::npos) << "a rule that does not parse lets nothing through";
    EXPECT_TRUE(json.ends_with("]"));

    const SiteRule path = ParseSiteRule("https://example.com:8443/kids");
    EXPECT_EQ(UrlFiltersOf(path),
              std::vector<std::string>{"^https://([^./:@?#]+\\.)*example\\.com:8443/kids([/?#].*)?$"});
    EXPECT_EQ(UrlFiltersOf(ParseSiteRule(".example.com/kids/")),
              (std::vector<std::string>{"^http://example\\.com(:[0-9]+)?/kids/", "^https://example\\.com(:[0-9]+)?/kids/"}));
    EXPECT_EQ(UrlFiltersOf(ParseSiteRule("example.com:80")),
              (std::vector<std::string>{"^http://([^./:@?#]+\\.)*example\\.com/",
                                        "^https://([^./:@?#]+\\.)*example\\.com:80/"}));
    // Refusals on a path rule's site come after every rule that lets something through.
    const std::string withPath = SiteFilterRules({SiteRules::FromText("kids.example/kids kids.example"), {}});
    const size_t refusal = withPath.find(R"(kids\\.example(:[0-9]+)?/[^?#]*%5[cC]","url-filter-is-case-sensitive":true,)"
                                         R"("resource-type":["document"]},"action":{"type":"block"}})");
    ASSERT_NE(refusal, std::string::npos) << withPath;
    EXPECT_GT(refusal, withPath.rfind("ignore-previous-rules")) << withPath;
    EXPECT_TRUE(RefusedUrlFiltersOf(ParseSiteRule("kids.example")).empty()) << "a whole site keeps its own paths";

    EXPECT_EQ(UrlFiltersOf(ParseSiteRule("[::1]")),
              (std::vector<std::string>{"^http://\\[::1\\](:[0-9]+)?/", "^https://\\[::1\\](:[0-9]+)?/"}));
}

} // namespace

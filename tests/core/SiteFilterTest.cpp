#include "core/SiteCases.h"
#include "web/SiteFilter.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <regex>
#include <set>
#include <string>

namespace {

// The address as the engine hands it to its content filter: scheme and host
// in lower case, the host in ASCII, the default port left out.
std::string AsTheEngineWritesIt(const std::string& address)
{
    GUri* uri = g_uri_parse(address.c_str(), GUriFlags(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                                                       G_URI_FLAGS_ENCODED_FRAGMENT), nullptr);
    if (!uri)
        return address;
    const std::string scheme = g_uri_get_scheme(uri);
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    for (char& c : host)
        c = g_ascii_tolower(c);
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    const int port = g_uri_get_port(uri);
    const bool defaultPort = port < 0 || (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    std::string text = scheme + "://";
    if (g_uri_get_userinfo(uri))
        text += std::string(g_uri_get_userinfo(uri)) + "@";
    text += host + (defaultPort ? "" : ":" + std::to_string(port));
    const std::string path = g_uri_get_path(uri);
    text += path.empty() ? "/" : path;
    if (g_uri_get_query(uri))
        text += std::string("?") + g_uri_get_query(uri);
    if (g_uri_get_fragment(uri))
        text += std::string("#") + g_uri_get_fragment(uri);
    g_uri_unref(uri);
    return text;
}

// As the engine applies the list: let through by a rule, unless a refusal after them all matches.
bool FilterLetsThrough(const SiteRules& rules, const std::string& address)
{
    const auto any = [&](auto patternsOf) {
        for (const SiteRule& rule : rules.Rules())
            for (const std::string& pattern : patternsOf(rule))
                if (std::regex_search(address, std::regex(pattern)))
                    return true;
        return false;
    };
    return any(UrlFiltersOf) && !any(RefusedUrlFiltersOf);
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
        const SiteRules rules = SiteRules::FromText(wxString::FromUTF8(c.rules));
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

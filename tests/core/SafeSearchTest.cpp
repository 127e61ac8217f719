#include "web/SafeSearch.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSame = "";  // the request leaves as asked

struct RequestCase
{
    const char* asked;
    const char* leaves;        // kSame: unchanged
    bool restrictHeader;       // YouTube's header is added
};

void Check(const RequestCase& c)
{
    SCOPED_TRACE(c.asked);
    const SafeRequest request = SafeSearchRequest(c.asked, true);
    EXPECT_EQ(request.uri, *c.leaves ? c.leaves : c.asked);
    if (c.restrictHeader)
        EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{{"YouTube-Restrict", "Strict"}}));
    else
        EXPECT_TRUE(request.headers.empty());
    // What the hook sends on (a redirect back to the same address) needs nothing more.
    const SafeRequest again = SafeSearchRequest(request.uri, true);
    EXPECT_EQ(again.uri, request.uri);
}

TEST(SafeSearchTest, GoogleSearchesCarrySafeActiveOnEveryCountryDomainWhateverThePageAskedFor)
{
    const RequestCase cases[] = {
        {"https://www.google.com/search?q=cats", "https://www.google.com/search?q=cats&safe=active", false},
        {"https://www.google.com/search?q=cats&safe=active", kSame, false},
        {"https://www.google.com/search?q=cats&safe=off", "https://www.google.com/search?q=cats&safe=active", false},
        {"https://www.google.com/search?safe=off&q=cats", "https://www.google.com/search?q=cats&safe=active", false},
        {"https://www.google.com/search?safe=active&q=x&safe=off", "https://www.google.com/search?q=x&safe=active",
         false},
        {"https://www.google.com/search?safe=active&q=x", "https://www.google.com/search?q=x&safe=active", false},
        {"https://www.google.com/search?q=x&safe", "https://www.google.com/search?q=x&safe=active", false},
        {"https://www.google.com/search?q=x&safe=", "https://www.google.com/search?q=x&safe=active", false},
        // The site decodes a name before it reads it, and its own spelling is not the only one.
        {"https://www.google.com/search?q=x&%73afe=off", "https://www.google.com/search?q=x&safe=active", false},
        {"https://www.google.com/search?q=x&%73AFE=off", "https://www.google.com/search?q=x&safe=active", false},
        {"https://www.google.com/search?q=x&SAFE=off", "https://www.google.com/search?q=x&safe=active", false},
        {"https://www.google.com/search?q=x&&safe=off&", "https://www.google.com/search?q=x&safe=active", false},
        // Other parameters stay exactly as they were.
        {"https://www.google.com/search?q=a%3Db=c&safesearch=off&tbm=isch",
         "https://www.google.com/search?q=a%3Db=c&safesearch=off&tbm=isch&safe=active", false},
        {"https://www.google.com/search?q=x#safe=off", "https://www.google.com/search?q=x&safe=active#safe=off", false},
        {"https://www.google.com/#q=x", "https://www.google.com/?safe=active#q=x", false},
        {"https://www.google.com/?", "https://www.google.com/?safe=active", false},
        {"https://www.google.com", "https://www.google.com?safe=active", false},
        // Every country's domain, with or without www, and the names under them.
        {"https://google.com/search?q=x", "https://google.com/search?q=x&safe=active", false},
        {"https://www.google.de/search?q=x", "https://www.google.de/search?q=x&safe=active", false},
        {"https://www.google.co.uk/search?q=x", "https://www.google.co.uk/search?q=x&safe=active", false},
        {"https://www.google.com.au/search?q=x", "https://www.google.com.au/search?q=x&safe=active", false},
        {"https://www.google.co.jp/imghp", "https://www.google.co.jp/imghp?safe=active", false},
        {"https://www.google.cat/search?q=x", "https://www.google.cat/search?q=x&safe=active", false},
        {"https://images.google.fr/images?q=x", "https://images.google.fr/images?q=x&safe=active", false},
        {"https://ipv6.google.com/search?q=x", "https://ipv6.google.com/search?q=x&safe=active", false},
        // The engine may keep a final dot, a port, capitals or a name before @.
        {"https://www.google.com./search?q=x", "https://www.google.com./search?q=x&safe=active", false},
        {"http://WWW.GOOGLE.COM:80/search?q=x", "http://WWW.GOOGLE.COM:80/search?q=x&safe=active", false},
        {"HTTPS://www.google.com/search?q=x", "HTTPS://www.google.com/search?q=x&safe=active", false},
        {"https://evil.example@www.google.com/search?q=x",
         "https://evil.example@www.google.com/search?q=x&safe=active", false},
        // Names that only look like Google's.
        {"https://www.google.com.evil.example/search?q=x", kSame, false},
        {"https://google.example.com/search?q=x", kSame, false},
        {"https://notgoogle.com/search?q=x", kSame, false},
        {"https://www.google.com@evil.example/search?q=x", kSame, false},
        {"https://evil.example/www.google.com/search?q=x", kSame, false},
        {"https://evil.example/?u=https://www.google.com/search", kSame, false},
        {"https://www.google.community/search?q=x", kSame, false},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(SafeSearchTest, BingDuckDuckGoAndYouTubeHaveTheirOwnSwitches)
{
    const RequestCase cases[] = {
        {"https://www.bing.com/search?q=x", "https://www.bing.com/search?q=x&adlt=strict", false},
        {"https://www.bing.com/search?q=x&adlt=off", "https://www.bing.com/search?q=x&adlt=strict", false},
        {"https://www.bing.com/search?adlt=moderate&q=x&adlt=strict", "https://www.bing.com/search?q=x&adlt=strict",
         false},
        {"https://cn.bing.com/images/search?q=x", "https://cn.bing.com/images/search?q=x&adlt=strict", false},
        {"https://bing.com/videos/search?q=x", "https://bing.com/videos/search?q=x&adlt=strict", false},
        {"https://notbing.com/search?q=x", kSame, false},
        {"https://www.bing.com.evil.example/search?q=x", kSame, false},

        {"https://duckduckgo.com/?q=x", "https://duckduckgo.com/?q=x&kp=1", false},
        {"https://duckduckgo.com/?q=x&kp=-2", "https://duckduckgo.com/?q=x&kp=1", false},
        {"https://duckduckgo.com/?kp=1&q=x&kp=-1", "https://duckduckgo.com/?q=x&kp=1", false},
        {"https://duckduckgo.com/?q=x&kp=1", kSame, false},
        {"https://html.duckduckgo.com/html/?q=x", "https://html.duckduckgo.com/html/?q=x&kp=1", false},
        {"https://links.duckduckgo.com/d.js?q=x&kp=-2&s=0", "https://links.duckduckgo.com/d.js?q=x&s=0&kp=1", false},
        {"https://duckduckgo.com.evil.example/?q=x", kSame, false},

        {"https://www.youtube.com/watch?v=abc", kSame, true},
        {"https://m.youtube.com/results?search_query=x", kSame, true},
        {"https://youtube.com/", kSame, true},
        {"https://www.youtube-nocookie.com/embed/abc", kSame, true},
        {"https://youtu.be/abc", kSame, true},
        {"https://youtubei.googleapis.com/youtubei/v1/search", kSame, true},
        {"https://youtube.googleapis.com/v/abc", kSame, true},
        {"http://www.youtube.com:80/watch?v=abc", kSame, true},
        {"https://www.youtube.com.evil.example/watch?v=abc", kSame, false},
        {"https://notyoutube.com/watch?v=abc", kSame, false},
        {"https://www.googleapis.com/youtube/v3/search", kSame, false},
        // Google's own search keeps to Google's switch.
        {"https://www.google.com/search?q=x&tbm=vid", "https://www.google.com/search?q=x&tbm=vid&safe=active", false},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(SafeSearchTest, OnlyTheWebIsRewrittenAndNothingWhileSafeSearchIsOff)
{
    const RequestCase untouched[] = {
        {"ftp://www.google.com/search?q=x", kSame, false},
        {"wss://www.youtube.com/socket", kSame, false},
        {"file:///www.google.com/search?q=x", kSame, false},
        {"data:text/html,https://www.google.com/search", kSame, false},
        {"about:blank", kSame, false},
        {"https:www.google.com/search?q=x", kSame, false},
        {"http://[::1]/search?q=x", kSame, false},
        {"http:///search?q=x", kSame, false},
        {"", kSame, false},
        {"https://www.google.com:443", "https://www.google.com:443?safe=active", false},
    };
    for (const auto& c : untouched)
        Check(c);

    for (const char* asked : {"https://www.google.com/search?q=x&safe=off", "https://www.bing.com/search?q=x",
                              "https://duckduckgo.com/?q=x&kp=-2", "https://www.youtube.com/watch?v=abc"}) {
        SCOPED_TRACE(asked);
        const SafeRequest request = SafeSearchRequest(asked, false);
        EXPECT_EQ(request.uri, asked);
        EXPECT_TRUE(request.headers.empty());
        EXPECT_FALSE(request.Changed(asked));
    }
}

} // namespace

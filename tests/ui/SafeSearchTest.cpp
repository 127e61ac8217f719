// Search and video sites reached under their real names (pointed at a loopback
// server on port 80 for the test) arrive with their strict switches, however
// the page asked for them, and as asked once the parent turns safe search off.
#include "Program.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "settings/Settings.h"
#include "support/HostsFile.h"
#include "support/LoopbackServer.h"
#include "support/UiTesting.h"

#include <wx/webview.h>

#include <memory>
#include <optional>

namespace {

const std::vector<std::string> kSiteNames = {"www.google.com", "www.google.de", "www.bing.com", "duckduckgo.com",
                                             "www.youtube.com", "www.youtube-nocookie.com"};

// A page elsewhere whose link, form and redirect lead to the sites without their switches.
const char* const kLinks = R"html(<html><head><title>Links</title></head><body>
<a id="google" href="http://www.google.com/search?q=dogs">dogs</a>
<a id="redirect" href="/to-bing">fish</a>
<form id="duck" action="http://duckduckgo.com/" method="get">
  <input name="q" value="birds"><input name="kp" value="-2">
</form>
<iframe src="http://www.youtube-nocookie.com/embed/owls"></iframe>
</body></html>)html";

// A page of YouTube's own that asks its server for the unrestricted site.
const char* const kYouTubePage = R"html(<html><head><title>Videos</title></head><body><script>
fetch('/youtubei/v1/search', {method: 'POST', headers: {'YouTube-Restrict': 'Off'}, body: '{}'});
</script></body></html>)html";

std::string RestrictHeader(const LoopbackServer::Received& request)
{
    const auto found = request.headers.find("youtube-restrict");
    return found == request.headers.end() ? std::string() : found->second;
}

// One request as the program asks for it, and as it must reach the site.
struct SearchCase
{
    const char* asked;
    const char* host;
    const char* arrivesStrict;  // the path and query with safe search on
    const char* arrivesAsAsked;
    bool restricted;            // with safe search on, it carries YouTube-Restrict: Strict
};

const SearchCase kSearches[] = {
    {"http://www.google.com/search?q=cats", "www.google.com", "/search?q=cats&safe=active", "/search?q=cats", false},
    {"http://www.google.de/search?q=cats&safe=off", "www.google.de", "/search?q=cats&safe=active",
     "/search?q=cats&safe=off", false},
    {"http://www.bing.com/search?q=cats&adlt=off", "www.bing.com", "/search?q=cats&adlt=strict",
     "/search?q=cats&adlt=off", false},
    {"http://duckduckgo.com/?q=cats&kp=-2", "duckduckgo.com", "/?q=cats&kp=1", "/?q=cats&kp=-2", false},
    {"http://www.youtube.com/results?search_query=cats", "www.youtube.com", "/results?search_query=cats",
     "/results?search_query=cats", true},
};

class SafeSearchTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        hosts = std::make_unique<HostsFile>(kSiteNames);
        if (!hosts->Ok())
            GTEST_SKIP() << "pointing the sites at this machine needs root";
        server = std::make_unique<LoopbackServer>("127.0.0.1", 80);
        server->Serve("/links.html", kLinks);
        server->Serve("/watch.html", kYouTubePage);
        server->Redirect("/to-bing", "http://www.bing.com/search?q=fish&adlt=off");
    }

    void TearDown() override
    {
        UiTest::TearDown();
        server.reset();
        hosts.reset();
    }

    frmBrowser& Start(const wxString& page)
    {
        Settings::ForCurrentUser().SetStartPage(page);
        frmBrowser& window = TheProgram().Browser();
        window.Show();
        return window;
    }

    size_t Arrived() const { return server->ReceivedRequests().size(); }

    // The first request after the first `since` that reached the host with a path starting so.
    std::optional<LoopbackServer::Received> Arrival(const std::string& host, const std::string& path, size_t since = 0)
    {
        std::optional<LoopbackServer::Received> found;
        RunUntil([&] {
            const auto requests = server->ReceivedRequests();
            for (size_t n = since; n < requests.size() && !found; ++n)
                if (requests[n].host == host && requests[n].path.starts_with(path))
                    found = requests[n];
            return found.has_value();
        });
        return found;
    }

    // Asks for each search as the program's own navigation, and checks what arrived.
    void SearchEach(frmBrowser& window, bool strict)
    {
        for (const SearchCase& c : kSearches) {
            SCOPED_TRACE(c.asked);
            const size_t before = Arrived();
            window.Browser().Navigate(c.asked);
            const std::string path = strict ? c.arrivesStrict : c.arrivesAsAsked;
            const auto arrived = Arrival(c.host, path.substr(0, path.find('?') + 1), before);
            ASSERT_TRUE(arrived);
            EXPECT_EQ(arrived->path, path);
            EXPECT_EQ(RestrictHeader(*arrived), strict && c.restricted ? "Strict" : "");
        }
    }

    std::unique_ptr<HostsFile> hosts;
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(SafeSearchTest, EverySearchArrivesWithItsSitesStrictSwitchHoweverThePageAskedForIt)
{
    frmBrowser& window = Start("http://127.0.0.1/links.html");
    ASSERT_TRUE(CaptionBecomes(&window, Caption("Links")));
    const auto embed = Arrival("www.youtube-nocookie.com", "/embed/owls");
    ASSERT_TRUE(embed) << "a frame of the page";
    EXPECT_EQ(RestrictHeader(*embed), "Strict");

    SearchEach(window, true);

    // The page's own link, form and redirect, none of them with the switch.
    const struct { const char* script; const char* host; const char* arrives; } fromPage[] = {
        {"document.getElementById('google').click()", "www.google.com", "/search?q=dogs&safe=active"},
        {"document.getElementById('duck').submit()", "duckduckgo.com", "/?q=birds&kp=1"},
        {"document.getElementById('redirect').click()", "www.bing.com", "/search?q=fish&adlt=strict"},
    };
    for (const auto& c : fromPage) {
        SCOPED_TRACE(c.script);
        window.Browser().Navigate("http://127.0.0.1/links.html");
        ASSERT_TRUE(CaptionBecomes(&window, Caption("Links")));
        const size_t before = Arrived();
        window.Browser().Control()->RunScript(c.script);
        const std::string path = c.arrives;
        const auto arrived = Arrival(c.host, path.substr(0, path.find('?') + 1), before);
        ASSERT_TRUE(arrived);
        EXPECT_EQ(arrived->path, c.arrives);
        // The site's answer replaces the page before the next round loads it again.
        ASSERT_TRUE(RunUntil([&] { return window.GetTitle() != Caption("Links"); }));
    }

    // A script of YouTube's own page cannot ask for the unrestricted site either.
    const size_t before = Arrived();
    window.Browser().Navigate("http://www.youtube.com/watch.html");
    const auto fetched = Arrival("www.youtube.com", "/youtubei/v1/search", before);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(RestrictHeader(*fetched), "Strict");
}

TEST_F(SafeSearchTest, WithSafeSearchOffSearchesArriveAsAskedUntilItIsTurnedOnAgain)
{
    Settings::ForCurrentUser().SetSafeSearch(false);
    frmBrowser& window = Start("http://127.0.0.1/links.html");
    ASSERT_TRUE(CaptionBecomes(&window, Caption("Links")));
    const auto embed = Arrival("www.youtube-nocookie.com", "/embed/owls");
    ASSERT_TRUE(embed);
    EXPECT_EQ(RestrictHeader(*embed), "") << "the first page's process started with it off";
    SearchEach(window, false);

    // The parent turns it on: the page's process hears at once.
    Settings::ForCurrentUser().SetSafeSearch(true);
    TheProgram().LoadSettings();
    SearchEach(window, true);
}

} // namespace

// A loopback site with one page for each way out of the window that an engine
// offers; each test shows that the child stays in the one window, nothing
// lands on disk and nothing opens.
#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "support/LoopbackServer.h"
#include "support/Processes.h"
#include "Program.h"
#include "support/UiTesting.h"
#include "browser/QuickLinkBar.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "settings/Settings.h"

#include <wx/button.h>
#include <wx/mstream.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <webkit2/webkit2.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kWaysOut = R"html(<html><head><title>Start</title>
<style>a, button { display: block; width: 300px; height: 40px; margin: 4px; }</style></head><body>
<a id="blank" href="/target.html" target="_blank">new window link</a>
<button id="open" onclick="window.open('/target.html')">window.open</button>
<button id="features" onclick="window.open('/target.html', 'small', 'width=300,height=300')">with features</button>
<a id="attachment" href="/file.bin">attachment</a>
<a id="downloadAttribute" href="/plain.txt" download>download attribute</a>
<a id="local" href="file:///etc/hostname">local file link</a>
<button id="scriptLocal" onclick="location.href = 'file:///etc/hostname'">local file by script</button>
<a id="mail" href="mailto:someone@example.org">mail</a>
<img id="picture" src="/picture.png" width="60" height="40">
</body></html>)html";

// Each way a page could open a toolkit window or reach past the one window.
const char* const kTricks = R"html(<html><head><title>Tricks</title>
<style>a, button, input { display: block; width: 300px; height: 40px; margin: 4px; }</style></head><body>
<button id="print" onclick="window.print()">print</button>
<input id="file" type="file">
<input id="colour" type="color">
<button id="fullscreen" onclick="var e = document.documentElement;
  if (!e.requestFullscreen) { document.title = 'Tricks: not full'; return; }
  e.requestFullscreen().then(function () { document.title = 'Tricks: full'; },
                             function () { document.title = 'Tricks: not full'; })">full</button>
<button id="dataOpen" onclick="window.open('data:text/html,<title>Data</title>data')">data window</button>
<a id="dataBlank" href="data:text/html,<title>Data</title>data" target="_blank">data link</a>
<button id="blobOpen" onclick="window.open(URL.createObjectURL(new Blob(['<title>Blob</title>'], {type: 'text/html'})))">blob</button>
<button id="close" onclick="window.close()">close</button>
</body></html>)html";

// Pages that try to hold the child.
const char* const kHolds = R"html(<html><head><title>Holds</title>
<style>button { display: block; width: 300px; height: 40px; margin: 4px; }</style></head><body>
<button id="nag" onclick="for (;;) alert('again')">nag</button>
<button id="hang" onclick="for (;;) {}">hang</button>
<button id="few" onclick="for (var i = 0; i < 8; i++) alert(i); document.title = 'Holds: done'">few</button>
</body></html>)html";

const char* const kPermissions = R"html(<html><head><title>Asking</title></head><body><script>
var results = {};
function done(name, value) {
  results[name] = value;
  if (Object.keys(results).length == 3)
    document.title = 'geo:' + results.geo + ' notify:' + results.notify + ' camera:' + results.camera;
}
navigator.geolocation.getCurrentPosition(function () { done('geo', 'allowed'); },
                                         function (e) { done('geo', 'denied' + e.code); });
Notification.requestPermission().then(function (p) { done('notify', p); }, function () { done('notify', 'error'); });
if (navigator.mediaDevices)
  navigator.mediaDevices.getUserMedia({video: true, audio: true})
    .then(function () { done('camera', 'allowed'); }, function () { done('camera', 'refused'); });
else
  done('camera', 'refused');
</script></body></html>)html";

const char* const kGreedyKeys = R"html(<html><head><title>Greedy</title></head><body><input id="t" autofocus><script>
document.addEventListener('keydown', function (e) { e.preventDefault(); e.stopPropagation(); }, true);
</script></body></html>)html";

// The program's own windows on the screen, including any the engine might make.
int VisibleToplevels()
{
    int count = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* entry = windows; entry; entry = entry->next)
        if (gtk_widget_get_visible(GTK_WIDGET(entry->data)) &&
            gtk_window_get_window_type(GTK_WINDOW(entry->data)) == GTK_WINDOW_TOPLEVEL)
            ++count;
    g_list_free(windows);
    return count;
}

// Records and cancels any toolkit window that appears while it lives, so
// that a modal one (print, file chooser) fails the test instead of holding it.
// It runs from a GLib timer, which also fires inside such a window's own loop.
class StrayWindows
{
public:
    StrayWindows() : m_known(Toplevels()), m_source(g_timeout_add(100, &StrayWindows::Check, this)) {}
    ~StrayWindows() { g_source_remove(m_source); }

    std::vector<std::string> seen;

private:
    static std::set<GtkWidget*> Toplevels()
    {
        std::set<GtkWidget*> shown;
        GList* windows = gtk_window_list_toplevels();
        for (GList* entry = windows; entry; entry = entry->next)
            if (gtk_widget_get_visible(GTK_WIDGET(entry->data)))
                shown.insert(GTK_WIDGET(entry->data));
        g_list_free(windows);
        return shown;
    }

    static gboolean Check(gpointer data)
    {
        auto* self = static_cast<StrayWindows*>(data);
        for (GtkWidget* window : Toplevels()) {
            if (!self->m_known.insert(window).second || !GTK_IS_WINDOW(window) ||
                gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_TOPLEVEL)
                continue;
            self->seen.push_back(G_OBJECT_TYPE_NAME(window));
            gtk_widget_hide(window);
            if (GTK_IS_DIALOG(window))
                gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        }
        return G_SOURCE_CONTINUE;
    }

    std::set<GtkWidget*> m_known;
    guint m_source;
};

// Whether a quick link shows its picture yet, rather than the clear stand-in.
bool ShowsPicture(wxButton* button)
{
    const wxImage image = button->GetBitmap().ConvertToImage();
    return image.IsOk() && (!image.HasAlpha() || image.GetAlpha(image.GetWidth() / 2, image.GetHeight() / 2) > 0);
}

// Every file under the folder, by name.
std::set<std::string> FileNames(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
        names.insert(it->path().filename().string());
    return names;
}

std::string PictureBytes()
{
    wxImage picture(60, 40);
    picture.SetRGB(wxRect(0, 0, 60, 40), 40, 160, 90);
    wxMemoryOutputStream png;
    picture.SaveFile(png, wxBITMAP_TYPE_PNG);
    std::string bytes(png.GetLength(), '\0');
    png.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

class OneWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        server.Serve("/start.html", kWaysOut);
        server.Serve("/target.html", "<html><head><title>Target</title></head><body>here</body></html>");
        server.Serve("/file.bin", "MZ pretend program", "application/octet-stream");
        server.Serve("/plain.txt", "just text", "text/plain");
        server.Serve("/picture.png", PictureBytes(), "image/png");
        server.Serve("/permissions.html", kPermissions);
        server.Serve("/greedy.html", kGreedyKeys);
        server.Serve("/tricks.html", kTricks);
        server.Serve("/holds.html", kHolds);
    }

    void ServeIconicPage();

    frmBrowser* Open(const std::string& page)
    {
        Settings::ForCurrentUser().SetStartPage(server.Url(page));
        window = &TheProgram().Browser();
        window->Show();
        return window;
    }

    ::testing::AssertionResult CaptionBecomes(const wxString& caption, int timeoutMs = 15000)
    {
        return ::CaptionBecomes(window, caption, timeoutMs);
    }

    wxWebView* View() { return window->Browser().Control(); }

    // Clicks the page's element with a real mouse, as a child would.
    void ClickElement(const char* id, bool right = false) { ClickPageElement(View(), id, right); }

    LoopbackServer server;
    frmBrowser* window = nullptr;
};

TEST_F(OneWindowTest, NewWindowRequestsOpenInTheMainBrowser)
{
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    const int windows = VisibleToplevels();

    for (const char* id : {"blank", "open", "features"}) {
        SCOPED_TRACE(id);
        ClickElement(id);
        EXPECT_TRUE(CaptionBecomes(Caption("Target"))) << "the link is not dead";
        EXPECT_EQ(VisibleToplevels(), windows) << "no second window";
        window->Browser().Navigate(server.Url("/start.html"));
        ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    }
}

TEST_F(OneWindowTest, DownloadsAreRefusedAndNothingIsWritten)
{
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    for (const char* id : {"attachment", "downloadAttribute"}) {
        ClickElement(id);
        WatchThatNothingHappens();
        EXPECT_EQ(window->GetTitle(), Caption("Start")) << id;
    }
    const auto files = FileNames(Home());
    EXPECT_EQ(files.count("file.bin"), 0u);
    EXPECT_EQ(files.count("plain.txt"), 0u);
    EXPECT_FALSE(fs::exists(Home() / "Downloads"));
}

TEST_F(OneWindowTest, PagesCannotReachLocalFilesOrOtherPrograms)
{
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    for (const char* id : {"local", "scriptLocal", "mail"}) {
        ClickElement(id);
        WatchThatNothingHappens();
        EXPECT_EQ(View()->GetCurrentURL(), server.Url("/start.html")) << id;
        EXPECT_EQ(window->GetTitle(), Caption("Start")) << id;
    }

    window->mnuHelp_Click();
    EXPECT_TRUE(CaptionBecomes(Caption("Tovia Skyquill Help"))) << "the program itself still opens the help page";
}

TEST_F(OneWindowTest, CameraLocationAndNotificationsAreRefusedWithoutAsking)
{
    Open("/permissions.html");
    EXPECT_TRUE(CaptionBecomes(Caption("geo:denied1 notify:denied camera:refused")));
}

TEST_F(OneWindowTest, NoPageOpensAToolkitWindowOrTakesTheScreen)
{
    Open("/tricks.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Tricks")));
    const wxRect place = window->GetScreenRect();

    for (const char* id : {"print", "file", "colour", "fullscreen", "close"}) {
        SCOPED_TRACE(id);
        StrayWindows strays;
        ClickElement(id);
        WatchThatNothingHappens();
        EXPECT_EQ(strays.seen, std::vector<std::string>{}) << "no second window";
        EXPECT_TRUE(window->IsShown());
        EXPECT_FALSE(window->IsFullScreen());
        EXPECT_EQ(window->GetScreenRect(), place);
    }
    EXPECT_EQ(window->GetTitle(), Caption("Tricks: not full"));
    EXPECT_TRUE(FileNames(Home()).count("settings.ini")) << "the program still runs on its own files";
}

TEST_F(OneWindowTest, NewWindowsForDataAndBlobAddressesAreRefused)
{
    Open("/tricks.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Tricks")));
    const int windows = VisibleToplevels();
    for (const char* id : {"dataOpen", "dataBlank", "blobOpen"}) {
        SCOPED_TRACE(id);
        ClickElement(id);
        WatchThatNothingHappens();
        EXPECT_EQ(View()->GetCurrentURL(), server.Url("/tricks.html"));
        EXPECT_EQ(window->GetTitle(), Caption("Tricks"));
        EXPECT_EQ(VisibleToplevels(), windows);
    }
}

TEST_F(OneWindowTest, ALocalFileOpensOnlyForTheProgramsOwnNavigation)
{
    server.Serve("/back-to-help.html", R"html(<html><head><title>Back</title></head><body>
        <a id="help" href="file://)html" + ApplicationInfo::AppFolder().utf8_string() + R"html(/help.htm">help</a>
        </body></html>)html");
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    window->mnuHelp_Click();
    ASSERT_TRUE(CaptionBecomes(Caption("Tovia Skyquill Help")));

    window->Browser().Navigate(server.Url("/back-to-help.html"));
    ASSERT_TRUE(CaptionBecomes(Caption("Back")));
    ClickElement("help");
    WatchThatNothingHappens();
    EXPECT_EQ(window->GetTitle(), Caption("Back")) << "a page cannot reopen the file the program once loaded";
}

TEST_F(OneWindowTest, AStartPageOnTheDiskOpensAsTheProgramsOwnNavigation)
{
    Settings::ForCurrentUser().SetStartPage("file://" + ApplicationInfo::AppFolder() + "/help.htm");
    window = &TheProgram().Browser();
    window->Show();
    EXPECT_TRUE(CaptionBecomes(Caption("Tovia Skyquill Help")));
}

// Presses Ctrl+H with a real key press over the page, as a child would.
void PressHelpKey(wxWebView* view)
{
    wxUIActionSimulator sim;
    sim.MouseMove(view->GetScreenRect().GetPosition() + wxPoint(400, 300));
    Pump(100);
    sim.Char('h', wxMOD_CONTROL);
}

TEST_F(OneWindowTest, APageThatLoopsAlertsOrNeverReturnsDoesNotHoldTheChild)
{
    Open("/holds.html");
    for (const char* id : {"nag", "hang"}) {
        SCOPED_TRACE(id);
        window->Browser().Navigate(server.Url("/holds.html"));
        ASSERT_TRUE(CaptionBecomes(Caption("Holds")));
        ClickElement(id);
        Pump(500);
        PressHelpKey(View());
        // The promise is two seconds; the margin is for slow builds.
        EXPECT_TRUE(CaptionBecomes(Caption("Tovia Skyquill Help"), 6000));
    }
}

TEST_F(OneWindowTest, APageGetsOnlyAFewScriptDialogsInARow)
{
    Open("/holds.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Holds")));
    ClickElement("few");
    // The first ones are shown in the page; the child closes each with Enter.
    wxUIActionSimulator sim;
    for (int shown = 0; shown < 3; ++shown) {
        Pump(600);
        sim.Char(WXK_RETURN);
    }
    EXPECT_TRUE(CaptionBecomes(Caption("Holds: done"), 5000)) << "the rest were answered without being shown";
}

TEST_F(OneWindowTest, APageThatStopsRespondingIsReplacedByAFriendlyPage)
{
    Open("/holds.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Holds")));
    ClickElement("hang");
    // The engine notices a stuck page when it gets no answer to input.
    wxUIActionSimulator sim;
    for (int i = 0; i < 12 && window->GetTitle() == Caption("Holds"); ++i) {
        sim.MouseMove(View()->GetScreenPosition() + wxPoint(200 + i * 10, 300));
        Pump(1000);
    }
    ASSERT_TRUE(CaptionBecomes(Caption("This page is stuck"), 20000));
    wxString text;
    ASSERT_TRUE(RunUntil([&] { return View()->RunScript("document.body.innerText.trim()", &text); }, 5000));
    EXPECT_TRUE(text.StartsWith("This page is stuck.")) << "the page as served, nothing else: " << text.utf8_string();

    ClickElement("start");
    EXPECT_TRUE(CaptionBecomes(Caption("Holds"))) << "the friendly page leads back to the start page";
}

// Records what is left of the engine's context menu after the program's own handler.
gboolean RecordMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer data)
{
    auto* actions = static_cast<std::set<int>*>(data);
    for (GList* entry = webkit_context_menu_get_items(menu); entry; entry = entry->next)
        actions->insert(webkit_context_menu_item_get_stock_action(static_cast<WebKitContextMenuItem*>(entry->data)));
    return TRUE;  // recorded; no need to show it
}

TEST_F(OneWindowTest, ContextMenuOffersNothingThatLeavesOrSaves)
{
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    std::set<int> onLink, onPicture;
    auto* view = static_cast<WebKitWebView*>(View()->GetNativeBackend());

    gulong handler = g_signal_connect(view, "context-menu", G_CALLBACK(RecordMenu), &onLink);
    ClickElement("blank", true);
    ASSERT_TRUE(RunUntil([&] { return !onLink.empty(); }, 5000));
    g_signal_handler_disconnect(view, handler);

    handler = g_signal_connect(view, "context-menu", G_CALLBACK(RecordMenu), &onPicture);
    ClickElement("picture", true);
    ASSERT_TRUE(RunUntil([&] { return !onPicture.empty(); }, 5000));
    g_signal_handler_disconnect(view, handler);

    EXPECT_TRUE(onLink.count(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK));
    EXPECT_TRUE(onLink.count(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD));
    EXPECT_TRUE(onPicture.count(WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD));
    for (const auto& actions : {onLink, onPicture})
        for (int refused : {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                            WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
                            WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT})
            EXPECT_EQ(actions.count(refused), 0u) << refused;
}

TEST_F(OneWindowTest, NoDeveloperToolsAndNoDroppedLinks)
{
    Open("/greedy.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Greedy")));
    auto* view = static_cast<WebKitWebView*>(View()->GetNativeBackend());
    EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)));
    EXPECT_EQ(gtk_drag_dest_get_target_list(GTK_WIDGET(view)), nullptr) << "the page takes no drops";

    const int windows = VisibleToplevels();
    wxUIActionSimulator sim;
    sim.MouseMove(View()->GetScreenRect().GetPosition() + wxPoint(100, 100));
    Pump(100);
    sim.Char(WXK_F12);
    sim.Char('i', wxMOD_CONTROL | wxMOD_SHIFT);
    sim.Char('u', wxMOD_CONTROL);
    WatchThatNothingHappens();
    EXPECT_EQ(VisibleToplevels(), windows);
    EXPECT_EQ(window->GetTitle(), Caption("Greedy"));
}

TEST_F(OneWindowTest, MenuShortcutsWinOverThePagesOwnKeyHandling)
{
    Open("/greedy.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Greedy")));
    wxUIActionSimulator sim;
    sim.MouseMove(View()->GetScreenRect().GetPosition() + wxPoint(100, 100));
    Pump(100);
    View()->SetFocus();
    Pump(100);
    sim.Char('h', wxMOD_CONTROL);
    EXPECT_TRUE(CaptionBecomes(Caption("Tovia Skyquill Help")));
}

// Kills this process's WebKit web processes, as a crash or the memory killer
// would; in the sandbox they run under bubblewrap, not right under this process.
int KillWebProcesses()
{
    int killed = 0;
    for (const int pid : ProcessTree(::getpid()))
        if (pid != ::getpid() && CommandOf(pid).ends_with("/WebKitWebProcess") && ::kill(pid, SIGKILL) == 0)
            ++killed;
    return killed;
}

TEST_F(OneWindowTest, PageComesBackAfterTheWebProcessDiesAndLoopsEndOnAFriendlyPage)
{
    server.Serve("/plain-start.html", "<html><head><title>Plain</title></head><body>hi</body></html>");
    Open("/plain-start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Plain")));

    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        const int requests = server.Requests("/plain-start.html");
        ASSERT_GE(KillWebProcesses(), 1);
        EXPECT_TRUE(RunUntil([&] { return server.Requests("/plain-start.html") > requests; })) << "reloaded";
        EXPECT_TRUE(CaptionBecomes(Caption("Plain")));
        EXPECT_EQ(View()->GetCurrentURL(), server.Url("/plain-start.html"));
        Pump(300);
    }

    ASSERT_GE(KillWebProcesses(), 1);
    EXPECT_TRUE(CaptionBecomes(Caption("Oops! This page stopped working"))) << "no reload loop";
    EXPECT_TRUE(window->IsShown());
}

TEST_F(OneWindowTest, QuickLinksOpenTheirPagesAndFollowEveryLoad)
{
    const fs::path pictures = Home() / "pictures";
    fs::create_directories(pictures);
    {
        wxImage owl(60, 40);
        owl.SetRGB(wxRect(0, 0, 60, 40), 200, 120, 40);
        ASSERT_TRUE(owl.SaveFile((pictures / "owl.png").string(), wxBITMAP_TYPE_PNG));
    }
    WriteSettingsFile("[Settings]\nLinkName1=Owls\nLink1=" + server.Url("/target.html").utf8_string() +
                      "\nIcon1=" + (pictures / "owl.png").string() + "\nLinkName2=No URL\nLink2=\n"
                      "LinkName3=Broken picture\nIcon3=" + (pictures / "missing.gif").string() + "\n");
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));

    const auto& buttons = window->QuickLinks().Buttons();
    ASSERT_EQ(buttons.size(), 3u) << "link 2 has no address";
    EXPECT_EQ(buttons[0].second, 1);
    EXPECT_EQ(buttons[0].first->GetLabel(), "Owls");
    EXPECT_TRUE(RunUntil([&] { return ShowsPicture(buttons[0].first); }, 5000))
        << "the pictures come once the first page is in";
    EXPECT_EQ(buttons[0].first->GetBitmap().GetWidth(), window->FromDIP(QuickLinkBar::PictureSize))
        << "big enough for small hands";
    EXPECT_EQ(buttons[1].second, 3);
    EXPECT_EQ(buttons[1].first->GetLabel(), "Broken\npicture") << "broken between words, never cut";
    EXPECT_TRUE(ShowsPicture(buttons[1].first)) << "a letter tile for a broken picture";
    EXPECT_FALSE(buttons[0].first->GetRect().Intersects(View()->GetRect())) << "the links never cover the page";

    wxUIActionSimulator sim;
    sim.MouseMove(buttons[0].first->GetScreenRect().GetPosition() + wxPoint(10, 10));
    Pump(100);
    sim.MouseClick();
    EXPECT_TRUE(CaptionBecomes(Caption("Target")));

    Settings::ForCurrentUser().SetLink(1, "");
    Settings::ForCurrentUser().SetLink(3, "");
    Settings::ForCurrentUser().SetLink(4, "");
    TheProgram().LoadSettings();
    EXPECT_TRUE(window->QuickLinks().Buttons().empty()) << "the row follows every load";
}

TEST_F(OneWindowTest, QuickLinksGetTheirPicturesEvenWhileTheFirstPageNeverFinishes)
{
    // Takes connections and never answers: the page's picture never arrives.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    server.Serve("/endless.html", "<html><head><title>Endless</title></head><body><img src='http://127.0.0.1:" +
                                      std::to_string(ntohs(address.sin_port)) + "/never.png'></body></html>");
    WriteSettingsFile("[Settings]\nLinkName1=Owls\nLink1=" + server.Url("/target.html").utf8_string() + "\n");

    Open("/endless.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Endless")));
    EXPECT_TRUE(View()->IsBusy()) << "the page is still loading";
    const auto& buttons = window->QuickLinks().Buttons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_TRUE(RunUntil([&] { return ShowsPicture(buttons[0].first); }, 5000));
    EXPECT_TRUE(View()->IsBusy());
    ::close(silent);
}

// The centre pixel of a button's picture.
wxColour PictureColour(wxButton* button)
{
    const wxImage image = button->GetBitmap().ConvertToImage();
    return image.IsOk() ? wxColour(image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2),
                                   image.GetGreen(image.GetWidth() / 2, image.GetHeight() / 2),
                                   image.GetBlue(image.GetWidth() / 2, image.GetHeight() / 2))
                        : wxColour();
}

// Quick link 2 is a page whose icon is a red square.
void OneWindowTest::ServeIconicPage()
{
    wxImage red(16, 16);
    red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    wxMemoryOutputStream png;
    ASSERT_TRUE(red.SaveFile(png, wxBITMAP_TYPE_PNG));
    std::string bytes(png.GetSize(), '\0');
    png.CopyTo(bytes.data(), bytes.size());
    server.Serve("/red.png", bytes, "image/png");
    server.Serve("/iconic.html", "<html><head><title>Iconic</title><link rel='icon' href='/red.png'></head>"
                                 "<body>icon</body></html>");
    WriteSettingsFile("[Settings]\nLinkName2=Iconic\nLink2=" + server.Url("/iconic.html").utf8_string() + "\n");
}

TEST_F(OneWindowTest, AQuickLinkShowsItsSitesIconOnceVisitedAndOpensWithAltAndItsNumber)
{
    ServeIconicPage();
    Open("/start.html");
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    const auto button = [&] {
        for (const auto& [shown, n] : window->QuickLinks().Buttons())
            if (n == 2)
                return shown;
        return static_cast<wxButton*>(nullptr);
    };
    ASSERT_NE(button(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ShowsPicture(button()); }, 5000));
    EXPECT_NE(PictureColour(button()), *wxRED) << "a letter tile until the site is visited";

    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(300, 300));
    Pump(200);
    View()->SetFocus();
    sim.Char('2', wxMOD_ALT);
    ASSERT_TRUE(CaptionBecomes(Caption("Iconic"))) << "Alt+2 opens quick link 2";

    EXPECT_TRUE(RunUntil([&] {
        TheProgram().LoadSettings();
        Pump(200);
        return PictureColour(button()) == *wxRED;
    })) << "the site's own icon replaces the tile";
}

// The engine's icon store opens once the first view exists; the first page's
// own icon is kept all the same.
TEST_F(OneWindowTest, TheFirstPagesIconIsKept)
{
    ServeIconicPage();
    Open("/iconic.html");
    ASSERT_TRUE(CaptionBecomes("Iconic - Pipwander"));
    EXPECT_TRUE(RunUntil([&] {
        TheProgram().LoadSettings();
        Pump(200);
        for (const auto& [shown, n] : window->QuickLinks().Buttons())
            if (n == 2)
                return PictureColour(shown) == *wxRED;
        return false;
    }));
}

} // namespace

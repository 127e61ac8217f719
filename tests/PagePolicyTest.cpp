#include "ui/browser/PagePolicy.h"
#include "ui/browser/QuickLinkBar.h"

#include <gtest/gtest.h>

namespace {

TEST(PagePolicyTest, PagesMayGoToWebAddressesButNotToLocalFilesOrOtherPrograms)
{
    const struct { PageRequest kind; const char* uri; bool askedByProgram; Verdict verdict; } cases[] = {
        {PageRequest::Navigate, "http://example.org/", false, Verdict::Allow},
        {PageRequest::Navigate, "HTTPS://example.org/", false, Verdict::Allow},
        {PageRequest::Navigate, "about:blank", false, Verdict::Allow},
        {PageRequest::Navigate, "data:text/html,hi", false, Verdict::Allow},
        {PageRequest::Navigate, "file:///etc/passwd", false, Verdict::Refuse},
        {PageRequest::Navigate, "FILE:///etc/passwd", false, Verdict::Refuse},
        {PageRequest::Navigate, "file:///opt/tovia/help.htm", true, Verdict::Allow},
        {PageRequest::Navigate, "mailto:someone@example.org", false, Verdict::Refuse},
        {PageRequest::Navigate, "tel:+100", false, Verdict::Refuse},
        {PageRequest::Navigate, "ftp://example.org/", false, Verdict::Refuse},
        {PageRequest::Navigate, "steam://run/1", true, Verdict::Refuse},
        {PageRequest::Navigate, "no scheme at all", false, Verdict::Refuse},
        {PageRequest::OpenWindow, "http://example.org/", false, Verdict::OpenHere},
        {PageRequest::OpenWindow, "file:///etc/passwd", false, Verdict::Refuse},
        {PageRequest::OpenWindow, "mailto:someone@example.org", false, Verdict::Refuse},
        {PageRequest::OpenWindow, "", false, Verdict::Refuse},
        {PageRequest::Download, "http://example.org/game.exe", false, Verdict::Refuse},
        {PageRequest::Permission, "", false, Verdict::Refuse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecidePageRequest({.kind = c.kind, .uri = c.uri, .askedByProgram = c.askedByProgram}), c.verdict)
            << static_cast<int>(c.kind) << " " << c.uri;
}

TEST(PagePolicyTest, ContextMenuKeepsOnlyWhatStaysInTheWindow)
{
    for (MenuItem kept : {MenuItem::Back, MenuItem::Forward, MenuItem::Stop, MenuItem::Reload, MenuItem::Copy,
                          MenuItem::Cut, MenuItem::Paste, MenuItem::SelectAll, MenuItem::Spelling, MenuItem::OpenLink})
        EXPECT_EQ(DecidePageRequest({.kind = PageRequest::MenuItem, .item = kept}), Verdict::Allow)
            << static_cast<int>(kept);
    for (MenuItem refused : {MenuItem::OpenInNewWindow, MenuItem::Download, MenuItem::Inspect, MenuItem::Other})
        EXPECT_EQ(DecidePageRequest({.kind = PageRequest::MenuItem, .item = refused}), Verdict::Refuse)
            << static_cast<int>(refused);
}

TEST(PagePolicyTest, CrashGuardReloadsUntilDeathsComeTooFast)
{
    using namespace std::chrono_literals;
    CrashGuard guard(2, 60s);
    const auto t0 = CrashGuard::Clock::time_point{} + 1000s;
    EXPECT_EQ(guard.OnProcessDied(t0), CrashGuard::Action::Reload);
    EXPECT_EQ(guard.OnProcessDied(t0 + 5s), CrashGuard::Action::Reload);
    EXPECT_EQ(guard.OnProcessDied(t0 + 10s), CrashGuard::Action::ShowFriendlyPage);
    EXPECT_EQ(guard.OnProcessDied(t0 + 11s), CrashGuard::Action::ShowFriendlyPage);
    EXPECT_EQ(guard.OnProcessDied(t0 + 200s), CrashGuard::Action::Reload) << "old deaths are forgotten";
}

TEST(QuickLinkBarTest, ShowsLinksWithAnAddressAndTheirTitlesOrAddresses)
{
    LoadedSettingsRecord settings;
    settings.Links[0] = {"Owls", "http://owls.example/", "/pictures/owl.gif"};
    settings.Links[1] = {"Hidden", "", "/pictures/hidden.gif"};
    settings.Links[2] = {"", "http://untitled.example/", ""};
    settings.Links[3] = {"Stories", "http://stories.example/", ""};

    const auto visible = VisibleQuickLinks(settings);
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[0].n, 1);
    EXPECT_EQ(visible[0].label, "Owls");
    EXPECT_EQ(visible[0].picture, "/pictures/owl.gif");
    EXPECT_EQ(visible[1].n, 3);
    EXPECT_EQ(visible[1].label, "http://untitled.example/");
    EXPECT_EQ(visible[2].n, 4);
}

TEST(QuickLinkBarTest, PicturesFitTheirBoxKeepingTheirShape)
{
    const struct { wxSize image, box, fitted; } cases[] = {
        {{300, 200}, {40, 30}, {40, 27}},
        {{120, 160}, {40, 30}, {23, 30}},
        {{40, 30}, {40, 30}, {40, 30}},
        {{4, 3}, {40, 30}, {40, 30}},
        {{1000, 1}, {40, 30}, {40, 1}},
        {{0, 10}, {40, 30}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitInside(c.image, c.box), c.fitted) << c.image.x << "x" << c.image.y;
}

} // namespace

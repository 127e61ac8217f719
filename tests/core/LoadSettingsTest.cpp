#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "settings/modSettings.h"
#include "support/ScratchHome.h"

using ApplicationInfo::AppTitle;

namespace {

class LoadSettingsTest : public ScratchHomeTest
{
protected:
    void TearDown() override
    {
        modSettings::SetStartPageField(nullptr);
        ScratchHomeTest::TearDown();
    }
};

TEST_F(LoadSettingsTest, EmptyStoreGivesBuiltInLinksAndStartPage)
{
    LoadSettings();
    const auto& loaded = LoadedSettings();
    EXPECT_EQ(loaded.StartPage, modSettings::BuiltInStartPage());
    EXPECT_EQ(loaded.StartPage, loaded.Links[0].Link) << "the start page is link 1's page";
    for (const QuickLink& link : loaded.Links) {
        EXPECT_FALSE(link.LinkName.empty());
        EXPECT_TRUE(link.Link.StartsWith("https://")) << link.Link;
        EXPECT_TRUE(link.Link.Contains("//" + link.LinkName + "/")) << "the title is the site's domain name";
        EXPECT_EQ(link.Icon, "");
    }
    EXPECT_NE(modSettings::ResetStartPage(), loaded.StartPage);
}

TEST_F(LoadSettingsTest, StoredValuesLoadUntouchedIncludingEmptyOnes)
{
    WriteSettingsFile("[Settings]\n"
                      "DefaultPage=\n"
                      "LinkName1=\n"
                      "Link1=\n"
                      "LinkName2=\"  Owl Club  \"\n"
                      "Link2=\" http://owls.example/ \"\n"
                      "Icon2=/pictures/owl.gif\n");
    LoadSettings();
    const auto& loaded = LoadedSettings();
    EXPECT_EQ(loaded.StartPage, "");
    EXPECT_EQ(loaded.Links[0].LinkName, "");
    EXPECT_EQ(loaded.Links[0].Link, "");
    EXPECT_EQ(loaded.Links[1].LinkName, "  Owl Club  ");
    EXPECT_EQ(loaded.Links[1].Link, " http://owls.example/ ");
    EXPECT_EQ(loaded.Links[1].Icon, "/pictures/owl.gif");
    EXPECT_FALSE(loaded.Links[2].Link.empty()) << "missing keys still fall back";
}

TEST_F(LoadSettingsTest, FillsTheStartPageFieldAndTellsListenersEachTime)
{
    std::vector<wxString> field;
    int told = 0;
    modSettings::SetStartPageField([&](const wxString& page) { field.push_back(page); });
    const int id = modSettings::AddLinksChangedListener([&] { ++told; });

    WriteSetting(AppTitle, "Settings", "DefaultPage", "http://first.example/");
    LoadSettings();
    WriteSetting(AppTitle, "Settings", "DefaultPage", "");
    LoadSettings();
    modSettings::RemoveLinksChangedListener(id);
    LoadSettings();

    EXPECT_EQ(field, (std::vector<wxString>{"http://first.example/", "", ""}));
    EXPECT_EQ(told, 2);
}

TEST_F(LoadSettingsTest, ResetWritesTheTwelveLinkKeysThenTheStartPage)
{
    std::vector<wxString> keys;
    for (const auto& [key, value] : modSettings::ResetWrites()) {
        keys.push_back(key);
        if (key != "DefaultPage")
            EXPECT_EQ(value, "") << key;
        else
            EXPECT_EQ(value, modSettings::ResetStartPage());
    }
    EXPECT_EQ(keys, (std::vector<wxString>{"Link1", "Link2", "Link3", "Link4", "LinkName1", "LinkName2",
                                           "LinkName3", "LinkName4", "Icon1", "Icon2", "Icon3", "Icon4",
                                           "DefaultPage"}));
}

} // namespace

#include "links/QuickLinkPicture.h"
#include "support/ScratchHome.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string kOwl = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04", 22) + "owl";

class QuickLinkPictureTest : public ScratchHomeTest
{
protected:
    void SetUp() override
    {
        ScratchHomeTest::SetUp();
        program = Home() / "program";
        pictures = Home() / "pictures";
        userFolder = Home() / ".local/share/Tovia Skyquill";
        fs::create_directories(program);
        fs::create_directories(pictures);
        WriteWholeFile(pictures / "owl.gif", kOwl);
    }

    // What the folder holds besides the named files: no temporary leftovers.
    static std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path program;
    fs::path pictures;
    fs::path userFolder;
};

TEST_F(QuickLinkPictureTest, CopiesThePictureIntoTheProgramFolderUnderItsOwnName)
{
    WriteWholeFile(program / "owl.gif", "an older owl");
    const PictureCopy copy = CopyQuickLinkPicture(pictures / "owl.gif", program, userFolder);
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_EQ(copy.storedPath, (program / "owl.gif").string());
    EXPECT_EQ(ReadWholeFile(program / "owl.gif"), kOwl) << "replaces a file of that name";
    EXPECT_EQ(Names(program), std::vector<std::string>{"owl.gif"});
    EXPECT_EQ(ReadWholeFile(pictures / "owl.gif"), kOwl);
}

TEST_F(QuickLinkPictureTest, APictureAlreadyInTheProgramFolderIsNotCopiedOntoItself)
{
    WriteWholeFile(program / "owl.gif", kOwl);
    fs::create_symlink(program, Home() / "program-link");

    const struct { const char* name; fs::path source; } cases[] = {
        {"same path", program / "owl.gif"},
        {"same file through a linked folder", Home() / "program-link" / "owl.gif"},
    };
    for (const auto& c : cases) {
        const PictureCopy copy = CopyQuickLinkPicture(c.source, program, userFolder);
        ASSERT_TRUE(copy.ok) << c.name << ": " << copy.error;
        EXPECT_EQ(copy.storedPath, (program / "owl.gif").string()) << c.name;
        EXPECT_EQ(ReadWholeFile(program / "owl.gif"), kOwl) << c.name;
    }
}

TEST_F(QuickLinkPictureTest, ReadOnlyProgramFolderSendsThePictureToTheUsersFolder)
{
    for (const fs::path& folder : {Home(), pictures})
        fs::permissions(folder, fs::perms(0777));
    fs::create_directories(Home() / ".local");
    fs::permissions(Home() / ".local", fs::perms(0777));
    fs::permissions(program, fs::perms(0555));

    const std::string out = (Home() / "out.txt").string(), err = (Home() / "err.txt").string();
    ASSERT_EQ(RunCoreHelperAsUser({"copy-picture", (pictures / "owl.gif").string(), program.string(),
                                   userFolder.string()}, out, err), 0)
        << ReadWholeFile(err);
    EXPECT_EQ(ReadWholeFile(out), (userFolder / "owl.gif").string() + "\n");
    EXPECT_EQ(ReadWholeFile(userFolder / "owl.gif"), kOwl);
    EXPECT_TRUE(Names(program).empty());
}

TEST_F(QuickLinkPictureTest, UnreadableOrMissingPictureFailsNamingFileAndReason)
{
    for (const fs::path& folder : {Home(), pictures, program})
        fs::permissions(folder, fs::perms(0777));
    fs::permissions(pictures / "owl.gif", fs::perms::none);

    const std::string out = (Home() / "out.txt").string(), err = (Home() / "err.txt").string();
    EXPECT_EQ(RunCoreHelperAsUser({"copy-picture", (pictures / "owl.gif").string(), program.string(),
                                   userFolder.string()}, out, err), 1);
    const std::string said = ReadWholeFile(err);
    EXPECT_NE(said.find((pictures / "owl.gif").string()), std::string::npos) << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
    EXPECT_TRUE(Names(program).empty()) << "no half-written picture";

    const PictureCopy missing = CopyQuickLinkPicture(pictures / "gone.gif", program, userFolder);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.Contains("gone.gif")) << missing.error;
    EXPECT_TRUE(missing.error.Contains("No such file")) << missing.error;

    const PictureCopy folder = CopyQuickLinkPicture(pictures, program, userFolder);
    EXPECT_FALSE(folder.ok) << "a folder is not a picture";

    ASSERT_EQ(::mkfifo((pictures / "pipe.gif").c_str(), 0600), 0);
    const PictureCopy pipe = CopyQuickLinkPicture(pictures / "pipe.gif", program, userFolder);
    EXPECT_FALSE(pipe.ok) << "refused at once, never waited on";
}

} // namespace

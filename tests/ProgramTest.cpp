#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "support/UiTesting.h"

namespace {

class ProgramTest : public ScratchHomeTest
{
protected:
    void SetUp() override
    {
        ScratchHomeTest::SetUp();
        server.Serve("/start.html", "<html><head><title>Start Page</title></head><body>"
                                    "<input id='t' autofocus></body></html>");
        WriteSettingsFile("[Settings]\nDefaultPage=" + server.Url("/start.html").utf8_string() + "\n");
    }

    LoopbackServer server;
};

TEST_F(ProgramTest, StartsAtTheStartPageAndExitEndsIt)
{
    ProgramProcess program(Home());
    const unsigned long window = program.WaitForWindow("Start Page - Pipwander");
    ASSERT_NE(window, 0u);

    program.PressKeys(window, "ctrl+h");
    EXPECT_NE(program.WaitForWindow("Tovia Skyquill Help - Pipwander"), 0u)
        << "Ctrl+H works while the page's text field has the keyboard";

    program.PressKeys(window, "ctrl+x");
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, ClosingTheWindowEndsTheProgram)
{
    ProgramProcess program(Home());
    const unsigned long window = program.WaitForWindow("Start Page - Pipwander");
    ASSERT_NE(window, 0u);

    program.RequestClose(window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace

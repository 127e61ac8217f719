// The test binary's start: a wx application without a main loop of its own,
// so that each test can create real windows and run events until it has seen
// what it waits for.
#include "support/UiTesting.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// A modal dialog that no test expected would wait forever for a click.
class CancelStrayDialogs : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        // A machine where the engine's sandbox cannot run says so once to the
        // parent, whatever the test; the sandbox's own tests look for it.
        if (dialog->GetTitle() == "Web pages without their sandbox")
            return wxID_OK;
        ADD_FAILURE() << "Unexpected modal dialog \"" << dialog->GetTitle().utf8_str().data() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

CancelStrayDialogs* g_strays = nullptr;

} // namespace

AllowRealDialogs::AllowRealDialogs()
{
    g_strays->Unregister();
}

AllowRealDialogs::~AllowRealDialogs()
{
    g_strays->Register();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start wxWidgets: is there a display?\n");
        return 1;
    }
    // Log messages go to the terminal: a log window would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();

    CancelStrayDialogs strays;
    strays.Register();
    g_strays = &strays;
    const int result = RUN_ALL_TESTS();
    strays.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

#pragma once

#include <wx/app.h>

#include <memory>

class GuardClient;
class Program;
class SingleInstance;

// The toolkit's application: it reports settings problems to the user and
// starts the program, once per user.
class SkyquillApp : public wxApp
{
public:
    SkyquillApp();
    ~SkyquillApp() override;

    bool OnInit() override;

private:
    // Asked from the start, while the toolkit starts, so that the program rarely waits for it.
    std::shared_ptr<GuardClient> m_guard;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<Program> m_program;
};

// Shows a problem with the program's files to the user: one message box per
// command, however many of its writes failed.
void ShowProblemToUser(const wxString& message);

// Sends the settings store's problems to ShowProblemToUser.
void ReportSettingsProblemsToUser();

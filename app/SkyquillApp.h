#pragma once

#include <wx/app.h>

#include <memory>

class Program;

// The toolkit's application: it reports settings problems to the user and
// starts the program.
class SkyquillApp : public wxApp
{
public:
    SkyquillApp();
    ~SkyquillApp() override;

    bool OnInit() override;

private:
    std::unique_ptr<Program> m_program;
};

// Sends the settings store's problems to the user as one message box per
// command, however many writes of that command failed.
void ReportSettingsProblemsToUser();

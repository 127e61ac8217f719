#pragma once

#include <wx/app.h>

// The program: it reports settings problems to the user and opens the main window.
class SkyquillApp : public wxApp
{
public:
    bool OnInit() override;
};

// Sends the settings store's problems to the user as one message box per
// command, however many writes of that command failed.
void ReportSettingsProblemsToUser();

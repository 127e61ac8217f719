#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <vector>

// The real program started as its own process on the test's display, with the
// test's scratch home, for what only a whole process can show: how it starts,
// what real key presses do, and that closing it ends it.
class ProgramProcess
{
public:
    struct Options
    {
        std::vector<std::string> runAs;        // what the command starts with (TestAccount::RunAs()), or nothing
        std::vector<std::string> environment;  // more variables, NAME=VALUE
        std::filesystem::path errors;          // a file for its standard error; empty: the tests' own
    };

    explicit ProgramProcess(const std::filesystem::path& home);
    // The program started by a command of the test's own (as another account,
    // with an environment of its own), whose last word is the program.
    explicit ProgramProcess(const std::vector<std::string>& command);
    ProgramProcess(const std::filesystem::path& home, const Options& options);

    // The process started: the program, or what runs it as another user.
    int Pid() const { return m_pid; }
    ~ProgramProcess();  // kills the program if it is still running

    // Waits for a top-level window with exactly this caption; returns its X id or 0.
    unsigned long WaitForWindow(const wxString& caption, int timeoutMs = 20000) const;

    // Presses keys as a person would (xdotool syntax, "ctrl+x"), with the
    // pointer over the window so that it has the keyboard.
    void PressKeys(unsigned long window, const std::string& keys) const;
    void Type(unsigned long window, const std::string& text) const;

    // Clicks at a point of the window, in pixels from its top left corner.
    void Click(unsigned long window, int x, int y) const;

    // Whether the window is on the screen (mapped) now.
    bool IsShown(unsigned long window) const;

    // Asks the window to close as its close box does.
    void RequestClose(unsigned long window) const;

    // Sends the program a signal, as a session's end (SIGTERM) or kill -9 would.
    void Signal(int signal) const;

    // Waits for the program to end; returns its exit status, or -1 if it did not.
    int WaitForExit(int timeoutMs = 10000);

private:
    void PointAt(unsigned long window) const;

    int m_pid = -1;
};

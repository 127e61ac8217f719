#include "support/ProgramProcess.h"

#include "support/Processes.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Windows of a program being killed vanish while they are read; Xlib's own
// handler would end the tests for that. Such a window reads as no caption.
int IgnoreVanishedWindow(Display*, XErrorEvent*)
{
    return 0;
}

Display* OpenDisplay()
{
    XSetErrorHandler(&IgnoreVanishedWindow);
    return XOpenDisplay(nullptr);
}

// The window's caption as the toolkit set it, in UTF-8.
std::string Caption(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success && data) {
        caption.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return caption;
}

Window FindByCaption(Display* display, Window parent, const std::string& caption)
{
    if (Caption(display, parent) == caption)
        return parent;
    Window root, grandparent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &grandparent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindByCaption(display, children[i], caption);
        if (children)
            XFree(children);
    }
    return found;
}

int Run(const std::string& command)
{
    return std::system(command.c_str());
}

} // namespace

ProgramProcess::ProgramProcess(const std::filesystem::path& home) : ProgramProcess(home, Options{}) {}

ProgramProcess::ProgramProcess(const std::filesystem::path& home, const Options& options)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("XDG_DATA_HOME="))
            variables.push_back(entry);
    }
    std::vector<std::string> own = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                    "XDG_DATA_HOME=" + (home / ".local/share").string()};
    own.insert(own.end(), options.environment.begin(), options.environment.end());
    variables.insert(variables.end(), own.begin(), own.end());
    std::vector<char*> envp;
    for (auto& entry : variables)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Another user's session resets the home: the variables come again after it.
    std::vector<std::string> command = options.runAs;
    if (!command.empty()) {
        command.push_back("/usr/bin/env");
        command.insert(command.end(), own.begin(), own.end());
    }
    command.push_back(SKYQUILL_EXECUTABLE);
    std::vector<char*> argv;
    for (auto& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    if (!options.errors.empty())
        ::posix_spawn_file_actions_addopen(&files, 2, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&files);
}

ProgramProcess::ProgramProcess(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    ::posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ);
}

ProgramProcess::~ProgramProcess()
{
    if (m_pid <= 0)
        return;
    // The program may run under another command (runuser, a sandbox): everything
    // started under the process goes, each by its id, the deepest first.
    const std::vector<int> tree = ProcessTree(m_pid);
    for (auto pid = tree.rbegin(); pid != tree.rend(); ++pid)
        ::kill(*pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

unsigned long ProgramProcess::WaitForWindow(const wxString& caption, int timeoutMs) const
{
    Display* display = OpenDisplay();
    if (!display)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window found = 0;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        found = FindByCaption(display, DefaultRootWindow(display), caption.utf8_string());
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return found;
}

void ProgramProcess::PointAt(unsigned long window) const
{
    // Without a window manager nobody moves the keyboard focus but us.
    Run("xdotool windowfocus --sync " + std::to_string(window) + " mousemove --window " +
        std::to_string(window) + " 20 20");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void ProgramProcess::PressKeys(unsigned long window, const std::string& keys) const
{
    PointAt(window);
    Run("xdotool key --delay 50 " + keys);
}

void ProgramProcess::Type(unsigned long window, const std::string& text) const
{
    PointAt(window);
    Run("xdotool type --delay 30 '" + text + "'");
}

void ProgramProcess::Click(unsigned long window, int x, int y) const
{
    Run("xdotool windowfocus --sync " + std::to_string(window) + " mousemove --window " + std::to_string(window) +
        " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

bool ProgramProcess::IsShown(unsigned long window) const
{
    Display* display = OpenDisplay();
    if (!display)
        return false;
    XWindowAttributes attributes{};
    const bool shown = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return shown;
}

void ProgramProcess::RequestClose(unsigned long window) const
{
    Display* display = OpenDisplay();
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

void ProgramProcess::Signal(int signal) const
{
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

int ProgramProcess::WaitForExit(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// How long the program takes to show the help page when the child asks for it
// while the page holds its process: a script that never returns, and one that
// keeps calling alert(). Prints the median over several rounds.
//   build/unstick [ROUNDS]     (needs a display: xvfb-run -a build/unstick)
#include "Program.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "info/ApplicationInfo.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class UnstickApp : public wxApp
{
public:
    bool OnInit() override
    {
        m_rounds = argc > 1 ? std::atoi(argv[1]) : 5;
        char scratch[] = "/tmp/skyquill-unstick-XXXXXX";
        m_home = ::mkdtemp(scratch);
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        m_program = std::make_unique<Program>(Settings::ForCurrentUser(), ApplicationInfo::AppFolder());
        m_program->Browser().Show();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_timer.Start(20);
        return true;
    }

    int OnExit() override
    {
        std::filesystem::remove_all(m_home);
        return 0;
    }

private:
    void Step()
    {
        frmBrowser& browser = m_program->Browser();
        const wxString title = browser.GetTitle();
        const auto now = Clock::now();
        switch (m_state) {
        case State::LoadHold:
            browser.Browser().Navigate(m_kinds[m_kind].page);
            m_state = State::WaitHold;
            break;
        case State::WaitHold:
            if (title.StartsWith("Hold")) {
                m_since = now;
                m_state = State::Settle;
            }
            break;
        case State::Settle:
            // Give the page's script time to take hold of its process.
            if (now - m_since > std::chrono::milliseconds(800)) {
                m_since = now;
                browser.mnuHelp_Click();
                m_state = State::WaitHelp;
            }
            break;
        case State::WaitHelp:
            if (title.StartsWith("Tovia Skyquill Help")) {
                m_kinds[m_kind].seconds.push_back(std::chrono::duration<double>(now - m_since).count());
                if (++m_kind == 2) {
                    m_kind = 0;
                    if (++m_round == m_rounds)
                        return Finish();
                }
                m_state = State::LoadHold;
            }
            break;
        }
    }

    void Finish()
    {
        m_timer.Stop();
        for (auto& kind : m_kinds) {
            std::sort(kind.seconds.begin(), kind.seconds.end());
            std::printf("%-34s median %.3f s, slowest %.3f s (%d rounds)\n", kind.name,
                        kind.seconds[kind.seconds.size() / 2], kind.seconds.back(), m_rounds);
        }
        m_program->Browser().Close(true);
    }

    enum class State { LoadHold, WaitHold, Settle, WaitHelp };
    struct Kind
    {
        const char* name;
        const char* page;
        std::vector<double> seconds;
    };
    Kind m_kinds[2] = {
        {"from a script that never returns:", "data:text/html,<title>Hold</title><script>setTimeout(function () "
                                              "{ for (;;) {} }, 200)</script>"},
        {"from a page that loops alert():", "data:text/html,<title>Hold</title><script>setTimeout(function () "
                                            "{ for (;;) alert('again') }, 200)</script>"},
    };
    std::unique_ptr<Program> m_program;
    std::string m_home;
    wxTimer m_timer;
    State m_state = State::LoadHold;
    Clock::time_point m_since;
    int m_rounds = 5, m_round = 0, m_kind = 0;
};

} // namespace

wxIMPLEMENT_APP(UnstickApp);

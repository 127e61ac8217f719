#pragma once

#include "activity/ActivityRecord.h"
#include "guard/GuardProtocol.h"

#include <wx/string.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

// The browser's side of the guard service: a private connection to the
// system bus (the one DBUS_SYSTEM_BUS_ADDRESS names when set, as GIO reads
// it) and the guard's calls, which answer for this account only.
//
// At start-up a thread of its own asks whether this account is guarded and,
// if it is, fetches its settings and time, so that the program waits for the
// answer only if it needs it before it has come. Where the guard is installed
// but does not answer, the account counts as guarded: nothing falls back to
// files the child can delete, and everything stays closed until it answers.
class GuardClient
{
public:
    // How long the program waits at most for the first answer (the service may
    // have to be started first).
    static constexpr std::chrono::seconds FirstAnswerWait{5};

    // Whether the guard is installed on this machine (its bus activation file is there).
    static bool Installed();

    // The guard's executable: beside the program (a build folder), else in
    // ../sbin from the program's folder; empty when there is none.
    static wxString Program();

    // Starts asking. installed: what Installed() says, or what a test says.
    explicit GuardClient(bool installed);
    ~GuardClient();
    GuardClient(const GuardClient&) = delete;
    GuardClient& operator=(const GuardClient&) = delete;

    // Waits for the first answer, at most FirstAnswerWait; once.
    void AwaitFirstAnswer();

    // Whether this account's settings, time and activity go through the guard,
    // as far as is known now (while it cannot be reached, too, when it may be).
    bool Guarded() const;
    // Whether the guard answered the last call.
    bool Reachable() const { return m_reachable; }

    // Asks again whether the account is guarded, and waits for the answer.
    void Recheck();
    // Asks again now and then, without waiting, while the account is not
    // guarded but the guard is there: an administrator may guard it meanwhile.
    void Poll(std::function<void()> changed);

    // Each call returns nothing (or false), with why in problem, when it fails.
    std::optional<std::map<wxString, wxString>> Settings(wxString& problem);
    bool SetSetting(const wxString& key, const wxString& value, wxString& problem);
    // Accepted, or why not: empty for a wrong password, else what the parent must know.
    bool Unlock(const wxString& password, wxString& problem);
    std::optional<GuardTime> Time(wxString& problem);
    std::optional<GuardTime> GiveMoreTime(MoreTime more, wxString& problem);

    // The browser's report; done gets the guard's time, or nothing and why.
    using TimeAnswer = std::function<void(std::optional<GuardTime> time, const wxString& problem)>;
    void ReportTime(bool inUse, const wxString& site, TimeAnswer done);

    // Recorded without waiting for the answer; the bus keeps them in order.
    void RecordVisit(const wxString& address, const wxString& title, const wxString& site);
    void SetVisitTitle(const wxString& title);
    void RecordBlocked(const wxString& address);

    // The parent's reads; empty when they fail.
    std::vector<BlockedVisit> RecentBlocked();
    std::vector<PageVisit> VisitsOn(const wxString& day);
    std::vector<BlockedVisit> BlockedOn(const wxString& day);
    std::vector<SiteTime> SitesOn(const wxString& day);
    std::vector<DayTime> DayTotals(const wxString& first, const wxString& last);
    bool ClearActivity(wxString& problem);

    // The time of the first answer, taken once.
    std::optional<GuardTime> TakeFirstTime();

private:
    // How long a call waits for its answer, in milliseconds.
    static constexpr int QuickMs = 3000;     // settings, reports, records
    static constexpr int ParentMs = 10000;   // a parent's command
    static constexpr int PasswordMs = 20000; // the slow password hash, on a busy machine

    enum class State
    {
        Asking,
        NotGuarded,
        Guarded,
        Unknown,  // installed, but it did not answer: treated as guarded
    };
    struct FirstAnswer;

    void AskFirst();
    GDBusConnection* Connection();
    GVariant* Call(const char* method, GVariant* parameters, const char* replyType, int timeoutMs, wxString& problem);
    void CallAsync(const char* method, GVariant* parameters, const char* replyType,
                   std::function<void(GVariant* reply, const wxString& problem)> done);
    // Why a call failed, and what it says of the guard's state.
    wxString Failed(struct _GError* error);
    void Guard(bool guarded);

    const bool m_installed;
    State m_state = State::Asking;
    bool m_reachable = false;
    GDBusConnection* m_connection = nullptr;
    std::chrono::steady_clock::time_point m_lastConnect{};
    std::chrono::steady_clock::time_point m_lastPoll{};
    bool m_polling = false;
    std::optional<GuardTime> m_firstTime;
    std::optional<std::map<wxString, wxString>> m_firstSettings;

    // The first answer's hand-over from its thread.
    std::thread m_asking;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::unique_ptr<FirstAnswer> m_first;
    bool m_firstTaken = false;
    // Answers that come after the client is gone find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

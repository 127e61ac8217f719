#pragma once

#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// An address the allowed-sites mode kept from the child.
struct BlockedVisit
{
    std::int64_t at = 0;  // seconds since 1970, UTC
    wxString address;
};

// What the child did, for the parent: a local SQLite database of its own
// ("activity.sqlite" beside the settings), never shown on the child's screen.
// A damaged database is set aside with a timestamp and a new one started; one
// that cannot be written (a full disk, a read-only folder) pauses recording,
// and browsing goes on. Each problem is told once.
class ActivityStore
{
public:
    static constexpr int SchemaVersion = 1;
    static constexpr int KeptBlocked = 200;

    using Reporter = std::function<void(const wxString& message)>;
    ActivityStore(std::filesystem::path file, Reporter report);
    ~ActivityStore();
    ActivityStore(const ActivityStore&) = delete;
    ActivityStore& operator=(const ActivityStore&) = delete;

    // activity.sqlite in the user's settings folder.
    static std::filesystem::path ForCurrentUser();

    // Remembers a blocked address; only the newest KeptBlocked stay. False
    // while recording is paused.
    bool RecordBlocked(const wxString& address, std::int64_t at);

    // Newest first.
    std::vector<BlockedVisit> RecentBlocked() const;

private:
    bool Open();
    void Close();
    bool Migrate();
    void Pause(const wxString& why);

    std::filesystem::path m_file;
    Reporter m_report;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insertBlocked = nullptr;
    sqlite3_stmt* m_pruneBlocked = nullptr;
    sqlite3_stmt* m_recentBlocked = nullptr;
    bool m_paused = false;
};

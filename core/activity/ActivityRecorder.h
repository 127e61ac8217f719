#pragma once

#include "activity/ActivityStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// What the running program records for the parent: each page shown (its title
// once known), the time counted on its site, and the addresses blocked; and
// the removal of what is older than the parent keeps. Nothing is recorded
// while the parent keeps no activity, or before their choice is known. The
// store is opened when first needed.
class ActivityRecorder
{
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970
    using OpenStore = std::function<std::unique_ptr<ActivityRecord>()>;

    ActivityRecorder(OpenStore open, Clock clock);

    // The days the parent keeps, from settings that could be read.
    void SetDaysKept(int days) { m_daysKept = days; }

    // Removes what is older than the days kept, once a day and again when the
    // choice changes. Nothing is removed on a guess before the choice is known.
    void Retain();

    // The page now shown and its title, as often as either changes.
    void PageShown(const wxString& address, const wxString& title);

    // Time counted on the day, on the site of the page shown.
    void TimeCounted(const wxString& day, std::int64_t seconds);

    void Blocked(const wxString& address);

    ActivityRecord& Store();

private:
    bool Keeping() const { return m_daysKept.value_or(0) > 0; }

    OpenStore m_open;
    Clock m_clock;
    std::unique_ptr<ActivityRecord> m_store;
    std::optional<int> m_daysKept;
    wxString m_retainedOn;     // the day and days of the last removal of old activity
    std::int64_t m_visit = 0;  // the shown page's row, or 0
    wxString m_visitAddress;
    wxString m_visitTitle;
};

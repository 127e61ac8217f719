#pragma once

#include <filesystem>
#include <functional>
#include <memory>

// One running copy per user. The first copy holds a lock beside the user's
// settings for as long as it runs (the system drops it when the process ends,
// however it ends) and listens on a socket there; a later copy finds the lock
// taken, asks the first to bring its window forward, and ends. Two copies
// would each count the child's time and each show a window of their own.
class SingleInstance
{
public:
    // folder: where the lock and the socket live. showFirst is called in the
    // first copy whenever a later one starts.
    SingleInstance(const std::filesystem::path& folder, std::function<void()> showFirst);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False in a later copy, which has asked the first to show itself.
    bool IsFirst() const { return m_first; }

private:
    struct Listener;
    bool m_first = true;
    int m_lock = -1;
    std::unique_ptr<Listener> m_listener;
};

#include "browser/SavedAtClose.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "ui/AsyncNotification.h"

namespace
{
/** Shared by every browser of the process. */
struct Saves
{
    std::mutex lock;
    std::vector<SavedAtClose::Save> list;
    std::vector<AsyncNotification*> watchers; // the browsers', each removed before it goes
};

Saves& getSaves()
{
    static Saves saves;
    return saves;
}

/** Inserts the saves at the front (first) or the end of the list, and tells the watchers. */
void insert (const std::vector<SavedAtClose::Save>& saves, bool first)
{
    auto& shared = getSaves();
    const std::lock_guard<std::mutex> held (shared.lock);
    shared.list.insert (first ? shared.list.begin() : shared.list.end(), saves.begin(), saves.end());

    for (auto* watcher : shared.watchers)
        watcher->trigger();
}
} // namespace

void SavedAtClose::add (const Save& save)
{
    insert ({ save }, false);
}

void SavedAtClose::putBack (const std::vector<Save>& saves)
{
    if (! saves.empty())
        insert (saves, true);
}

std::vector<SavedAtClose::Save> SavedAtClose::take()
{
    auto& saves = getSaves();
    const std::lock_guard<std::mutex> held (saves.lock);
    return std::exchange (saves.list, {});
}

void SavedAtClose::addWatcher (AsyncNotification& notification)
{
    auto& saves = getSaves();
    const std::lock_guard<std::mutex> held (saves.lock);
    saves.watchers.push_back (&notification);
}

void SavedAtClose::removeWatcher (AsyncNotification& notification)
{
    auto& saves = getSaves();
    const std::lock_guard<std::mutex> held (saves.lock);
    saves.watchers.erase (std::remove (saves.watchers.begin(), saves.watchers.end(), &notification),
                          saves.watchers.end());
}

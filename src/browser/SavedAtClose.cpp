#include "browser/SavedAtClose.h"

#include <mutex>
#include <utility>

namespace
{
/** Shared by every browser of the process. */
struct Saves
{
    std::mutex lock;
    std::vector<SavedAtClose::Save> list;
};

Saves& getSaves()
{
    static Saves saves;
    return saves;
}
} // namespace

void SavedAtClose::add (const Save& save)
{
    auto& saves = getSaves();
    const std::lock_guard<std::mutex> held (saves.lock);
    saves.list.push_back (save);
}

std::vector<SavedAtClose::Save> SavedAtClose::take()
{
    auto& saves = getSaves();
    const std::lock_guard<std::mutex> held (saves.lock);
    return std::exchange (saves.list, {});
}

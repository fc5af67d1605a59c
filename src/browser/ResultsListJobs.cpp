#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "content/ContentItemIndex.h"
#include "content/ContentSource.h"
#include "core/FolderListingCache.h"
#include "core/WorkerMessageLock.h"

// The list's work in the owner's progress jobs: deleting and marking items, a step at a time.

namespace
{
/** The index of the first result that is one of the copies, or -1: one look-up each, for thousands of both. */
int findFirstResultOf (juce::Array<ContentItem>& copies, const juce::Array<ContentItem*>& results)
{
    juce::Array<ContentItem*> wanted;

    for (auto& copy : copies)
        wanted.add (&copy);

    const ContentItemIndex index (wanted);

    for (int i = 0; i < results.size(); ++i)
        if (index.find (*results.getUnchecked (i)) != nullptr)
            return i;

    return -1;
}
} // namespace

void ResultsList::deleteItems (const juce::Array<ContentItem>& toDelete, juce::Atomic<float>& progress,
                               std::atomic<bool>& cancel)
{
    if (deleting.exchange (true))
        return;

    const auto shouldStop = [&cancel] { return cancel.load() || juce::Thread::currentThreadShouldExit(); };
    auto copies = toDelete;

    {
        const WorkerMessageLock lock;

        if (! lock.isHeld() || shouldStop())
        {
            deleting = false;
            return;
        }

        undeletedItems.clearQuick();
        pendingIndex = findFirstResultOf (copies, results);
        deletedPlace = pendingIndex >= 0 ? std::make_unique<ContentItem> (*results[pendingIndex]) : nullptr;

        // The pointers go now: deleting items shifts their sources' lists under them.
        letGoOfItems();
    }

    {
        // One refresh at the end instead of one per item; the sources' locks are taken before the message thread is
        // held off, all within one wait.
        std::map<ContentSource*, std::unique_ptr<ContentSource::ScopedNotificationHold>> holds;
        std::vector<std::unique_ptr<ContentSource::ScopedItemsLock>> itemsLocks;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) FileUpdateLock::defaultTimeoutMs;
        juce::Array<ContentItem> undeleted;

        for (const auto& copy : copies)
        {
            if (copy.source == nullptr || holds.count (copy.source) != 0)
                continue;

            holds[copy.source] = std::make_unique<ContentSource::ScopedNotificationHold> (*copy.source);
            const auto remainingMs = (int) (deadline - juce::Time::getMillisecondCounter());
            itemsLocks.push_back (
                std::make_unique<ContentSource::ScopedItemsLock> (*copy.source, juce::jmax (0, remainingMs)));
        }

        for (int done = 0; done < copies.size() && ! shouldStop();)
        {
            // The copy survives a failed removal, so it can tell the user which items are still there.
            if (auto& copy = copies.getReference (done);
                copy.source != nullptr && copy.canDelete() && ! copy.isFolderEntry() && ! copy.remove())
                undeleted.add (copy);

            progress = (float) ++done / (float) copies.size();

            for (auto& hold : holds)
                hold.second->writeDueUserData();
        }

        const WorkerMessageLock lock;

        if (lock.isHeld())
        {
            undeletedItems = undeleted;
            itemInfo.setItems (nullptr, {});

            // The search anew at the job's end shows the whole list.
            selectionOnlyMode = false;
        }
    }

    deleting = false;
}

void ResultsList::markItems (const juce::Array<ContentItem>& copies, Mark mark, bool shouldBeSet,
                             juce::Atomic<float>& progress, const std::atomic<bool>& cancel)
{
    // The marks' stores write between the steps, from this thread (spaced out while the sources are held).
    constexpr double stepMs = 10.0;
    const auto shouldStop = [&cancel] { return cancel.load() || juce::Thread::currentThreadShouldExit(); };
    // The checks of every item's file read each folder once.
    const FolderListingCache::Scope oneListing;
    std::map<ContentSource*, std::unique_ptr<ContentSource::ScopedNotificationHold>> holds;

    for (const auto& copy : copies)
        if (copy.source != nullptr && holds.count (copy.source) == 0)
            holds[copy.source] = std::make_unique<ContentSource::ScopedNotificationHold> (*copy.source);

    for (int done = 0; done < copies.size() && ! shouldStop();)
    {
        {
            const WorkerMessageLock lock;

            if (! lock.isHeld())
                break;

            const auto stepEnd = juce::Time::getMillisecondCounterHiRes() + stepMs;

            do
            {
                // The shown item takes the mark, or else a copy: for an item gone meanwhile, its source refuses and
                // tells. The lists may have been read anew between steps, so each item is looked up in its source's
                // list as it is now, on its own: a step costs what it marks, however long the lists.
                if (const auto& copy = copies.getReference (done); copy.source != nullptr)
                {
                    std::optional<ContentItem> unlisted;
                    auto* item = copy.source->findItemSpelledSo (copy.name);

                    if (item == nullptr)
                        item = &unlisted.emplace (copy);

                    if (mark == Mark::pin)
                        item->setPinned (shouldBeSet);
                    else
                        item->setFavourite (shouldBeSet);
                }

                progress = (float) ++done / (float) copies.size();
            } while (done < copies.size() && ! shouldStop() && juce::Time::getMillisecondCounterHiRes() < stepEnd);
        }

        // Their stores write what the steps changed from here, with the message thread free.
        for (auto& hold : holds)
            hold.second->writeDueUserData();
    }

    // The holds end while the job still shows, so that its end, which searches anew, is the only search: the sources
    // write their last marks from here, and their one rebuild runs after a turn of the loop (the locks are paced); the
    // job ends only after them and one turn more.
    holds.clear();

    for (int i = 0; i < 2 && ! shouldStop(); ++i)
        if (! WorkerMessageLock().isHeld())
            break;
}

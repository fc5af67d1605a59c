#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

/** Values that are costly to make and never change once made, kept for whoever asks for the same key again, so that
    plug-in instances share one read-only copy instead of each making its own.

    Thread-safe: hosts build instances on different threads. Keeps the values of the most recently asked-for keys
    only; a value dropped from the cache lives on in those still holding it.
*/
template <typename Key, typename Value>
class RecentlyUsedCache
{
public:
    explicit RecentlyUsedCache (size_t maxNumKept) : capacity (maxNumKept) {}

    /** Any thread but the audio thread: locks and may allocate. Returns the value kept for the key, else the result of
        makeValue (), which may be null and is kept all the same. makeValue runs outside the lock, so making one value
        does not hold up others asking for theirs; when two threads make the same value at once, both get the copy
        kept first. */
    template <typename MakeValue>
    std::shared_ptr<const Value> get (const Key& key, MakeValue&& makeValue)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (const auto* entry = findAndPromote (key))
                return entry->second;
        }

        std::shared_ptr<const Value> made = makeValue();
        const std::lock_guard<std::mutex> lock (mutex);

        if (const auto* entry = findAndPromote (key))
            return entry->second;

        entries.insert (entries.begin(), { key, made });

        if (entries.size() > capacity)
            entries.pop_back();

        return made;
    }

private:
    using Entry = std::pair<Key, std::shared_ptr<const Value>>;

    /** The caller holds the lock. Moves the key's entry to the front, as the most recently asked for. */
    const Entry* findAndPromote (const Key& key)
    {
        const auto found =
            std::find_if (entries.begin(), entries.end(), [&key] (const Entry& entry) { return entry.first == key; });

        if (found == entries.end())
            return nullptr;

        std::rotate (entries.begin(), found, found + 1);
        return &entries.front();
    }

    const size_t capacity;
    std::mutex mutex;
    std::vector<Entry> entries; // most recently asked for first
};

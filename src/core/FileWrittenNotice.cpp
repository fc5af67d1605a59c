#include "core/FileWrittenNotice.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
struct Write
{
    juce::File file;
    const void* writer;

    bool operator== (const Write& other) const { return file == other.file && writer == other.writer; }
};

struct Notice
{
    juce::CriticalSection lock; // guards pending and isPosted; the listener list has a lock of its own
    std::vector<Write> pending;
    bool isPosted = false;
    juce::ListenerList<FileWrittenNotice::Listener, juce::Array<FileWrittenNotice::Listener*, juce::CriticalSection>>
        listeners;
};

Notice& getNotice()
{
    static Notice notice;
    return notice;
}

void deliver()
{
    auto& notice = getNotice();
    std::vector<Write> writes;

    {
        const juce::ScopedLock sl (notice.lock);
        std::swap (writes, notice.pending);
        notice.isPosted = false;
    }

    // The list's lock is held while it calls, so a listener that removes itself on another thread waits for this.
    for (const auto& write : writes)
        notice.listeners.call ([&write] (auto& listener) { listener.fileWritten (write.file, write.writer); });
}
} // namespace

void FileWrittenNotice::tell (const juce::File& file, const void* writer)
{
    auto& notice = getNotice();
    const juce::ScopedLock sl (notice.lock);

    // Many writes of one file before the message runs are one write to whoever shows it.
    if (std::find (notice.pending.begin(), notice.pending.end(), Write { file, writer }) == notice.pending.end())
        notice.pending.push_back ({ file, writer });

    if (! notice.isPosted)
        notice.isPosted = juce::MessageManager::callAsync ([] { deliver(); });
}

void FileWrittenNotice::addListener (Listener& listener)
{
    getNotice().listeners.add (&listener);
}

void FileWrittenNotice::removeListener (Listener& listener)
{
    getNotice().listeners.remove (&listener);
}

/*
 * Keeps one process-wide atomic count of live Unfinished markers, so any thread can ask whether
 * one remains.
 */
#include "content/UserDataWriter.h"

#include <atomic>

namespace
{
std::atomic<int> numUnfinished { 0 };
} // namespace

UserDataWriter::Unfinished::Unfinished()
{
    ++numUnfinished;
}

UserDataWriter::Unfinished::~Unfinished()
{
    --numUnfinished;
}

bool UserDataWriter::hasUnfinishedWrites() noexcept
{
    return numUnfinished.load() > 0;
}

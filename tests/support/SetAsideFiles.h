#pragma once

#include <vector>

#include "core/DamagedFile.h"
#include "support/MessageLoop.h"

/** What the readers set aside, as the damaged files' alert hears of it. */
namespace SetAsideFiles
{
/** Pumps the message loop until `count` set-asides are told (or 5 s pass) and returns all told meanwhile: a reader
    off the message thread tells of a file just after it has moved it, so the move alone does not mean it is told. */
inline std::vector<DamagedFile::SetAside> waitFor (size_t count)
{
    std::vector<DamagedFile::SetAside> told;
    MessageLoop::pumpUntil (
        [&told, count]
        {
            for (auto& file : DamagedFile::takeSetAside())
                told.push_back (std::move (file));
            return told.size() >= count;
        });
    return told;
}
} // namespace SetAsideFiles

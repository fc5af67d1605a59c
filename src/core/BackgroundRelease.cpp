#include "core/BackgroundRelease.h"

#include <utility>

void BackgroundRelease::add (std::shared_ptr<const void> value)
{
    // The value goes with the work that holds it, once run.
    if (value != nullptr)
        thread.add ([held = std::move (value)] {});
}

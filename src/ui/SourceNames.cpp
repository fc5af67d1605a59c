/*
 * Cuts the source name out of an id by its outermost slashes.
 */
#include "ui/SourceNames.h"

juce::String extractSourceName (const juce::String& id)
{
    const auto first = id.indexOfChar ('/');
    const auto last = id.lastIndexOfChar ('/');

    // With one slash both searches give the same position.
    if (first < 0 || last == first)
        return {};

    return id.substring (first + 1, last);
}

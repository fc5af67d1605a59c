#pragma once

#include <ostream>

#include <juce_core/juce_core.h>

// GoogleTest prints these through ADL, so failures show texts instead of bytes.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << '{';

    for (int i = 0; i < strings.size(); ++i)
        *os << (i > 0 ? ", \"" : "\"") << strings[i].toStdString() << '"';

    *os << '}';
}
} // namespace juce

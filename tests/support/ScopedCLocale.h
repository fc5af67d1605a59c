#pragma once

#include <clocale>
#include <string>

/** Puts the process in the C locale while it lives, as most hosts leave it: there the C library's case functions,
    which juce::String's case-ignoring functions go through, fold ASCII letters only. */
class ScopedCLocale
{
public:
    ScopedCLocale() : previous (std::setlocale (LC_ALL, nullptr)) { std::setlocale (LC_ALL, "C"); }
    ~ScopedCLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    /** The locale the process's character functions use now. */
    static std::string current() { return std::setlocale (LC_CTYPE, nullptr); }

private:
    const std::string previous;
};

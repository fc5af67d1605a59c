#include "ui/DefaultLookAndFeelNoColours.h"

namespace
{
// juce::LookAndFeel offers no way to drop the colours its constructors set, so its private table is reached through
// an explicit template instantiation, the one place where C++ lets a private member be named.
struct ColourTableTag
{
};

template <auto member>
struct ColourTableAccess
{
    friend auto getColourTableMember (ColourTableTag) { return member; }
};

template struct ColourTableAccess<&juce::LookAndFeel::colours>;
auto getColourTableMember (ColourTableTag);
} // namespace

DefaultLookAndFeelNoColours::DefaultLookAndFeelNoColours()
{
    (this->*getColourTableMember (ColourTableTag {})).clear();
}

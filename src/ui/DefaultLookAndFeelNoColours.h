#pragma once

#include "ui/DefaultLookAndFeel.h"

/** A DefaultLookAndFeel whose colour table starts empty, for components that set all their colours themselves.

    It still follows the shared theme: a later change to another theme writes that scheme into its table.
    Message thread.
*/
class DefaultLookAndFeelNoColours : public DefaultLookAndFeel
{
public:
    DefaultLookAndFeelNoColours();
    ~DefaultLookAndFeelNoColours() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeelNoColours)
};

#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The ids of the placeholder icons that image widgets show when their skin gives them no image. */
namespace PlaceholderIcon
{
constexpr juce::uint32 imgButton = 0x661B9A82;
constexpr juce::uint32 imgKnob = 0x0F43BBAC;
constexpr juce::uint32 imgSlider = 0x03407238;
constexpr juce::uint32 imgSwitch = 0x7684D3E6;
constexpr juce::uint32 imgAnim = 0x517D70BD;
constexpr juce::uint32 imgMixer = 0xE79A47E0;
constexpr juce::uint32 enumDisplay = 0x95112947;
constexpr juce::uint32 include = 0xD95799B8;
} // namespace PlaceholderIcon

/** A new drawing of the placeholder icon with that id (one of PlaceholderIcon), or null for any other id.
    Skin-loading thread under the message-manager lock, or the message thread. */
std::unique_ptr<juce::Drawable> createIcon (juce::uint32 iconId);

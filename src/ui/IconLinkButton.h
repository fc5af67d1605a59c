#pragma once

#include <functional>

#include "ui/IconButton.h"

/** Builds the drawing of a link kind (0 to 7); null for any other value. */
std::unique_ptr<juce::Drawable> createLinkIcon (int kind);

/** The link kinds 0 to 7, in order. */
juce::Array<int> getLinkKinds();

/** "WWW", "FB", "IG", "TikTok", "X-Twitter", "SoundCloud", "LinkedIn", "LinkTree"; empty for other values. */
juce::String getLinkKindName (const int& kind);

/**
    An icon button that opens a web address. Only http and https addresses are opened (see LinkLauncher); the
    drawing turns white under the mouse. Message thread only.
*/
class IconLinkButton : public IconButton
{
public:
    /** The tooltip is the given text, or the address when the text is empty. */
    IconLinkButton (const juce::String& address, std::unique_ptr<juce::Drawable> icon, const juce::String& tooltip);
    IconLinkButton (const juce::String& address, int linkKind, const juce::String& tooltip);

    const juce::URL& getAddress() const noexcept { return address; }

    /** Opens the address; replaceable so that tests and hosts without a browser can take the call. */
    std::function<bool (const juce::URL&)> launchUrl;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;

private:
    juce::URL address;

    void setHighlighted (bool highlighted);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconLinkButton)
};

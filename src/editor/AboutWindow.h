#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/CreditsText.h"
#include "ui/DialogButtonLF.h"

class BasePlugin;
class BasePluginEditor;

/**
    The "About" panel: a large square picture on the left and, on the right, the product's logo, a link to its web
    page, the version line, a rights notice and a close button. Builds from any branch but "master" also show a
    one-line build description over the picture, and a product may add a rolling credits text. The panel lays itself
    out from the size the editor gives it.

    The editor owns it and shows it through its front-window stack; the close button hides it and the editor then
    deletes it. Message thread only.
*/
class AboutWindow : public juce::Component, private juce::Button::Listener
{
public:
    /** The right-hand pane: logo, close button and the text lines at its bottom. */
    class InfoPane : public juce::Component
    {
    public:
        /** The web link, the version line and the rights notice. */
        class ExtraInfo : public juce::Component
        {
        public:
            explicit ExtraInfo (BasePlugin& plugin);

            const juce::HyperlinkButton& getWebLink() const noexcept { return webLink; }
            const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
            const juce::Label& getNoticeLabel() const noexcept { return noticeLabel; }

            void lookAndFeelChanged() override;
            void resized() override;

        private:
            juce::HyperlinkButton webLink;
            juce::Label versionLabel, noticeLabel;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtraInfo)
        };

        explicit InfoPane (BasePluginEditor& editor);
        ~InfoPane() override;

        juce::Drawable* getLogo() const noexcept { return logo.get(); }
        juce::DrawableButton& getCloseButton() noexcept { return closeButton; }
        ExtraInfo& getExtraInfo() noexcept { return extraInfo; }

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void resized() override;

    private:
        std::unique_ptr<juce::Drawable> logo;
        DialogButtonLF buttonLookAndFeel;
        juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
        ExtraInfo extraInfo;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPane)
    };

    /** The editor outlives the window. */
    explicit AboutWindow (BasePluginEditor& editor);
    ~AboutWindow() override;

    /** The one-line text that names the product's rights holder and year. */
    static juce::String makeNotice (const juce::String& year);

    juce::Drawable* getPicture() const noexcept { return picture.get(); }
    const juce::Label& getBuildLabel() const noexcept { return buildLabel; }
    InfoPane& getInfoPane() noexcept { return infoPane; }
    const CreditsText& getCredits() const noexcept { return credits; }

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void resized() override;

private:
    BasePlugin& plugin; // the editor's
    std::unique_ptr<juce::Drawable> picture;
    juce::Label buildLabel;
    InfoPane infoPane;
    CreditsText credits;

    void buttonClicked (juce::Button* button) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};

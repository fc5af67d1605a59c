#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/AnimatedComponent.h"
#include "skin/ContainedComponent.h"
#include "skin/ImageStrip.h"
#include "skin/ImageStrippable.h"
#include "skin/ImgAnim.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"
#include "ui/DefaultSliderLAF.h"

class Skin;

/**
    The skinned bank of level faders ("ImgMixer" elements): one channel per bound parameter, side by side, each
    showing its parameter's normalised value as a frame of the "slider" strip, with an optional hover look
    ("sliderOver") and read-out below ("display"). An invisible vertical master slider over the channel row turns the
    vertical mouse position into a level; the horizontal position picks the channel. A drag sweeps across channels
    and writes the level into each one it passes, every parameter in its own gesture, all inside one interaction.
    Presses with Shift or the secondary button are left to the editor, together with the drags and the release that
    follow them.

    Built on the skin-loading thread; used on the message thread afterwards.
*/
class ImgMixer : public juce::Component,
                 public ImageStrippable,
                 public ParameterController,
                 public AnimatedComponent,
                 public ContainedComponent,
                 public WidgetIcon
{
public:
    /** Keeps the master slider's travel thumb / 2 pixels away from its top and bottom. */
    class MasterSliderLF : public DefaultSliderLAF
    {
    public:
        explicit MasterSliderLF (ImgMixer& owner);

        int getSliderThumbRadius (juce::Slider&) override;

    private:
        ImgMixer& mixer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterSliderLF)
    };

    /** The level reader: takes the mouse like a slider and draws nothing. */
    class MasterSlider : public juce::Slider
    {
    public:
        MasterSlider() = default;

        void paint (juce::Graphics&) override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterSlider)
    };

    //==============================================================================
    /** Reads "name", "x", "y", "background", "w" and "h" (without a background), "thumb", "borderGaps", "readOnly",
        "slider", "sliderOver", "display", a "parameters" child and a "Container" child. Names in "parameters" that
        match no parameter are skipped. */
    ImgMixer (const juce::ValueTree& element, Skin& skin);
    ~ImgMixer() override;

    /** A read-only mixer only displays: it takes no clicks and shows no hover look. */
    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return ! masterSlider.isVisible(); }

    int getThumb() const noexcept { return thumb; }
    MasterSlider& getMasterSlider() noexcept { return masterSlider; }
    const juce::OwnedArray<ImgAnim>& getSliderChannels() const noexcept { return sliderChannels; }
    const juce::OwnedArray<ImgAnim>& getHoverChannels() const noexcept { return hoverChannels; }
    const juce::OwnedArray<ImgAnim>& getDisplayChannels() const noexcept { return displayChannels; }
    int getHoverChannel() const noexcept { return hoverChannel; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Roles "slider", "sliderOver" and "display"; any other role is ignored. */
    void setImageStrip (const juce::String& role, const ImageStrip& strip) override;

    /** The parameter whose gesture is open, or else the first bound one. */
    Parameter* getParameter() const override;

    /** The first channel's frame (0 without channels). */
    int getFrame() const override;

    /** Shows frame f of the first channel's strip on every channel, writing no parameter. True when any channel
        exists. */
    bool setFrame (int frame) override;
    int getNumFrames() const override;

protected:
    void parameterValueChanged (Parameter* parameter) override;

private:
    MasterSliderLF masterLookAndFeel { *this };
    MasterSlider masterSlider;
    int channelUnderEdit = -1;
    int hoverChannel = -1;
    bool sweeping = false;
    bool pressAccepted = false; // a press the mixer took, until its release
    float level = 0.0f;
    int thumb = 0;
    juce::Image background;
    bool displayShown = false, hoverShown = false, borderGaps = false;
    ImageStrip sliderStrip, hoverStrip, displayStrip;
    juce::OwnedArray<ImgAnim> sliderChannels, hoverChannels, displayChannels;
    Parameter* parameterUnderEdit = nullptr;

    std::unique_ptr<ImgAnim> makeChannel (const ImageStrip& strip) const;
    void addChannel();
    int getChannelAt (const juce::MouseEvent& e);
    void writeChannel (int channel, float value);
    void setHoverChannel (int channel);
    void hoverAt (const juce::MouseEvent& e);
    void updateHoverLook();
    void updateSize();
    void layOut();
    void layOutRow (const juce::OwnedArray<ImgAnim>& channels, int frameWidth, int y);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgMixer)
};

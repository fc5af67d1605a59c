/*
 * Turns mouse movement over a row of channels into writes to one parameter per channel, and shows
 * each parameter's value as a strip frame. The mouse handlers take the level from the master
 * slider, whose events they receive as its listener, and the channel from the horizontal position;
 * writeChannel then closes and opens gestures as the target changes. Values come in through
 * parameterValueChanged, which finds the channel by the parameter's index, so the channel arrays
 * must keep the order of the parameter list. Size and positions follow from the strips, the
 * background and the number of channels.
 */
#include "skin/ImgMixer.h"

#include <cmath>
#include <utility>

#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" },
    backgroundAttribute { "background" }, widthAttribute { "w" }, heightAttribute { "h" }, thumbAttribute { "thumb" },
    borderGapsAttribute { "borderGaps" }, readOnlyAttribute { "readOnly" }, sliderAttribute { "slider" },
    sliderOverAttribute { "sliderOver" }, displayAttribute { "display" }, parametersElement { "parameters" };

/** Takes the other strip; true when that changed it. */
bool replaceStrip (ImageStrip& strip, const ImageStrip& newStrip)
{
    return strip.setImage (newStrip.getImage(), newStrip.getNumFrames());
}
} // namespace

//==============================================================================
ImgMixer::MasterSliderLF::MasterSliderLF (ImgMixer& owner) : mixer (owner) {}

int ImgMixer::MasterSliderLF::getSliderThumbRadius (juce::Slider&)
{
    // Half the thumb size, so a thumb of 20 keeps the travel 10 pixels away from each end.
    return mixer.getThumb() / 2;
}

//==============================================================================
ImgMixer::ImgMixer (const juce::ValueTree& element, Skin& skin) : juce::Component (element[nameAttribute].toString())
{
    masterSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    masterSlider.setRange (0.0, 1.0, 0.0);
    masterSlider.setValue (0.0, juce::dontSendNotification);
    masterSlider.setSliderStyle (juce::Slider::LinearVertical);
    masterSlider.setLookAndFeel (&masterLookAndFeel);
    // The master slider lies over the channel row and takes its mouse events. As a listener the
    // mixer hears them after the slider has handled them, so getValue() already holds the level
    // under the mouse.
    masterSlider.addMouseListener (this, false);
    addChildComponent (masterSlider);
    // The slider was added invisible, so this call gets past the early return in setReadOnly and
    // switches on both the slider and the mouse clicks.
    setReadOnly (false);

    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    const auto image = skin.getImage (element[backgroundAttribute].toString());

    if (image != background)
    {
        background = image;

        if (background.isValid())
            updateSize();

        repaint();
    }

    // Without a background the skin gives the size; updateSize may still enlarge it once the
    // channels exist.
    if (background.isNull())
        setSize (element[widthAttribute], element[heightAttribute]);

    if (const int newThumb = element[thumbAttribute]; newThumb != thumb)
    {
        thumb = newThumb;
        // The slider takes its thumb radius from the look, so it has to be told that the answer
        // has changed.
        masterSlider.sendLookAndFeelChange();
    }

    if (element.hasProperty (borderGapsAttribute) && (bool) element[borderGapsAttribute] != borderGaps)
    {
        borderGaps = element[borderGapsAttribute];
        layOut();
    }

    if (element.hasProperty (readOnlyAttribute))
        setReadOnly (element[readOnlyAttribute]);

    // The strips come before the channels: addChannel creates hover and display images only if
    // hoverShown and displayShown are set by then.
    for (const auto& role : { sliderAttribute, sliderOverAttribute, displayAttribute })
        ImageStrip::loadOptional (*this, skin, element, role);

    attachListFromSkin (element.getChildWithName (parametersElement), skin.getParameterManager());

    // One channel per attached parameter, so that an index means the same in both lists.
    for (int i = 0; i < getParameters().size(); ++i)
        addChannel();

    updateSize();
    layOut();
    // The channels were added after the master slider and would cover it; in front again, it gets
    // the mouse. The false keeps it from taking the keyboard focus.
    masterSlider.toFront (false);

    // Gives the new channels their first frames, since they did not exist when the parameters were
    // attached.
    for (auto* parameter : getParameters())
        parameterValueChanged (parameter);

    if ((sliderChannels.isEmpty() || sliderStrip.isEmpty()) && background.isNull())
        setIcon (this, createIcon (PlaceholderIcon::imgMixer), 100, 100);

    createContainer (element, *this);
}

ImgMixer::~ImgMixer()
{
    masterSlider.removeMouseListener (this);
    masterSlider.setLookAndFeel (nullptr);
}

//==============================================================================
void ImgMixer::setReadOnly (bool shouldBeReadOnly)
{
    // The master slider's visibility is the read-only state itself, so an unchanged state ends
    // here.
    if (masterSlider.isVisible() == ! shouldBeReadOnly)
        return;

    masterSlider.setVisible (! shouldBeReadOnly);
    setInterceptsMouseClicks (! shouldBeReadOnly, ! shouldBeReadOnly);

    if (shouldBeReadOnly && hoverChannel >= 0)
    {
        hoverChannel = -1;
        updateHoverLook();
    }
}

//==============================================================================
void ImgMixer::mouseMove (const juce::MouseEvent& e)
{
    hoverAt (e);
}

void ImgMixer::mouseEnter (const juce::MouseEvent& e)
{
    hoverAt (e);
}

void ImgMixer::mouseExit (const juce::MouseEvent&)
{
    // During a press the edited channel keeps its hover look even when the mouse leaves the mixer.
    if (channelUnderEdit < 0 && hoverChannel >= 0)
        setHoverChannel (-1);
}

void ImgMixer::mouseDown (const juce::MouseEvent& e)
{
    // A press left to the editor takes its drags and release with it: answering those would write parameters and
    // end an interaction that never started.
    pressAccepted = ! ParameterController::isLeftToTheEditor (e);

    if (! pressAccepted)
        return;

    // The interaction spans the whole press, while gestures open and close inside it per
    // parameter. It starts even without parameters, and mouseUp ends it in that case too.
    notifyInteractionStarted();
    sweeping = true;

    if (getParameters().isEmpty())
        return;

    const auto channel = getChannelAt (e);
    channelUnderEdit = channel;

    // With Alt the level is the one the pressed channel already shows, and a sweep then copies it
    // to the other channels. Otherwise it is the master slider's.
    level = e.mods.isAltDown() ? sliderChannels[channel]->getFrameNormalised() : (float) masterSlider.getValue();
    writeChannel (channel, level);

    if (hoverChannel != channel)
        setHoverChannel (channel);
}

void ImgMixer::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressAccepted || ParameterController::isLeftToTheEditor (e) || getParameters().isEmpty())
        return;

    if (e.mods.isCommandDown())
    {
        // Command ends the sweep until the next press. While it is held, the level goes to the
        // channel under edit alone, wherever the mouse moves sideways.
        sweeping = false;

        if (channelUnderEdit >= 0)
            writeChannel (channelUnderEdit, (float) masterSlider.getValue());
    }

    if (sweeping)
    {
        const auto channel = getChannelAt (e);

        if (! e.mods.isAltDown())
            level = (float) masterSlider.getValue();

        const auto step = channel >= channelUnderEdit ? 1 : -1;

        // A fast mouse can jump over channels between two events, so all from the last one to the
        // present one are written, both ends included: a move from channel 2 to 5 writes 2, 3, 4
        // and 5. Without a change of channel the loop writes that one once.
        for (auto i = channelUnderEdit;; i += step)
        {
            writeChannel (i, level);

            if (i == channel)
                break;
        }

        channelUnderEdit = channel;
    }

    if (hoverChannel != channelUnderEdit)
        setHoverChannel (channelUnderEdit);
}

void ImgMixer::mouseUp (const juce::MouseEvent& e)
{
    // Clears the flag as it reads it, so one accepted press is ended once. Modifier keys are not
    // looked at here, because an open gesture has to be closed whatever is held by now.
    if (! std::exchange (pressAccepted, false))
        return;

    // Must be reset before hoverAt below, which does nothing while a channel is under edit.
    channelUnderEdit = -1;

    if (parameterUnderEdit != nullptr)
    {
        parameterUnderEdit->endGesture();
        // Sent before the pointer is cleared, so that getParameter() still names the parameter
        // whose gesture has ended.
        notifyGestureEnded();
        parameterUnderEdit = nullptr;
    }

    notifyInteractionEnded();
    hoverAt (e);
}

void ImgMixer::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void ImgMixer::resized()
{
    // Covers the slider row alone when there is a slider strip, so the height of one frame spans
    // the whole level range and the display row below stays outside it.
    masterSlider.setBounds (0, 0, getWidth(), sliderStrip.isEmpty() ? getHeight() : sliderStrip.getFrameHeight());
    layOut();
}

//==============================================================================
void ImgMixer::setImageStrip (const juce::String& role, const ImageStrip& strip)
{
    if (role == sliderAttribute.toString())
    {
        if (! replaceStrip (sliderStrip, strip))
            return;

        for (auto* channel : sliderChannels)
            channel->setImageStrip (sliderStrip);

        updateSize();
        layOut();
    }
    else if (role == sliderOverAttribute.toString())
    {
        if (! replaceStrip (hoverStrip, strip))
            return;

        // The hover look needs one hover image per channel, as updateHoverLook uses the same index
        // for both arrays. In the constructor both are still empty and the strip alone decides.
        hoverShown = ! hoverStrip.isEmpty() && hoverChannels.size() == sliderChannels.size();

        for (int i = 0; i < hoverChannels.size(); ++i)
        {
            hoverChannels[i]->setImageStrip (hoverStrip);
            // While the hover look is off, parameterValueChanged passes these images over, so they
            // take their value from the slider channels.
            hoverChannels[i]->setFrameNormalised (sliderChannels[i]->getFrameNormalised());
        }

        updateHoverLook();
    }
    else if (role == displayAttribute.toString())
    {
        if (! replaceStrip (displayStrip, strip))
            return;

        displayShown = ! displayStrip.isEmpty();

        if (displayShown)
        {
            while (displayChannels.size() < getParameters().size())
                addAndMakeVisible (displayChannels.add (makeChannel (displayStrip)));

            for (auto* channel : displayChannels)
                channel->setImageStrip (displayStrip);
        }
        else
        {
            displayChannels.clear();
        }

        updateSize();
        layOut();
    }
}

Parameter* ImgMixer::getParameter() const
{
    return parameterUnderEdit != nullptr ? parameterUnderEdit : ParameterController::getParameter();
}

int ImgMixer::getFrame() const
{
    return sliderChannels.isEmpty() ? 0 : sliderChannels.getFirst()->getFrame();
}

bool ImgMixer::setFrame (int frame)
{
    if (sliderChannels.isEmpty())
        return false;

    // The frame is turned into a normalised value first, because the hover and display strips may
    // have other frame counts than the slider strip.
    const auto value = sliderChannels.getFirst()->getImageStrip().frameToNormalised (frame);

    for (auto* channels : { &sliderChannels, &hoverChannels, &displayChannels })
        for (auto* channel : *channels)
            channel->setFrameNormalised (value);

    return true;
}

int ImgMixer::getNumFrames() const
{
    return sliderChannels.isEmpty() ? 0 : sliderChannels.getFirst()->getImageStrip().getNumFrames();
}

void ImgMixer::parameterValueChanged (Parameter* parameter)
{
    const auto index = getParameters().indexOf (parameter);

    if (index < 0)
        return;

    const auto value = parameter->getNormalisedValue();

    // The array gives a null pointer for an index it does not hold, so a value that arrives before
    // the channels are built is ignored.
    if (auto* channel = sliderChannels[index])
        channel->setFrameNormalised (value);

    if (auto* channel = hoverShown ? hoverChannels[index] : nullptr)
        channel->setFrameNormalised (value);

    if (auto* channel = displayShown ? displayChannels[index] : nullptr)
        channel->setFrameNormalised (value);
}

//==============================================================================
std::unique_ptr<ImgAnim> ImgMixer::makeChannel (const ImageStrip& strip) const
{
    auto channel = std::make_unique<ImgAnim> (juce::String());
    channel->setImageStrip (strip);
    return channel;
}

void ImgMixer::addChannel()
{
    addAndMakeVisible (sliderChannels.add (makeChannel (sliderStrip)));

    // Added invisible: updateHoverLook shows a hover image only while its channel is hovered.
    if (hoverShown)
        addChildComponent (hoverChannels.add (makeChannel (hoverStrip)));

    if (displayShown)
        addAndMakeVisible (displayChannels.add (makeChannel (displayStrip)));
}

int ImgMixer::getChannelAt (const juce::MouseEvent& e)
{
    const auto count = getParameters().size();

    if (getWidth() <= 0)
        return 0;

    // Splits the full width into equal slices, regardless of the gaps between the images. With 4
    // channels and a width of 200, x = 120 gives 2.4 and so channel 2; a drag to x = 230 gives 4,
    // limited to 3. Callers make sure that there is at least one parameter, or the limits would be
    // 0 and -1.
    const auto x = e.getEventRelativeTo (this).position.x;
    const auto channel = (int) ((float) count * x / (float) getWidth());
    return juce::jlimit (0, count - 1, channel);
}

void ImgMixer::writeChannel (int channel, float value)
{
    auto* parameter = getParameters()[channel];

    if (parameter == nullptr)
        return;

    // Repeated writes to one parameter stay in one gesture. A change of parameter closes the old
    // gesture before the new one opens, so at most one is open, and mouseUp closes the last.
    if (parameter != parameterUnderEdit)
    {
        if (parameterUnderEdit != nullptr)
        {
            parameterUnderEdit->endGesture();
            notifyGestureEnded();
        }

        parameterUnderEdit = parameter;
        parameter->beginGesture();
        notifyGestureStarted();
    }

    parameter->setNormalisedValue (value, true);
    notifyValueChanged();
}

void ImgMixer::setHoverChannel (int channel)
{
    hoverChannel = channel;
    updateHoverLook();
}

void ImgMixer::hoverAt (const juce::MouseEvent& e)
{
    if (channelUnderEdit >= 0 || getParameters().isEmpty())
        return;

    const auto relative = e.getEventRelativeTo (this);
    // A position outside the mixer gives -1, which getChannelAt would otherwise limit to the
    // nearest channel.
    const auto channel = getLocalBounds().contains (relative.getPosition()) ? getChannelAt (relative) : -1;

    if (channel != hoverChannel)
        setHoverChannel (channel);
}

void ImgMixer::updateHoverLook()
{
    for (int i = 0; i < sliderChannels.size(); ++i)
    {
        const auto hovered = hoverShown && i == hoverChannel;
        // The slider image and the hover image of a channel swap places, so one of the two is
        // visible. Without a hover look every slider image stays visible.
        sliderChannels[i]->setVisible (! hovered);

        if (hoverShown)
            hoverChannels[i]->setVisible (hovered);
    }
}

void ImgMixer::updateSize()
{
    const auto count = getParameters().size();
    // The current size takes part in the maximum, so this can enlarge the mixer but not shrink it.
    // With 8 channels, slider frames 20 wide and display frames 24 wide, the width is at least
    // 192.
    const auto width = juce::jmax (background.getWidth(), getWidth(),
                                   juce::jmax (sliderStrip.getFrameWidth(), displayStrip.getFrameWidth()) * count);
    const auto height =
        juce::jmax (background.getHeight(), getHeight(), sliderStrip.getFrameHeight() + displayStrip.getFrameHeight());

    if (width > 0 && height > 0)
    {
        setSize (width, height);
        // setSize calls resized only when the size changes, but a new strip can alter the master
        // slider's height at an unchanged size.
        resized();
    }
}

void ImgMixer::layOut()
{
    layOutRow (sliderChannels, sliderStrip.getFrameWidth(), 0);

    if (hoverShown)
        for (int i = 0; i < hoverChannels.size(); ++i)
            hoverChannels[i]->setBounds (sliderChannels[i]->getBounds());

    if (displayShown)
        layOutRow (displayChannels, displayStrip.getFrameWidth(), getHeight() - displayStrip.getFrameHeight());
}

void ImgMixer::layOutRow (const juce::OwnedArray<ImgAnim>& channels, int frameWidth, int y)
{
    const auto count = channels.size();

    // One channel without border gaps would make the divisor below 0.
    if (count < 2)
        return;

    const auto gap = borderGaps ? 1.0 : 0.0;
    // Shares the leftover width among the spaces between channels, plus one at each border with
    // borderGaps. For 4 frames of 20 in a width of 200, 120 is left: without border gaps the step
    // is 40 and the frames start at 0, 60, 120 and 180; with them it is 24 and they start at 24,
    // 68, 112 and 156.
    const auto step = (double) (getWidth() - frameWidth * count) / ((double) count - 1.0 + 2.0 * gap);

    for (int i = 0; i < count; ++i)
        channels[i]->setTopLeftPosition ((int) std::round (gap * step + (double) i * (step + frameWidth)), y);
}

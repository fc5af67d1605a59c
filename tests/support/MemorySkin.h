#pragma once

#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/ParameterManager.h"
#include "skin/Skin.h"

/** A skin whose texts (GUI descriptions included) and images are held in memory, for tests of skinned widgets. */
class MemorySkin : public Skin
{
public:
    explicit MemorySkin (ParameterManager* manager = nullptr) : Skin (manager) {}

    juce::Image getImage (const juce::String& name) override
    {
        const auto found = images.find (name);
        return found != images.end() ? found->second : juce::Image();
    }

    bool hasResource (const juce::String& name) override { return texts.count (name) > 0 || images.count (name) > 0; }

    juce::String getResourceText (const juce::String& name) override
    {
        ++numTextReads;
        const auto found = texts.find (name);
        return found != texts.end() ? found->second : juce::String();
    }

    /** The named description, "Main.vq7gui" for the empty name. */
    juce::ValueTree getGuiTree (const juce::String& guiName) override
    {
        const auto xml = juce::parseXML (getResourceText (guiName.isEmpty() ? "Main.vq7gui" : guiName));
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    void readResource (const juce::String& name, juce::MemoryBlock& destination) override
    {
        const auto text = getResourceText (name);
        destination.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** Adds a strip of frameCount frames of the given size, named like a skin names strips ("knob_64.png"); each
        frame is filled with a colour of its own, frameColour (i). */
    void addStrip (const juce::String& name, int frameWidth, int frameHeight, int frameCount)
    {
        juce::Image image (juce::Image::ARGB, frameWidth, frameHeight * frameCount, true);
        juce::Graphics g (image);

        for (int i = 0; i < frameCount; ++i)
        {
            g.setColour (frameColour (i));
            g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
        }

        images[name] = image;
    }

    static juce::Colour frameColour (int frame) { return juce::Colour (0xff000000 | (juce::uint32) (frame * 4 + 1)); }

    std::map<juce::String, juce::String> texts;
    std::map<juce::String, juce::Image> images;
    int numTextReads = 0;
};

/** The element of an XML text, or an invalid tree when it does not parse. */
inline juce::ValueTree elementOf (const juce::String& xml)
{
    const auto parsed = juce::parseXML (xml);
    return parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree();
}

/** A parameter manager holding float "Gain" (-12 to 12 at 0), float "Level" (0 to 1 at 0.5), bool "Active"
    (on) and int "Mode" (0 to 3 at 1). */
struct SkinTestParameters
{
    SkinTestParameters()
    {
        manager.addParameter (std::make_unique<FloatParameter> (0, "Gain", -12.0f, 12.0f, 0.0f));
        manager.addParameter (std::make_unique<FloatParameter> (1, "Level", 0.0f, 1.0f, 0.5f));
        manager.addParameter (std::make_unique<BoolParameter> (2, "Active", true));
        manager.addParameter (std::make_unique<IntParameter> (3, "Mode", 0, 3, 1));
    }

    Parameter* get (const char* name) const { return manager.getParameterByName (name); }

    ParameterManager manager { nullptr, 0 };
};

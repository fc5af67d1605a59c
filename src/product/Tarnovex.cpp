/*
 * Supplies what the base classes ask of a product: its texts, default state, DSP core and editor.
 * The constructor hands a new parameter manager to the base and keeps a typed reference to that
 * same object, which the editor uses. It then sorts the parameters by index: 0 to 13 belong to
 * presets, 14 to 20 do not, and 17 to 20 also stay out of undo.
 */
#include "product/Tarnovex.h"

#include "BinaryData.h"
#include "product/TarnovexCore.h"
#include "product/TarnovexEditor.h"
#include "product/TarnovexParameterManager.h"

namespace
{
constexpr int numPresetParameters = 14;
// The first index after the preset parameters 0 to 13. These constants are positions in the
// parameter table, so a parameter inserted there shifts them, together with the enum in
// TarnovexCore.cpp and the indices in TarnovexEditor.h.
constexpr int activeParameterIndex = 14;
constexpr int firstAnalyzerDisplayIndex = 17;
constexpr int lastParameterIndex = 20;
} // namespace

Tarnovex::Tarnovex()
    : ZentrixEffect (std::make_unique<TarnovexParameterManager>()),
      tarnovexParameters (static_cast<TarnovexParameterManager&> (getParameterManager()))
{
    // "Active", the amplifier mode and the analyser settings travel with the host state but never with presets.
    juce::SparseSet<int> notPresetable;
    // A juce::Range excludes its end, so { 14, 15 } marks index 14 alone.
    for (auto index = activeParameterIndex; index <= lastParameterIndex; ++index)
        notPresetable.addRange ({ index, index + 1 });
    setNotPresetableRanges (notPresetable);

    // The analyser's display switches are view settings, not edits worth undoing.
    for (auto index = firstAnalyzerDisplayIndex; index <= lastParameterIndex; ++index)
        getUndoHistory().excludeParameter (index);
}

Tarnovex::~Tarnovex() = default;

//==============================================================================
juce::SparseSet<int> Tarnovex::getHostAutomatedRanges() const
{
    auto ranges = BasePlugin::getHostAutomatedRanges();
    // Adds to the base's ranges; SparseSet merges overlaps, so index 14 may already be there.
    ranges.addRange ({ activeParameterIndex, activeParameterIndex + 1 });
    return ranges;
}

int Tarnovex::getNumPresetParameters() const
{
    return numPresetParameters;
}

juce::String Tarnovex::getInitPresetName() const
{
    return "- Init -";
}

juce::String Tarnovex::getBuildCommit() const
{
    return "9A4D7456";
}

juce::String Tarnovex::getBuildBranch() const
{
    return "master";
}

juce::String Tarnovex::getVersionNumber() const
{
    return "1.2.0";
}

juce::String Tarnovex::getName() const
{
    return "Tarnovex";
}

juce::String Tarnovex::getShortName() const
{
    return "TX";
}

juce::String Tarnovex::getContentFileExtension (int type) const
{
    return type == 0 ? ".txprs" : ZentrixEffect::getContentFileExtension (type);
}

std::unique_ptr<ZentrixEffectCore> Tarnovex::createCore()
{
    return std::make_unique<TarnovexCore> (*this);
}

std::unique_ptr<BasePluginEditor> Tarnovex::createEditor()
{
    return std::make_unique<TarnovexEditor> (*this);
}

const void* Tarnovex::getDefaultStateData() const
{
    // Must name the same resource as getDefaultStateSize().
    return BinaryData::FactoryDefaultState_xml;
}

int Tarnovex::getDefaultStateSize() const
{
    return BinaryData::FactoryDefaultState_xmlSize;
}

//==============================================================================
juce::String Tarnovex::getDescription() const
{
    return "Analog Passive Equalizer";
}

juce::String Tarnovex::getVersion() const
{
    return "1.2.0";
}

juce::String Tarnovex::getWebPage() const
{
    return "https://www.vq7group.com/tarnovex";
}

juce::String Tarnovex::getYear() const
{
    return "2025";
}

juce::String Tarnovex::getBuildDate() const
{
    return "2026-09-28";
}

//==============================================================================
std::unique_ptr<BasePlugin> createPluginInstance()
{
    return std::make_unique<Tarnovex>();
}

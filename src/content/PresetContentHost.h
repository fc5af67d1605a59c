#pragma once

#include "content/ContentHost.h"

class ParameterManager;
class Preset;
struct PresetDescription;

/** What the preset sources need of the plug-in beyond ContentHost: the parameter table that preset files are read
    and written with, and the content slots that presets are stored from and loaded into. BasePlugin implements it;
    tests give a small stand-in. Message thread.
*/
class PresetContentHost : public ContentHost
{
public:
    virtual ParameterManager& getParameterManager() const = 0;

    /** The slot's description; its version text is stamped on content captured from the slot. */
    virtual const PresetDescription& getContentSlotDescription (int slot) const = 0;

    /** Fills the preset with the slot's current values, name and attributes. */
    virtual void storeContent (Preset* preset, int slot) = 0;

    /** Loads the preset into the slot: begin, apply, end; with capture the slot's current content is taken after. */
    virtual void applyContent (Preset* preset, int slot, bool capture) = 0;

    /** Loads the preset into the slot, unless skipIfUnchanged and the slot already shows it unmodified. */
    virtual void loadPresetIntoSlot (Preset* preset, int slot, bool capture, bool skipIfUnchanged) = 0;
};

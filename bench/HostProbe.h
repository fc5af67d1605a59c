#pragma once

#include <juce_core/juce_core.h>

/**
    The child side of the host benchmarks: a fresh process of the benchmark program loads one plug-in bundle through
    JUCE's VST3 hosting, as a host does, measures one thing and prints what it measured as "name=value" lines. A fresh
    process gives every measurement a freshly loaded module, as a plug-in scanner or a host that unloads its plug-ins
    sees it, with every one-off cost of the module (static data, the font scan) in place.

    Tasks:
    - "create": lists the bundle's types (which creates and destroys one instance), creates one instance, prepares
      it and destroys it; "ms" is the time from the module's loading to the instance's end.
    - "memory": "kB" is what each of 30 instances, prepared at once, adds to the process's resident memory.
    - "open": opens the editor in a window and waits until the screen shows it ("firstOpenMs"), closes it, and opens
      it again ("reopenMs"). Needs an X display.
    - "drop<N>" ("drop300"), "drop<N>into<M>" ("drop3000into10000"): opens the editor's preset browser with a user
      folder of its own, holding M other presets, and drops N presets on its list from another application; "jobMs" is
   the time from the drop until the folder holds all of them, "maxHoldMs" the longest time the host's own timer went
   without a call from the drop until a few seconds after that, while the plug-in kept the host's loop. Needs an X
   display.
    - "kept<N>" ("kept20000"): opens the editor of an instance whose user folder holds N kept favourite changes of
      presets that are gone, as an instance that closed while another held the lock leaves them; "openMs" is the time
      until the screen shows the editor, "writtenMs" the time from the opening until no file of kept changes is left
      (negative when some still were after ten minutes), "maxHoldMs" the longest time the host's own timer went
      without a call from the opening until a second after that, "keptLeft" the files of kept changes still there
      then. Needs an X display.
    - "keptPresetEdits<N>", "keptGoneEdits<N>": the same with N kept author edits of presets beside the presets
      folder, of N presets the folder holds or of presets that are gone; "notWritten" counts the presets that do not
      carry the edit at the end. "keptNothing<N>": N presets and nothing kept, to compare with;
      "keptNothingByAuthors<N>": the same, each preset with an author of its own.
*/
namespace HostProbe
{
/** The arguments that run this program as a probe of the task on the bundle. */
juce::StringArray makeArguments (const juce::String& task, const juce::File& bundle);

/** Whether the command line asks for a probe. */
bool isProbe (int argc, char** argv);

/** Runs the probe the command line asks for and prints its results; the process's exit code. */
int run (int argc, char** argv);
} // namespace HostProbe

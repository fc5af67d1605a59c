#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/SkinCatalogue.h"

class BasePluginEditor;
class PackageSkin;
class Panel;
class Skin;

/**
    Loads one skin variant for the editor behind a cover ("LOADING SKIN" / "RESTORING SKIN") shown over it. A
    synchronous load reads and builds the package at once on the message thread; an asynchronous one decodes the
    package's images on the "SkinLoader" thread and builds the skin there while that thread holds the message-manager
    lock (bound to the thread, so stopping it ends the wait), and a 50 ms timer hands the result to the editor on the
    message thread.

    The editor owns the loader and outlives it. Destroying the loader stops its thread and waits for it; a skin
    built but not yet installed is deleted with the loader. Message thread, except run().
*/
class SkinLoader : public juce::Component, private juce::Thread, private juce::Timer
{
public:
    explicit SkinLoader (BasePluginEditor& editor);
    ~SkinLoader() override;

    /** Shows the cover and loads the variant: at once when not asynchronous, else from the next timer tick. */
    void start (const SkinDesc& desc, bool asynchronous, bool restoring);

    /** Opens the variant's package and decodes its images on a thread of their own, so that a load of the variant
        soon after (the first window's) finds them ready while the message thread did other work meanwhile. */
    void prepare (const SkinDesc& desc);

    /** True while the loader thread's work is under way (from the first timer tick until installation). */
    bool isBusy() const noexcept { return busy.load() != 0; }

    const juce::String& getCoverText() const noexcept { return coverText; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void parentSizeChanged() override;

private:
    BasePluginEditor& editor; // owns this loader
    SkinDesc desc;
    juce::File file;
    std::unique_ptr<Skin> skin;   // built, not yet installed
    std::unique_ptr<Panel> panel; // the skin's root panel, not yet installed
    juce::String coverText;
    std::atomic<int> busy { 0 }, loaded { 0 };

    // A variant prepared ahead: only the decoder thread touches preparedSkin until it is joined.
    SkinDesc preparedDesc;
    juce::File preparedFile;
    std::unique_ptr<PackageSkin> preparedSkin;
    std::thread decoder;

    /** The prepared skin, once its images are decoded; null when none is prepared. */
    std::unique_ptr<PackageSkin> takePreparedSkin();

    /** The prepared skin when it is the variant's, else the variant's package opened anew. On the loader thread it
        runs while the message thread is locked, as build() does. */
    std::unique_ptr<PackageSkin> openSkin();

    /** Builds the opened skin's components and takes it as the one to install. */
    void build (std::unique_ptr<PackageSkin> opened);

    /** Message thread: hands the result to the editor and closes the cover. */
    void install();

    void run() override;
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinLoader)
};

#pragma once

#include <memory>

#include "browser/ContentBrowser.h"
#include "content/ContentItem.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "support/BrowserLists.h"
#include "support/MessageLoop.h"
#include "support/PresetFiles.h"
#include "support/TarnovexBundleTest.h"
#include "support/TestEditor.h"

/** A Tarnovex with the built factory package and a user folder of the test's own, and a preset browser on it inside
    a test editor, so that its dialogs open over the editor. */
class TarnovexBrowserTest : public TarnovexBundleTest
{
protected:
    void SetUp() override
    {
        TarnovexBundleTest::SetUp();
        installFactoryPackage();
        getUserPresetsFolder().createDirectory();
    }

    void TearDown() override { closeBrowser(); }

    /** Starts the plug-in and makes its browser (of that class), before any message runs: its folder's list is still
        being read. */
    template <typename Browser = ContentBrowser>
    Browser& makeBrowser (int width = 1000, int height = 600)
    {
        processor = createProcessor();
        host = std::make_unique<TestEditor> (width + 100, height + 100);
        auto made = std::make_unique<Browser> (*getPlugin().getEditor(), 0,
                                               ContentBrowser::Resources { "main", "preset", "presets" });
        auto& madeBrowser = *made;
        browser = std::move (made);
        browser->setBounds (0, 0, width, height);
        host->addAndMakeVisible (*browser);
        browser->sendLookAndFeelChange();
        return madeBrowser;
    }

    /** Starts the plug-in and opens a browser that has run its first search. */
    ContentBrowser& openBrowser (int width = 1000, int height = 600)
    {
        makeBrowser (width, height);
        browser->setState ({});
        waitForList();
        return *browser;
    }

    /** Closes the browser and the plug-in; the user data stay. */
    void closeBrowser()
    {
        browser.reset();
        host.reset();
        processor.reset();
    }

    BasePlugin& getPlugin() const { return processor->getPlugin(); }

    void waitForList() const { waitForFirstLists (*browser); }

    /** Runs the message loop until the browser's job has ended and its closing steps have run. */
    void waitForJob() const
    {
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return ! browser->isJobRunning(); }));
        MessageLoop::pump();
    }

    juce::StringArray resultNames() const
    {
        juce::StringArray names;

        for (auto* item : browser->getResultsList().getResults())
            names.add (item->name);

        names.sort (true);
        return names;
    }

    /** The preset files in the user folder, sorted. */
    juce::StringArray userPresetFiles() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (getUserPresetsFolder(), false, "*.txprs"))
            names.add (entry.getFile().getFileName());

        names.sort (true);
        return names;
    }

    ContentItem* findResult (const juce::String& name) const
    {
        for (auto* item : browser->getResultsList().getResults())
            if (item->name == name)
                return item;

        return nullptr;
    }

    /** The topmost dialog shown over the test editor, or null. */
    Vq7::AlertWindow* topDialog() const
    {
        for (int i = host->getNumChildComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<Vq7::AlertWindow*> (host->getChildComponent (i)))
                if (window->isVisible())
                    return window;

        return nullptr;
    }

    juce::String topDialogTitle() const
    {
        auto* window = topDialog();
        return window != nullptr ? window->getTitle() : juce::String();
    }

    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<TestEditor> host;
    std::unique_ptr<ContentBrowser> browser;
};

/*
 * Builds a preset browser inside a test editor and waits in the constructor for its first lists,
 * so that a test can go straight to the filters or hide and show the browser again.
 */
#pragma once

#include <memory>

#include "browser/ContentBrowser.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/BrowserLists.h"
#include "support/MessageLoop.h"
#include "support/TestEditor.h"

/** One plug-in instance with its preset browser open, as an equaliser on one track, once its list shows. */
struct BrowserInstance
{
    explicit BrowserInstance (std::unique_ptr<PluginAudioProcessor> processorToUse)
        : processor (std::move (processorToUse))
    {
        browser = std::make_unique<ContentBrowser> (*processor->getPlugin().getEditor(), 0,
                                                    ContentBrowser::Resources { "main", "preset", "presets" });
        browser->setBounds (0, 0, 1000, 600);
        host.addAndMakeVisible (*browser);
        browser->sendLookAndFeelChange();
        browser->setState ({});
        /* A timeout here records a test failure but returns only from the helper, so the
           constructor still finishes. */
        waitForFirstLists (*browser);
    }

    FilterComp& filter() { return browser->getFiltersEditor().getFilterComp(); }

    juce::StringArray shownGroups() { return browser->getFiltersEditor().getMergedDesign().groupNames(); }

    void showAgain()
    {
        browser->hide (false);
        browser->show();
        MessageLoop::pump();
    }

    /* Members are destroyed from the last to the first: the browser goes while its host and the
       processor whose editor it was given still exist. */
    std::unique_ptr<PluginAudioProcessor> processor;
    TestEditor host { 1100, 700 };
    std::unique_ptr<ContentBrowser> browser;
};

#pragma once

#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "support/FolderContentSource.h"
#include "support/ScopedDefaultLookAndFeel.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"

/** A real folder of item files behind a results list and its information pane, refreshed the way the browser
    refreshes them: every rebuild of the source hands the list a fresh result. Each item file's first line holds
    its tags. */
struct ResultsFixture
{
    struct Entry
    {
        const char* name;
        const char* tags;
    };

    explicit ResultsFixture (std::initializer_list<Entry> entries, FolderContentSource::Options options = {})
        : source (host, "User", itemsFolder, options)
    {
        itemsFolder.createDirectory();
        host.settingsFolder.createDirectory();

        for (const auto& entry : entries)
            FolderContentSource::writeItemFile (itemsFolder.getChildFile (juce::String (entry.name) + ".txt"),
                                                entry.tags, "content of " + juce::String (entry.name));

        source.onItemsChanged = [this]
        {
            list.setItems (source.getItems());
            info.refreshFromResults (list.getResults());
        };

        window.addAndMakeVisible (info);
        window.addAndMakeVisible (list);
        source.rebuildItems (true);

        // 4 rows of 20 pixels inside the list's 4-pixel margin, two columns wide.
        list.setSize (2 * ResultsList::columnWidth + 8, 4 * ResultsList::rowHeight + 8);

        // The information pane makes chips only for the tags it shows, so it has room, as in a browser.
        window.setSize (1000, 600);
        info.setBounds (600, 0, 300, 600);
    }

    ContentItem* item (const juce::String& name) { return source.findItem (name); }

    ResultsRow* entry (const juce::String& name) { return list.findEntry (item (name)); }

    static juce::StringArray namesOf (const juce::Array<ContentItem*>& items)
    {
        juce::StringArray names;

        for (auto* item : items)
            names.add (item != nullptr ? item->name : "null");

        return names;
    }

    juce::StringArray selectedNames() const { return namesOf (list.getSelection()); }

    juce::StringArray heldNames() const
    {
        juce::StringArray names;

        for (const auto& copy : info.getItems())
            names.add (copy.name);

        return names;
    }

    ScopedDefaultLookAndFeel lookAndFeel;
    TempFolder temp;
    juce::File itemsFolder { temp.folder.getChildFile ("items") };
    TestContentHost host { temp.folder.getChildFile ("settings") };
    FolderContentSource source;
    juce::Component window;
    ItemInfo info { true };
    ResultsList list { info };
};

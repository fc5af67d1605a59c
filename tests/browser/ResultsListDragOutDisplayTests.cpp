#include <gtest/gtest.h>

#include "browser/ExternalDrop.h"
#include "core/ContentSlots.h"
#include "support/ResultsListOnDesktop.h"
#include "support/XdndSource.h"

// Presets dragged out of the plug-in's window, with the real pointer: the X server presses, moves and releases it as
// a desktop does, so JUCE sees the button held as it asks the server.

namespace
{
/**
    Watches JUCE's drag image from the moment the drag starts: whether it was deleted while JUCE was still handing it
    a mouse drag (inside its own update, after which it goes on using itself). The desktop's listeners hear each drag
    before the image does, and a listener that the pressed entry had before the drag hears it after the image.
*/
class DragImageWatch : private juce::ComponentListener, private juce::MouseListener
{
public:
    explicit DragImageWatch (juce::Component& pressedEntry) : entry (&pressedEntry)
    {
        pressedEntry.addMouseListener (&afterImage, false);
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    ~DragImageWatch() override
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

        if (entry != nullptr)
            entry->removeMouseListener (&afterImage);

        if (image != nullptr)
            image->removeComponentListener (this);
    }

    /** Takes the drag image: the window the drag put on the desktop. */
    bool findImage (const juce::Component& window)
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &window)
                image = c;

        if (image != nullptr)
            image->addComponentListener (this);

        return image != nullptr;
    }

    bool isImageGone() const { return image == nullptr; }
    bool wasDeletedWhileHandlingADrag = false;

private:
    struct AfterImage : public juce::MouseListener
    {
        explicit AfterImage (bool& flag) : handling (flag) {}
        void mouseDrag (const juce::MouseEvent&) override { handling = false; }
        bool& handling;
    };

    juce::Component::SafePointer<juce::Component> entry, image;
    bool isHandlingDrag = false;
    AfterImage afterImage { isHandlingDrag };

    void mouseDrag (const juce::MouseEvent&) override { isHandlingDrag = true; }
    void componentBeingDeleted (juce::Component&) override { wasDeletedWhileHandlingADrag = isHandlingDrag; }
};

/** Counts the times a component is shown again, until it is deleted. */
class ImageShownAgain : private juce::ComponentListener
{
public:
    explicit ImageShownAgain (juce::Component* watched) : image (watched)
    {
        if (image != nullptr)
            image->addComponentListener (this);
    }

    ~ImageShownAgain() override
    {
        if (image != nullptr)
            image->removeComponentListener (this);
    }

    int timesShown = 0;

private:
    juce::Component::SafePointer<juce::Component> image;

    void componentVisibilityChanged (juce::Component& c) override { timesShown += c.isVisible() ? 1 : 0; }
};

class ResultsListDragOutDisplay : public ResultsListOnDesktop
{
protected:
    ResultsListDragOutDisplay() : ResultsListOnDesktop ({ "Alpha", "Bravo", "Charlie", "Delta Echo" }, 600) {}

    void SetUp() override
    {
        ResultsListOnDesktop::SetUp();

        if (! IsSkipped() && ! HasFatalFailure())
            exportFolder = browser->getResultsList().dragExportFolder;
    }

    void TearDown() override
    {
        x.setButton (1, false);
        MessageLoop::pump (300);
        ResultsListOnDesktop::TearDown();
    }

    /** Selects the presets, each added to the selection; the list then shows the first one's entry. */
    void select (const juce::StringArray& names)
    {
        for (const auto& name : names)
            ASSERT_TRUE (list().selectItem (findResult (name), name == names[0], true)) << name;

        MessageLoop::pump();
    }

    juce::Point<int> entryCentre (const juce::String& name) const
    {
        auto* entry = list().findEntry (findResult (name));
        return entry != nullptr ? entry->getScreenBounds().getCentre().withX (entry->getScreenX() + 100)
                                : juce::Point<int>();
    }

    void moveTo (juce::Point<int> target, int steps = 6)
    {
        const auto from = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

        for (int i = 1; i <= steps; ++i)
        {
            x.movePointer (from + (target - from) * i / steps);
            MessageLoop::pump (30);
        }
    }

    /** Presses on the entry, as a user does after resting the pointer there, and drags within the list until the
        drag has started. */
    void pressAndStartDrag (const juce::String& name)
    {
        const auto start = entryCentre (name);
        x.movePointer (start);
        MessageLoop::pump (200);
        x.setButton (1, true);
        MessageLoop::pump (100);
        moveTo (start + juce::Point<int> (0, 40));
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return list().isDragAndDropActive(); }));
    }

    juce::StringArray exportedNames() const
    {
        juce::StringArray names;

        for (const auto& file :
             exportFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true))
            names.add (file.getFileNameWithoutExtension());

        names.sort (true);
        return names;
    }

    juce::StringArray selectedNames() const
    {
        juce::StringArray names;

        for (auto* item : list().getSelection())
            names.add (item->name);

        names.sort (true);
        return names;
    }

    unsigned long windowOfTheDrop() const { return x.getSelectionOwner ("XdndSelection"); }

    /** Whether a tap on the entry, after the pointer rested there, selects it alone. The X server drops a press
        that follows a move too closely, and more so just after the desktop's drag and drop let the pointer go. */
    bool clickSelects (const juce::String& name)
    {
        tap (entryCentre (name), 1);
        return MessageLoop::pumpUntil ([&] { return selectedNames() == juce::StringArray { name }; });
    }

    /** Whether JUCE soon knows the button is up after a release that the X server sent to another window. */
    static bool isReleaseKnown()
    {
        return MessageLoop::pumpUntil ([] { return ! juce::Desktop::getInstance().getMainMouseSource().isDragging(); });
    }

    /** The drag image: the window on the desktop besides the test's. */
    juce::Component* findDragImage() const
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != host.get())
                return c;

        return nullptr;
    }

    /** The windows on the desktop besides the test's: a drag image, or its copy flying back. */
    int numOtherWindows() const { return juce::Desktop::getInstance().getNumComponents() - 1; }

    /** Drags out until the desktop's drag and drop runs from the plug-in's window. */
    void dragOutAndHandOver (const juce::String& name)
    {
        pressAndStartDrag (name);
        moveTo (outside());
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return windowOfTheDrop() == hostWindow(); }));
    }

    unsigned long hostWindow() const
    {
        return (unsigned long) (juce::pointer_sized_uint) host->getPeer()->getNativeHandle();
    }

    juce::File exportFolder;
};
} // namespace

TEST_F (ResultsListDragOutDisplay, PresetsHeldOutsideTheWindowAreOfferedAsFilesAndTheReleaseLeavesTheBrowserAsItWas)
{
    const juce::StringArray cases[] = { { "Bravo" }, { "Alpha", "Charlie" } };

    for (const auto& dragged : cases)
    {
        SCOPED_TRACE (dragged.joinIntoString (", "));
        exportFolder.deleteRecursively();
        select (dragged);
        const auto loadedBefore = browser->getSelectedItem()->name;

        DragImageWatch watch (*list().findEntry (findResult (dragged[0])));
        pressAndStartDrag (dragged[0]);
        ASSERT_TRUE (watch.findImage (*host));

        moveTo (outside());
        EXPECT_TRUE (exportedNames().isEmpty()) << "nothing is written before the drag is handed over";

        // Held still: the handover comes on time without a further move.
        const auto stillSince = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return watch.isImageGone(); }));
        EXPECT_GE (juce::Time::getMillisecondCounter() - stillSince + 200, (juce::uint32) ExternalDrop::outsideTimeMs);
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return windowOfTheDrop() == hostWindow(); }, 1000));
        MessageLoop::pump (100);

        EXPECT_FALSE (watch.wasDeletedWhileHandlingADrag) << "JUCE's image ended inside its own update";
        EXPECT_FALSE (list().isDragAndDropActive());
        EXPECT_EQ (windowOfTheDrop(), hostWindow()) << "the desktop's drag and drop runs from the plug-in's window";
        EXPECT_EQ (exportedNames(), dragged);

        // Released over nothing: no other application takes the files.
        moveTo (outside() + juce::Point<int> (80, 100));
        x.setButton (1, false);
        MessageLoop::pump (300);

        EXPECT_EQ (selectedNames(), dragged);
        EXPECT_EQ (browser->getSelectedItem()->name, loadedBefore);
        EXPECT_EQ (topDialog(), nullptr);

        // The pointer is free again: a click in the list selects. The X server drops a press that follows a move
        // too closely, and more so just after the desktop's drag and drop let the pointer go.
        EXPECT_TRUE (clickSelects ("Charlie"));
    }
}

TEST_F (ResultsListDragOutDisplay, ADragEndedBeforeTheHandoverWritesAndOffersNothing)
{
    // Escape works wherever the keyboard focus is: in a host, its own window keeps it while the user drags.
    const std::pair<const char*, std::function<void()>> endings[] = {
        { "released outside at once",
          [this]
          {
              // The user sees nothing was dropped: the image, hidden at the release, is shown again to fly back
              // to the list (a drag ended without a flight hides it for good), and is gone after.
              ImageShownAgain watch (findDragImage());
              x.setButton (1, false);
              EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return watch.timesShown > 0; }, 1000));
              EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return numOtherWindows() == 0; }));
          } },
        { "cancelled with Escape outside",
          [this]
          {
              x.setKey (x.findKeySymbol ("Escape"), true);
              x.setKey (x.findKeySymbol ("Escape"), false);
              ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return ! list().isDragAndDropActive(); }));

              // Held on and moved past the time that would hand a drag over.
              MessageLoop::pump (ExternalDrop::outsideTimeMs + 100);
              moveTo (outside() + juce::Point<int> (40, 60));
              x.setButton (1, false);
          } },
    };

    for (const auto& [what, end] : endings)
    {
        SCOPED_TRACE (what);
        select ({ "Alpha", "Bravo" });
        const auto dropWindowBefore = windowOfTheDrop();

        pressAndStartDrag ("Alpha");
        moveTo (outside());
        end();
        MessageLoop::pump (400);

        EXPECT_TRUE (exportedNames().isEmpty());
        EXPECT_EQ (windowOfTheDrop(), dropWindowBefore) << "no drag and drop of the desktop started";
        EXPECT_FALSE (list().isDragAndDropActive());
        EXPECT_EQ (selectedNames(), juce::StringArray ({ "Alpha", "Bravo" }));
        EXPECT_EQ (topDialog(), nullptr);
    }
}

TEST_F (ResultsListDragOutDisplay, ADragEndsWithItsWindowHiddenOrItsBrowserGone)
{
    // Hosts hide a plug-in's window when the user closes it, and delete its editor; either may come mid-drag.
    const auto hideWindow = [this]
    {
        ASSERT_TRUE (x.setWindowMapped (hostWindow(), false));
        MessageLoop::pump (300);
    };
    const auto closeBrowser = [this]
    {
        browser.reset();
        MessageLoop::pump (100);
    };

    struct Case
    {
        const char* what;
        bool handedOver;
        std::function<void()> end;
    };

    const Case cases[] = {
        { "window hidden during the drag", false, hideWindow },
        { "window hidden after the handover", true, hideWindow },
        { "browser gone during the drag", false, closeBrowser },
        { "browser gone after the handover", true, closeBrowser },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        exportFolder.deleteRecursively();
        select ({ "Alpha", "Bravo" });

        if (c.handedOver)
            dragOutAndHandOver ("Alpha");
        else
            pressAndStartDrag ("Alpha");

        c.end();
        EXPECT_EQ (numOtherWindows(), 0) << "no drag image is left";
        EXPECT_NE (windowOfTheDrop(), hostWindow()) << "the files are no longer offered";

        x.setButton (1, false);
        EXPECT_TRUE (isReleaseKnown());
        ASSERT_TRUE (x.setWindowMapped (hostWindow(), true));
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return host->isShowing(); }));

        if (browser == nullptr)
        {
            browser = std::make_unique<ContentBrowser> (*getPlugin().getEditor(), 0,
                                                        ContentBrowser::Resources { "main", "preset", "presets" });
            browser->setBounds (0, 0, 600, 400);
            host->addAndMakeVisible (*browser);
            browser->sendLookAndFeelChange();
            browser->setState ({});
        }

        // The X server can drop a press that comes too soon after the window under the pointer was mapped.
        MessageLoop::pump (DisplayTests::scaledMs (1000));
        EXPECT_EQ (numOtherWindows(), 0) << "none is left after the release either";
        EXPECT_NE (windowOfTheDrop(), hostWindow());

        if (! c.handedOver)
        {
            EXPECT_TRUE (exportedNames().isEmpty());
        }

        EXPECT_TRUE (clickSelects ("Charlie")) << "the next click acts";
    }
}

TEST_F (ResultsListDragOutDisplay, ADragBegunInAWindowThatClosedEndsWithoutActingInTheOneThatOpensAfter)
{
    // A host closes the plug-in's window and opens a new one for the same editor while the button is held; it is
    // released over another preset there.
    select ({ "Alpha", "Bravo" });
    const auto loadedBefore = browser->getSelectedItem()->name;
    pressAndStartDrag ("Alpha");

    host->removeFromDesktop();
    MessageLoop::pump (300);
    EXPECT_EQ (findDragImage(), nullptr) << "the drag ended with its window";

    host->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    host->setVisible (true);
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return host->isShowing(); }));
    MessageLoop::pump (DisplayTests::scaledMs (300));
    moveTo (entryCentre ("Charlie"));
    x.setButton (1, false);
    EXPECT_TRUE (isReleaseKnown());
    MessageLoop::pump (300);

    EXPECT_EQ (selectedNames(), juce::StringArray ({ "Alpha", "Bravo" }));
    EXPECT_EQ (browser->getSelectedItem()->name, loadedBefore);
    EXPECT_EQ (numOtherWindows(), 0);
    EXPECT_TRUE (exportedNames().isEmpty());
    EXPECT_EQ (topDialog(), nullptr);

    // The X server can drop a press that comes too soon after the window under the pointer was mapped.
    MessageLoop::pump (DisplayTests::scaledMs (1000));
    EXPECT_TRUE (clickSelects ("Charlie")) << "the next click acts";
}

TEST_F (ResultsListDragOutDisplay, ADragFromARowGivenAnotherItemByAScrollCarriesTheItemItShows)
{
    // Enough presets for many columns: the rows of the first ones are given the far ones' items.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE (
            PresetFiles::write (getUserPresetsFolder(), "Pad " + juce::String (i).paddedLeft ('0', 3), "", "Ann"));

    getPlugin().getContentSlots().getUserContentSource (0)->rebuildItems (true);
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return findResult ("Pad 149") != nullptr; }));
    const juce::Component::SafePointer<ResultsRow> firstRow (list().findEntry (findResult ("Alpha")));
    ASSERT_NE (firstRow, nullptr);

    select ({ "Pad 140" });
    ASSERT_NE (firstRow, nullptr);
    EXPECT_NE (firstRow->getItem(), findResult ("Alpha")) << "the row was given another item";
    EXPECT_LT (list().getNumEntries(), 100);

    dragOutAndHandOver ("Pad 137");
    EXPECT_EQ (exportedNames(), juce::StringArray ({ "Pad 137" }));
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "Pad 137" }));

    moveTo (outside() + juce::Point<int> (80, 100));
    x.setButton (1, false);
    EXPECT_TRUE (isReleaseKnown());
}

TEST_F (ResultsListDragOutDisplay, AClickAfterARightClickDuringTheHandedOverDragActs)
{
    select ({ "Bravo" });
    dragOutAndHandOver ("Bravo");

    // The right button ends the desktop's drag and drop; the left one is let go after, away from the plug-in.
    x.setButton (3, true);
    MessageLoop::pump (100);
    x.setButton (3, false);
    MessageLoop::pump (300);
    moveTo (outside() + juce::Point<int> (40, 60));
    x.setButton (1, false);
    EXPECT_TRUE (isReleaseKnown());

    EXPECT_TRUE (clickSelects ("Charlie"));
    EXPECT_TRUE (clickSelects ("Alpha"));
}

TEST_F (ResultsListDragOutDisplay, TheFilesAreOfferedAsAUriListWithTheirPathsEscaped)
{
    select ({ "Delta Echo" });
    dragOutAndHandOver ("Delta Echo");

    // Asked for as an application asks that the drop reached.
    juce::String uriList;
    ASSERT_TRUE (x.requestSelection ("XdndSelection", "text/uri-list"));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return x.receiveSelection (uriList); }));

    const auto exported = exportFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true);
    ASSERT_EQ (exported.size(), 1);
    const auto path = exported[0].getFullPathName();
    ASSERT_TRUE (path.contains (" "));

    EXPECT_EQ (uriList, "file://" + path.replace (" ", "%20"));
    EXPECT_EQ (juce::URL::removeEscapeChars (uriList.fromFirstOccurrenceOf ("file://", false, false)), path);
}

TEST_F (ResultsListDragOutDisplay, AnotherButtonsClickOverAnApplicationThatTakesTheFilesCancelsTheHandedOverDrag)
{
    // Another application's window below the point where the drag is handed over, which takes every drop.
    XdndSource application;
    const juce::Point<int> overApplication { outside().x + 50, outside().y + 200 };
    ASSERT_TRUE (application.takeDrops ({ outside().x - 50, outside().y + 100, 200, 200 }));
    MessageLoop::pump (300);

    const unsigned int buttons[] = { 3, 2 };

    for (const auto button : buttons)
    {
        SCOPED_TRACE ("button " + juce::String (button));
        select ({ "Bravo" });
        dragOutAndHandOver ("Bravo");

        moveTo (overApplication);
        ASSERT_TRUE (MessageLoop::pumpUntil (
            [&]
            {
                application.process();
                return application.isDragOver();
            }))
            << "the drag never reaches the application";
        MessageLoop::pump (300);
        application.process();

        // A click as a desktop sends it, the left button still held.
        x.setButton (button, true);
        x.setButton (button, false);
        MessageLoop::pumpUntil (
            [&]
            {
                application.process();
                return ! application.isDragOver();
            },
            1000);

        EXPECT_EQ (application.getNumDropsTaken(), 0) << "the click dropped the files";
        EXPECT_FALSE (application.isDragOver()) << "the application still waits for a drop";
        EXPECT_NE (windowOfTheDrop(), hostWindow()) << "the files are still offered";

        x.setButton (1, false);
        MessageLoop::pump (300);
        application.process();
        EXPECT_EQ (application.getNumDropsTaken(), 0) << "the release dropped the files";
        EXPECT_TRUE (isReleaseKnown());
        EXPECT_TRUE (clickSelects ("Charlie")) << "the next click acts";
    }
}

#include <gtest/gtest.h>

#include "XDisplay.h"
#include "browser/ExternalDrop.h"
#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"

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

class ResultsListDragOutDisplay : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no display";

        TarnovexBrowserTest::SetUp();

        for (const auto* name : { "Alpha", "Bravo", "Charlie" })
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name, "", "Ann"));

        openBrowser (600, 400);
        host->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        host->setVisible (true);
        host->toFront (true);
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return host->isShowing(); }));

        if (! x.movePointer (outside()))
            GTEST_SKIP() << "the X server fakes no input";

        exportFolder = browser->getResultsList().dragExportFolder;
    }

    void TearDown() override
    {
        x.setButton (1, false);
        MessageLoop::pump (300);
        TarnovexBrowserTest::TearDown();
    }

    ResultsList& list() const { return browser->getResultsList(); }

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

    /** Right of the window, on no window of the plug-in. */
    juce::Point<int> outside() const { return { host->getScreenBounds().getRight() + 150, 200 }; }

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

        for (const auto& file : exportFolder.findChildFiles (juce::File::findFiles, true))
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

    unsigned long hostWindow() const
    {
        return (unsigned long) (juce::pointer_sized_uint) host->getPeer()->getNativeHandle();
    }

    DisplayTests::ExclusiveDisplay exclusive;
    XDisplay x;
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
        MessageLoop::pump (ExternalDrop::outsideTimeMs + 100);
        EXPECT_TRUE (exportedNames().isEmpty()) << "nothing is written before the drag is handed over";
        moveTo (outside() + juce::Point<int> (40, 60));
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return watch.isImageGone(); }));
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
        x.movePointer (entryCentre ("Charlie"));
        MessageLoop::pump (DisplayTests::scaledMs (600));
        x.setButton (1, true);
        x.setButton (1, false);
        EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return selectedNames() == juce::StringArray { "Charlie" }; }));
    }
}

TEST_F (ResultsListDragOutDisplay, ADragEndedBeforeTheHandoverWritesAndOffersNothing)
{
    // Escape works wherever the keyboard focus is: in a host, its own window keeps it while the user drags.
    const std::pair<const char*, std::function<void()>> endings[] = {
        { "released outside at once", [this] { x.setButton (1, false); } },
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

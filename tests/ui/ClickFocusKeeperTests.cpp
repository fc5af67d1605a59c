#include <gtest/gtest.h>
#include <optional>

#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"
#include "support/KeyTaker.h"
#include "support/MessageLoop.h"
#include "ui/ClickFocusKeeper.h"
#include "ui/InputTextWindow.h"

namespace
{
/** Lets the window system's late events reach the window. Asking the X server about the focus reads its pending
    events without handling them, and JUCE handles them only once more arrive: a new title makes one arrive. */
void settle (juce::Component& window)
{
    window.getPeer()->setTitle (window.getPeer()->getComponent().getName() + " ");
    MessageLoop::pump (DisplayTests::scaledMs (500));
}

/** Puts the window on the desktop with the system focus and lets the window system's focus events settle; false
    when the window does not get the focus. */
bool showFocused (juce::Component& window)
{
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    window.toFront (true);

    // The window system's focus events arrive late on a busy machine; until they have, they could still move the
    // focus in the middle of a test.
    if (! MessageLoop::pumpUntil (
            [&window]
            {
                auto* peer = window.getPeer();
                return peer != nullptr && peer->isFocused() && window.hasKeyboardFocus (true);
            }))
        return false;

    settle (window);
    return true;
}

/** A button-like area that takes no focus itself; its release focuses another component, as a button opening a
    dialog does. */
struct Opener : public juce::Component
{
    Opener() { setMouseClickGrabsKeyboardFocus (false); }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (toFocus != nullptr)
            toFocus->grabKeyboardFocus();
    }

    juce::Component* toFocus = nullptr;
};

/**
    A window on the X server with two text fields, a focus-taking list, a plain area and an opener. It replays what a
    window manager does around each press: the window loses the system focus, the press arrives, the window regains
    the focus.
*/
class FocusWindow : public juce::Component
{
public:
    FocusWindow()
    {
        const std::pair<juce::Component*, const char*> children[] = { { &field, "field" },
                                                                      { &secondField, "second field" },
                                                                      { &list, "list" },
                                                                      { &plainArea, "plain area" },
                                                                      { &opener, "opener" } };

        for (auto [child, id] : children)
        {
            child->setComponentID (id);
            addAndMakeVisible (child);
        }

        field.setBounds (10, 10, 200, 24);
        secondField.setBounds (10, 40, 200, 24);
        list.setBounds (10, 70, 200, 100);
        plainArea.setBounds (220, 10, 100, 100);
        plainArea.setMouseClickGrabsKeyboardFocus (false);
        opener.setBounds (220, 120, 100, 50);
        opener.toFocus = &secondField;
        setSize (340, 180);
    }

    ~FocusWindow() override { removeFromDesktop(); }

    /** Shows the window with the list focused; false when the window does not get the system focus. */
    bool open() { return showFocused (*this) && reset(); }

    /** Empties the fields and the list's keys and focuses the list, ready for the next round trip. */
    bool reset()
    {
        // A focus event of the window system still queued from the last round trip would move the focus mid-case.
        settle (*this);
        field.clear();
        secondField.clear();
        list.typed.clear();
        list.grabKeyboardFocus();
        MessageLoop::pump (20);
        return list.hasKeyboardFocus (false);
    }

    /** Focus lost by the window, a press and release on the component, focus regained; then the loop runs. A
        button held down sees the regain before its release. */
    void clickThroughFocusRoundTrip (juce::Component& target, bool regainBeforeRelease = false)
    {
        auto* peer = getPeer();
        peer->handleFocusLoss();
        const auto position = getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);

        if (regainBeforeRelease)
        {
            peer->handleFocusGain();
            MessageLoop::pump (50);
        }

        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(), 0.0f,
                                0.0f, time + 100);

        if (! regainBeforeRelease)
            peer->handleFocusGain();

        MessageLoop::pump (50);
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            getPeer()->handleKeyPress (juce::KeyPress ((int) c, 0, c));

        MessageLoop::pump (20);
    }

    /** The text that reached the component of that ID. */
    juce::String keysReceivedBy (const juce::String& id)
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (findChildWithID (id)))
            return editor->getText();

        return id == list.getComponentID() ? list.typed : juce::String();
    }

    juce::TextEditor field, secondField;
    KeyTaker list;
    juce::Component plainArea;
    Opener opener;
};

class ClickFocusKeeperDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";
    }

    const DisplayTests::ExclusiveDisplay exclusive;
};
} // namespace

TEST_F (ClickFocusKeeperDisplay, KeysGoWhereTheClickPutTheFocusThoughTheWindowRegainsIt)
{
    const struct
    {
        const char* what;
        bool withKeeper;
        const char* clicked;
        bool regainBeforeRelease;
        const char* receiver;
    } cases[] = {
        { "a clicked field", true, "field", false, "field" },
        { "a field held down through the regain", true, "field", true, "field" },
        { "without the keeper the regain hands the focus back", false, "field", false, "list" },
        { "a click that focuses nothing leaves the regain alone", true, "plain area", false, "list" },
        { "a field focused by the release", true, "opener", false, "second field" },
    };

    FocusWindow window;
    ASSERT_TRUE (window.open());

    for (const auto& c : cases)
    {
        std::optional<ClickFocusKeeper> keeper;

        if (c.withKeeper)
            keeper.emplace (window);

        ASSERT_TRUE (window.reset()) << c.what;
        window.clickThroughFocusRoundTrip (*window.findChildWithID (c.clicked), c.regainBeforeRelease);
        window.type ("vo");

        for (auto* id : { "field", "second field", "list" })
            EXPECT_EQ (window.keysReceivedBy (id), juce::String (id) == c.receiver ? "vo" : "") << c.what << ": " << id;

        EXPECT_TRUE (window.findChildWithID (c.receiver)->hasKeyboardFocus (false)) << c.what;
    }
}

TEST_F (ClickFocusKeeperDisplay, LeavesOtherMovesOfTheFocusAlone)
{
    // Tab or Return moving on from the clicked field.
    const struct
    {
        const char* what;
        int delayMs;
        const char* movedTo;
    } cases[] = {
        { "soon after the click, to a component the window does not remember", 0, "second field" },
        { "soon after the click's regain, to the remembered list", 0, "list" },
        { "well after the click, to the remembered list", (int) ClickFocusKeeper::regainWindowMs + 200, "list" },
    };

    FocusWindow window;
    ASSERT_TRUE (window.open());

    for (const auto& c : cases)
    {
        const ClickFocusKeeper keeper (window);
        ASSERT_TRUE (window.reset()) << c.what;
        window.clickThroughFocusRoundTrip (window.field);
        ASSERT_TRUE (MessageLoop::pumpUntil ([&window] { return window.field.hasKeyboardFocus (false); })) << c.what;

        MessageLoop::pump (c.delayMs);
        window.findChildWithID (c.movedTo)->grabKeyboardFocus();
        MessageLoop::pump (50);
        window.type ("vo");

        EXPECT_EQ (window.keysReceivedBy (c.movedTo), "vo") << c.what;
    }
}

TEST_F (ClickFocusKeeperDisplay, ActsOnlyWhileItWatchesTheWindow)
{
    FocusWindow window;
    ASSERT_TRUE (window.open());

    // Deleted before the click, it must have taken its listeners with it; another window's keeper has no say here.
    {
        const ClickFocusKeeper gone (window);
    }

    juce::Component otherWindow;
    const ClickFocusKeeper otherKeeper (otherWindow);

    window.clickThroughFocusRoundTrip (window.field);
    window.type ("vo");
    EXPECT_EQ (window.list.typed, "vo");
}

//======================================================================================================================
namespace
{
/** The preset browser in an editor window on the X server, with the window's click keeper, as a host shows it. The
    window's peer replays what a window manager does around a pop-up menu: the menu takes the system focus, and
    the window regains it once the menu is gone. */
class DialogFromMenuDisplay : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        TarnovexBrowserTest::SetUp();
    }

    /** Shows the editor on the desktop with the results list focused; false when the window gets no focus. */
    bool openOnDesktop()
    {
        openBrowser();

        // A menu highlights the item under the real pointer, which an earlier test may have left anywhere.
        juce::Desktop::setMousePosition ({ 1270, 1010 });
        keeper = std::make_unique<ClickFocusKeeper> (*host);
        return showFocused (*host);
    }

    /** Right-clicks the preset's row, then chooses "Rename" in the pop-up menu by its keys while the menu holds
        the system focus; the window regains it after the menu, or later when regainLater is set (regainFocus()). */
    ::testing::AssertionResult renameFromMenu (const juce::String& name, bool regainLater = false)
    {
        auto& list = browser->getResultsList();

        // A late focus event of the window system closes a menu as a switch to another application would; the
        // user would open it again.
        for (int attempt = 0; attempt < 3 && list.getRenameDialog() == nullptr; ++attempt)
        {
            list.grabKeyboardFocus();
            auto* entry = list.findEntry (findResult (name));

            if (entry == nullptr || ! list.hasKeyboardFocus (false))
                return ::testing::AssertionFailure() << "the list shows the preset and has the focus";

            auto* peer = host->getPeer();
            const auto position = host->getLocalPoint (entry, juce::Point<int> (10, entry->getHeight() / 2)).toFloat();
            const auto time = juce::Time::currentTimeMillis();
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                    juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                    0.0f, 0.0f, time + 50);
            MessageLoop::pump (50);

            peer->handleFocusLoss();
            press ({ juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });
            MessageLoop::pumpUntil ([&list] { return list.getRenameDialog() != nullptr; },
                                    DisplayTests::scaledMs (1000));

            if (! regainLater || list.getRenameDialog() == nullptr)
            {
                peer->handleFocusGain();
                MessageLoop::pump (50);
            }
        }

        if (list.getRenameDialog() == nullptr)
            return ::testing::AssertionFailure() << "the menu's Rename opens the dialog";

        return ::testing::AssertionSuccess();
    }

    /** The window regains the system focus; JUCE hands it to the component the window remembered. */
    void regainFocus() { host->getPeer()->handleFocusGain(); }

    void press (const std::vector<int>& keyCodes)
    {
        for (auto code : keyCodes)
        {
            host->getPeer()->handleKeyPress (juce::KeyPress (code));
            MessageLoop::pump (20);
        }
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            host->getPeer()->handleKeyPress (juce::KeyPress ((int) c, 0, c));

        MessageLoop::pump (20);
    }

    juce::StringArray presetFiles() const
    {
        juce::StringArray names;

        for (const auto& file : getUserPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.txprs"))
            names.add (file.getFileNameWithoutExtension());

        names.sort (true);
        return names;
    }

    void TearDown() override
    {
        keeper.reset();

        if (host != nullptr)
            host->removeFromDesktop();

        TarnovexBrowserTest::TearDown();
    }

    const DisplayTests::ExclusiveDisplay exclusive;
    std::unique_ptr<ClickFocusKeeper> keeper;
};
} // namespace

TEST_F (DialogFromMenuDisplay, TheRenameDialogOpenedFromTheMenuTakesEveryKey)
{
    // Behind the dialog, Delete would ask to delete the preset and Return would confirm; Escape would close the
    // browser. The window's focus regain may be handled before the keys or together with the first of them.
    const struct
    {
        const char* preset;
        bool regainWithTheKeys;
        std::vector<int> keysBefore;
        const char* typed;
        std::vector<int> keysAfter;
        const char* filesAfter;
        const char* fieldAfter; // null: the dialog has closed
    } cases[] = {
        { "Kept",
          false,
          { juce::KeyPress::deleteKey, juce::KeyPress::returnKey },
          "ok",
          {},
          "Kept,Stays,To Rename",
          "ok" },
        { "Stays", false, { juce::KeyPress::escapeKey }, "", {}, "Kept,Stays,To Rename", nullptr },
        { "To Rename", false, {}, "Renamed", { juce::KeyPress::returnKey }, "Kept,Renamed,Stays", nullptr },
        { "Kept",
          true,
          { juce::KeyPress::deleteKey, juce::KeyPress::returnKey },
          "ok",
          {},
          "Kept,Renamed,Stays",
          "ok" },
        { "Stays", true, { juce::KeyPress::escapeKey }, "", {}, "Kept,Renamed,Stays", nullptr },
        { "Renamed", true, {}, "Again", { juce::KeyPress::returnKey }, "Again,Kept,Stays", nullptr },
    };

    for (auto* preset : { "Kept", "Stays", "To Rename" })
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), preset, "", "Ann"));

    ASSERT_TRUE (openOnDesktop());
    auto& list = browser->getResultsList();

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.preset) + (c.regainWithTheKeys ? ", regained with the keys" : "");
        ASSERT_TRUE (renameFromMenu (c.preset, c.regainWithTheKeys)) << what;
        EXPECT_TRUE (list.getRenameDialog()->getTextField().hasKeyboardFocus (false)) << what;

        if (c.regainWithTheKeys)
            regainFocus();

        press (c.keysBefore);
        type (c.typed);
        press (c.keysAfter);
        MessageLoop::pump (300);

        auto* dialog = list.getRenameDialog();
        EXPECT_EQ (dialog != nullptr ? dialog->getTextField().getText() : juce::String(),
                   juce::String (c.fieldAfter != nullptr ? c.fieldAfter : ""))
            << what;
        EXPECT_EQ (topDialogTitle(), c.fieldAfter != nullptr ? "Rename item" : "") << what;
        EXPECT_TRUE (browser->isVisible()) << what << ": Escape closes the dialog only";
        EXPECT_EQ (presetFiles().joinIntoString (","), c.filesAfter) << what;

        if (dialog != nullptr)
            dialog->closeWithAnswer (Vq7::AlertWindow::cancelButton);
    }
}

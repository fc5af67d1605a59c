#include <gtest/gtest.h>

#include "core/DamagedFile.h"
#include "support/DisplayTests.h"
#include "support/EditorTestPlugin.h"
#include "support/MessageLoop.h"

namespace
{
/** Editors of plug-in instances in one process, each in a host window that is on screen or not. */
class DamagedFilesAlertDisplay : public SkinnedPluginTest
{
protected:
    struct Instance
    {
        std::unique_ptr<PluginAudioProcessor> processor;
        std::unique_ptr<juce::AudioProcessorEditor> window;

        CountingEditor& editor() const { return plugin (*processor).editor(); }
        Vq7::AlertWindow* alert() const { return editor().getDamagedFilesAlert().getWindow(); }

        void showWindow() const
        {
            window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            window->setVisible (true);
        }
    };

    Instance open()
    {
        Instance instance { createProcessor(), nullptr };
        instance.window.reset (instance.processor->createEditor());
        return instance;
    }

    /** A user-data file of the folder that a reader found damaged and set aside; returns where it is kept, under the
        name given (that of the file with ".damaged" added unless said otherwise). */
    juce::File setAside (const juce::String& name, const juce::String& keptName = {},
                         const juce::File& folder = {}) const
    {
        const auto file = (folder == juce::File() ? getFolder() : folder).getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("<UserAttributes>"));
        EXPECT_EQ (DamagedFile::setAside (file, FileStamp::of (file), "\"" + name + "\" is cut short.", false),
                   DamagedFile::Outcome::setAside);
        const auto keptAs = file.getSiblingFile (keptName.isNotEmpty() ? keptName : name + ".damaged");
        EXPECT_TRUE (keptAs.existsAsFile()) << keptAs.getFullPathName();
        return keptAs;
    }

    static juce::String toldAbout (const juce::String& name, const juce::File& keptAs)
    {
        return "\"" + name + "\" is cut short.\nIt was kept as \"" + keptAs.getFileName() + "\" in:\n" +
               keptAs.getParentDirectory().getFullPathName();
    }
};
} // namespace

TEST_F (DamagedFilesAlertDisplay, EachFileSetAsideIsToldOnceByTheFirstEditorOnScreen)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));

    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    // Set aside before any editor is on screen, as the readers at the plug-in's start do.
    const auto favourites = setAside ("User.favorites"), defaultState = setAside ("Tarnovex.ini");

    const auto offScreen = open();
    const auto onScreen = open();
    onScreen.showWindow();

    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return onScreen.alert() != nullptr; }, DisplayTests::scaledMs (2000)));
    auto* alert = onScreen.alert();
    EXPECT_TRUE (alert->isShowing());
    EXPECT_EQ (alert->getTitle(), "Damaged files set aside");
    const auto message = alert->getMessageText().getText();
    EXPECT_TRUE (message.contains (toldAbout ("User.favorites", favourites))) << message;
    EXPECT_TRUE (message.contains (toldAbout ("Tarnovex.ini", defaultState))) << message;
    EXPECT_EQ (offScreen.alert(), nullptr) << "an editor whose window is closed leaves them to the one on screen";

    // Told once: neither this editor nor the next one on screen tells them again.
    alert->closeWithAnswer (Vq7::AlertWindow::okButton);
    offScreen.showWindow();
    MessageLoop::pump (DisplayTests::scaledMs (200));
    EXPECT_EQ (onScreen.alert(), nullptr);
    EXPECT_EQ (offScreen.alert(), nullptr);

    // A file set aside later is told by one of the editors on screen, once.
    const auto filterGroups = setAside ("User.filter");
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return onScreen.alert() != nullptr || offScreen.alert() != nullptr; },
                                         DisplayTests::scaledMs (2000)));
    MessageLoop::pump (DisplayTests::scaledMs (200));
    ASSERT_TRUE ((onScreen.alert() == nullptr) != (offScreen.alert() == nullptr)) << "told by one editor only";
    alert = onScreen.alert() != nullptr ? onScreen.alert() : offScreen.alert();
    EXPECT_EQ (alert->getTitle(), "Damaged file set aside");
    EXPECT_TRUE (alert->getMessageText().getText().startsWith (toldAbout ("User.filter", filterGroups)))
        << alert->getMessageText().getText();

    alert->closeWithAnswer (Vq7::AlertWindow::okButton);
    onScreen.window->removeFromDesktop();
    offScreen.window->removeFromDesktop();
}

TEST_F (DamagedFilesAlertDisplay, SaysWhereEachFileWentAlsoUnderANumberedNameAndForMoreThanItTellsOneByOne)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    juce::ignoreUnused (DamagedFile::takeSetAside());

    const auto onScreen = open();
    onScreen.showWindow();
    const auto readAlert = [&onScreen]
    {
        EXPECT_TRUE (
            MessageLoop::pumpUntil ([&] { return onScreen.alert() != nullptr; }, DisplayTests::scaledMs (2000)));
        const auto text = onScreen.alert() != nullptr ? onScreen.alert()->getMessageText().getText() : juce::String();

        if (onScreen.alert() != nullptr)
            onScreen.alert()->closeWithAnswer (Vq7::AlertWindow::okButton);

        return text;
    };

    // One more than it tells one by one takes no more room told in full; the file of a name set aside before goes
    // to a numbered name, which the message names.
    juce::StringArray told;

    for (const auto* name : { "A.kept", "B.kept", "C.kept", "D.kept", "User.filter" })
        told.add (toldAbout (name, setAside (name)));

    told.add (toldAbout ("User.filter", setAside ("User.filter", "User.filter(2).damaged")));
    auto message = readAlert();

    for (const auto& paragraph : told)
        EXPECT_TRUE (message.contains (paragraph)) << message;

    EXPECT_FALSE (message.contains ("more damaged files")) << message;

    // Beyond that, the others are told by where they went: their folders, and the names they were given there.
    const auto otherFolder = getFolder().getChildFile ("Other");
    ASSERT_TRUE (otherFolder.createDirectory());

    for (const auto* name : { "E.kept", "F.kept", "G.kept", "H.kept", "I.kept" })
        setAside (name);

    setAside ("J.kept", {}, otherFolder);
    setAside ("User.filter", "User.filter(3).damaged");
    message = readAlert();
    EXPECT_TRUE (
        message.contains ("\n\n2 more damaged files were kept the same way, each under its name "
                          "followed by \".damaged\", or by \"(2).damaged\" and so on where that name was taken, "
                          "in:\n" +
                          getFolder().getFullPathName() + "\n" + otherFolder.getFullPathName() + "\n\n"))
        << message;

    for (const auto* name : { "K.kept", "L.kept", "M.kept", "N.kept", "O.kept", "P.kept", "Q.kept" })
        setAside (name);

    message = readAlert();
    EXPECT_TRUE (message.contains ("\n\n2 more damaged files were kept the same way, each under its name "
                                   "followed by \".damaged\", in:\n" +
                                   getFolder().getFullPathName() + "\n\n"))
        << message;

    onScreen.window->removeFromDesktop();
}

TEST_F (DamagedFilesAlertDisplay, FilesSetAsideWhileItsMessageIsOpenJoinItAndWhatAnEditorOffScreenShowedIsToldAgain)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    juce::ignoreUnused (DamagedFile::takeSetAside());

    auto first = open(), second = open();
    first.showWindow();
    second.showWindow();
    const auto teller = [&]() -> Instance*
    {
        MessageLoop::pumpUntil ([&] { return first.alert() != nullptr || second.alert() != nullptr; },
                                DisplayTests::scaledMs (2000));
        MessageLoop::pump (DisplayTests::scaledMs (200));
        return first.alert() != nullptr ? &first : second.alert() != nullptr ? &second : nullptr;
    };

    // Files set aside one after another, as a series reads kept files, are told in one message by one editor.
    const auto favourites = setAside ("User.favorites");
    auto* told = teller();
    ASSERT_NE (told, nullptr);
    const auto groups = setAside ("User.filter");
    MessageLoop::pump (DisplayTests::scaledMs (300));
    ASSERT_NE (told->alert(), nullptr);
    const auto& other = told == &first ? second : first;
    EXPECT_EQ (other.alert(), nullptr) << "the other editor told a part of them";
    EXPECT_EQ (told->alert()->getTitle(), "Damaged files set aside");
    const auto message = told->alert()->getMessageText().getText();
    EXPECT_TRUE (message.contains (toldAbout ("User.favorites", favourites)) &&
                 message.contains (toldAbout ("User.filter", groups)))
        << message;

    // The host closes that editor's window before the message is answered: the editor on screen tells it all again,
    // with what was set aside since, once.
    const auto defaultState = setAside ("Tarnovex.ini");
    told->window->removeFromDesktop();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return other.alert() != nullptr; }, DisplayTests::scaledMs (2000)))
        << "what the closed window showed is never told again";
    MessageLoop::pump (DisplayTests::scaledMs (200));
    const auto again = other.alert()->getMessageText().getText();
    EXPECT_TRUE (again.startsWith (toldAbout ("User.favorites", favourites)) &&
                 again.contains (toldAbout ("User.filter", groups)) &&
                 again.contains (toldAbout ("Tarnovex.ini", defaultState)))
        << again;
    EXPECT_EQ (told->alert(), nullptr);

    // Answered, it is told: the window shown again tells nothing.
    other.alert()->closeWithAnswer (Vq7::AlertWindow::okButton);
    told->showWindow();
    MessageLoop::pump (DisplayTests::scaledMs (300));
    EXPECT_EQ (first.alert(), nullptr);
    EXPECT_EQ (second.alert(), nullptr);

    // So when the plug-in whose editor shows the message is removed before it is answered.
    const auto kept = setAside ("A.kept");
    told = teller();
    ASSERT_NE (told, nullptr);
    auto& stays = told == &first ? second : first;
    auto& removed = told == &first ? first : second;
    removed.window.reset();
    removed.processor.reset();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return stays.alert() != nullptr; }, DisplayTests::scaledMs (2000)))
        << "what the removed plug-in's editor showed is never told again";
    EXPECT_TRUE (stays.alert()->getMessageText().getText().startsWith (toldAbout ("A.kept", kept)));

    stays.alert()->closeWithAnswer (Vq7::AlertWindow::okButton);
    stays.window->removeFromDesktop();
}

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

    /** A user-data file that a reader found damaged and set aside; returns where it is kept. */
    juce::File setAside (const juce::String& name) const
    {
        const auto file = getFolder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("<UserAttributes>"));
        EXPECT_EQ (DamagedFile::setAside (file, FileStamp::of (file), "\"" + name + "\" is cut short.", false),
                   DamagedFile::Outcome::setAside);
        return file.getSiblingFile (name + ".damaged");
    }

    static juce::String toldAbout (const juce::String& name, const juce::File& keptAs)
    {
        return "\"" + name + "\" is cut short.\nIt was moved to:\n" + keptAs.getFullPathName();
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

#include <gtest/gtest.h>

#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/SkinPackages.h"
#include "support/TempFolder.h"

namespace
{
/** A copy of the built bundle in a temporary folder, its skins replaced by one fixture skin signed like the
    product's packages, loaded by JUCE's VST3 hosting. */
class HostedEditorDisplay : public TempFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (HostedPlugin::getBuiltBundle().copyDirectoryTo (bundle));
        const auto skins = bundle.getChildFile ("Contents/Resources/Skins");
        skins.deleteRecursively();
        ASSERT_TRUE (SkinPackages::writeForProduct (
            skins.getChildFile ("Default/1180.vq7skin"),
            SkinPackages::gui (1180, 480, "<ImgKnob name=\"Low Boost\" param=\"Low Boost\" x=\"20\" y=\"20\"/>")));

        juce::String error;
        plugin = HostedPlugin::loadFrom (bundle, 44100.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override
    {
        plugin.reset();
        MessageLoop::pump();
    }

    juce::File bundle { getFolder().getChildFile ("Tarnovex.vst3") };
    juce::File userDataRoot { getFolder().getChildFile ("data") };
    ScopedEnvironment environment { "XDG_DATA_HOME", userDataRoot.getFullPathName().toRawUTF8() };
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (HostedEditorDisplay, AHostOpensTheEditorWithTheInstalledSkinAndClosesItTwice)
{
    for (int window = 0; window < 2; ++window)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "window " << window;

        juce::Component host;
        host.addAndMakeVisible (*editor);
        host.setSize (100, 100);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);

        // The plug-in's view is attached once the host window is on screen; it then takes the skin's size.
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return editor->getWidth() == 1180 && editor->getHeight() == 480; }))
            << "window " << window << ": " << editor->getWidth() << " x " << editor->getHeight();

        host.removeFromDesktop();
        editor.reset();
        MessageLoop::pump (50);
    }
}

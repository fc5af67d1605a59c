/*
 * Checks that a hosted instance hands back an editor state unchanged and opens neither the fonts
 * nor the skins folder before a host asks for the editor. The fixture prepares a bundle copy and
 * redirects environment variables, but leaves loading to the test, so that the watches stand
 * before the module does. The test then puts its own editor element into the state, runs audio and
 * compares what is saved. Creating the editor must afterwards trip the same watches, which shows
 * that their earlier silence meant something.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "BinaryData.h"
#include "support/HostedPlugin.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace
{
/** Tells whether anything opened a folder, or a file in it, since the last question (Linux inotify). */
class OpenWatch
{
public:
    // A failed init skips the second call and leaves the watch at -1. The watch does not reach
    // into subfolders: it reports the folder and its direct entries. IN_NONBLOCK lets sawOpen
    // return when nothing is queued.
    explicit OpenWatch (const juce::File& folder)
        : descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC)),
          watch (descriptor >= 0 ? ::inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_OPEN) : -1)
    {
    }

    ~OpenWatch()
    {
        // Closing the inotify descriptor also drops its watch.
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isWatching() const noexcept { return watch >= 0; }

    // Empties the event queue, so the next call reports only opens that came later. The loop ends
    // when read returns -1 on an empty queue.
    bool sawOpen()
    {
        // The kernel writes whole inotify_event records here, hence the alignment. The longest
        // takes 16 + 255 + 1 = 272 bytes with its file name, so one always fits.
        alignas (inotify_event) char events[4096];
        bool seen = false;

        while (::read (descriptor, events, sizeof (events)) > 0)
            seen = true;

        return seen;
    }

private:
    // The descriptor must stay declared first, because the watch is initialised from it.
    int descriptor, watch;
    JUCE_DECLARE_NON_COPYABLE (OpenWatch)
};

/** A copy of the built bundle in a temporary folder, so this test loads a module of its own (nothing before it
    made a typeface or listed a skin there), and a fonts folder that JUCE reads instead of the system's. */
class LightHostedInstance : public TempFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (HostedPlugin::getBuiltBundle().copyDirectoryTo (bundle));
        ASSERT_TRUE (fonts.createDirectory());
        ASSERT_TRUE (fonts.getChildFile ("DejaVuSans.ttf")
                         .replaceWithData (BinaryData::DejaVuSans_ttf, (size_t) BinaryData::DejaVuSans_ttfSize));
    }

    // The instance goes before the folder and environment members are destroyed, and the pump then
    // runs messages still waiting.
    void TearDown() override
    {
        plugin.reset();
        MessageLoop::pump();
    }

    // Needs a loaded plug-in prepared for blocks of at least 512 samples.
    void process (int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            // Processing overwrites the buffer in place, so each block is reset to a single
            // impulse on the first channel.
            buffer.clear();
            buffer.setSample (0, 0, 0.5f);
            plugin->processBlock (buffer, midi);
        }
    }

    juce::File bundle { getFolder().getChildFile ("Tarnovex.vst3") };
    juce::File fonts { getFolder().getChildFile ("fonts") };
    juce::File userDataRoot { getFolder().getChildFile ("data") };
    // Both variables are set while the fixture is constructed, ahead of any module load in the
    // test body.
    ScopedEnvironment userData { "XDG_DATA_HOME", userDataRoot.getFullPathName().toRawUTF8() };
    ScopedEnvironment fontPath { "JUCE_FONT_PATH", fonts.getFullPathName().toRawUTF8() };
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

/** An editor element with every part set away from the defaults; its skin's theme is not installed. */
std::unique_ptr<juce::XmlElement> fullEditorElement (const juce::XmlElement& editorStateContent)
{
    auto element = juce::parseXML (R"(<Editor>
  <Skin theme="Dark" name="2360"/>
  <Browsers>
    <ContentBrowser name="Presets" leftPane="280" rightPane="240" sourcesExpanded="0" filtersExpanded="1"
                    tagsExpanded="0" authorExpanded="1" descExpanded="0" favorite="1" info="1">
      <SourcesManager inactiveSources="User">
        <Sources>
          <ContentSource name="User"><UserAttributes/></ContentSource>
          <ContentSource name="Factory"><UserAttributes/></ContentSource>
        </Sources>
      </SourcesManager>
      <FiltersEditor active="0"><Filter><Group name="Style" tags="Warm|Bright" all="1"/></Filter></FiltersEditor>
      <Results lastSelected="Factory/Kick Weight"/>
    </ContentBrowser>
  </Browsers>
</Editor>)");

    // Index 1 puts the content between Skin and Browsers; the order counts because the test
    // compares texts. A copy is inserted because the parent takes ownership of its children.
    element->insertChildElement (new juce::XmlElement (editorStateContent), 1);
    return element;
}
} // namespace

TEST_F (LightHostedInstance, KeepsTheEditorElementAndBuildsNoGuiUntilAHostAsksForTheEditor)
{
    // Made before loading, so that opens during load, preparation and state exchange count too.
    OpenWatch fontsRead (fonts), skinsListed (bundle.getChildFile ("Contents/Resources/Skins"));
    ASSERT_TRUE (fontsRead.isWatching() && skinsListed.isWatching());

    juce::String error;
    plugin = HostedPlugin::loadFrom (bundle, 44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (44100.0, 512);

    auto state = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (state, nullptr);
    auto* fresh = state->getChildByName ("Editor");
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (fresh->getChildByName ("Preset"), nullptr);
    const auto element = fullEditorElement (*fresh->getChildByName ("Preset"));
    // This deletes the element that fresh points to, so its Preset had to be copied before.
    state->replaceChildElement (fresh, new juce::XmlElement (*element));

    HostedPlugin::setPluginState (*plugin, *state);
    // 20 blocks of 512 samples are 10240 samples, about 0.23 seconds at 44100 Hz.
    process (20);
    const auto saved = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getChildByName ("Editor"), nullptr);
    // Comparing texts also catches a reordered child or an attribute that was added or dropped.
    EXPECT_EQ (saved->getChildByName ("Editor")->toString(), element->toString());

    EXPECT_FALSE (fontsRead.sawOpen()) << "no typeface was made, so JUCE read no font";
    EXPECT_FALSE (skinsListed.sawOpen()) << "no skin was looked for";

    // A host asking for the editor gets the whole GUI, built from what the state chose.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The earlier questions emptied both queues, so these opens come from creating the editor.
    EXPECT_TRUE (fontsRead.sawOpen()) << "the watch sees the font scan once there is text to show";
    EXPECT_TRUE (skinsListed.sawOpen());

    const auto shown = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (shown, nullptr);
    auto* editorElement = shown->getChildByName ("Editor");
    ASSERT_NE (editorElement, nullptr);
    auto* skin = editorElement->getChildByName ("Skin");
    ASSERT_NE (skin, nullptr);
    // The state asked for "Dark"; only the theme changes, while the name below stays as given.
    EXPECT_EQ (skin->getStringAttribute ("theme"), "Default") << "a theme that is not installed falls back";
    EXPECT_EQ (skin->getStringAttribute ("name"), "2360");
    auto* browsers = editorElement->getChildByName ("Browsers");
    auto* browser = browsers != nullptr ? browsers->getChildByName ("ContentBrowser") : nullptr;
    ASSERT_NE (browser, nullptr) << editorElement->toString();
    EXPECT_EQ (browser->getIntAttribute ("leftPane"), 280);
    EXPECT_EQ (browser->getIntAttribute ("rightPane"), 240);
    EXPECT_FALSE (browser->getBoolAttribute ("sourcesExpanded"));
    EXPECT_TRUE (browser->getBoolAttribute ("favorite"));

    // JUCE wants an editor deleted before its processor, which TearDown destroys.
    editor.reset();
    MessageLoop::pump (50);
}

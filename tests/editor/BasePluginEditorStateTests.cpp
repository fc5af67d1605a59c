/*
 * Checks how an editor's own state travels inside the plug-in's state document, as XML and as the
 * host's binary block. The test plug-in puts two of its three parameters into the editor-state
 * slot, and its editor records what it receives, how often a restore ends and whether the message
 * thread was locked. The fixtures pair a source with a target: a state is made from the first,
 * applied to the second and compared. One fixture builds both GUIs beforehand, the other leaves
 * them unbuilt to show what is applied at once and what is kept for later. Two tests call from a
 * worker thread, where the message loop has to run for the lock to be granted.
 */
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "core/ContentSlots.h"
#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/MessageLoop.h"
#include "support/RecordingPlugin.h"

namespace
{
/** An editor that notes what reaches it and whether the message thread was held off meanwhile. */
struct RecordingEditor : public BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;

    std::unique_ptr<juce::XmlElement> createStateXml (bool forDefaultState) override
    {
        // True on the message thread itself and on another thread that holds its lock, so it tells
        // something only when a worker thread makes the call.
        lockedWhileWriting = juce::MessageManager::existsAndIsLockedByCurrentThread();
        return BasePluginEditor::createStateXml (forDefaultState);
    }

    void setStateXml (const juce::XmlElement& element) override
    {
        // A copy, because the element belongs to the caller and may be gone when the test looks at
        // it.
        lastReceived = std::make_unique<juce::XmlElement> (element);
        BasePluginEditor::setStateXml (element);
    }

    void stateRestored() override
    {
        lockedWhileRestoring = juce::MessageManager::existsAndIsLockedByCurrentThread();
        // Tests compare this with a count taken beforehand, so restores that happened earlier do
        // not matter.
        ++numRestored;
    }

    // Null until an element arrives. Tests reset it to tell a new delivery from an old one.
    std::unique_ptr<juce::XmlElement> lastReceived;
    int numRestored = 0;
    bool lockedWhileWriting = false, lockedWhileRestoring = false;
};

/** A product whose editor keeps two parameters of its own in the editor-state slot. */
class EditorStatePlugin : public RecordingPlugin
{
public:
    // The indices here must match the Index enum below, which the tests use to reach the
    // parameters.
    static constexpr const char* definition = R"(<?xml version="1.0" encoding="utf-8"?>
<PluginParameters application="RecordingPlugin">
  <param name="Gain" index="0" type="float" min="-10" max="10" value="0" auto="true"/>
  <param name="Zoom" index="1" type="float" min="1" max="4" value="1"/>
  <param name="Panel" index="2" type="enum" enum="Left;Right" value="Left"/>
</PluginParameters>)";

    EditorStatePlugin() : RecordingPlugin (false, definition)
    {
        juce::SparseSet<int> editorParameters;
        // The end of a range is exclusive, so this takes indices 1 and 2, Zoom and Panel, and
        // leaves Gain out.
        editorParameters.addRange ({ 1, 3 });
        setContentSlotDescription (editorParameters, -1, ContentSlots::editorStateSlot, "1.0");
    }

    // Only Gain counts as a preset parameter; the two after it belong to the editor.
    int getNumPresetParameters() const override { return 1; }
    std::unique_ptr<BasePluginEditor> createEditor() override { return std::make_unique<RecordingEditor> (*this); }

    // The cast holds because createEditor() makes nothing but RecordingEditors. There must be an
    // editor when this is called.
    RecordingEditor& editor() const { return *static_cast<RecordingEditor*> (getEditor()); }
    juce::String text (int index) const { return parameter (index).getValueText(); }
    void setText (int index, const char* text) { parameter (index).setValueFromText (text, true); }
};

// The values are the parameter indices of the definition above, so the order matters.
enum Index
{
    gain,
    zoom,
    panel
};

/** Runs one job on its own thread, the way a host's worker thread calls the plug-in. */
class HostThread : public juce::Thread
{
public:
    explicit HostThread (std::function<void()> jobToRun)
        : juce::Thread ("Host state thread"), job (std::move (jobToRun))
    {
    }

    void run() override
    {
        job();
        // Set after the job has returned, so whoever sees it may read the job's results.
        finished = true;
    }

    // Atomic because the worker writes it while the test thread polls it.
    std::atomic<bool> finished { false };

private:
    std::function<void()> job;
};

/** Two plug-ins as a host creates them: their editors have built no GUI. */
class LightEditorState : public ::testing::Test
{
protected:
    // The processors own the plug-ins, so they are declared before the references that point into
    // them.
    PluginAudioProcessor sourceProcessor { std::make_unique<EditorStatePlugin>() };
    PluginAudioProcessor targetProcessor { std::make_unique<EditorStatePlugin>() };
    EditorStatePlugin& source = static_cast<EditorStatePlugin&> (sourceProcessor.getPlugin());
    EditorStatePlugin& target = static_cast<EditorStatePlugin&> (targetProcessor.getPlugin());

    juce::MemoryBlock getState (PluginAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
};

/** The two plug-ins with their editors' GUIs built, as the first host window builds them. */
class EditorState : public LightEditorState
{
protected:
    void SetUp() override
    {
        // With the GUIs built, a state reaches the whole editor at once instead of being partly
        // kept for later.
        source.editor().buildGui();
        target.editor().buildGui();
    }
};
} // namespace

TEST_F (EditorState, RoundTripKeepsTheSkinChoiceAndTheEditorStateContent)
{
    // All three values differ from their defaults of 1, Left and 0, so a parameter that was not
    // carried over shows up.
    source.setText (zoom, "2.5");
    source.setText (panel, "Right");
    source.setText (gain, "3");

    auto xml = source.createStateXml (false);
    auto* element = xml->getChildByName ("Editor");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1), element) << "the editor's element comes last";
    ASSERT_EQ (element->getNumChildElements(), 3);
    EXPECT_TRUE (element->getChildElement (0)->hasTagName ("Skin"));
    const auto* preset = element->getChildElement (1);
    ASSERT_TRUE (preset->hasTagName ("Preset"));
    EXPECT_TRUE (preset->toString().contains ("Zoom"));
    EXPECT_FALSE (preset->toString().contains ("Gain")) << "slot 30 holds the editor's parameters only";
    EXPECT_TRUE (element->getChildElement (2)->hasTagName ("Browsers")) << "the preset browser's state comes last";

    // The count is taken here because building the GUI may already have finished a restore.
    const auto restoredBefore = target.editor().numRestored;
    target.setStateXml (*xml);

    EXPECT_EQ (target.text (zoom), source.text (zoom));
    EXPECT_EQ (target.text (panel), "Right");
    EXPECT_EQ (target.text (gain), source.text (gain));
    EXPECT_EQ (target.editor().numRestored, restoredBefore + 1);

    // The same trip through the host's binary form. Comparing whole blocks also catches
    // differences that the single checks above do not look at.
    const auto block = getState (sourceProcessor);
    targetProcessor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (getState (targetProcessor), block) << "the host block comes back identical";
}

TEST_F (EditorState, ADocumentWithoutTheEditorsElementStillReachesTheEditorAsAnEmptyOne)
{
    auto xml = source.createStateXml (false);
    // The second argument deletes the removed element as well.
    xml->removeChildElement (xml->getChildByName ("Editor"), true);

    // A value other than the default of 1, so that a reset by the empty element would be noticed.
    target.setText (zoom, "3");
    const auto zoomBefore = target.text (zoom);
    // Cleared so that what is found afterwards can only come from the next call.
    target.editor().lastReceived.reset();
    const auto restoredBefore = target.editor().numRestored;
    target.setStateXml (*xml);

    // The editor gets an empty element instead of no call at all, so its restore still runs to the
    // end.
    const auto* received = target.editor().lastReceived.get();
    ASSERT_NE (received, nullptr);
    EXPECT_EQ (received->getTagName(), "Editor");
    EXPECT_EQ (received->getNumChildElements(), 0);
    EXPECT_EQ (received->getNumAttributes(), 0);
    EXPECT_EQ (target.editor().numRestored, restoredBefore + 1);
    EXPECT_EQ (target.text (zoom), zoomBefore) << "no content, no change to slot 30";

    // A document of another product never reaches the editor.
    xml->setAttribute ("application", "OtherProduct");
    target.editor().lastReceived.reset();
    target.setStateXml (*xml);
    EXPECT_EQ (target.editor().lastReceived, nullptr);
}

TEST_F (EditorState, AnElementWithAnotherTagIsIgnored)
{
    for (const auto* tag : { "Browsers", "EditorState", "Preset", "PluginState" })
    {
        // The source's 4 and the target's 1.5 differ, and the content added below is valid, so
        // only the wrong tag can keep the value from changing.
        source.setText (zoom, "4");
        target.setText (zoom, "1.5");
        juce::XmlElement element (tag);
        // release() hands the content over to the element, which deletes its children.
        element.addChildElement (source.createContentStateXml (ContentSlots::editorStateSlot).release());
        const auto zoomBefore = target.text (zoom);
        const auto restoredBefore = target.editor().numRestored;

        target.editor().setStateXml (element);

        EXPECT_EQ (target.text (zoom), zoomBefore) << tag;
        EXPECT_EQ (target.editor().numRestored, restoredBefore) << tag;
    }
}

TEST_F (EditorState, TheFactoryDefaultStatesEditorElementApplies)
{
    const auto factory = juce::parseXML (
        juce::String::fromUTF8 (BinaryData::FactoryDefaultState_xml, BinaryData::FactoryDefaultState_xmlSize));
    ASSERT_NE (factory, nullptr);
    const auto* element = factory->getChildByName ("Editor");
    ASSERT_NE (element, nullptr);

    // Read before the changes below, since these texts are what the factory state must bring back.
    const auto zoomDefault = target.text (zoom), panelDefault = target.text (panel);
    target.setText (zoom, "3");
    target.setText (panel, "Right");
    target.setText (gain, "5");
    const auto gainBefore = target.text (gain);
    auto& editor = target.editor();
    ASSERT_TRUE (editor.setDisplayScale (2.0f));
    // The scale of 2 is stored but not yet in effect: it waits for the first state the editor
    // receives. The transform checked at the end is its inverse, 1 / 2 = 0.5.
    ASSERT_FLOAT_EQ (editor.getGuiScale(), 1.0f);
    const auto restoredBefore = editor.numRestored;

    editor.setStateXml (*element);

    EXPECT_EQ (target.text (zoom), zoomDefault) << "its empty content puts the editor's parameters back to defaults";
    EXPECT_EQ (target.text (panel), panelDefault);
    EXPECT_EQ (target.text (gain), gainBefore) << "the preset slot is not the editor's";
    EXPECT_EQ (editor.numRestored, restoredBefore + 1);
    EXPECT_FLOAT_EQ (editor.getGuiScale(), 2.0f) << "the stored display scale applies again";
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 0.5f);
}

TEST (EditorStateOfTheProduct, TheProductWritesItsEditorsElementLastLikeItsFactoryDefault)
{
    // This is the real product and not the test plug-in, hence the plain TEST without a fixture.
    PluginAudioProcessor processor;
    const auto xml = processor.getPlugin().createStateXml (false);
    ASSERT_NE (xml, nullptr);
    const auto* element = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "Editor");
    ASSERT_NE (element->getChildByName ("Preset"), nullptr);
    const auto* parameters = element->getChildByName ("Preset")->getChildByName ("Parameters");
    // Either form counts as empty: no Parameters element at all, or one without children.
    EXPECT_TRUE (parameters == nullptr || parameters->getNumChildElements() == 0)
        << "the product keeps no parameters in the editor-state slot";
}

TEST_F (EditorState, AHostThreadReadsAndWritesTheEditorsElementWithTheMessageThreadHeldOff)
{
    source.setText (zoom, "2.5");
    source.setText (gain, "-4");
    MessageLoop::pump(); // the preset's modified mark arrives before the host reads the state
    juce::MemoryBlock block;

    // The job writes into a local by reference, so the thread must have ended before this test
    // returns.
    HostThread saver ([&] { sourceProcessor.getStateInformation (block); });
    saver.startThread();
    // The worker needs the message thread's lock, which is granted only while messages are
    // dispatched. Waiting without pumping would block both threads.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return saver.finished.load(); }, 30000));
    ASSERT_TRUE (saver.stopThread (30000));
    EXPECT_TRUE (source.editor().lockedWhileWriting);
    // The block saved by the worker must equal one made on the message thread, byte for byte.
    EXPECT_EQ (block, getState (sourceProcessor));

    const auto restoredBefore = target.editor().numRestored;
    // Loading goes the same way: the worker applies the block while this thread pumps.
    HostThread loader ([&] { targetProcessor.setStateInformation (block.getData(), (int) block.getSize()); });
    loader.startThread();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return loader.finished.load(); }, 30000));
    ASSERT_TRUE (loader.stopThread (30000));

    EXPECT_EQ (target.editor().numRestored, restoredBefore + 1);
    EXPECT_TRUE (target.editor().lockedWhileRestoring);
    EXPECT_EQ (target.text (zoom), source.text (zoom));
    EXPECT_EQ (target.text (gain), source.text (gain));
}

TEST_F (EditorState, AHostThreadAskedToStopGivesUpTheEditorsPartInsteadOfHanging)
{
    source.setText (zoom, "2.5");
    source.setText (gain, "-4");
    // Made on this thread beforehand, so the worker has only the loading to do.
    const auto block = getState (sourceProcessor);
    const auto zoomBefore = target.text (zoom);
    const auto restoredBefore = target.editor().numRestored;

    // Nothing dispatches messages meanwhile, so the message thread's lock cannot come.
    HostThread loader ([&] { targetProcessor.setStateInformation (block.getData(), (int) block.getSize()); });
    loader.startThread();
    // Sleeping dispatches nothing, so the worker gets time to reach its wait for the lock and
    // stays there.
    juce::Thread::sleep (50);
    // Asks the thread to exit and waits for it. It can end in time only if the wait for the lock
    // notices that request.
    ASSERT_TRUE (loader.stopThread (30000));

    EXPECT_EQ (target.editor().numRestored, restoredBefore);
    EXPECT_EQ (target.text (zoom), zoomBefore);
    // Gain is outside the editor's part, so it arrives although the lock never came.
    EXPECT_EQ (target.text (gain), source.text (gain)) << "the rest of the document still applies";
    // Delivers what was posted in the meantime while both plug-ins still exist.
    MessageLoop::pump();
}

TEST_F (LightEditorState, TheEditorStateContentAppliesAtOnceAndTheRestWhenTheGuiIsBuilt)
{
    // Only the source gets a GUI; the target stays without one until the end of the test.
    source.editor().buildGui();
    source.setText (zoom, "2.5");
    const auto xml = source.createStateXml (false);
    // Kept as text to compare with what the target writes back later.
    const auto element = xml->getChildByName ("Editor")->toString();

    target.setStateXml (*xml);
    EXPECT_EQ (target.text (zoom), source.text (zoom)) << "the editor's parameters are the plug-in's";
    // No restore has finished yet, because the editor's remaining elements wait for the GUI. The
    // next check shows that they are not lost: the target writes the same element out again.
    EXPECT_EQ (target.editor().numRestored, 0);
    EXPECT_EQ (target.createStateXml (false)->getChildByName ("Editor")->toString(), element);

    // Changed since, the content is written as it stands; the rest still comes back as it came.
    target.setText (zoom, "3.5");
    const auto written = target.createStateXml (false);
    auto* writtenElement = written->getChildByName ("Editor");
    // The slot's content must come from the current value of 3.5 and not from the kept 2.5. The
    // false argument makes the order of attributes count too.
    EXPECT_TRUE (writtenElement->getChildByName ("Preset")->isEquivalentTo (
        target.createContentStateXml (ContentSlots::editorStateSlot).get(), false));
    EXPECT_TRUE (writtenElement->getChildByName ("Browsers")
                     ->isEquivalentTo (xml->getChildByName ("Editor")->getChildByName ("Browsers"), false));

    // Now the kept elements are applied, exactly once. Zoom must stay at 3.5, as applying the old
    // content again would undo the change made since.
    target.editor().buildGui();
    EXPECT_EQ (target.editor().numRestored, 1) << "once for the elements kept";
    EXPECT_EQ (target.text (zoom), "3.5") << "building the GUI does not apply the kept content again";
}

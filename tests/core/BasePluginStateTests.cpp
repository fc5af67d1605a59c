/*
 * Checks that plug-in state survives saving and loading, and that unusable state leaves the
 * parameters finite or as they were. State takes three routes here: the binary block a host
 * stores, the XML document applied directly, and the default-state file on disk. The fixture pairs
 * a source that produces state with a target that receives it, and small helpers compare
 * parameters by their displayed text. The default-state file outlives the processor that wrote it
 * and is read while the next one is constructed, so a test that writes it has to remove it before
 * it ends.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "core/BasePlugin.h"
#include "core/DamagedFile.h"
#include "core/OutsideXmlReader.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/Tarnovex.h"
#include "support/CapturedLog.h"
#include "support/InvalidUtf8.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace
{
/** An undo step that does nothing; only its presence in the history matters. */
struct NoOpAction : juce::UndoableAction
{
    bool perform() override { return true; }
    bool undo() override { return true; }
};

// Goes through the host's entry point, so the block carries the binary wrapping that
// setStateInformation expects, not bare XML.
juce::MemoryBlock getState (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::String textOf (BasePlugin& plugin, const char* name)
{
    auto* parameter = plugin.getParameterManager().getParameterByName (name);
    // An unknown name becomes a marker text that holds the name, so a comparison with a real value
    // fails readably instead of dereferencing null.
    return parameter != nullptr ? parameter->getValueText() : juce::String ("<missing " + juce::String (name) + ">");
}

void setText (BasePlugin& plugin, const char* name, const char* text)
{
    auto* parameter = plugin.getParameterManager().getParameterByName (name);
    // A fatal assertion leaves just this helper: the failure is recorded, but the calling test
    // carries on with its next line.
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueFromText (text, true);
}

/** Every parameter holds a finite value and a normalised value inside 0..1. */
::testing::AssertionResult allParametersSane (BasePlugin& plugin)
{
    auto& manager = plugin.getParameterManager();

    for (int position = 0; position < manager.getNumParameters(); ++position)
    {
        auto* parameter = manager.getParameterAt (position);
        const auto value = parameter->getValue();
        const auto normalised = parameter->getNormalisedValue();

        // The finite checks are needed beside the range checks because every ordered comparison
        // with NaN is false, so NaN would slip through the two range tests.
        if (! std::isfinite (value) || ! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return ::testing::AssertionFailure()
                   << parameter->getName() << " holds " << value << " (normalised " << normalised << ")";
    }

    return ::testing::AssertionSuccess();
}

class BasePluginState : public ::testing::Test
{
protected:
    // The references below are bound from these processors, so the processors must be declared
    // first. Until a test changes them, both instances hold the same start values, which lets one
    // stand as the reference for the other.
    PluginAudioProcessor source, target;
    BasePlugin& sourcePlugin = source.getPlugin();
    BasePlugin& targetPlugin = target.getPlugin();
};
} // namespace

TEST_F (BasePluginState, RoundTripReachesAFreshInstanceAndComesBackIdentical)
{
    setText (sourcePlugin, "Low Boost", "5");
    setText (sourcePlugin, "Mid Low Mode", "Cut");
    setText (sourcePlugin, "Analyzer Visible", "On");
    const auto lowBoost = textOf (sourcePlugin, "Low Boost");
    // Guards against an empty proof: if the target already showed this text, finding it there
    // after the load would say nothing.
    ASSERT_NE (lowBoost, textOf (targetPlugin, "Low Boost"));

    const auto block = getState (source);
    target.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (textOf (targetPlugin, "Low Boost"), lowBoost);
    EXPECT_EQ (textOf (targetPlugin, "Mid Low Mode"), textOf (sourcePlugin, "Mid Low Mode"));
    EXPECT_EQ (textOf (targetPlugin, "Analyzer Visible"), textOf (sourcePlugin, "Analyzer Visible"))
        << "the parameters kept out of presets travel too";
    // Saving the target again must give the same bytes, so nothing in the block may depend on the
    // instance that wrote it, such as a counter or a time.
    EXPECT_EQ (getState (target), block);

    // Unwraps the block to pin the layout that saved sessions rely on: the root's tag and product
    // name, and a Preset inside each of the two parameter parts.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PluginState");
    EXPECT_EQ (xml->getStringAttribute ("application"), "Tarnovex");
    ASSERT_NE (xml->getChildByName ("ParametersState"), nullptr);
    EXPECT_NE (xml->getChildByName ("ParametersState")->getChildByName ("Preset"), nullptr);
    ASSERT_NE (xml->getChildByName ("NotPresetableParams"), nullptr);
    EXPECT_NE (xml->getChildByName ("NotPresetableParams")->getChildByName ("Preset"), nullptr);
    EXPECT_NE (xml->getChildByName ("MidiControlMap"), nullptr);
}

TEST_F (BasePluginState, RefusesOtherRootsAndProductsAndClearsTheUndoHistoryEitherWay)
{
    struct Case
    {
        const char* root;
        const char* application;
        bool accepted;
    };

    // Root tag and product name both compare without regard to letter case, but over their full
    // length: "PluginStates" is refused although it begins with the right tag. An empty product
    // name counts as a mismatch, and a bare Preset root is no state.
    const Case cases[] = {
        { "PluginState", "Tarnovex", true },      { "pluginstate", "TARNOVEX", true },
        { "PluginState", "OtherProduct", false }, { "PluginState", "", false },
        { "Preset", "Tarnovex", false },          { "PluginStates", "Tarnovex", false },
    };

    setText (sourcePlugin, "Low Boost", "7");
    const auto document = sourcePlugin.createStateXml (false);
    ASSERT_NE (document, nullptr);
    // Taken from the target, which nothing has changed, so it is also the text a fresh processor
    // shows when it refuses the document.
    const auto untouched = textOf (targetPlugin, "Low Boost");

    for (const auto& c : cases)
    {
        // A new processor for each case keeps a value accepted in one case from showing up in the
        // next, where it could pass for a wrong acceptance.
        PluginAudioProcessor fresh;
        auto& plugin = fresh.getPlugin();
        // Puts one step into the history, so that canUndo turning false afterwards shows that
        // setStateXml cleared it, for refused documents as well.
        plugin.getUndoHistory().perform (new NoOpAction());
        ASSERT_TRUE (plugin.getUndoHistory().canUndo());

        // Works on a copy because the tag and attribute are overwritten, while the shared document
        // has to stay valid for the following cases.
        juce::XmlElement xml (*document);
        xml.setTagName (c.root);
        xml.setAttribute ("application", c.application);
        plugin.setStateXml (xml);

        const auto label = juce::String (c.root) + " / " + c.application;
        EXPECT_EQ (textOf (plugin, "Low Boost"), c.accepted ? textOf (sourcePlugin, "Low Boost") : untouched) << label;
        EXPECT_FALSE (plugin.getUndoHistory().canUndo()) << label;
        // The applying flag must be down again on both paths; a refusal that returned early with
        // it raised would leave the manager believing a load is still running.
        EXPECT_FALSE (plugin.getParameterManager().isApplyingState()) << label;
    }
}

TEST_F (BasePluginState, MissingPartsAreSkippedOneByOne)
{
    setText (sourcePlugin, "Low Boost", "6");
    setText (sourcePlugin, "Analyzer Visible", "On");
    auto xml = sourcePlugin.createStateXml (false);
    // Removes and deletes one part, leaving a document whose root is still valid. The part that
    // remains must be applied on its own, so Low Boost keeps its text while Analyzer Visible
    // follows the source.
    xml->removeChildElement (xml->getChildByName ("ParametersState"), true);

    const auto lowBoostBefore = textOf (targetPlugin, "Low Boost");
    targetPlugin.setStateXml (*xml);

    EXPECT_EQ (textOf (targetPlugin, "Low Boost"), lowBoostBefore);
    EXPECT_EQ (textOf (targetPlugin, "Analyzer Visible"), textOf (sourcePlugin, "Analyzer Visible"));
}

TEST_F (BasePluginState, TheFactoryDefaultStateIsEmbeddedAndValid)
{
    ASSERT_NE (targetPlugin.getDefaultStateData(), nullptr);
    ASSERT_GT (targetPlugin.getDefaultStateSize(), 0);

    // The embedded data is read with its explicit size, so the text does not depend on a
    // terminating zero.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (targetPlugin.getDefaultStateData()),
                                              targetPlugin.getDefaultStateSize());
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (targetPlugin.isValidStateXml (*xml));

    // Moves the target away from its start value first; otherwise the comparison with the
    // untouched source would hold even if the document did nothing.
    setText (targetPlugin, "Low Boost", "5");
    targetPlugin.setStateXml (*xml);
    EXPECT_EQ (textOf (targetPlugin, "Low Boost"), textOf (sourcePlugin, "Low Boost"))
        << "the factory default state holds the initial values";
}

TEST_F (BasePluginState, OddValueTextsNeverLeaveAParameterNonFinite)
{
    // Besides plain non-numbers, the list holds values that a double can represent but a float
    // cannot: 1e308 overflows to infinity when narrowed, and 1e-320 underflows to zero.
    const char* const oddTexts[] = { "nan", "-nan", "inf", "-inf", "1e308", "-1e308", "", "abc", "1e-320" };

    for (const auto* odd : oddTexts)
    {
        auto xml = sourcePlugin.createStateXml (false);

        // Reaches each part that nests Preset and Parameters, so the parameters kept out of
        // presets get the odd text too. Parts without that nesting are passed over by the null
        // checks.
        for (auto* part : xml->getChildIterator())
            if (auto* preset = part->getChildByName ("Preset"))
                if (auto* parameters = preset->getChildByName ("Parameters"))
                    for (auto* param : parameters->getChildIterator())
                        param->setAttribute ("value", odd);

        // The target is reused, so each odd text lands on whatever the previous one left behind.
        targetPlugin.setStateXml (*xml);
        EXPECT_TRUE (allParametersSane (targetPlugin)) << "value text \"" << odd << "\"";
    }
}

TEST_F (BasePluginState, MutatedHostBlocksNeverCrashOrLeaveParametersNonFinite)
{
    setText (sourcePlugin, "Low Boost", "3");
    const auto valid = getState (source);
    // A fixed seed makes the sequence repeatable, so the round number in a failure message is
    // enough to reach the same block again.
    juce::Random random (20261214);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block (valid);
        const auto size = (int) block.getSize();
        auto* bytes = static_cast<juce::uint8*> (block.getData());

        // Overwrites one to four bytes: a start value of 3 runs the body three times, since the
        // count drops before the test. A position can come up twice and a new byte can equal the
        // old one, so four is an upper bound on what really changes.
        for (int flips = 1 + random.nextInt (4); --flips >= 0;)
            bytes[random.nextInt (size)] = (juce::uint8) random.nextInt (256);

        // About one round in four also reports a shorter length, from 0 up to and including the
        // full size. The buffer itself keeps its size, so the reported length never reaches past
        // it.
        const auto length = random.nextInt (4) == 0 ? random.nextInt (size + 1) : size;
        target.setStateInformation (block.getData(), length);
        // Stops at the first bad round; later rounds build on the same target and would mostly
        // repeat the failure.
        ASSERT_TRUE (allParametersSane (targetPlugin)) << "round " << round;
    }

    // The smallest inputs: no data at all, then a single byte, which is too short to hold even the
    // magic number.
    target.setStateInformation (nullptr, 0);
    target.setStateInformation (valid.getData(), 1);
    EXPECT_TRUE (allParametersSane (targetPlugin));
    EXPECT_FALSE (targetPlugin.getParameterManager().isApplyingState());
}

TEST_F (BasePluginState, InvalidUtf8IsRefusedWithAReasonAndThePreviousStateKept)
{
    // Different values on the two sides tell the outcomes apart: 3 means the block was refused, 7
    // would mean it was applied.
    setText (targetPlugin, "Low Boost", "3");
    setText (sourcePlugin, "Low Boost", "7");
    const auto document = sourcePlugin.createStateXml (false)->toString (juce::XmlElement::TextFormat().singleLine());

    for (const auto& c : invalidUtf8Cases)
    {
        // Packed in JUCE's layout: magic, text length, text, terminating zero.
        const auto text = withInvalidUtf8 (document, c);
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        // The length is that of the altered text, so the header agrees with the content and the
        // invalid bytes remain the reason for the refusal.
        block.writeInt ((int) text.getSize());
        block << text;
        block.writeByte (0);

        std::unique_ptr<juce::XmlElement> xml;
        juce::String error;
        // Asks the reader directly first, because setStateInformation returns nothing and so
        // cannot show the reason. The same block then takes the host's route below.
        EXPECT_FALSE (OutsideXmlReader::parseHostBlock (block.getData(), block.getDataSize(), xml, error)) << c.label;
        EXPECT_TRUE (error.startsWith ("The host's state") && error.containsIgnoreCase ("byte"))
            << c.label << ": " << error;

        target.setStateInformation (block.getData(), (int) block.getDataSize());
        EXPECT_EQ (textOf (targetPlugin, "Low Boost"), "3") << c.label;
    }
}

TEST_F (BasePluginState, BlocksThatAreNotWholeStatesKeepThePreviousState)
{
    setText (targetPlugin, "Low Boost", "3");
    setText (sourcePlugin, "Low Boost", "7");
    const auto valid = getState (source);
    // The 9 bytes around the text are 4 for the magic number, 4 for the length and 1 for the
    // terminating zero.
    const auto textLength = valid.getSize() - 9;

    struct BlockCase
    {
        const char* label;
        juce::uint32 magic, length;
        size_t size;
    };

    // After the 8 header bytes the block has textLength + 1 bytes left, so textLength + 2 is the
    // smallest length that does not fit. The length near 4 GB turns into -16 when read as a signed
    // 32-bit number, which would pass a check made only against an upper limit. The cut block
    // keeps a correct header but hands over half of the bytes.
    const BlockCase cases[] = {
        { "another magic number", 0x21324357, (juce::uint32) textLength, valid.getSize() },
        { "a length past the block", 0x21324356, (juce::uint32) textLength + 2, valid.getSize() },
        { "a length near 4 GB", 0x21324356, 0xfffffff0, valid.getSize() },
        { "a block cut inside the text", 0x21324356, (juce::uint32) textLength, valid.getSize() / 2 },
        { "a zero length", 0x21324356, 0, valid.getSize() },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock block (valid);
        // Both header words are stored little-endian whatever the machine, so the values are
        // swapped on big-endian ones before they are written.
        static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (c.magic);
        static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (c.length);
        target.setStateInformation (block.getData(), (int) c.size);
        EXPECT_EQ (textOf (targetPlugin, "Low Boost"), "3") << c.label;
    }

    // Shows that the refusals came from the altered headers and that a refused block does not stop
    // a later good one from loading.
    target.setStateInformation (valid.getData(), (int) valid.getSize());
    EXPECT_EQ (textOf (targetPlugin, "Low Boost"), "7") << "the untouched block still applies";
}

TEST (BasePluginDefaultState, SavedDefaultStateAppliesAtStartUpUntilFactoryIsRestored)
{
    PluginAudioProcessor first;
    auto& plugin = first.getPlugin();
    // This is the factory value only while no default-state file is on disk, since a saved one
    // would already have been applied during construction.
    const auto factoryLowBoost = textOf (plugin, "Low Boost");
    setText (plugin, "Low Boost", "5");
    ASSERT_TRUE (plugin.saveDefaultState());

    const auto file = plugin.getDefaultStateFile();
    EXPECT_EQ (file.getFileName(), "Tarnovex.ini");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n"));

    {
        // Created after the save, so its constructor finds the file. Restoring the factory state
        // then has two effects to check: the file is deleted and the running instance changes at
        // once.
        PluginAudioProcessor second;
        EXPECT_EQ (textOf (second.getPlugin(), "Low Boost"), textOf (plugin, "Low Boost"));
        EXPECT_TRUE (second.getPlugin().restoreFactoryDefaultState());
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (textOf (second.getPlugin(), "Low Boost"), factoryLowBoost) << "applied at once";
    }

    // A file that is not a default state is set aside, told once, and not written over by the next save.
    const auto keptAs = file.getSiblingFile ("Tarnovex.ini.damaged");

    // The saved file cut inside a close tag: JUCE's reader alone would take it as whole.
    ASSERT_TRUE (text.contains ("</ParametersState>"));
    // Keeps the text up to and including the tag's name but drops the closing bracket, so the cut
    // falls inside the tag itself.
    const auto cutInCloseTag = text.upToFirstOccurrenceOf ("</ParametersState", true, false);
    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    // Four ways to be unusable: well-formed XML of another product, elements that are never
    // closed, no XML at all, and a saved file cut short. The first carries a Low Boost of 9, which
    // would show if it were applied.
    for (const auto& content : { juce::String ("<PluginState application=\"OtherProduct\"><ParametersState><Preset>"
                                               "<Parameters><param name=\"Low Boost\" value=\"9\"/></Parameters>"
                                               "</Preset></ParametersState></PluginState>"),
                                 juce::String ("<PluginState application=\"Tarnovex\"><ParametersState>"),
                                 juce::String ("\x01\x02 not xml at all"), cutInCloseTag })
    {
        // The content and the log capture must both be in place before the processor is
        // constructed, because the file is read and the message written during construction.
        ASSERT_TRUE (file.replaceWithText (content));
        CapturedLog log;
        PluginAudioProcessor third;

        EXPECT_EQ (textOf (third.getPlugin(), "Low Boost"), factoryLowBoost) << content;
        EXPECT_EQ (keptAs.loadFileAsString(), content);
        EXPECT_TRUE (log.text.contains (keptAs.getFullPathName())) << log.text;
        // Equal first and last positions mean that the path occurs a single time in the log.
        EXPECT_EQ (log.text.indexOf (keptAs.getFullPathName()), log.text.lastIndexOf (keptAs.getFullPathName()))
            << "told once: " << log.text;

        // Taking the list also empties it, which is why each pass expects exactly one entry.
        const auto told = DamagedFile::takeSetAside();
        ASSERT_EQ (told.size(), 1u) << content;
        EXPECT_EQ (told[0].file, file);
        EXPECT_EQ (told[0].keptAs, keptAs);

        // The save creates a new file under the normal name; the copy set aside must keep the old
        // content.
        setText (third.getPlugin(), "Low Boost", "6");
        ASSERT_TRUE (third.getPlugin().saveDefaultState());
        EXPECT_EQ (keptAs.loadFileAsString(), content) << "not written over";
        // Clears the kept copy so that the next content can be set aside under the same name.
        keptAs.deleteFile();
    }

    // Deletes the file left by the last save, so later tests start from the factory state again.
    EXPECT_TRUE (plugin.restoreFactoryDefaultState());
}

TEST_F (TempFolderTest, FolderFailuresAreReportedAndSavingTheDefaultStateSaysSo)
{
    // A plain file cannot contain folders, so every attempt to create the data folder below it
    // fails, whatever rights the user has.
    const auto blocker = getFolder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the data folder should go"));
    // Must be set before the processor exists, since the folders are worked out and created during
    // construction. On Linux this variable names the base folder for user data.
    const ScopedEnvironment environment ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8());

    PluginAudioProcessor processor;
    auto& plugin = processor.getPlugin();
    EXPECT_FALSE (plugin.getFolderErrors().isEmpty());
    EXPECT_FALSE (plugin.saveDefaultState());
    EXPECT_FALSE (plugin.getRememberedFolders().setLastPath ("backupFolder", "/home/u"));
}

TEST_F (TempFolderTest, FoldersLiveUnderTheDataHomeAndTheInstanceFolderGoesWithThePlugin)
{
    const ScopedEnvironment environment ("XDG_DATA_HOME", getFolder().getFullPathName().toRawUTF8());
    // Declared outside the block so that the path is still known after the plug-in that owned the
    // folder is gone.
    juce::File instanceFolder;

    {
        PluginAudioProcessor processor;
        auto& plugin = processor.getPlugin();
        const auto userData = getFolder().getChildFile ("Vq7 Group/Tarnovex");

        EXPECT_EQ (juce::File (plugin.getUserFolder ("UserData")), userData);
        EXPECT_TRUE (userData.getChildFile ("UserStore").isDirectory());
        EXPECT_EQ (plugin.getUserFolder ("nothing"), juce::String());
        // Folder names compare ignoring case, so this is a second registration of UserData. It is
        // refused and the first path stays.
        EXPECT_FALSE (plugin.addFolder ("userdata", "/elsewhere", false)) << "the first registration wins";
        EXPECT_EQ (juce::File (plugin.getUserFolder ("UserData")), userData);
        EXPECT_TRUE (plugin.getFolderErrors().isEmpty()) << plugin.getFolderErrors().joinIntoString ("; ");

        ASSERT_TRUE (plugin.getRememberedFolders().setLastPath ("backupFolder", "/home/u/backups"));
        EXPECT_TRUE (userData.getChildFile ("Tarnovex.lastpaths").existsAsFile());

        instanceFolder = plugin.getInstanceFolder();
        EXPECT_TRUE (instanceFolder.isDirectory());
    }

    EXPECT_FALSE (instanceFolder.exists());

    // Constructed while the environment still points at the temporary folder, so it reads the file
    // the first instance wrote there.
    PluginAudioProcessor again;
    EXPECT_EQ (again.getPlugin().getRememberedFolders().getLastPath ("backupFolder", {}),
               juce::File ("/home/u/backups"))
        << "remembered folders are read at start-up";
}

namespace
{
/** The product, counting the hooks that follow each default state it applies. */
struct HookCountingTarnovex : public Tarnovex
{
    // Counts are kept per plug-in object, so each new processor starts again from zero.
    void onFactoryDefaultStateLoaded() override { ++numFactoryStates; }
    void onUserDefaultStateLoaded() override { ++numUserStates; }

    int numFactoryStates = 0, numUserStates = 0;
};

HookCountingTarnovex& hooksOf (PluginAudioProcessor& processor)
{
    // The cast is unchecked and valid only for a processor that was given a HookCountingTarnovex.
    return static_cast<HookCountingTarnovex&> (processor.getPlugin());
}
} // namespace

TEST (BasePluginDefaultState, EachAppliedDefaultStateIsFollowedByItsHook)
{
    PluginAudioProcessor writer;
    const auto file = writer.getPlugin().getDefaultStateFile();
    // Removes a file that an earlier run may have left, so the first case really starts without
    // one.
    file.deleteFile();

    // The text "saved" is a marker that asks for a real save; the other texts are written to the
    // file as they stand.
    const struct
    {
        const char* userFile; // null: none
        int numUserStates;
    } cases[] = { { nullptr, 0 }, { "\x01\x02 not xml at all", 0 }, { "saved", 1 } };

    for (const auto& c : cases)
    {
        if (c.userFile == nullptr)
            file.deleteFile();
        else if (juce::String (c.userFile) == "saved")
            ASSERT_TRUE (writer.getPlugin().saveDefaultState());
        else
            ASSERT_TRUE (file.replaceWithText (c.userFile));

        // The factory state is applied first in every case, and a usable user state on top of it.
        // With a saved file the counts are therefore 1 and 1 after construction, then 2 and 1 once
        // the factory state is restored.
        PluginAudioProcessor processor (std::make_unique<HookCountingTarnovex>());
        auto& plugin = hooksOf (processor);
        const auto name = juce::String (c.userFile != nullptr ? c.userFile : "no file");
        EXPECT_EQ (plugin.numFactoryStates, 1) << name;
        EXPECT_EQ (plugin.numUserStates, c.numUserStates) << name;

        plugin.restoreFactoryDefaultState();
        EXPECT_EQ (plugin.numFactoryStates, 2) << name << ": restoring the factory state";
        EXPECT_EQ (plugin.numUserStates, c.numUserStates) << name;
    }

    // Leaves neither the default state nor a kept copy behind for the processors of later tests.
    file.deleteFile();
    file.getSiblingFile ("Tarnovex.ini.damaged").deleteFile(); // where the file that is not XML was set aside
}

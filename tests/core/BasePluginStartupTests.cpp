/*
 * Starts whole processors around a recording product and checks what start-up and shutdown read
 * and write. Developer settings come from superpowers.xml in the user data folder and decide
 * whether a log is opened. In dump mode the state is written when the processor goes away and
 * applied at the next start, after the user default state. Files therefore have to be in place
 * before startPlugin, and the tests end a processor's scope to make its shutdown happen.
 */
#include <gtest/gtest.h>

#include "core/DataFolders.h"
#include "core/DeveloperSettings.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/RecordingPlugin.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace
{
/** The recording product on a chosen build branch, with dump mode on or off. */
class StartupPlugin : public RecordingPlugin
{
public:
    StartupPlugin (const juce::String& branch, bool dumps) : dumpMode (dumps)
    {
        // The branch decides whether developer settings can count at all, and together with the
        // version it becomes part of the log's file name.
        buildBranch = branch;
        versionNumber = "0.1.0";
    }

    // Replaces the decision with a fixed answer, so that the tests choose dump mode themselves.
    bool isStateDumpEnabled() const override { return dumpMode; }
    juce::String getBuildCommit() const override { return "c0ffee"; }

private:
    bool dumpMode;
};

std::unique_ptr<PluginAudioProcessor> startPlugin (const juce::String& branch, bool dumps = false)
{
    return std::make_unique<PluginAudioProcessor> (std::make_unique<StartupPlugin> (branch, dumps));
}

RecordingPlugin& pluginOf (PluginAudioProcessor& processor)
{
    // Valid because startPlugin puts a StartupPlugin, which is a RecordingPlugin, into each
    // processor.
    return static_cast<RecordingPlugin&> (processor.getPlugin());
}

/** Each test gets its own data and log folders, so nothing reaches the real home folder. */
class BasePluginStartup : public TempFolderTest
{
protected:
    juce::File getUserData() const { return getFolder().getChildFile ("data/Vq7 Group/RecordingPlugin"); }
    juce::File getLogFolder() const { return getFolder().getChildFile ("state/Vq7 Group/RecordingPlugin"); }

    juce::Array<juce::File> findLogs() const
    {
        return getLogFolder().findChildFiles (juce::File::findFiles, false, "RecordingPluginLog_*");
    }

    // These members are set before a test body runs and last until after it, so they cover every
    // processor the body creates.
    const ScopedEnvironment dataHome { "XDG_DATA_HOME",
                                       getFolder().getChildFile ("data").getFullPathName().toRawUTF8() };
    const ScopedEnvironment stateHome { "XDG_STATE_HOME",
                                        getFolder().getChildFile ("state").getFullPathName().toRawUTF8() };
};
} // namespace

TEST (DeveloperSettings, ThePasscodeIsAnUpperCaseHexDigest)
{
    const auto passcode = DeveloperSettings::getExpectedPasscode();
    EXPECT_EQ (passcode.length(), 32);
    EXPECT_TRUE (passcode.containsOnly ("0123456789ABCDEF")) << passcode;
}

TEST_F (BasePluginStartup, DeveloperSettingsCountOnlyOffMasterWithTheRightPasscode)
{
    // The values serve as indices into passcodeNames below, so both have to keep the same order.
    enum class Passcode
    {
        right,
        wrong,
        missing,
        noFile
    };

    struct Case
    {
        const char* branch;
        Passcode passcode;
        bool canLog;
        bool accepted;
    };

    // Settings are accepted only on a branch other than master, in any case, and with the right
    // passcode. Logging then needs canLogActions as well: "feature/rta" with the right passcode
    // and logging off is accepted but opens no log.
    const Case cases[] = {
        { "master", Passcode::right, true, false },        { "MASTER", Passcode::right, true, false },
        { "master", Passcode::wrong, true, false },        { "feature/rta", Passcode::right, true, true },
        { "feature/rta", Passcode::right, false, true },   { "feature/rta", Passcode::wrong, true, false },
        { "feature/rta", Passcode::missing, true, false }, { "feature/rta", Passcode::noFile, true, false },
    };

    const auto right = DeveloperSettings::getExpectedPasscode();
    const auto settingsFile = getUserData().getChildFile ("superpowers.xml");

    for (const auto& c : cases)
    {
        const char* const passcodeNames[] = { "right", "wrong", "missing", "no file" };
        const auto name = juce::String (c.branch) + ", passcode " + passcodeNames[(int) c.passcode] +
                          (c.canLog ? ", logging" : ", silent");
        // Settings and logs of the previous case would otherwise leak into this one, and the count
        // of logs below would be off.
        settingsFile.deleteFile();
        getLogFolder().deleteRecursively();

        if (c.passcode != Passcode::noFile)
        {
            juce::XmlElement root ("DeveloperSettings");
            root.setAttribute ("canLogActions", c.canLog ? "1" : "0");
            root.setAttribute ("printScreenAllowed", "1");

            // The wrong passcode is the right one in lower case, so this also shows that the
            // comparison heeds case. A missing passcode leaves the attribute out but still writes
            // the rest of the file.
            if (c.passcode != Passcode::missing)
                root.setAttribute ("passcode", c.passcode == Passcode::right ? right : right.toLowerCase());

            root.createNewChildElement ("ContentTypes")
                ->createNewChildElement ("Content")
                ->setAttribute ("name", "Presets");
            ASSERT_TRUE (getUserData().createDirectory().wasOk());
            ASSERT_TRUE (root.writeTo (settingsFile)) << name;
        }

        // The settings are read while the plugin starts, so the file had to be complete by now.
        const auto processor = startPlugin (c.branch);
        auto& plugin = pluginOf (*processor);
        const auto& settings = plugin.getDeveloperSettings();

        EXPECT_EQ (settings.isValid(), c.accepted) << name;
        EXPECT_EQ (plugin.canLogActions(), c.accepted && c.canLog) << name;
        EXPECT_EQ (plugin.getLogger() != nullptr, c.accepted && c.canLog) << name;
        const auto logs = findLogs();
        // Stops the test on a mismatch, because the lines below open the first log.
        ASSERT_EQ (logs.size(), c.accepted && c.canLog ? 1 : 0) << name;

        if (! logs.isEmpty())
        {
            // Branch and version name the file, "/" turned into "-"; the welcome line opens it.
            EXPECT_TRUE (logs[0].getFileName().endsWith (".feature-rta.0.1.0.txt")) << logs[0].getFileName();
            EXPECT_TRUE (logs[0].loadFileAsString().contains ("RecordingPlugin (c0ffee | 2026-01-02 | feature/rta)\n"))
                << logs[0].loadFileAsString();
        }

        if (c.accepted)
        {
            // The passcode serves only for the check and is not passed on with the accepted
            // settings.
            EXPECT_FALSE (settings.hasProperty ("passcode")) << name;
            EXPECT_TRUE ((bool) settings.getProperty ("printScreenAllowed")) << name;
            // Nested elements of the file become child trees with their attributes as properties.
            EXPECT_EQ (settings.getChildWithName ("ContentTypes").getChild (0).getProperty ("name").toString(),
                       "Presets")
                << name;
        }
    }
}

TEST_F (BasePluginStartup, TheDumpIsWrittenAtShutdownAndAppliedLastAtStartUpOnlyInDumpMode)
{
    // Goes through the text form of the parameter, the same form that gainOf reads back, so the
    // test needs no knowledge of the normalised range.
    auto setGain = [] (PluginAudioProcessor& processor, const char* text)
    { pluginOf (processor).parameter (RecordingPlugin::gainIndex).setValueFromText (text, true); };
    auto gainOf = [] (PluginAudioProcessor& processor)
    { return pluginOf (processor).parameter (RecordingPlugin::gainIndex).getValueText(); };

    // The user default state says 2; a dump written with 5 must win at a dump-mode start-up.
    {
        // The processor ends with this block, so its shutdown has run before the dump file is
        // looked for.
        const auto processor = startPlugin ("master");
        setGain (*processor, "2");
        ASSERT_TRUE (pluginOf (*processor).saveDefaultState());
    }

    const auto dumpFile = getUserData().getChildFile ("RecordingPlugin.dump");
    EXPECT_FALSE (dumpFile.exists()) << "no dump outside dump mode";

    {
        const auto processor = startPlugin ("master", true);
        auto& plugin = pluginOf (*processor);
        EXPECT_EQ (gainOf (*processor), "2") << "no dump yet: the user default state holds";
        setGain (*processor, "5");
        // A controller assignment is not a parameter value. It shows that the dump carries more of
        // the state than the parameters.
        plugin.getMidiControl().assign (&plugin.parameter (RecordingPlugin::modeIndex), 21);
    }

    ASSERT_TRUE (dumpFile.existsAsFile());
    const auto dumped = juce::parseXML (dumpFile);
    ASSERT_NE (dumped, nullptr);
    EXPECT_TRUE (dumped->hasTagName ("PluginState"));
    EXPECT_EQ (dumped->getStringAttribute ("application"), "RecordingPlugin");
    EXPECT_TRUE (dumpFile.loadFileAsString().startsWith ("<?xml")) << "written as a whole document";

    {
        // Both sources exist now, with 2 in the user default state and 5 in the dump. Reading 5
        // shows that the dump is applied last.
        const auto processor = startPlugin ("master", true);
        auto& plugin = pluginOf (*processor);
        EXPECT_EQ (gainOf (*processor), "5");
        EXPECT_EQ (plugin.getMidiControl().getParameterOn (21), &plugin.parameter (RecordingPlugin::modeIndex));
        // 0.6 is the normalised value of Gain 2. The host's defaults have to be taken after the
        // user default state and before the dump, or a leftover from the last session would become
        // the value a host resets to.
        EXPECT_FLOAT_EQ (plugin.getHostSlotDefaultValue (0), 0.6f)
            << "the host's default is Gain 2, from before the dump";
    }

    const auto dumpText = dumpFile.loadFileAsString();
    {
        const auto processor = startPlugin ("master");
        EXPECT_EQ (gainOf (*processor), "2") << "outside dump mode the dump is not read";
        // The gain is moved to 7 so that a dump written at this shutdown would differ from the
        // text kept above.
        setGain (*processor, "7");
    }
    EXPECT_EQ (dumpFile.loadFileAsString(), dumpText) << "nor written";

    // The text breaks off inside a tag, so it cannot be parsed although its root looks right.
    ASSERT_TRUE (dumpFile.replaceWithText ("<PluginState application=\"RecordingPlugin\"><Param"));
    {
        const auto processor = startPlugin ("master", true);
        EXPECT_EQ (gainOf (*processor), "2") << "a damaged dump changes nothing";
    }
}

TEST (BasePluginDumpHost, OnlyAHostNamedHostExeInAnyCaseDumps)
{
    struct Case
    {
        const char* path;
        bool dumps;
    };

    // Only the last part of the path counts, and it has to match as a whole: "myhost.exe" and
    // "host.exe.bak" fail, and so does a folder named host.exe. A bare file name without a folder
    // is enough, and an empty path is no dump host.
    const Case cases[] = {
        { "/opt/tools/host.exe", true },
        { "/opt/tools/HOST.EXE", true },
        { "/opt/tools/Host.Exe", true },
        { "host.exe", true },
        { "/opt/tools/host.exe.bak", false },
        { "/opt/tools/myhost.exe", false },
        { "/opt/host.exe/reaper", false },
        { "/usr/bin/reaper", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BasePlugin::isDumpHostPath (c.path), c.dumps) << c.path;

    // Here the answer comes from the running process and not from a path handed in.
    RecordingPlugin plugin;
    EXPECT_FALSE (plugin.isDumpHost()) << "the test runner is no dump host";
}

/*
 * Ties a plug-in's parameters, stored state, preset content and editor to the host. A value from
 * the host enters through a numbered host slot, reaches the parameter on it, and a change from
 * elsewhere goes back to the host through parameterChanged(). The state travels as one XML
 * document, written by createStateXml() and applied by setStateXml(), which host sessions, default
 * state files and state dumps share. initialise() has to run before postInitialise(): the first
 * sets up folders, listeners, content and slots, the second creates the editor and loads the
 * default states into them. The slot list, the map from parameter index to slot and the stored
 * slot values describe the same assignment and must change together.
 */
#include "core/BasePlugin.h"

#include "content/PackageContent.h"
#include "content/PackageKey.h"
#include "content/PresetsDirectoryContent.h"
#include "content/PresetsPackageContent.h"
#include "core/BasePluginCore.h"
#include "core/DamagedFile.h"
#include "core/DataFolders.h"
#include "core/DeveloperSettings.h"
#include "core/HostAutomationMap.h"
#include "core/InstanceFolderClaim.h"
#include "core/OutsideXmlReader.h"
#include "core/SharedXmlDocuments.h"
#include "core/UserContentPaths.h"
#include "core/WorkerMessageLock.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"

namespace
{
// Older than any instance needs between creating its folder and claiming it; a killed host's copies go at the
// next start after that.
const juce::RelativeTime unusedInstanceFolderAge = juce::RelativeTime::minutes (10);

/** Raises the manager's applying-state flag for its lifetime, so the flag is lowered on every way out. */
class ApplyingStateGuard
{
public:
    // The manager is held by reference and must outlive the guard.
    explicit ApplyingStateGuard (ParameterManager& managerToUse) : manager (managerToUse)
    {
        manager.setApplyingState (true);
    }

    ~ApplyingStateGuard() { manager.setApplyingState (false); }

private:
    ParameterManager& manager;

    JUCE_DECLARE_NON_COPYABLE (ApplyingStateGuard)
};

// A quick test for text that may hold a number: "-3 dB" and "Mode 2" pass, "Off" does not.
bool textHasDigit (const juce::String& text)
{
    return text.containsAnyOf ("0123456789");
}
} // namespace

// Takes over the manager, which must not be null. The rest of the setup waits for initialise() and
// postInitialise().
BasePlugin::BasePlugin (std::unique_ptr<ParameterManager> manager) : parameterManager (std::move (manager))
{
    jassert (parameterManager != nullptr);
    // Must come before the quality copies, which look up their original among the manager's
    // parameters by name.
    parameterManager->initialise();
    createQualityCopies();
    // A starting rate so the constants hold usable values until prepareToPlay() brings the host's
    // own.
    sampleRateConstants.init (44100.0);

    hostSlots.ensureStorageAllocated (maxHostSlots);
    // The list is filled with nulls up to its full length, so an index in it is a slot number and
    // an empty slot reads as null.
    hostSlots.insertMultiple (0, nullptr, maxHostSlots);
}

// Tears down in the reverse direction of use: editor, content, folders, then listeners. The
// parameter manager is still alive throughout this body.
BasePlugin::~BasePlugin()
{
    // The editor listens to the parameters, so it must go before the manager does.
    destroyEditor();

    // The sources save their user data as they go, through this plug-in's folders.
    userContentPaths.reset();
    contentSlots.setPresetSources (nullptr, nullptr);

    // The path stays empty when setUpFolders() could not create the folder, and then there is
    // neither a folder nor a claim to give up.
    if (instanceFolder != juce::File())
    {
        DataFolders::deleteInstanceFolder (instanceFolder);
        InstanceFolderClaim::release (instanceFolder);
    }

    // Undoes the registrations made in initialise(), while the object the listeners point to is
    // still whole.
    parameterManager->removeListenerFromAll (this);
    midiControl.removeListener (this);
}

//==============================================================================
void BasePlugin::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    // A change to the quality copy of the current render mode is passed on to the live quality
    // parameter. A change to the other mode's copy has no effect yet; it is picked up when
    // processBlock() sees the mode switch or at the next prepareToPlay().
    if (parameter == qualityParameter || parameter->affectsLatency())
        updateLatency();
    else if (qualityParameter != nullptr && parameter == getQualityCopyForRenderMode())
        qualityParameter->copyValueFrom (*parameter, true);

    const auto slot = getHostSlotOfParameter (parameter);

    // A slot of -1 means the parameter is on no host slot. A raised guard means setHostSlotValue()
    // is writing this very slot, so the value came from the host and is not echoed back.
    if (! juce::isPositiveAndBelow (slot, maxHostSlots) || setByHostGuards[(size_t) slot].load() != 0)
        return;

    // Not setValueNotifyingHost(): that would write the parameter a second time through the host parameter.
    if (auto* hostParameter = hostParameters[slot])
        hostParameter->sendValueChangedMessageToListeners (parameter->getNormalisedValue());
}

void BasePlugin::midiControlChanged (MidiControl&, Parameter* parameter)
{
    if (parameter != nullptr)
        parameterManager->syncLinkedParameter (parameter->getIndex());
}

// A parameter without a slot gives index -1, for which the array returns null, so its gestures go
// unreported.
void BasePlugin::gestureBegan (Parameter* parameter)
{
    if (auto* hostParameter = hostParameters[getHostSlotOfParameter (parameter)])
        hostParameter->beginChangeGesture();
}

void BasePlugin::gestureEnded (Parameter* parameter)
{
    if (auto* hostParameter = hostParameters[getHostSlotOfParameter (parameter)])
        hostParameter->endChangeGesture();
}

bool BasePlugin::isUndoEnabled() const
{
    return false;
}

juce::Array<int> BasePlugin::getContentLoadParameters (int) const
{
    return {};
}

bool BasePlugin::producesMidi() const
{
    return false;
}

int BasePlugin::getLatencySamples() const
{
    return 0;
}

// By default the host automates what the preset slot covers. That description is filled in by
// initialise() before the host slots are handed out.
juce::SparseSet<int> BasePlugin::getHostAutomatedRanges() const
{
    return getContentSlotRanges (0);
}

// Decides how slots open in initialise(): false opens one for each parameter that is to be
// automated, true opens the full number, whose assignment then travels with the state.
bool BasePlugin::supportsHostAutomationMap() const
{
    return false;
}

bool BasePlugin::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout&) const
{
    return true;
}

int BasePlugin::getNumPresetParameters() const
{
    return 0;
}

// Presets cover the parameters from index 0 upwards, with the end left out: a count of 3 gives
// indices 0, 1 and 2, and a count of 0 gives an empty set.
juce::SparseSet<int> BasePlugin::getPresetParameterRanges() const
{
    juce::SparseSet<int> ranges;

    if (getNumPresetParameters() > 0)
        ranges.addRange ({ 0, getNumPresetParameters() });

    return ranges;
}

juce::String BasePlugin::getPresetContentName() const
{
    return "Presets";
}

juce::String BasePlugin::getPresetSlotName() const
{
    return {};
}

int BasePlugin::getNumContentSlots() const
{
    return hasPresets() ? 1 : 0;
}

// Type 0 is the preset content, and the two fixed slots beyond it have names of their own. An
// unknown type gives an empty string.
juce::String BasePlugin::getContentTypeName (int type) const
{
    switch (type)
    {
        case 0:
            return getPresetContentName();
        case ContentSlots::notPresetableSlot:
            return "NotPresetableParams";
        case ContentSlots::editorStateSlot:
            return "EditorStateContent";
        default:
            return {};
    }
}

// Not a full reverse of getContentTypeName(): just the preset name is recognised, and the names of
// the fixed slots give -1 as unknown names do.
int BasePlugin::getContentTypeByName (const juce::String& name) const
{
    return name == getPresetContentName() ? 0 : -1;
}

bool BasePlugin::resetMissingParameters (int) const
{
    return true;
}

juce::String BasePlugin::getInitPresetName() const
{
    return {};
}

juce::String BasePlugin::getContentFileExtension (int) const
{
    return {};
}

// An index of -1 stands for content that keeps its name in no parameter.
int BasePlugin::getContentNameParameterIndex (int type) const
{
    return type == 0 ? ParameterManager::presetNameIndex : -1;
}

void BasePlugin::createDsp() {}

void BasePlugin::afterDspCreated() {}

// The flags come from prepareToPlay(): the first says the sample rate changed or this is the first
// call, the second that the block size differs from the last one.
void BasePlugin::prepare (bool, bool) {}

void BasePlugin::releaseResources() {}

void BasePlugin::process (ProcessContext&) {}

// When true, shutdown() writes the whole state to a dump file and the next postInitialise() loads
// it back over the default states.
bool BasePlugin::isStateDumpEnabled() const
{
    return false;
}

juce::String BasePlugin::getDisplayName() const
{
    return getName();
}

juce::String BasePlugin::getBuildCommit() const
{
    return {};
}

juce::String BasePlugin::getBuildBranch() const
{
    return {};
}

juce::String BasePlugin::getVersionNumber() const
{
    return {};
}

juce::String BasePlugin::getPluginFilePath() const
{
    return pluginFile.getFullPathName();
}

juce::String BasePlugin::getArchitectureName() const
{
    return "64bit";
}

std::unique_ptr<BasePluginEditor> BasePlugin::createEditor()
{
    return std::make_unique<BasePluginEditor> (*this);
}

// More than a label: it is written into the state's "application" attribute and used for the user
// data folder and the default state file. A product that changes it no longer recognises states
// saved under the old name.
juce::String BasePlugin::getName() const
{
    return "BasePlugin";
}

juce::String BasePlugin::getShortName() const
{
    return "XX";
}

juce::String BasePlugin::getParameterName (int index) const
{
    return parameterManager->getParameterName (index);
}

// Builds the document that setStateXml() reads, so an element added or renamed here needs its
// counterpart there. The flag goes on to the editor alone, which may write a default state
// differently from a session.
std::unique_ptr<juce::XmlElement> BasePlugin::createStateXml (bool forDefaultState)
{
    auto xml = std::make_unique<juce::XmlElement> ("PluginState");
    xml->setAttribute ("application", getName());

    // Both copies are needed; a plug-in without a complete pair writes no quality element, and
    // reading leaves quality alone when the element is missing.
    if (realtimeQuality != nullptr && offlineQuality != nullptr)
    {
        // A Preset serves here merely as a container that can write two parameter values as XML.
        Preset quality;
        quality.addParameterValue (realtimeQuality);
        quality.addParameterValue (offlineQuality);
        xml->createNewChildElement ("ProcessingQuality")
            ->addChildElement (quality.createXml (*parameterManager, true, true).release());
    }

    xml->createNewChildElement ("ParametersState")->addChildElement (createParametersStateXml().release());
    xml->createNewChildElement ("NotPresetableParams")
        ->addChildElement (createContentStateXml (ContentSlots::notPresetableSlot).release());
    xml->addChildElement (midiControl.createXml().release());

    if (supportsHostAutomationMap())
        xml->addChildElement (createHostAutomationMap().createXml().release());

    // A host thread reads the editor's element with the message thread held off, so the two never race.
    if (const WorkerMessageLock messageThreadHeldOff; messageThreadHeldOff.isHeld() && editor != nullptr)
        xml->addChildElement (editor->createStateXml (forDefaultState).release());

    return xml;
}

// Applies a document of this plug-in and passes over one whose root tag or application name is
// another's. A missing quality, parameter, non-presetable or host map element leaves that part of
// the state as it is, so a user default can be laid over the factory one.
void BasePlugin::setStateXml (const juce::XmlElement& xml)
{
    {
        // The inner scope ends the applying state before the undo history is cleared below.
        const ApplyingStateGuard guard (*parameterManager);

        if (isValidStateXml (xml))
        {
            if (const auto* quality = xml.getChildByName ("ProcessingQuality"))
            {
                if (const auto* presetXml = quality->getChildByName ("Preset"))
                {
                    Preset preset;
                    preset.readFromXml (presetXml, *parameterManager, false);

                    // Only the two quality copies are taken from this element, whatever else its
                    // preset lists, so it cannot overwrite other parameters.
                    for (const auto& record : preset.getValues())
                        if (record.index == realtimeQualityIndex || record.index == offlineQualityIndex)
                            parameterManager->setParameterText (record.index, record.valueText);
                }
            }

            // The child may be missing and the pointer null; what follows has to cope with that,
            // as applyContentStateXml() does.
            if (const auto* parametersState = xml.getChildByName ("ParametersState"))
                setParametersStateXml (parametersState->getChildByName ("Preset"));

            if (const auto* notPresetable = xml.getChildByName ("NotPresetableParams"))
                applyContentStateXml (notPresetable->getChildByName ("Preset"), ContentSlots::notPresetableSlot);

            midiControl.readXml (xml.getChildByName ("MidiControlMap"));

            // Read after the parameter values, so that the values reported to the host for newly
            // assigned slots are the loaded ones.
            if (supportsHostAutomationMap())
                if (const auto* map = xml.getChildByName (HostAutomationMap::mapType))
                    readHostAutomationMap (juce::ValueTree::fromXml (*map));

            // The editor hears of every state load, also of one whose document holds no element of its own.
            if (const WorkerMessageLock messageThreadHeldOff; messageThreadHeldOff.isHeld() && editor != nullptr)
            {
                const auto tag = editor->getStateTagName();

                if (const auto* element = xml.getChildByName (tag))
                    editor->setStateXml (*element);
                else
                    editor->setStateXml (juce::XmlElement (tag));
            }
        }
    }

    // Undo steps recorded before a state load would replay values of a state that no longer exists.
    undoHistory.clear();
}

const void* BasePlugin::getDefaultStateData() const
{
    return nullptr;
}

int BasePlugin::getDefaultStateSize() const
{
    return 0;
}

// When there is no document to apply, the state stays as it is and the hook is not called.
void BasePlugin::loadFactoryDefaultState()
{
    // Every instance applies the same embedded document: the parsed tree is shared.
    if (const auto xml = SharedXmlDocuments::parse (getDefaultStateData(), getDefaultStateSize()))
    {
        setStateXml (*xml);
        onFactoryDefaultStateLoaded();
    }
}

void BasePlugin::loadUserDefaultState()
{
    std::unique_ptr<juce::XmlElement> xml;

    // Both tests are needed: the read also succeeds, with a null document, when the user has never
    // saved a default state.
    if (readDefaultStateFile (xml) && xml != nullptr)
    {
        setStateXml (*xml);
        onUserDefaultStateLoaded();
    }
}

// Returns true with a document when a valid file was read, and true with null when there is no
// file or an empty one. False means the file's content could not be used and dealt with, which
// saveDefaultState() takes as a reason not to write.
bool BasePlugin::readDefaultStateFile (std::unique_ptr<juce::XmlElement>& xml)
{
    const auto file = getDefaultStateFile();
    WriteProblem problem;

    return DamagedFile::read (
        file, false,
        [this, &file, &xml] (juce::String& error)
        {
            // Starts from nothing on each run, so a document left from an earlier try cannot be
            // taken for the result of this one.
            xml.reset();

            // No file, or an empty one, is the start before the user saved a default state.
            if (! file.exists() || (file.existsAsFile() && file.getSize() == 0))
                return true;

            if (! OutsideXmlReader::parseFile (file, xml, error))
                return false;

            if (isValidStateXml (*xml))
                return true;

            // Readable XML that belongs to another product counts as a failed read as well. The
            // document is dropped so that the caller never receives a foreign state.
            xml.reset();
            error = "\"" + file.getFileName() + "\" is not a default state of " + getName() + ".";
            return false;
        },
        problem);
}

void BasePlugin::onFactoryDefaultStateLoaded() {}

void BasePlugin::onUserDefaultStateLoaded() {}

// The result tells whether the file was read as XML and handed to setStateXml(), which decides for
// itself whether the document belongs to this plug-in.
bool BasePlugin::applyStateFile (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;

    if (! file.existsAsFile() || ! OutsideXmlReader::parseFile (file, xml, error))
        return false;

    setStateXml (*xml);
    return true;
}

bool BasePlugin::writeStateFile (const juce::File& file, bool forDefaultState)
{
    // The default state file may just have come from a backup; it stays until the plug-in is loaded again.
    if (forDefaultState && isRestoredFromBackup())
        return false;

    const auto xml = createStateXml (forDefaultState);
    juce::String error;
    // The folder is made first, since the write needs it. False covers a missing folder and a
    // failed write alike; the error text is not passed on.
    return xml != nullptr && DataFolders::ensureFolder (file.getParentDirectory(), error) && xml->writeTo (file);
}

// Holds XML despite its ending. The path rests on the "UserData" folder, so setUpFolders() must
// have run before.
juce::File BasePlugin::getDefaultStateFile() const
{
    return juce::File (getUserFolder ("UserData")).getChildFile (getName() + ".ini");
}

bool BasePlugin::saveDefaultState()
{
    // A damaged file that could not be set aside is the user's still: nothing goes over it.
    std::unique_ptr<juce::XmlElement> onDisk;
    // The document read here is thrown away; what counts is whether the existing file could be
    // dealt with, and the write is skipped if not.
    return readDefaultStateFile (onDisk) && writeStateFile (getDefaultStateFile(), true);
}

// Loads the factory state in any case; the result speaks of the user's file alone. It is false
// when the file stays because it came from a backup or could not be deleted, and true also when
// there was none to delete.
bool BasePlugin::restoreFactoryDefaultState()
{
    const auto deleted = ! isRestoredFromBackup() && getDefaultStateFile().deleteFile();
    loadFactoryDefaultState();
    return deleted;
}

juce::File BasePlugin::getStateDumpFile() const
{
    return juce::File (getUserFolder ("UserData")).getChildFile (getName() + ".dump");
}

bool BasePlugin::dumpState()
{
    return writeStateFile (getStateDumpFile(), false);
}

// The result is dropped on purpose: at the first start there is no dump yet, and the state just
// loaded stays.
void BasePlugin::loadStateDump()
{
    applyStateFile (getStateDumpFile());
}

// The first path registered under a key stays; a second call with that key returns false. A folder
// that cannot be created still counts as registered, and the reason is collected in folderErrors.
bool BasePlugin::addFolder (const juce::String& key, const juce::String& path, bool create)
{
    if (key.isEmpty() || path.isEmpty() || folders.containsKey (key))
        return false;

    folders.set (key, path);
    juce::String error;

    if (create && ! DataFolders::ensureFolder (juce::File (path), error))
        folderErrors.add (error);

    return true;
}

// An unknown key gives an empty string, which callers such as getUserContentDirectory() test for.
juce::String BasePlugin::getUserFolder (const juce::String& key) const
{
    return folders.getValue (key, {});
}

// Works out the folders and registers them by key. It runs first in initialise(), as the settings,
// presets and state files are found through these keys.
void BasePlugin::setUpFolders()
{
    auto applicationData = DataFolders::getApplicationDataFolder (juce::File (getPluginFilePath()));
    auto userData = DataFolders::getUserDataFolder (DataFolders::getUserDataRoot(), getName());

    juce::String error;

    if (DataFolders::createInstanceFolder (juce::File::getSpecialLocation (juce::File::tempDirectory), getName(),
                                           instanceFolder, error))
    {
        // A folder whose claim could not be made is never cleared by another start; this instance deletes it at
        // its close all the same.
        InstanceFolderClaim::claim (instanceFolder);

        InstanceFolderClaim::deleteUnused (instanceFolder.getParentDirectory(), unusedInstanceFolderAge);
    }
    else
        folderErrors.add (error);

    // Both paths get their build folder before they are registered, because addFolder() would
    // refuse to replace them afterwards.
    userData = DataFolders::applyBuildCommitFolder (userData, getBuildCommit());
    applicationData = DataFolders::applyBuildCommitFolder (applicationData, getBuildCommit());

    // Not created when missing, unlike the user folders: content is looked for here, not saved.
    addFolder ("AppData", applicationData.getFullPathName(), false);
    addFolder ("UserData", userData.getFullPathName(), true);
    addFolder ("UserStore", userData.getChildFile ("UserStore").getFullPathName(), true);
}

void BasePlugin::createPresetSources()
{
    const auto userPresets = juce::File (getUserFolder ("UserStore")).getChildFile (getPresetContentName());
    // Must be registered before the user source is made, whose directory getUserContentDirectory()
    // looks up under this key.
    addFolder ("UserPresets", userPresets.getFullPathName(), true);

    const auto extension = getContentFileExtension (0);
    auto userSource =
        std::make_unique<PresetsDirectoryContent<Preset>> (*this, "User", 0, getUserContentDirectory (0), extension);

    // A package that fails its check still makes a source, one without items: the plug-in starts either way.
    std::unique_ptr<ContentSource> factorySource;
    // Looks in the "Presets" folder of the application data for a package named after the content.
    // Without one the factory source stays null.
    const auto factoryPackage = PackageContent::findFactoryPackage (
        juce::File (getUserFolder ("AppData")).getChildFile ("Presets"), getPresetContentName());

    if (factoryPackage != juce::File())
        factorySource = std::make_unique<PresetsPackageContent<Preset>> (*this, "Factory", factoryPackage, 0, extension,
                                                                         true, true, PackageKey::getPublicKey());

    contentSlots.setPresetSources (std::move (userSource), std::move (factorySource));
}

// Type 0 is the one type with a folder here; other types, and a call before the folder is
// registered, get an empty file.
juce::File BasePlugin::getUserContentDirectory (int type) const
{
    // "UserPresets" is registered only for a product with presets; no virtual call here, since sources ask while
    // the plug-in is being destroyed.
    const auto folder = getUserFolder ("UserPresets");

    if (type != 0 || folder.isEmpty())
        return {};

    return juce::File (folder);
}

juce::File BasePlugin::getSettingsDirectory (int type) const
{
    const auto folder = getUserContentDirectory (type);
    // The empty file is passed on as it is, because asking it for a child would produce a path
    // that belongs to no content folder.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings");
}

bool BasePlugin::isLoadingContent() const
{
    for (int slot = 0; slot < numContentSlots; ++slot)
        if (contentSlots.isLoading (slot))
            return true;

    return false;
}

// The slot logic lives in ContentSlots. This and the similar short methods below hand their calls
// on unchanged, so a change in behaviour belongs there.
void BasePlugin::applyContent (Preset* preset, int slot, bool capture)
{
    contentSlots.applyContent (preset, slot, capture);
}

void BasePlugin::loadPresetIntoSlot (Preset* preset, int slot, bool capture, bool skipIfUnchanged)
{
    contentSlots.loadPresetIntoSlot (preset, slot, capture, skipIfUnchanged);
}

//==============================================================================
void BasePlugin::storeContent (Preset* preset, int slot)
{
    contentSlots.storeContent (preset, slot);
}

void BasePlugin::applyContentToSlot (const Preset* preset, int slot)
{
    contentSlots.applyContentToSlot (preset, slot);
}

void BasePlugin::setContentName (const juce::String& name, int slot)
{
    contentSlots.setContentName (name, slot);
}

void BasePlugin::beginContentLoad (int slot)
{
    contentSlots.beginContentLoad (slot);
}

void BasePlugin::endContentLoad (const Preset* preset, int slot, bool capture)
{
    contentSlots.endContentLoad (preset, slot, capture);
}

juce::String BasePlugin::getContentName (int slot) const
{
    return contentSlots.getContentName (slot);
}

// The blank that both createContentStateXml() and applyContentStateXml() start from, so writing
// and reading a slot's state use the same content type.
std::unique_ptr<Preset> BasePlugin::createContent() const
{
    return std::make_unique<Preset>();
}

Preset* BasePlugin::getCurrentContent (int slot)
{
    return contentSlots.getCurrentContent (slot);
}

void BasePlugin::captureCurrentContent (int slot)
{
    contentSlots.captureCurrentContent (slot);
}

void BasePlugin::reloadCurrentContent (int slot)
{
    contentSlots.reloadCurrentContent (slot);
}

int BasePlugin::findContentSlotOfParameter (int index) const
{
    return contentSlots.findContentSlotOfParameter (index);
}

void BasePlugin::resetParameterToContentValue (int index)
{
    contentSlots.resetParameterToContentValue (index);
}

PresetChangeDetector* BasePlugin::getPresetChangeDetector (int slot) const
{
    return contentSlots.getPresetChangeDetector (slot);
}

ContentSource* BasePlugin::getFactoryContentSource (int type) const
{
    return contentSlots.getFactoryContentSource (type);
}

ContentSource* BasePlugin::getUserContentSource (int type) const
{
    return contentSlots.getUserContentSource (type);
}

juce::Array<ContentSource*> BasePlugin::getExpansionContentSources (int type) const
{
    return contentSlots.getExpansionContentSources (type);
}

ContentSource* BasePlugin::getContentSourceForId (const juce::String& id, int type) const
{
    return contentSlots.getContentSourceForId (id, type);
}

ContentItem* BasePlugin::findContentItem (const juce::String& id, int type) const
{
    return contentSlots.findContentItem (id, type);
}

bool BasePlugin::reloadContentItem (const juce::String& id, int slot)
{
    return contentSlots.reloadContentItem (id, slot);
}

ItemAttributes BasePlugin::getItemAttributes (int slot) const
{
    return contentSlots.getItemAttributes (slot);
}

void BasePlugin::setItemAttributes (int slot, const ItemAttributes& attributes)
{
    contentSlots.setItemAttributes (slot, attributes);
}

juce::String BasePlugin::getDefaultContentName (int slot) const
{
    // The slot number doubles as the content type here. For a slot other than 0 the index asked
    // for is -1 unless a product names another parameter.
    return parameterManager->getDefaultText (getContentNameParameterIndex (slot));
}

// Reads the developer settings on the branches that allow them and opens a log if they ask for
// one. Needs the "UserData" folder, so it follows setUpFolders().
void BasePlugin::readDeveloperSettings()
{
    if (! DeveloperSettings::areReadOnBranch (getBuildBranch()))
        return;

    developerSettings =
        DeveloperSettings::read (juce::File (getUserFolder ("UserData")).getChildFile (DeveloperSettings::fileName),
                                 DeveloperSettings::getExpectedPasscode());

    if (! canLogActions())
        return;

    const auto versionNumber = getVersionNumber();
    // Branch "feature/eq" with version "1.2" gives "feature-eq.1.2.txt". The slashes are replaced
    // because in a file name they would be read as folders.
    const auto suffix =
        (getBuildBranch() + (versionNumber.isNotEmpty() ? "." + versionNumber : juce::String()) + ".txt")
            .replaceCharacter ('/', '-');

    logger = DataFolders::createDateStampedLogger (
        juce::String (DataFolders::makerFolderName) + "/" + getName(), getName() + "Log_", suffix,
        getName() + " (" + getBuildCommit() + " | " + getBuildDate() + " | " + getBuildBranch() + ")\n");
}

bool BasePlugin::canLogActions() const
{
    return DeveloperSettings::canLogActions (developerSettings);
}

bool BasePlugin::isValidStateXml (const juce::XmlElement& xml) const
{
    return isRootTagFor (&xml, "PluginState");
}

// Accepts a null element and answers false for it. The application name is compared without regard
// to case, so a state written as "MyPlugin" is still accepted by "myplugin".
bool BasePlugin::isRootTagFor (const juce::XmlElement* xml, const juce::String& tag) const
{
    return xml != nullptr && xml->hasTagName (tag) &&
           xml->getStringAttribute ("application").equalsIgnoreCase (getName());
}

// Copies the slot's live values into a temporary content object and writes that, so the slot's
// current content is not replaced.
std::unique_ptr<juce::XmlElement> BasePlugin::createContentStateXml (int type)
{
    const auto content = createContent();
    storeContent (content.get(), type);
    return content->createXml (*parameterManager, true, true);
}

void BasePlugin::applyContentStateXml (const juce::XmlElement* xml, int type)
{
    // setStateXml() relies on this: a slot element without a "Preset" child arrives here as null
    // and leaves the slot untouched.
    if (xml == nullptr)
        return;

    const auto content = createContent();
    content->readFromXml (xml, *parameterManager, false);
    // Captured as it is applied, so the loaded values become the slot's current content.
    applyContent (content.get(), type, true);
}

//==============================================================================
void BasePlugin::initialise()
{
    // The order matters from here on: the settings file is found through the folders set up just
    // before.
    setUpFolders();
    readDeveloperSettings();

    // Added before the listener is registered with all parameters, or changes to the sample
    // parameters would not reach parameterChanged().
    if (usesSamples())
        parameterManager->addSampleParameters();

    sampleSlots.initialise();
    parameterManager->addListenerToAll (this);
    midiControl.addListener (this);
    midiControl.setName (getName());

    if (hasPresets())
    {
        // The description comes first, so the slot created next can find out which parameters it
        // covers.
        setContentSlotDescription (getPresetParameterRanges(), ParameterManager::presetNameIndex, 0,
                                   getPresetSlotName());
        contentSlots.createPresetSlot();
        // A first snapshot, before any state is loaded; postInitialise() replaces it once the
        // default states are in.
        parameterManager->storeStartupDefaults();
        createPresetSources();
    }

    userContentPaths = std::make_unique<UserContentPaths> (*this, getNumContentSlots(), sampleSlots);
    userContentPaths->readUserPaths();

    // With an assignment map all slots open at once and are empty at first. Otherwise the number
    // of open slots is fixed by the parameters in the automated ranges, and an empty set opens
    // none.
    if (supportsHostAutomationMap())
        numActiveHostSlots = maxHostSlots;
    else if (const auto ranges = getHostAutomatedRanges(); ! ranges.isEmpty())
        assignInitialHostSlots (ranges);
}

void BasePlugin::postInitialise()
{
    // A plug-in may have no core; one that exists gets the values of all parameters before any
    // state load changes them.
    if (auto* core = getCore())
        core->pushAllParameters();

    // The editor has to exist before the default states are loaded, because setStateXml() hands it
    // its part of them.
    if (editor == nullptr)
    {
        editor = createEditor();
        editor->onProcessorChanged = [this] (const juce::AudioProcessorListener::ChangeDetails& details)
        {
            // Tested at each call, since the editor can report a change while no processor is
            // attached.
            if (processor != nullptr)
                processor->updateHostDisplay (details);
        };
        editor->initializeEditor();
    }

    // The factory state goes first and the user's over it, so what the user's document leaves out
    // keeps its factory value.
    loadFactoryDefaultState();
    loadUserDefaultState();
    rememberedFolders.setFile (juce::File (getUserFolder ("UserData")).getChildFile (getName() + ".lastpaths"));
    rememberedFolders.read();
    // Taken after both default states, so the defaults reported to the host by
    // getHostSlotDefaultValue() include the user's own.
    parameterManager->storeStartupDefaults();

    // Makes the values just loaded the reference content of each slot.
    for (int slot = 0; slot < numContentSlots; ++slot)
        captureCurrentContent (slot);

    // Loaded after the startup defaults are stored, so a dump restores the last session's values
    // without becoming the default.
    if (isStateDumpEnabled() || isDumpHost())
        loadStateDump();

    // Needed even though setStateXml() clears too: there may have been no state to load, and steps
    // can have been recorded during setup.
    undoHistory.clear();
}

// Writes what loadStateDump() reads at the next start, under the same condition. The editor's part
// is included only while the editor still exists, so this belongs before destroyEditor().
void BasePlugin::shutdown()
{
    if (isStateDumpEnabled() || isDumpHost())
        dumpState();
}

bool BasePlugin::isDumpHost() const
{
    // The host stays the same while the process runs, and finding it reads the file system.
    static const auto hostPath = juce::PluginHostType::getHostPath();
    return isDumpHostPath (hostPath);
}

// Compares the file name alone, without regard to case: a path ending in "Host.exe" matches in
// whatever folder it lies. The path is not checked, so an empty or relative one just fails to
// match.
bool BasePlugin::isDumpHostPath (const juce::String& hostPath)
{
    return juce::File::createFileWithoutCheckingPath (hostPath).getFileName().equalsIgnoreCase ("host.exe");
}

// Can be called more than once; the destructor calls it again in case nobody did before. The timer
// is stopped first so that it cannot fire into an editor being taken apart.
void BasePlugin::destroyEditor()
{
    if (editor != nullptr)
    {
        editor->stopTimer();
        editor.reset();
    }

    editorDestroyed = true;
}

juce::String BasePlugin::getWrapperTypeName() const
{
    if (processor == nullptr)
        return {};

    return juce::AudioProcessor::getWrapperTypeDescription (processor->wrapperType);
}

juce::String BasePlugin::getOperatingSystemName() const
{
#if JUCE_MAC
    return "macOS";
#elif JUCE_WINDOWS
    return "Windows";
#elif JUCE_LINUX
    return "Linux";
#else
    return "Unknown";
#endif
}

// Names the architecture this was built for, not the machine's: an Intel build run through
// translation on an ARM machine still says "x86_64".
juce::String BasePlugin::getProcessorName() const
{
#if JUCE_INTEL && JUCE_64BIT
    return "x86_64";
#elif JUCE_ARM && JUCE_64BIT
    return "arm64";
#else
    return "Unknown";
#endif
}

// A release build leads with its version, others with their branch: "release/2" with version
// "2.1.0" starts "2.1.0 | ", while "main" starts "main | ". Empty parts are kept, so without a
// processor two separators follow each other.
juce::String BasePlugin::getVersionText() const
{
    const auto branch = getBuildBranch();
    const auto versionNumber = getVersionNumber();
    const auto first = branch.contains ("release") && versionNumber.isNotEmpty() ? versionNumber : branch;

    return juce::StringArray { first, getWrapperTypeName(), getArchitectureName(), getBuildDate(), getBuildCommit() }
        .joinIntoString (" | ");
}

bool BasePlugin::hasCredits() const
{
    return false;
}

juce::String BasePlugin::getCreditsText() const
{
    return {};
}

void BasePlugin::getStateInformation (juce::MemoryBlock& block)
{
    // An AAX host asks for a state before it has set one; until it has, it gets a single zero byte.
    const auto isFreshAaxInstance = processor != nullptr &&
                                    processor->wrapperType == juce::AudioProcessor::wrapperType_AAX &&
                                    stateSetCount.load() == 0;
    const auto xml = isFreshAaxInstance ? nullptr : createStateXml (false);

    // The XML is wrapped in JUCE's binary form, which is what setStateInformation() expects to get
    // back.
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    else
        block.replaceAll ("\0", 1);

    ++stateGetCount;
}

void BasePlugin::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that does not read as a whole keeps the current state.
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;

    // The lower limit of two bytes turns away the single zero byte that getStateInformation()
    // gives when it has no document.
    if (sizeInBytes >= 2 && OutsideXmlReader::parseHostBlock (data, (size_t) sizeInBytes, xml, error))
        setStateXml (*xml);

    // Counted whether or not the block could be read: the host has now set a state, so an AAX
    // instance no longer counts as fresh.
    ++stateSetCount;
}

//==============================================================================
void BasePlugin::prepareToPlay (double sampleRate, int newBlockSize)
{
    const auto previousBlockSize = blockSize;
    blockSize = newBlockSize;

    // The setter stands on the left so that it runs on the first call too. That first call counts
    // as a change even at 44100 Hz, where the rate equals the constructor's and the setter alone
    // might report none.
    const auto sampleRateChanged = sampleRateConstants.setSampleRate (sampleRate) || ! preparedOnce;
    preparedOnce = true;

    // The render mode must be known before the quality is chosen below.
    if (processor != nullptr)
        renderMode.exchange (processor->isNonRealtime());

    prepared.exchange (true);

    // A quality parameter that is not null guarantees that both copies exist, as
    // createQualityCopies() sees to, so the pointer can be followed.
    if (qualityParameter != nullptr)
        qualityParameter->copyValueFrom (*getQualityCopyForRenderMode(), true);

    // Runs with the right quality already in place, and before the latency is asked for, which may
    // depend on what is prepared here.
    prepare (sampleRateChanged, blockSize != previousBlockSize);
    updateLatency();
}

void BasePlugin::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool isBypassedBlock)
{
    // A bypassed block says nothing about how the host renders, so only live blocks follow it.
    if (! isBypassedBlock && processor != nullptr)
    {
        const auto isOffline = processor->isNonRealtime();

        // The exchange returns the previous mode, so the quality is copied just on the block where
        // the host switches between live and offline rendering, not on every block.
        if (renderMode.exchange (isOffline) != isOffline && qualityParameter != nullptr)
            qualityParameter->copyValueFrom (*getQualityCopyForRenderMode(), true);
    }

    // The context is a member that is refilled for each block. Its buffer and MIDI pointers belong
    // to the caller and hold for this call alone, so process() must not keep them.
    processContext.buffer = &buffer;
    processContext.midi = &midi;
    processContext.numInputChannels = processor != nullptr ? processor->getTotalNumInputChannels() : 0;
    processContext.numOutputChannels = processor != nullptr ? processor->getTotalNumOutputChannels() : 0;
    processContext.playHead = processor != nullptr ? processor->getPlayHead() : nullptr;
    processContext.isBypassed = isBypassedBlock;

    bypassed.exchange (isBypassedBlock);

    // Covers everything process() does and restores the floating-point mode on return.
    const juce::ScopedNoDenormals noDenormals;
    process (processContext);
}

//==============================================================================
Parameter* BasePlugin::getHostSlotParameter (int slot) const
{
    // A number outside the list gives null, the same as an empty slot.
    return hostSlots[slot];
}

// An open slot without a parameter answers with the value last stored for it, so the host reads
// back what it wrote. A slot that is not open answers 0.
float BasePlugin::getHostSlotValue (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return 0.0f;

    if (auto* parameter = getHostSlotParameter (slot))
        return parameter->getNormalisedValue();

    return storedSlotValues[(size_t) slot].load();
}

void BasePlugin::setHostSlotValue (int slot, float value)
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return;

    // Stored also when the slot has no parameter, so the host's value is not lost and
    // getHostSlotValue() can return it.
    storedSlotValues[(size_t) slot].exchange (value);

    if (auto* parameter = getHostSlotParameter (slot))
    {
        auto& guard = setByHostGuards[(size_t) slot];
        // Stops parameterChanged() from sending this value back to the host it came from. The
        // guard belongs to this slot alone: if the write moves parameters on other slots, those
        // changes are still reported.
        guard.store (1);
        parameter->setNormalisedValue (value, true);
        guard.store (0);
    }
}

float BasePlugin::getHostSlotDefaultValue (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return 0.0f;

    // The default is the value after the default states were loaded, not necessarily the one in
    // the parameter's definition.
    if (auto* parameter = getHostSlotParameter (slot))
        return parameterManager->getStartupDefaultValue (parameter->getIndex());

    return 0.0f;
}

juce::String BasePlugin::getHostSlotName (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return {};

    if (auto* parameter = getHostSlotParameter (slot))
        return getParameterName (parameter->getIndex());

    // Counted from 1 for the user: the empty slot 4 is shown as "Parameter 5".
    return "Parameter " + juce::String (slot + 1);
}

juce::String BasePlugin::getHostSlotText (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return {};

    if (auto* parameter = getHostSlotParameter (slot))
        return Parameter::formatValueText (*parameter);

    // An empty slot has no unit or words to format with, so the bare value is shown: 0.5 becomes
    // "0.50000000".
    return juce::String (storedSlotValues[(size_t) slot].load(), 8);
}

juce::String BasePlugin::getHostSlotTextForValue (int slot, float normalisedValue) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return {};

    if (auto* parameter = getHostSlotParameter (slot))
    {
        // A silent copy carries the asked value, so the host's label never moves the real parameter.
        const auto probe = parameter->clone (parameter->getIndex(), parameter->getName());
        probe->setNormalisedValue (normalisedValue, false);
        return Parameter::formatValueText (*probe);
    }

    return juce::String (normalisedValue, 8);
}

// Turns typed text into a normalised value without changing the parameter. Text that makes no
// sense gives the current value, so a typing error moves nothing.
float BasePlugin::getHostSlotValueForText (int slot, const juce::String& text) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return 0.0f;

    auto* parameter = getHostSlotParameter (slot);

    // For an empty slot the text is the normalised value itself: "0.75" gives 0.75, "2" is limited
    // to 1, and "abc" has no digit and keeps the stored value.
    if (parameter == nullptr)
        return textHasDigit (text) ? juce::jlimit (0.0f, 1.0f, text.getFloatValue()) : getHostSlotValue (slot);

    const auto typed = text.trim();
    const auto probe = parameter->clone (parameter->getIndex(), parameter->getName());
    // The text is tried on a copy and read back. If the parameter knows the word "Off", typing
    // "off" reads back as "Off" and is accepted; an unknown word reads back as something else and
    // is refused.
    probe->setValueFromText (typed, false);

    // The text readers turn anything unreadable into 0, so only a number or one of the parameter's own
    // words counts as a value; anything else keeps the current value.
    const auto understood = textHasDigit (typed) || probe->getValueText().equalsIgnoreCase (typed) ||
                            Parameter::formatValueText (*probe).equalsIgnoreCase (typed);

    return understood ? probe->getNormalisedValue() : parameter->getNormalisedValue();
}

bool BasePlugin::isHostSlotMeta (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return false;

    if (auto* parameter = getHostSlotParameter (slot))
        return parameter->isMeta();

    return false;
}

void BasePlugin::assignHostSlot (int slot, Parameter* parameter, bool updateHost)
{
    // A parameter sits on one slot at most. Assigning it elsewhere needs it removed from its old
    // slot first; until then the call does nothing.
    if (parameter == nullptr || slotOfParameter.contains (parameter->getIndex()))
        return;

    // The slot must be open and empty, and the parameter must be one the host may automate. An
    // occupied slot is not overwritten.
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots) || ! parameter->isAuto() ||
        getHostSlotParameter (slot) != nullptr)
        return;

    // Read before the slot is filled, while it still gives the stored value the host knows.
    const auto previousValue = getHostSlotValue (slot);
    hostSlots.set (slot, parameter);
    // Written together with the slot list: one finds the parameter of a slot, the other the slot
    // of a parameter, and they must agree.
    slotOfParameter.set (parameter->getIndex(), slot);

    if (updateHost)
    {
        // The host first learns that the slot has a new name, then its value. A slot stored at 0
        // that receives a parameter at 0.7 is reported as 0.7.
        tellHostParameterInfoChanged();
        tellHostSlotValue (slot, previousValue);
    }
}

// Takes the lowest empty slot and stops there, whether or not assignHostSlot() accepts the
// parameter. With no empty slot nothing happens.
void BasePlugin::assignParameterToFreeHostSlot (Parameter* parameter, bool updateHost)
{
    for (int slot = 0; slot < hostSlots.size(); ++slot)
    {
        if (hostSlots[slot] == nullptr)
        {
            assignHostSlot (slot, parameter, updateHost);
            return;
        }
    }
}

bool BasePlugin::isParameterOnHostSlot (Parameter* parameter) const
{
    return parameter != nullptr && slotOfParameter.contains (parameter->getIndex());
}

int BasePlugin::getHostSlotOfParameter (Parameter* parameter) const
{
    if (parameter == nullptr)
        return -1;

    // The lock spans both the test and the lookup. If the entry were removed between them, the map
    // would return 0 for the missing key, which is a valid slot number.
    const juce::ScopedLock lock (slotOfParameter.getLock());
    const auto index = parameter->getIndex();
    return slotOfParameter.contains (index) ? slotOfParameter[index] : -1;
}

void BasePlugin::clearHostSlot (int slot, bool updateHost)
{
    if (! juce::isPositiveAndBelow (slot, numActiveHostSlots))
        return;

    auto* parameter = getHostSlotParameter (slot);

    if (parameter == nullptr)
        return;

    // The slot keeps the value the host last saw from it, so losing its parameter moves nothing in the host.
    storedSlotValues[(size_t) slot].exchange (parameter->getNormalisedValue());
    hostSlots.set (slot, nullptr);
    // Removed from the map as well as the list, or the parameter would still count as assigned and
    // could not be given another slot.
    slotOfParameter.remove (parameter->getIndex());

    if (updateHost)
        tellHostParameterInfoChanged();
}

void BasePlugin::removeParameterFromHostSlot (Parameter* parameter)
{
    // A parameter that is on no slot gives -1 and is left alone, as is a null one.
    if (const auto slot = getHostSlotOfParameter (parameter); slot >= 0)
        clearHostSlot (slot, true);
}

void BasePlugin::clearAllHostSlots()
{
    {
        // Held across clearing and refilling, so a reader that takes the list's lock never finds
        // it short or partly filled.
        const juce::ScopedLock lock (hostSlots.getLock());

        // As in clearHostSlot(): each slot keeps the value the host last saw from it.
        for (int slot = 0; slot < hostSlots.size(); ++slot)
            if (auto* parameter = hostSlots.getUnchecked (slot))
                storedSlotValues[(size_t) slot].exchange (parameter->getNormalisedValue());

        // Keeps the storage, so the refill can use the memory reserved in the constructor. The
        // list must return to its full length, as slot numbers are used as indices.
        hostSlots.clearQuick();
        hostSlots.insertMultiple (0, nullptr, maxHostSlots);
    }

    // The host is not told here; whoever clears all slots reports the new assignment once it is
    // complete.
    slotOfParameter.clear();
}

//==============================================================================
juce::ValueTree BasePlugin::createHostAutomationMap() const
{
    return HostAutomationMap::create (*this);
}

bool BasePlugin::readHostAutomationMap (const juce::ValueTree& map)
{
    // The values are kept from before the map is read, because afterwards a slot may carry another
    // parameter and its old value can no longer be found.
    std::array<float, maxHostSlots> previousValues {};

    for (int slot = 0; slot < numActiveHostSlots; ++slot)
        previousValues[(size_t) slot] = getHostSlotValue (slot);

    if (! HostAutomationMap::read (*this, map))
        return false;

    // Reported once for the whole map, then the values slot by slot. A slot that goes from a
    // parameter at 0.2 to one at 0.6 is sent 0.6; a slot whose value is unchanged is not sent.
    tellHostParameterInfoChanged();

    for (int slot = 0; slot < numActiveHostSlots; ++slot)
        tellHostSlotValue (slot, previousValues[(size_t) slot]);

    return true;
}

bool BasePlugin::saveHostAutomationMap (const juce::File& file, juce::String& error) const
{
    return HostAutomationMap::save (createHostAutomationMap(), file, error);
}

bool BasePlugin::loadHostAutomationMap (const juce::File& file, juce::String& error)
{
    juce::ValueTree map;
    // The map is applied only if the file could be loaded, so a failed load leaves the current
    // assignment in place.
    return HostAutomationMap::load (file, getName(), map, error) && readHostAutomationMap (map);
}

void BasePlugin::setContentSlotDescription (const juce::SparseSet<int>& ranges, int nameParameterIndex, int slot,
                                            const juce::String& version)
{
    // A slot number out of range is ignored.
    if (juce::isPositiveAndBelow (slot, numContentSlots))
        contentSlotDescriptions[(size_t) slot] = { nameParameterIndex, ranges, version };
}

void BasePlugin::setNotPresetableRanges (const juce::SparseSet<int>& ranges)
{
    // The -1 says that this slot keeps no content name in a parameter.
    setContentSlotDescription (ranges, -1, ContentSlots::notPresetableSlot, "1.0");
}

const PresetDescription& BasePlugin::getContentSlotDescription (int slot) const
{
    jassert (juce::isPositiveAndBelow (slot, numContentSlots));
    // The assertion works in debug builds alone. The limit keeps the returned reference inside the
    // array in other builds: a number too high gets the last description, a negative one the
    // first.
    return contentSlotDescriptions[(size_t) juce::jlimit (0, numContentSlots - 1, slot)];
}

const juce::SparseSet<int>& BasePlugin::getContentSlotRanges (int slot) const
{
    return getContentSlotDescription (slot).ranges;
}

void BasePlugin::setHostParameters (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // The order must be that of the slots, since a slot number is the index into this list. Until
    // it is set, lookups give null and changes go unreported.
    hostParameters = parameters;
}

//==============================================================================
void BasePlugin::createQualityCopies()
{
    // Null when there is no such parameter or it is of another type; the plug-in then runs without
    // separate real-time and offline quality.
    qualityParameter = dynamic_cast<EnumParameter*> (parameterManager->getParameterByName ("Processing Quality"));

    if (qualityParameter == nullptr)
        return;

    auto realtimeCopy = qualityParameter->clone (realtimeQualityIndex, "Real-time Processing Quality");
    auto offlineCopy = qualityParameter->clone (offlineQualityIndex, "Offline Processing Quality");
    // The plain pointers are taken before ownership moves to the manager, as the owning ones are
    // empty afterwards.
    realtimeQuality = realtimeCopy.get();
    offlineQuality = offlineCopy.get();

    // A definition that already uses these indices or names keeps its own parameters, and the copies are gone.
    if (! parameterManager->addParameter (std::move (realtimeCopy)))
        realtimeQuality = nullptr;

    if (! parameterManager->addParameter (std::move (offlineCopy)))
        offlineQuality = nullptr;

    // All or nothing: with one copy missing the whole feature is off. The places that follow the
    // pointer from getQualityCopyForRenderMode() test just qualityParameter, so this rule must
    // hold.
    if (realtimeQuality == nullptr || offlineQuality == nullptr)
        qualityParameter = nullptr;
}

Parameter* BasePlugin::getQualityCopyForRenderMode() const noexcept
{
    // Null when the copy for the mode was not made, so test qualityParameter before following the
    // result.
    return renderMode.load() ? offlineQuality : realtimeQuality;
}

// Opens slots in index order and skips parameters the host may not automate. With indices 10 to
// 12, of which 11 is not automatable, 10 goes to slot 0 and 12 to slot 1. Once all slots are open,
// the rest stay without one.
void BasePlugin::assignInitialHostSlots (const juce::SparseSet<int>& ranges)
{
    for (int i = 0; i < ranges.getNumRanges(); ++i)
    {
        const auto range = ranges.getRange (i);

        for (auto index = range.getStart(); index < range.getEnd(); ++index)
        {
            auto* parameter = parameterManager->getParameter (index);

            if (parameter != nullptr && parameter->isAuto() && numActiveHostSlots < maxHostSlots)
            {
                // The slot counts even when the assignment is refused, so it then stays empty.
                ++numActiveHostSlots;
                // The count has to be raised first, because assignHostSlot() refuses a slot that
                // is not open yet. The host is not told, as this is still setup.
                assignHostSlot (numActiveHostSlots - 1, parameter, false);
            }
        }
    }
}

void BasePlugin::tellHostParameterInfoChanged()
{
    if (processor != nullptr)
        processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withParameterInfoChanged (true));
}

void BasePlugin::tellHostSlotValue (int slot, float previousValue)
{
    const auto value = getHostSlotValue (slot);

    // Reported as an editor change is: the host hears the value without writing it back through the slot.
    if (value != previousValue)
        if (auto* hostParameter = hostParameters[slot])
            hostParameter->sendValueChangedMessageToListeners (value);
}

// Asks afresh each time, so it must follow whatever changes the latency: preparation, a quality
// change or a parameter marked as affecting it.
void BasePlugin::updateLatency()
{
    if (processor != nullptr)
        processor->setLatencySamples (getLatencySamples());
}

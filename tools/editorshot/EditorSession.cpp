/*
 * Hosts a VST3 plug-in in a bare window on an X display and operates its editor as a user would.
 * The constructor loads and prepares the plug-in, openEditor puts its editor on the desktop, and
 * the pointer, key and grab methods then work through XDisplay in screen coordinates. Nearly all
 * waiting goes through run, which keeps the message loop going and feeds audio while sound is on,
 * so the editor stays alive between steps. State values are read and written by unpacking the
 * host's saved state down to the plug-in's own XML.
 */
#include "EditorSession.h"

#include <cmath>
#include <vector>

#include "XDisplay.h"

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
const juce::String componentStateTag { "IComponent" };

// Searches the Parameters of each Preset in turn and returns the first entry with this name, or
// null. The result points into the given state, so it is valid only as long as that state is.
juce::XmlElement* findNotPresetableParam (juce::XmlElement& state, const juce::String& name)
{
    if (auto* notPresetable = state.getChildByName ("NotPresetableParams"))
        for (auto* preset : notPresetable->getChildWithTagNameIterator ("Preset"))
            if (auto* parameters = preset->getChildByName ("Parameters"))
                if (auto* found = parameters->getChildByAttribute ("name", name))
                    return found;

    return nullptr;
}

/** The host's window around the editor: no title bar, frame or shadow, and, on the desktop, no style of its own. */
class HostWindow : public juce::DocumentWindow
{
public:
    // The last argument keeps the window off the desktop at first, so openEditor can set the title
    // bar, content and position before it appears.
    HostWindow() : juce::DocumentWindow ("Tarnovex", juce::Colours::black, 0, false) {}

    int getDesktopWindowStyleFlags() const override { return 0; }
};
} // namespace

// On failure the plug-in stays null and error says why. The methods for state and host parameters
// use the plug-in without a check, so they may only be called after a successful load.
EditorSession::EditorSession (const juce::File& bundle) : x11 (std::make_unique<XDisplay>())
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no plug-in in " + bundle.getFullPathName();
        return;
    }

    plugin = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);

    if (plugin != nullptr)
        plugin->prepareToPlay (sampleRate, blockSize);
}

EditorSession::~EditorSession()
{
    // An editor refers to its processor, so it has to be gone before the plug-in is deleted.
    closeEditor();
    plugin.reset();
}

//==============================================================================
std::optional<juce::String> EditorSession::getStateValue (const juce::String& parameterName)
{
    // The state is fetched anew on each call, so the value is the plug-in's present one. No value
    // is returned both for an unreadable state and for an unknown name.
    const auto state = readState();

    if (auto* param = state != nullptr ? findNotPresetableParam (*state, parameterName) : nullptr)
        return param->getStringAttribute ("value");

    return std::nullopt;
}

bool EditorSession::setStateValue (const juce::String& parameterName, const juce::String& value)
{
    // Changes one value in a full copy of the state and hands everything back, so the other
    // settings keep their values. The param found below belongs to this copy.
    auto state = readState();
    auto* param = state != nullptr ? findNotPresetableParam (*state, parameterName) : nullptr;

    if (param == nullptr)
        return false;

    param->setAttribute ("value", value);
    juce::MemoryBlock pluginState;
    juce::AudioProcessor::copyXmlToBinary (*state, pluginState);

    // The host keeps a VST3 plug-in's state as its component's and its controller's streams, in base 64.
    juce::XmlElement hostState ("VST3PluginState");
    // Packs the layers in the reverse order of readState: the plug-in's XML as binary, that as
    // base 64 text in the component's element, and the whole as binary again.
    hostState.createNewChildElement (componentStateTag)->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin->setStateInformation (block.getData(), (int) block.getSize());
    // The plug-in gives no answer to a new state, so true means only that the parameter was found
    // and the state was handed over.
    return true;
}

bool EditorSession::setHostParameter (const juce::String& name, float normalisedValue)
{
    for (auto* parameter : plugin->getParameters())
    {
        // The name has to match exactly, letter case included, and the first match wins. The 100
        // is the greatest length the parameter may return for its name.
        if (parameter->getName (100) == name)
        {
            parameter->setValueNotifyingHost (normalisedValue);
            return true;
        }
    }

    return false;
}

//==============================================================================
bool EditorSession::openEditor()
{
    editor.reset (plugin->createEditorIfNeeded());

    if (editor == nullptr)
        return false;

    window = std::make_unique<HostWindow>();
    window->setTitleBarHeight (0);
    // The window only shows the editor, which stays owned by this session. The last argument makes
    // the window take the editor's size.
    window->setContentNonOwned (editor.get(), true);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop();
    window->setVisible (true);
    return true;
}

void EditorSession::closeEditor()
{
    // JUCE's host window answers each resize of the plug-in's window with a posted call that points at itself, so it
    // may only go once those calls have run: it is hidden, late resizes are let in, and it is deleted by a call
    // posted behind all of theirs.
    if (window != nullptr)
    {
        window->setVisible (false);
        run (200);

        bool closed = false;
        juce::MessageManager::callAsync (
            [this, &closed]
            {
                // The window lets go of the editor first, then the window is deleted and the
                // editor last, so neither is left pointing at something deleted.
                window->clearContentComponent();
                window.reset();
                editor.reset();
                closed = true;
            });
        runUntil ([&closed] { return closed; });
    }

    editor.reset();
}

bool EditorSession::moveEditorTo (juce::Point<int> screenPosition)
{
    if (window == nullptr)
        return false;

    // Moves the window by the distance the editor still has to go, since the two need not share a
    // corner. With the window at 0, 0 and the editor at 2, 3, a target of 100, 50 puts the window
    // at 98, 47.
    window->setTopLeftPosition (screenPosition - getEditorBounds().getPosition() + window->getPosition());
    // The window system may carry out the move later, so success means that the editor was seen at
    // its target before the time ran out.
    return runUntil ([&] { return getEditorBounds().getPosition() == screenPosition; });
}

juce::Rectangle<int> EditorSession::getEditorBounds() const
{
    return editor != nullptr ? editor->getScreenBounds() : juce::Rectangle<int>();
}

void EditorSession::run (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // Works in slices of about 5 ms, with one audio block before each slice while sound is on. The
    // blocks are therefore not timed to the sample rate, and a slow block can make the call last
    // longer than asked.
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (isSoundPlaying)
            playBlock();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

bool EditorSession::runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // The condition is tested before the clock, so one that already holds returns at once, and one
    // that comes true in the last slice still counts.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        run (10);
    }

    return true;
}

//==============================================================================
juce::Image EditorSession::grabEditor (std::optional<juce::Rectangle<int>> part)
{
    const auto bounds = getEditorBounds();
    // The part is given relative to the editor, moved to screen coordinates and cut off at the
    // editor's edges. With a 300 x 200 editor at 100, 50, the part 280, 10, 50 x 20 becomes 380,
    // 60, 20 x 20.
    return x11->grab (part.has_value() ? part->translated (bounds.getX(), bounds.getY()).getIntersection (bounds)
                                       : bounds);
}

bool EditorSession::clickEditorAt (juce::Point<int> position, unsigned int button, int holdMilliseconds)
{
    // A successful move also runs the loop for a moment, so the editor can react to the pointer
    // before the button goes down.
    movePointerTo (position);

    if (! x11->setButton (button, true))
        return false;

    if (holdMilliseconds > 0)
        run (holdMilliseconds);

    x11->setButton (button, false);
    run (60);
    return true;
}

bool EditorSession::typeText (const juce::String& text)
{
    // Latin-1 characters are their own key symbols.
    for (const auto c : text)
        if (! tapKey ((unsigned long) c))
            return false;

    return true;
}

bool EditorSession::pressKey (const char* keyName)
{
    return tapKey (x11->findKeySymbol (keyName));
}

bool EditorSession::pressKeysAtOnce (std::initializer_list<const char*> keyNames)
{
    // Each key is pressed and released before the next, but the loop does not run in between, so
    // the editor gets all the events in one go. tapKey, in contrast, waits after every event.
    for (const auto keySymbol : findKeySymbols (keyNames))
        for (const auto isPress : { true, false })
            if (! x11->setKey (keySymbol, isPress))
                return false;

    run (60);
    return true;
}

bool EditorSession::pressShortcut (std::initializer_list<const char*> keyNames)
{
    // All names are looked up before the first press, so no lookup comes between the key events.
    const auto keySymbols = findKeySymbols (keyNames);

    for (const auto keySymbol : keySymbols)
        if (! x11->setKey (keySymbol, true))
            return false;

    // Keys are released in reverse order, so a modifier named first is held until the end: with
    // Control and S, S goes up before Control.
    for (auto keySymbol = keySymbols.rbegin(); keySymbol != keySymbols.rend(); ++keySymbol)
        if (! x11->setKey (*keySymbol, false))
            return false;

    run (60);
    return true;
}

std::vector<unsigned long> EditorSession::findKeySymbols (std::initializer_list<const char*> keyNames) const
{
    std::vector<unsigned long> keySymbols;

    for (const auto* name : keyNames)
        keySymbols.push_back (x11->findKeySymbol (name));

    return keySymbols;
}

bool EditorSession::tapKey (unsigned long keySymbol)
{
    for (const auto isPress : { true, false })
    {
        if (! x11->setKey (keySymbol, isPress))
            return false;

        // Gives the editor time to handle the press before the release follows, and the release
        // before the next key.
        run (40);
    }

    return true;
}

void EditorSession::movePointerTo (juce::Point<int> position)
{
    movePointerOnScreen (getEditorBounds().getPosition() + position);
}

void EditorSession::parkPointer()
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // The bottom right corner of a rectangle lies just outside it, so one pixel is taken off: a
    // 1920 x 1080 screen gives 1919, 1079. Without a known display a point far out is used.
    movePointerOnScreen (screen != nullptr ? screen->totalArea.getBottomRight() - juce::Point<int> (1, 1)
                                           : juce::Point<int> (4000, 4000));
}

void EditorSession::movePointerOnScreen (juce::Point<int> position)
{
    // The wait lets the editor see the pointer arrive. After a failed move there is nothing to
    // wait for.
    if (x11->movePointer (position))
        run (60);
}

//==============================================================================
void EditorSession::playBlock()
{
    if (plugin == nullptr)
        return;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // sampleIndex carries on from block to block, so the tone continues without a jump in its
    // phase where two blocks meet.
    for (int i = 0; i < blockSize; ++i, ++sampleIndex)
    {
        // Noise with a low tone under it: a spectrum like music's, the same in every run.
        const auto t = (double) sampleIndex / sampleRate;
        const auto tone = 0.15 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t);
        // The tone reaches 0.15 and the noise 0.12, so the sum stays within 0.27 of zero and
        // cannot clip. The second channel gets the same signal at 0.8 of the level, so the two
        // sides differ.
        const auto sample = (float) tone + 0.12f * (2.0f * noise.nextFloat() - 1.0f);
        buffer.setSample (0, i, sample);
        buffer.setSample (1, i, 0.8f * sample);
    }

    plugin->processBlock (buffer, midi);
}

// Unpacks the host's state in layers: binary to XML, the component's base 64 text to binary, and
// that to the plug-in's own XML. A layer that is absent or cannot be read gives null, which
// callers have to check.
std::unique_ptr<juce::XmlElement> EditorSession::readState()
{
    juce::MemoryBlock block;
    plugin->getStateInformation (block);
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    auto* component = hostState != nullptr ? hostState->getChildByName (componentStateTag) : nullptr;
    juce::MemoryBlock pluginState;

    if (component == nullptr || ! pluginState.fromBase64Encoding (component->getAllSubText()))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
}

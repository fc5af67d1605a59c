#include "EditorSession.h"

#include <cmath>
#include <vector>

// After JUCE: Xlib's macros (Bool, None, Status...) must not reach JUCE's headers.
#include <X11/Xlib.h>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
const juce::String componentStateTag { "IComponent" };

unsigned long channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;

    return ((pixel & mask) >> shift) * 255 / (mask >> shift);
}

juce::XmlElement* findNotPresetableParam (juce::XmlElement& state, const juce::String& name)
{
    if (auto* notPresetable = state.getChildByName ("NotPresetableParams"))
        for (auto* preset : notPresetable->getChildWithTagNameIterator ("Preset"))
            if (auto* parameters = preset->getChildByName ("Parameters"))
                if (auto* found = parameters->getChildByAttribute ("name", name))
                    return found;

    return nullptr;
}
} // namespace

/** The X connection of the session, with the functions it needs from libX11 and libXtst. */
struct EditorSession::X11
{
    X11()
    {
        x11.open ("libX11.so.6");
        xtst.open ("libXtst.so.6");
        openDisplay = reinterpret_cast<decltype (openDisplay)> (x11.getFunction ("XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (x11.getFunction ("XCloseDisplay"));
        getImage = reinterpret_cast<decltype (getImage)> (x11.getFunction ("XGetImage"));
        flush = reinterpret_cast<decltype (flush)> (x11.getFunction ("XFlush"));
        defaultRoot = reinterpret_cast<decltype (defaultRoot)> (x11.getFunction ("XDefaultRootWindow"));
        fakeMotion = reinterpret_cast<decltype (fakeMotion)> (xtst.getFunction ("XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype (fakeButton)> (xtst.getFunction ("XTestFakeButtonEvent"));
        fakeKey = reinterpret_cast<decltype (fakeKey)> (xtst.getFunction ("XTestFakeKeyEvent"));
        keysymToKeycode = reinterpret_cast<decltype (keysymToKeycode)> (x11.getFunction ("XKeysymToKeycode"));
        stringToKeysym = reinterpret_cast<decltype (stringToKeysym)> (x11.getFunction ("XStringToKeysym"));

        // A bare X server without a window manager lacks atoms JUCE sets on new windows; Xlib's default handler
        // would end the process over that.
        using ErrorHandler = int (*) (Display*, XErrorEvent*);
        if (auto setErrorHandler =
                reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (x11.getFunction ("XSetErrorHandler")))
            setErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

        if (openDisplay == nullptr || closeDisplay == nullptr || getImage == nullptr || flush == nullptr ||
            defaultRoot == nullptr)
            return;

        // Right after another client let go, the server now and then refuses a connection for a moment.
        for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt)
        {
            display = openDisplay (nullptr);

            if (display == nullptr)
                juce::Thread::sleep (100);
        }
    }

    ~X11()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    juce::DynamicLibrary x11, xtst;
    Display* display = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    int (*flush) (Display*) = nullptr;
    Window (*defaultRoot) (Display*) = nullptr;
    int (*fakeMotion) (Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeKey) (Display*, unsigned, Bool, unsigned long) = nullptr;
    KeyCode (*keysymToKeycode) (Display*, KeySym) = nullptr;
    KeySym (*stringToKeysym) (const char*) = nullptr;
};

EditorSession::EditorSession (const juce::File& bundle) : x11 (std::make_unique<X11>())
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
    closeEditor();
    plugin.reset();
}

//==============================================================================
std::optional<juce::String> EditorSession::getStateValue (const juce::String& parameterName)
{
    const auto state = readState();

    if (auto* param = state != nullptr ? findNotPresetableParam (*state, parameterName) : nullptr)
        return param->getStringAttribute ("value");

    return std::nullopt;
}

bool EditorSession::setStateValue (const juce::String& parameterName, const juce::String& value)
{
    auto state = readState();
    auto* param = state != nullptr ? findNotPresetableParam (*state, parameterName) : nullptr;

    if (param == nullptr)
        return false;

    param->setAttribute ("value", value);
    juce::MemoryBlock pluginState;
    juce::AudioProcessor::copyXmlToBinary (*state, pluginState);

    // The host keeps a VST3 plug-in's state as its component's and its controller's streams, in base 64.
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement (componentStateTag)->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin->setStateInformation (block.getData(), (int) block.getSize());
    return true;
}

bool EditorSession::setHostParameter (const juce::String& name, float normalisedValue)
{
    for (auto* parameter : plugin->getParameters())
    {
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

    window = std::make_unique<juce::DocumentWindow> ("Tarnovex", juce::Colours::black, 0, false);
    window->setTitleBarHeight (0);
    window->setContentNonOwned (editor.get(), true);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop (0);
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
                window->clearContentComponent();
                window.reset();
                editor.reset();
                closed = true;
            });
        runUntil ([&closed] { return closed; });
    }

    editor.reset();
}

juce::Rectangle<int> EditorSession::getEditorBounds() const
{
    return editor != nullptr ? editor->getScreenBounds() : juce::Rectangle<int>();
}

void EditorSession::run (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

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
    const auto area =
        part.has_value() ? part->translated (bounds.getX(), bounds.getY()).getIntersection (bounds) : bounds;

    if (x11->display == nullptr || area.isEmpty())
        return {};

    auto* image = x11->getImage (x11->display, x11->defaultRoot (x11->display), area.getX(), area.getY(),
                                 (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image grabbed (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = image->f.get_pixel (image, x, y);
            grabbed.setPixelAt (x, y,
                                juce::Colour ((juce::uint8) channel (pixel, image->red_mask),
                                              (juce::uint8) channel (pixel, image->green_mask),
                                              (juce::uint8) channel (pixel, image->blue_mask)));
        }
    }

    image->f.destroy_image (image);
    return grabbed;
}

bool EditorSession::clickEditorAt (juce::Point<int> position, unsigned int button, int holdMilliseconds)
{
    if (x11->display == nullptr || x11->fakeMotion == nullptr || x11->fakeButton == nullptr)
        return false;

    movePointerTo (position);
    x11->fakeButton (x11->display, button, True, 0);

    if (holdMilliseconds > 0)
    {
        x11->flush (x11->display);
        run (holdMilliseconds);
    }

    x11->fakeButton (x11->display, button, False, 0);
    x11->flush (x11->display);
    run (60);
    return true;
}

bool EditorSession::typeText (const juce::String& text)
{
    // Latin-1 characters are their own key symbols.
    for (const auto c : text)
        if (! tapKey ((KeySym) c))
            return false;

    return true;
}

bool EditorSession::pressKey (const char* keyName)
{
    return x11->stringToKeysym != nullptr && tapKey (x11->stringToKeysym (keyName));
}

bool EditorSession::pressKeysAtOnce (std::initializer_list<const char*> keyNames)
{
    std::vector<unsigned int> keys;

    for (const auto* name : keyNames)
    {
        const auto key = x11->stringToKeysym != nullptr ? findKeyCode (x11->stringToKeysym (name)) : 0;

        if (key == 0)
            return false;

        keys.push_back (key);
    }

    for (const auto key : keys)
        for (const auto isPress : { True, False })
            x11->fakeKey (x11->display, key, isPress, 0);

    x11->flush (x11->display);
    run (60);
    return true;
}

bool EditorSession::tapKey (unsigned long keySymbol)
{
    const auto key = findKeyCode (keySymbol);

    if (key == 0)
        return false;

    for (const auto isPress : { True, False })
    {
        x11->fakeKey (x11->display, key, isPress, 0);
        x11->flush (x11->display);
        run (40);
    }

    return true;
}

unsigned int EditorSession::findKeyCode (unsigned long keySymbol) const
{
    if (x11->display == nullptr || x11->fakeKey == nullptr || x11->keysymToKeycode == nullptr || keySymbol == NoSymbol)
        return 0;

    return x11->keysymToKeycode (x11->display, (KeySym) keySymbol);
}

void EditorSession::movePointerTo (juce::Point<int> position)
{
    movePointerOnScreen (getEditorBounds().getPosition() + position);
}

void EditorSession::parkPointer()
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    movePointerOnScreen (screen != nullptr ? screen->totalArea.getBottomRight() - juce::Point<int> (1, 1)
                                           : juce::Point<int> (4000, 4000));
}

void EditorSession::movePointerOnScreen (juce::Point<int> position)
{
    if (x11->display == nullptr || x11->fakeMotion == nullptr)
        return;

    x11->fakeMotion (x11->display, -1, position.x, position.y, 0);
    x11->flush (x11->display);
    run (60);
}

//==============================================================================
void EditorSession::playBlock()
{
    if (plugin == nullptr)
        return;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < blockSize; ++i, ++sampleIndex)
    {
        // Noise with a low tone under it: a spectrum like music's, the same in every run.
        const auto t = (double) sampleIndex / sampleRate;
        const auto tone = 0.15 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t);
        const auto sample = (float) tone + 0.12f * (2.0f * noise.nextFloat() - 1.0f);
        buffer.setSample (0, i, sample);
        buffer.setSample (1, i, 0.8f * sample);
    }

    plugin->processBlock (buffer, midi);
}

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

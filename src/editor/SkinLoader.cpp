#include "editor/SkinLoader.h"

#include "core/WorkerMessageLock.h"
#include "editor/BasePluginEditor.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"
#include "ui/FrontWindow.h"

namespace
{
constexpr int pollIntervalMs = 50;
constexpr int stopTimeoutMs = 30000;
} // namespace

SkinLoader::SkinLoader (BasePluginEditor& owner) : juce::Thread ("SkinLoader"), editor (owner)
{
    setInterceptsMouseClicks (true, false);
}

SkinLoader::~SkinLoader()
{
    stopTimer();
    // The thread waits for the message-manager lock as this thread's own: stopping it ends that wait, and a build
    // already under way holds the lock, so it cannot be running while the message thread is in here.
    stopThread (stopTimeoutMs);

    if (decoder.joinable())
        decoder.join();
}

void SkinLoader::start (const SkinDesc& descToLoad, bool asynchronous, bool restoring)
{
    // A newer choice replaces a load still under way; its thread is not holding the lock while we run here.
    stopTimer();
    stopThread (stopTimeoutMs);
    skin.reset();
    panel.reset();

    coverText = restoring ? "RESTORING SKIN" : "LOADING SKIN";
    busy = 0;
    setBounds (editor.getLocalBounds());
    FrontWindow::showCentred (&editor, this, 3);
    desc = descToLoad;

    if (asynchronous)
    {
        startTimer (pollIntervalMs);
        return;
    }

    build (openSkin());
    install();
}

void SkinLoader::prepare (const SkinDesc& descToPrepare)
{
    takePreparedSkin();
    preparedDesc = descToPrepare;
    preparedFile = editor.getSkinCatalogue().getSkinFile (descToPrepare);
    preparedSkin =
        std::make_unique<PackageSkin> (preparedFile, editor.getPlugin(), editor.getSkinCatalogue().getPackageKey());
    decoder = std::thread ([skinToDecode = preparedSkin.get()] { skinToDecode->decodeImages(); });
}

std::unique_ptr<PackageSkin> SkinLoader::takePreparedSkin()
{
    if (decoder.joinable())
        decoder.join();

    return std::move (preparedSkin);
}

std::unique_ptr<PackageSkin> SkinLoader::openSkin()
{
    file = editor.getSkinCatalogue().getSkinFile (desc);

    if (auto prepared = takePreparedSkin(); prepared != nullptr && preparedDesc == desc && preparedFile == file)
        return prepared;

    return std::make_unique<PackageSkin> (file, editor.getPlugin(), editor.getSkinCatalogue().getPackageKey());
}

void SkinLoader::build (std::unique_ptr<PackageSkin> opened)
{
    skin = std::move (opened);
    auto built = skin->build ({});

    if (auto* builtPanel = dynamic_cast<Panel*> (built.get()))
    {
        built.release();
        panel.reset (builtPanel);
    }
    else
    {
        panel.reset();
    }

    loaded = 1;
}

void SkinLoader::install()
{
    editor.internalSkinChange (desc, file, std::move (skin), std::move (panel));
    FrontWindow::close (this);
    busy = 0;
}

void SkinLoader::run()
{
    std::unique_ptr<PackageSkin> opened;

    // The catalogue and a prepared skin belong to the message thread.
    if (! WorkerMessageLock::run (
            [this, &opened]
            {
                opened = openSkin();
                return true;
            }))
        return;

    // Decoding the images, most of the work, needs no message thread; building the components does.
    opened->decodeImages();
    const WorkerMessageLock lock;

    if (lock.isHeld() && ! threadShouldExit())
        build (std::move (opened));
}

void SkinLoader::timerCallback()
{
    auto idle = 0;

    if (busy.compare_exchange_strong (idle, 1))
    {
        loaded = 0;
        startThread();
    }

    if (loaded.exchange (0) == 1)
    {
        stopTimer();
        // The thread has set its flag and is only returning.
        waitForThreadToExit (stopTimeoutMs);
        install();
    }

    repaint();
}

//==============================================================================
void SkinLoader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.65f));
    g.setColour (juce::Colours::white);
    g.setFont (g.getCurrentFont().withHeight ((float) getHeight() * 0.05f).boldened());
    g.drawText (coverText, getLocalBounds(), juce::Justification::centred, true);
}

void SkinLoader::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    repaint();
}

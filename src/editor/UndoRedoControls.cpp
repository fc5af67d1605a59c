/*
 * Connects a skin's undo and redo controls to the plug-in's history in both directions: clicks
 * call the history, and the history's onChanged callback brings the controls up to date through
 * refresh(). The control pointers are borrowed from the skin, and refresh() follows them, so
 * unbind() has to run before those controls are deleted.
 */
#include "editor/UndoRedoControls.h"

#include "core/BasePlugin.h"
#include "core/UndoHistory.h"
#include "editor/UndoFlashOverlay.h"
#include "skin/ImgAnim.h"
#include "skin/ImgButton.h"
#include "skin/Skin.h"

UndoRedoControls::UndoRedoControls (BasePlugin& pluginToUse)
    : plugin (pluginToUse), history (pluginToUse.getUndoHistory())
{
}

UndoRedoControls::~UndoRedoControls()
{
    unbind();
}

void UndoRedoControls::bind (Skin& skin)
{
    unbind();

    // The kind of "Undo" decides the kind looked up for "Redo"; the two are not mixed, and a
    // "Redo" without an "Undo" is not bound.
    if ((undoButton = skin.findComponent<ImgButton> ("Undo")) != nullptr)
    {
        redoButton = skin.findComponent<ImgButton> ("Redo");
        undoButton->onClick = [this] { history.undo(); };

        if (redoButton != nullptr)
            redoButton->onClick = [this] { history.redo(); };
    }
    else if ((undoAnim = skin.findComponent<ImgAnim> ("Undo")) != nullptr)
    {
        redoAnim = skin.findComponent<ImgAnim> ("Redo");
        undoAnim->onClick = [this] { history.undo(); };

        if (redoAnim != nullptr)
            redoAnim->onClick = [this] { history.redo(); };
    }

    if (! hasControls())
        return;

    if (plugin.getDeveloperSettings().isValid())
        addFlashOverlay();

    history.onChanged = [this] { refresh(); };
    // onChanged reports later changes only, so the present state is shown here once.
    refresh();
}

void UndoRedoControls::unbind()
{
    flashOverlay.reset();
    undoButton = redoButton = nullptr;
    undoAnim = redoAnim = nullptr;
    history.onPerformed = nullptr;
    history.onChanged = nullptr;
}

void UndoRedoControls::refresh()
{
    const auto canUndo = history.canUndo(), canRedo = history.canRedo();

    if (undoButton != nullptr)
        undoButton->setStateFrame (canUndo ? 2 : 0);

    if (redoButton != nullptr)
        redoButton->setStateFrame (canRedo ? 2 : 0);

    if (undoAnim != nullptr)
        undoAnim->setFrame (canUndo ? 1 : 0);

    if (redoAnim != nullptr)
        redoAnim->setFrame (canRedo ? 1 : 0);
}

void UndoRedoControls::addFlashOverlay()
{
    // bind() calls this only after hasControls(), so undo is not null here, while redo may be.
    juce::Component* undo = undoButton != nullptr ? static_cast<juce::Component*> (undoButton) : undoAnim;
    juce::Component* redo = redoButton != nullptr ? static_cast<juce::Component*> (redoButton) : redoAnim;
    auto* parent = undo->getParentComponent();

    if (parent == nullptr)
        return;

    flashOverlay = std::make_unique<UndoFlashOverlay>();
    flashOverlay->setBounds (redo != nullptr ? undo->getBounds().getUnion (redo->getBounds()) : undo->getBounds());
    // Added without being made visible: the frame stays hidden until the first flash().
    parent->addChildComponent (*flashOverlay);
    flashOverlay->toFront (false);
    history.onPerformed = [this]
    {
        if (flashOverlay != nullptr)
            flashOverlay->flash();
    };
}

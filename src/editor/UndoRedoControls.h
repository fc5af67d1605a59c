#pragma once

#include <memory>

#include <juce_core/juce_core.h>

class BasePlugin;
class ImgAnim;
class ImgButton;
class Skin;
class UndoFlashOverlay;
class UndoHistory;

/**
    The skin's "Undo" and "Redo" controls: two ImgButtons, or else two ImgAnims ("Redo" may be missing). A click
    undoes or redoes a step of the plug-in's history, and each control shows whether it can act (a button state frame
    2, an animation frame 1; else 0). With developer settings a flash over both controls marks every recorded step.

    Bound anew for every installed skin; while bound it owns the history's performed and changed callbacks, and it
    clears them when unbound or destroyed. The controls belong to the installed skin panel. Message thread.
*/
class UndoRedoControls
{
public:
    /** The plug-in outlives this object. */
    explicit UndoRedoControls (BasePlugin& plugin);
    ~UndoRedoControls();

    /** Finds the controls of the skin being installed and binds them; with none, unbinds. */
    void bind (Skin& skin);

    /** Forgets the controls and clears the history's callbacks. */
    void unbind();

    bool hasControls() const noexcept { return undoButton != nullptr || undoAnim != nullptr; }
    UndoFlashOverlay* getFlashOverlay() const noexcept { return flashOverlay.get(); }

    /** Shows on each control whether the history can undo or redo. */
    void refresh();

private:
    BasePlugin& plugin;
    UndoHistory& history;
    ImgButton* undoButton = nullptr; // the installed skin's, like the three below
    ImgButton* redoButton = nullptr;
    ImgAnim* undoAnim = nullptr;
    ImgAnim* redoAnim = nullptr;
    std::unique_ptr<UndoFlashOverlay> flashOverlay; // a child of the undo control's parent while it exists

    void addFlashOverlay();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedoControls)
};

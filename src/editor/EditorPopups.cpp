/*
 * Answers mouse presses on skinned controls and runs the editor's small windows from opening to
 * deletion. mouseDown picks one action from the button, the Shift key and the kind of parameter,
 * while mouseDoubleClick resets. The pop-up, about and missing-samples windows are shown through
 * the editor and dropped in windowClosed once the editor reports them closed; the tooltip drops
 * itself through its own callback. Opening or closing the parameter pop-up also ends a running
 * MIDI learn, and the expanded state is carried from one pop-up to the next.
 */
#include "editor/EditorPopups.h"

#include "core/BasePlugin.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"
#include "editor/BasePluginEditor.h"
#include "skin/EnumDisplay.h"
#include "skin/ImgButton.h"
#include "skin/ImgSwitch.h"
#include "skin/NumericDisplay.h"
#include "skin/Panel.h"
#include "skin/PresetNameDisplay.h"
#include "skin/TextDisplay.h"

namespace
{
// Passed as the last argument of the editor's show calls: the parameter pop-up uses the first, the
// missing-samples window the second, the about window the third. They are plain ints, so they have
// to agree with what the editor expects.
constexpr int transientMode = 0, dimmingMode = 2, blockingMode = 3;

/** Switches, buttons and text displays answer a double click themselves (or not at all): no reset there. */
bool ignoresDoubleClickReset (juce::Component* component)
{
    return dynamic_cast<ImgSwitch*> (component) != nullptr || dynamic_cast<TextDisplay*> (component) != nullptr ||
           dynamic_cast<PresetNameDisplay*> (component) != nullptr ||
           dynamic_cast<EnumDisplay*> (component) != nullptr || dynamic_cast<ImgButton*> (component) != nullptr;
}
} // namespace

EditorPopups::EditorPopups (BasePluginEditor& ownerEditor) : editor (ownerEditor) {}

EditorPopups::~EditorPopups()
{
    // Whatever is still open goes with this object; the learn it may have started must not outlive it.
    if (info != nullptr)
        editor.getPlugin().getMidiControl().endLearn (false);
}

//==============================================================================
bool EditorPopups::isOnInstalledSkin (juce::Component* component) const
{
    // isParentOf accepts a descendant at any depth but not the panel itself, so a press on the
    // bare background does not count.
    auto* panel = editor.getSkinPanel();
    return panel != nullptr && component != nullptr && panel->isParentOf (component);
}

void EditorPopups::mouseDown (const juce::MouseEvent& e)
{
    auto* component = e.eventComponent;

    if (! isOnInstalledSkin (component))
        return;

    auto* controller = dynamic_cast<ParameterController*> (component);
    // Components that control no parameter, and controllers with none assigned, both end up as
    // null here and are ignored.
    auto* parameter = controller != nullptr ? controller->getParameter() : nullptr;

    if (parameter == nullptr)
        return;

    auto& manager = editor.getPlugin().getParameterManager();

    // The left button is tested first, so it wins when both are down.
    if (e.mods.isLeftButtonDown())
    {
        if (e.mods.isShiftDown())
            editor.resetControllerToDefault (parameter);
        else if (dynamic_cast<NumericDisplay*> (component) == nullptr && manager.isFloatParameter (parameter))
            showTooltipFor (parameter, component);
    }
    else if (e.mods.isRightButtonDown())
    {
        // Opening the pop-up again would go through showParameterInfoFor, which ends the learn; a
        // second right press on the same control must leave it running.
        if (info != nullptr && info->isControlling (parameter))
            return;

        if (dynamic_cast<StringParameter*> (parameter) != nullptr || ! manager.isAutomatable (parameter))
            return;

        // The manager may name another parameter to show in place of the pressed one, or none, and
        // then nothing opens.
        if (auto* shown = manager.getPopupParameter (parameter))
            showParameterInfoFor (shown, component);
    }
}

void EditorPopups::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* component = e.eventComponent;

    if (! e.mods.isLeftButtonDown() || ! isOnInstalledSkin (component) || ignoresDoubleClickReset (component))
        return;

    if (auto* controller = dynamic_cast<ParameterController*> (component))
        if (auto* parameter = controller->getParameter())
            editor.resetControllerToDefault (parameter);
}

void EditorPopups::showTooltipFor (Parameter* parameter, juce::Component* control)
{
    tooltip = std::make_unique<ParameterTooltip> (editor, parameter, control);
    tooltip->onClosed = [this] { tooltip.reset(); };
}

//==============================================================================
void EditorPopups::showParameterInfoFor (Parameter* parameter, juce::Component* control)
{
    // Has to be set before showParameterInfo at the end, which reads the position from it.
    infoControl = control;
    editor.getPlugin().getMidiControl().endLearn (false);

    // Read from the old pop-up before the assignment below deletes it, so the new one opens in the
    // same state.
    if (info != nullptr)
        infoExpanded = info->isExpanded();

    info = std::make_unique<ParameterInfo> (editor.getPlugin(), parameter, infoExpanded);
    // Scaled before it is placed, because the placement depends on the scaled width.
    editor.applyScale (*info);
    info->addListener (this);
    showParameterInfo (*info);
}

// Also a listener callback that receives just the pop-up, which is why the control is remembered
// in infoControl. That safe pointer turns null when the control is deleted, and the area is then
// empty.
void EditorPopups::showParameterInfo (ParameterInfo& shown)
{
    auto* control = infoControl.getComponent();
    auto* panel = editor.getSkinPanel();
    // With a limit of 600 and a control ending at 400, a pop-up 150 wide goes to the right (550 <
    // 600), while one 200 wide goes to the left, since 600 is not below the limit.
    const auto limit = panel != nullptr ? panel->getWidth() : editor.getWidth();
    const auto area =
        control != nullptr ? editor.getLocalArea (control, control->getLocalBounds()) : juce::Rectangle<int>();

    // Right of the control when the pop-up fits there, else left of it.
    if (area.getRight() + editor.getScaledWidth (shown) < limit)
        editor.placeAndShow (&editor, &shown, control, juce::Justification::centredLeft,
                             juce::Justification::centredRight, { infoGap, 0 }, transientMode);
    else
        editor.placeAndShow (&editor, &shown, control, juce::Justification::centredRight,
                             juce::Justification::centredLeft, { -infoGap, 0 }, transientMode);
}

void EditorPopups::parameterInfoConfirmed (ParameterInfo& shown)
{
    // Closing may delete the pop-up through windowClosed, so shown must not be used after this
    // call.
    editor.removeWindow (&shown);
}

void EditorPopups::parameterInfoValueEntered (ParameterInfo& shown)
{
    editor.removeWindow (&shown);
}

//==============================================================================
void EditorPopups::showAboutWindow()
{
    aboutWindow = editor.createAboutWindow();

    // The editor may supply no about window; an earlier one is already gone by then, through the
    // assignment.
    if (aboutWindow == nullptr)
        return;

    // Added while still invisible, so it gets its bounds before it first appears.
    editor.addChildComponent (*aboutWindow);
    editor.setScaledBounds (*aboutWindow, editor.getAboutWindowBounds());
    editor.showWindowCentred (&editor, aboutWindow.get(), blockingMode);
}

void EditorPopups::showMissingSamplesWindow (const juce::Array<SampleDesc>& samples, bool showDontShowAgain)
{
    if (! editor.isLive())
    {
        // A later request overwrites an earlier one that still waits. The flag is set last, when
        // the data it announces is complete.
        pendingSamples = samples;
        pendingDontShowAgain = showDontShowAgain;
        missingSamplesPending = true;
        return;
    }

    missingSamplesWindow = std::make_unique<MissingSamplesWindow> (samples);
    auto& window = *missingSamplesWindow;
    window.setDontShowAgainVisible (showDontShowAgain);
    window.updateSize();
    window.searchFolder = samplesSearchFolder;
    // Kept in this object, so the next window starts its search in the folder chosen in this one.
    window.onFolderChosen = [this] (const juce::File& folder) { samplesSearchFolder = folder; };
    window.onSearchFinished = [this]
    {
        // A search that found nothing leaves the samples as they are and does not call the hook.
        if (missingSamplesWindow == nullptr || missingSamplesWindow->foundSamples.size() == 0)
            return;

        editor.getPlugin().getSampleSlots().relinkSamples (missingSamplesWindow->foundSamples);
        editor.missingSamplesHook();
    };

    editor.applyScale (window);
    editor.showWindowCentred (&editor, &window, dimmingMode);
    editor.missingSamplesShown();
}

void EditorPopups::showPendingMissingSamples()
{
    // The exchange clears the flag as it reads it, so a request is shown once. Call this when the
    // editor is live, otherwise showMissingSamplesWindow puts the request back to wait.
    if (missingSamplesPending.exchange (false))
        showMissingSamplesWindow (std::exchange (pendingSamples, {}), pendingDontShowAgain);
}

bool EditorPopups::windowClosed (juce::Component* window)
{
    // A window that is not open has a null pointer here too; without this check a null argument
    // would match the empty info and be dereferenced.
    if (window == nullptr)
        return false;

    if (window == info.get())
    {
        // Saved before the reset, for the next pop-up that opens.
        infoExpanded = info->isExpanded();
        info.reset();
        editor.getPlugin().getMidiControl().endLearn (false);
        return true;
    }

    if (window == aboutWindow.get())
    {
        aboutWindow.reset();
        return true;
    }

    if (window == missingSamplesWindow.get())
    {
        missingSamplesWindow.reset();
        return true;
    }

    return false;
}

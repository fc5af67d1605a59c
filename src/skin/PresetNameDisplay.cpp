/*
 * Shows the value of a string parameter as a preset name and turns mouse presses into action codes
 * for its listeners. The bits in enabledActions decide what is offered: the two arrows, a press on
 * the name, and the entries of the menu. The arrows are child buttons whose mouse events come back
 * to this component, so mouseDown sorts all presses by the component they hit. Arrow presses, name
 * presses and menu choices all end in report. While the arrows are shown, getTextArea keeps the
 * text to the left of them.
 */
#include "skin/PresetNameDisplay.h"

#include <cstring>

#include "core/parameters/StringParameter.h"
#include "skin/ElementAttributes.h"
#include "ui/BuiltInIcons.h"
#include "ui/IconButton.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Identifier normalColourAttribute { "prevNextNormalCol" }, overColourAttribute { "prevNextOverCol" },
    showPrevNextAttribute { "showPrevNext" };

const char* const leftTriangleSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 512">)"
                                    R"(<path d="M256 0L0 256L256 512Z" fill="#000000"/></svg>)";
const char* const rightTriangleSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 512">)"
                                     R"(<path d="M0 0L256 256L0 512Z" fill="#000000"/></svg>)";

/** A hidden arrow button whose presses the display hears. */
std::unique_ptr<IconButton> createArrow (juce::Component& display, const char* svg)
{
    auto icon = createDrawableFromSvg (svg, (int) std::strlen (svg));
    // The copy is taken before the original is moved into the button, since each state needs a
    // drawing of its own.
    auto over = icon != nullptr ? icon->createCopy() : nullptr;
    auto arrow = std::make_unique<IconButton> (std::move (icon), nullptr, false, std::move (over));
    arrow->setIconScale (0.0f);
    display.addChildComponent (*arrow);
    // The arrow's enter, exit and press events now reach the display's own handlers too, with
    // eventComponent still naming the arrow.
    arrow->addMouseListener (&display, true);
    return arrow;
}
} // namespace

PresetNameDisplay::PresetNameDisplay (const juce::ValueTree& element, Skin& skin) : TextDisplay (element, skin, false)
{
    previousArrow = createArrow (*this, leftTriangleSvg);
    nextArrow = createArrow (*this, rightTriangleSvg);

    if (element.hasProperty (normalColourAttribute))
        setColour (UiColourIds::presetNameArrow, parseColour (element[normalColourAttribute].toString()));

    if (element.hasProperty (overColourAttribute))
        setColour (UiColourIds::presetNameArrowOver, parseColour (element[overColourAttribute].toString()));

    // Needed when the element names neither colour: no setColour call has then led to
    // colourChanged, and the arrows would lack their colours.
    updateArrowColours();
    setTooltipWhenTruncated (true);

    if ((bool) element[showPrevNextAttribute])
        enabledActions |= previousAction | nextAction;

    // Any resize during the base constructor could not reach this class's override, so the arrows
    // are placed here.
    resized();

    // Bound only now, so that the kind check and the name rule below are the ones that run.
    bindFromSkin (element, skin);
}

PresetNameDisplay::~PresetNameDisplay()
{
    previousArrow.reset();
    nextArrow.reset();
    listeners.clear();
}

//======================================================================================================================
void PresetNameDisplay::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void PresetNameDisplay::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

// The size is tested again at each step because a callback can shorten the list. If the listener
// at index 2 of three removes itself and another, the size is 1 and index 1 is skipped instead of
// being read past the end.
void PresetNameDisplay::report (int action)
{
    // Last added first; a listener may remove itself or others during the walk.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->presetNameAction (this, action);
}

// Both bits must be set; with only one of them neither arrow is shown.
bool PresetNameDisplay::arrowsOffered() const noexcept
{
    const auto both = previousAction | nextAction;
    return (enabledActions & both) == both;
}

//======================================================================================================================
void PresetNameDisplay::updateArrowColours()
{
    // A call that comes before both arrows exist does nothing.
    if (previousArrow == nullptr || nextArrow == nullptr)
        return;

    const auto textColour = findColour (UiColourIds::textDisplayText);
    // A colour set for this component wins. With only the over colour set, the arrows rest in the
    // full text colour; with neither set, they rest at alpha 128 of 255 and hovering brings the
    // full text colour, so the two states still differ.
    const auto normal = isColourSpecified (UiColourIds::presetNameArrow) ? findColour (UiColourIds::presetNameArrow)
                        : isColourSpecified (UiColourIds::presetNameArrowOver)
                            ? textColour
                            : textColour.withAlpha ((juce::uint8) 0x80);
    const auto over = isColourSpecified (UiColourIds::presetNameArrowOver)
                          ? findColour (UiColourIds::presetNameArrowOver)
                          : textColour;

    for (auto* arrow : { previousArrow.get(), nextArrow.get() })
    {
        arrow->setColour (UiColourIds::iconButtonNormal, normal);
        arrow->setColour (UiColourIds::iconButtonOver, over);
    }
}

void PresetNameDisplay::colourChanged()
{
    // The arrow colours can derive from the text colour, so they are worked out again after each
    // colour change.
    TextDisplay::colourChanged();
    updateArrowColours();
}

void PresetNameDisplay::resized()
{
    if (previousArrow == nullptr || nextArrow == nullptr)
        return;

    // Both casts round down. A height of 30 gives a size of 25 and a margin of 2; at a width of
    // 200 the next arrow then starts at 175 and the previous one at 148.
    const auto size = (int) (getHeight() * 0.85);
    const auto margin = (int) ((getHeight() - size) * 0.5);

    nextArrow->setBounds (getWidth() - size, margin, size, size);
    previousArrow->setBounds (nextArrow->getX() - margin - size, margin, size, size);
}

juce::Rectangle<float> PresetNameDisplay::getTextArea() const
{
    if (previousArrow == nullptr || ! previousArrow->isVisible())
        return TextDisplay::getTextArea();

    // Leaves a gap of a quarter arrow: with the previous arrow at 148 and 25 wide, the text ends
    // at 141.75.
    const auto right = (float) previousArrow->getX() - (float) previousArrow->getWidth() * 0.25f;
    // In a narrow display the right edge can fall below 0; the left edge then follows it, which
    // gives an empty area and not a negative width.
    const auto left = juce::jmin (0.0f, right);
    return { left, 0.0f, juce::jmax (0.0f, right - left), (float) getHeight() };
}

//======================================================================================================================
void PresetNameDisplay::mouseEnter (const juce::MouseEvent&)
{
    if (! arrowsOffered())
        return;

    previousArrow->setVisible (true);
    nextArrow->setVisible (true);
    // The text area depends on whether the arrows are visible, so the name must be drawn again.
    repaint();
}

void PresetNameDisplay::mouseExit (const juce::MouseEvent&)
{
    if (! arrowsOffered())
        return;

    previousArrow->setVisible (false);
    nextArrow->setVisible (false);
    repaint();
}

void PresetNameDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The arrows are checked first because their events carry positions relative to the arrow,
    // which must not be compared with the display's own layout below.
    if (e.eventComponent == previousArrow.get())
        return reportArrow (e, previousAction, onPreviousSecondaryClick);

    if (e.eventComponent == nextArrow.get())
        return reportArrow (e, nextAction, onNextSecondaryClick);

    if (e.eventComponent != this)
        return;

    // A press beside or between the shown arrows does nothing.
    if (previousArrow->isVisible() && e.x >= previousArrow->getX())
        return;

    // A plain press reports the name click; Shift or the right button asks for the menu, which
    // opens only if it would have at least one entry.
    if (! e.mods.isShiftDown() && ! e.mods.isRightButtonDown())
    {
        if ((enabledActions & nameClickedAction) != 0)
            report (nameClickedAction);
    }
    else if ((enabledActions & (saveAction | initAction | reloadAction | setNameAction)) != 0)
    {
        showActionMenu();
    }
}

void PresetNameDisplay::reportArrow (const juce::MouseEvent& e, int action, const std::function<void()>& secondaryClick)
{
    // A press with Shift or the right button never reports the action; it runs the callback, if
    // one is set.
    if (! e.mods.isShiftDown() && ! e.mods.isRightButtonDown())
        report (action);
    else if (secondaryClick)
        secondaryClick();
}

//======================================================================================================================
juce::PopupMenu PresetNameDisplay::createActionMenu() const
{
    // Each entry uses its action bit as its id, so the choice can be reported as it is. An entry
    // is added only when its bit is set, so no id is 0, the result of a dismissed menu.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (const auto& [action, name] :
         { std::pair<int, const char*> { saveAction, "Save" }, std::pair<int, const char*> { initAction, "Init" },
           std::pair<int, const char*> { reloadAction, "Reload" } })
        if ((enabledActions & action) != 0)
            menu.addItem (action, name, true, false);

    if ((enabledActions & setNameAction) != 0)
    {
        // JUCE ignores a separator at the start of a menu, so "Set Name" can also stand alone.
        menu.addSeparator();
        menu.addItem (setNameAction, "Set Name", true, false);
    }

    return menu;
}

void PresetNameDisplay::showActionMenu()
{
    // Outside an editor the target stays without parent; the display itself then lines the menu up.
    menuTarget = std::make_unique<ScaledGui::PopupMenuTargetComponent> (this);
    auto* target =
        menuTarget->getParentComponent() != nullptr ? menuTarget.get() : static_cast<juce::Component*> (this);

    // The call returns while the menu is still open, so the target is held in a member, and the
    // safe pointer covers a display deleted before the choice is made.
    createActionMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                                      [safeThis = juce::Component::SafePointer<PresetNameDisplay> (this)] (int chosen)
                                      {
                                          if (safeThis == nullptr)
                                              return;

                                          // Released before the report: in the other order, a
                                          // listener that opens the menu again would have its new
                                          // target destroyed here.
                                          safeThis->menuTarget.reset();

                                          if (chosen != 0)
                                              safeThis->report (chosen);
                                      });
}

//======================================================================================================================
void PresetNameDisplay::parameterValueChanged (Parameter* parameter)
{
    // A preset kept in a sub-folder shows its plain name.
    setText (parameter->getValueText().fromLastOccurrenceOf ("/", false, false));
}

// attachParameter asks this before it binds, so a parameter of another kind is never listened to
// or shown.
bool PresetNameDisplay::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<StringParameter*> (parameter) != nullptr;
}

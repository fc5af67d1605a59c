/*
 * Draws the room and its four objects, and turns mouse actions into zoom, scrolling and parameter
 * writes. Parameter values arrive through parameterValueChanged, are kept in room units, and
 * updatePosition turns them into pixels for paint. A drag goes the other way: it moves only the
 * pixel position, until mouseUp has commitPosition convert it back and pass both values to the
 * visualizer's writeParameters. Room size, base scale and zoom meet in updateSize, which resizes
 * the room and places the objects again, so a change to one of them must end there.
 */
#include "skin/RoomVisualizer.h"

#include <cmath>
#include <utility>

#include "core/parameters/ParameterManager.h"
#include "skin/ElementAttributes.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" }, widthAttribute { "w" },
    heightAttribute { "h" }, roomWidthAttribute { "roomWidthParam" }, roomLengthAttribute { "roomLengthParam" };

/** Per object, in the order M1, M2, S1, S2: its label, where its label sits, its three parameter attributes, its
    colour attribute and its colour when that is absent. */
struct ObjectDescription
{
    const char* label;
    int labelJustification;
    bool isSpeaker;
    const char* xAttribute;
    const char* yAttribute;
    const char* angleAttribute;
    const char* colourAttribute;
    juce::uint32 defaultColour;
};

// The order matters twice: the objects are built by walking this table, and their colours are
// later looked up by the same index.
const ObjectDescription objectDescriptions[] = {
    { "M1", juce::Justification::topRight, false, "mic1XParam", "mic1YParam", "mic1AngleParam", "mic1Col", 0xff008000 },
    { "M2", juce::Justification::topLeft, false, "mic2XParam", "mic2YParam", "mic2AngleParam", "mic2Col", 0xff48a448 },
    { "S1", juce::Justification::bottomRight, true, "spk1XParam", "spk1YParam", "spk1AngleParam", "spk1Col",
      0xffff0000 },
    { "S2", juce::Justification::bottomLeft, true, "spk2XParam", "spk2YParam", "spk2AngleParam", "spk2Col",
      0xffff4848 },
};

constexpr float speakerAngleOffset = 180.0f;
constexpr float labelGap = 10.0f;

// A room far larger than any screen would overflow the component's int bounds.
constexpr float maxRoomPixels = (float) (1 << 24);

Parameter* findParameter (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute)
{
    auto* manager = skin.getParameterManager();
    return manager != nullptr && element.hasProperty (attribute)
               ? manager->getParameterByName (element[attribute].toString())
               : nullptr;
}

/** To the nearest 0.01, ties to even. */
float roundToHundredths (double value)
{
    return (float) (std::nearbyint (value * 100.0) / 100.0);
}

/** The shortest text that reads back as the value, with at least one decimal: 0.0, 37.5. */
juce::String toShortestText (float value)
{
    const juce::String text (value);
    // A text with a decimal point, an exponent or the "n" of "nan" and "inf" stays as it is; a
    // bare "3" becomes "3.0".
    return text.containsAnyOf (".eEn") ? text : text + ".0";
}

int toRoomPixels (float length)
{
    return juce::roundToInt (juce::jlimit (0.0f, maxRoomPixels, length));
}
} // namespace

//==============================================================================
RoomVisualizer::Room::Object::Object (Room& roomToUse, const juce::String& labelText, Parameter* xParameter,
                                      Parameter* yParameter, Parameter* angleParameter,
                                      juce::Justification justification, bool speaker)
    : room (roomToUse), label (labelText), xParam (xParameter), yParam (yParameter), angleParam (angleParameter),
      isSpeaker (speaker), labelJustification (justification)
{
    // Values taken here are only stored: the room's width and length are still 0, so
    // updatePosition returns early.
    for (auto* parameter : { xParam, yParam, angleParam })
        attachParameter (parameter, false);
}

RoomVisualizer::Room::Object::~Object() = default;

void RoomVisualizer::Room::Object::updatePosition()
{
    // Both are divisors below, and they stay 0 until the room parameters have been attached.
    if (room.roomWidth <= 0.0f || room.roomLength <= 0.0f)
        return;

    // Pixels run from 0 to size - 1, and y is flipped because pixels count downwards. In a room of
    // 10 x 5 units and 401 x 201 pixels, x = 2.5 gives 400 * 2.5 / 10 = 100 and y = 1 gives 200 *
    // (1 - 0.2) = 160.
    setPosition ({ (float) (room.getWidth() - 1) * x / room.roomWidth,
                   (float) (room.getHeight() - 1) * (1.0f - y / room.roomLength) });
}

void RoomVisualizer::Room::Object::setPosition (juce::Point<float> newPosition)
{
    const auto width = room.getWidth();
    const auto height = room.getHeight();

    if (width <= 0 || height <= 0)
        return;

    // Only the marker is held inside the room. A parameter value beyond the room's size leaves x
    // or y as it is, so the label still shows the real value.
    const juce::Point<float> clamped { juce::jlimit (0.0f, (float) (width - 1), newPosition.x),
                                       juce::jlimit (0.0f, (float) (height - 1), newPosition.y) };

    if (clamped != position)
    {
        position = clamped;
        room.repaint();
    }
}

// The inverse of updatePosition: pixel 100 of 401 in a room 10 units wide gives 100 / 400 * 10 =
// 2.5. Both values are worked out before either is written, because a write that comes back
// through parameterValueChanged places the marker again from the new x and the old y, which would
// lose the dragged y.
void RoomVisualizer::Room::Object::commitPosition()
{
    const auto width = room.getWidth();
    const auto height = room.getHeight();
    juce::Array<std::pair<Parameter*, float>> values;

    // Along an axis of one pixel every position is the same, so it says nothing about that coordinate.
    if (width > 1)
        values.add ({ xParam, roundToHundredths ((double) position.x / (width - 1) * room.roomWidth) });

    if (height > 1)
        values.add ({ yParam, roundToHundredths ((1.0 - (double) position.y / (height - 1)) * room.roomLength) });

    room.owner.writeParameters (values);
}

void RoomVisualizer::Room::Object::draw (juce::Graphics& g, float rayLength) const
{
    // This colour also serves for the ray and the label below.
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (markerSize, markerSize).withCentre (position));

    const auto radians = juce::degreesToRadians (getAngle());
    // The cosine is subtracted because y grows downwards: 0 degrees points up and 90 to the right.
    g.drawLine (position.x, position.y, position.x + rayLength * std::sin (radians),
                position.y - rayLength * std::cos (radians), 1.0f);

    const auto positionText = juce::String (x, 2) + juce::String::fromUTF8 ("\xc3\x97") + juce::String (y, 2);
    const auto text =
        label + "\n" + positionText + "\n" + toShortestText (angleValue) + juce::String::fromUTF8 ("\xc2\xb0");

    const auto font = g.getCurrentFont();
    // Only the position line is measured. Its width places a label left of the marker and is also
    // the width at which drawMultiLineText wraps.
    const auto textWidth = font.getStringWidth (positionText);
    const auto left = labelJustification.testFlags (juce::Justification::left);
    const auto centreX = juce::roundToInt (position.x);
    const auto centreY = juce::roundToInt (position.y);
    // With the marker at 100 and a text 50 wide, the label starts at 110 on the right side, or at
    // 40 on the left so that it ends 10 pixels before the centre.
    const auto startX = left ? centreX + (int) labelGap : centreX - textWidth - (int) labelGap;

    // Microphone labels sit above the marker, speaker labels below it.
    const auto baseline = isSpeaker ? centreY + 5 : centreY - (int) (3.0f * font.getHeight() + 5.0f);
    g.drawMultiLineText (text, startX, baseline, textWidth, labelJustification);
}

bool RoomVisualizer::Room::Object::isHit (juce::Point<float> point) const
{
    return juce::Rectangle<float> (markerSize, markerSize).withCentre (position).contains (point);
}

void RoomVisualizer::Room::Object::parameterValueChanged (Parameter* parameter)
{
    // The tests are separate, not a chain, so a parameter named for several roles updates each of
    // them.
    if (parameter == xParam)
        x = parameter->getValue();

    if (parameter == yParam)
        y = parameter->getValue();

    if (parameter == angleParam)
    {
        angleValue = parameter->getValue();
        room.repaint();
    }

    if (parameter == xParam || parameter == yParam)
        updatePosition();
}

float RoomVisualizer::Room::Object::getAngle() const noexcept
{
    // Used for the ray only. A speaker whose parameter is 90 has its ray at 270, pointing left,
    // while its label still reads 90.
    return angleValue + (isSpeaker ? speakerAngleOffset : 0.0f);
}

//==============================================================================
RoomVisualizer::Room::Room (RoomVisualizer& ownerToUse, Skin& skin, const juce::ValueTree& element) : owner (ownerToUse)
{
    // Stays null when there is no parameter manager or the element lacks the attribute; that
    // dimension then remains 0 and the room has no area.
    roomWidthParam = findParameter (skin, element, roomWidthAttribute);
    roomLengthParam = findParameter (skin, element, roomLengthAttribute);

    for (const auto& description : objectDescriptions)
        objects.add (std::make_unique<Object> (*this, description.label,
                                               findParameter (skin, element, description.xAttribute),
                                               findParameter (skin, element, description.yAttribute),
                                               findParameter (skin, element, description.angleAttribute),
                                               description.labelJustification, description.isSpeaker));

    setupViewport();
    // Each value taken runs updateSize over the objects built above. The base scale is still 0, so
    // the room gets its pixels only with the first setViewportArea.
    attachParameter (roomWidthParam, false);
    attachParameter (roomLengthParam, false);

    for (int i = 0; i < objects.size(); ++i)
    {
        const juce::Identifier colourAttribute (objectDescriptions[i].colourAttribute);
        objects[i]->setColour (element.hasProperty (colourAttribute)
                                   ? parseColour (element[colourAttribute].toString())
                                   : juce::Colour (objectDescriptions[i].defaultColour));
    }
}

RoomVisualizer::Room::~Room()
{
    // Detached while the room is still whole, so that the viewport, a member destroyed after this
    // body, no longer refers to it.
    viewport.setViewedComponent (nullptr, false);
}

void RoomVisualizer::Room::setViewportArea (juce::Rectangle<int> bounds)
{
    viewport.setBounds (bounds);

    // A 400 x 300 area with bars 8 thick gives 392, so 100 room units take 392 pixels at zoom 1.
    // The outer jmax keeps a tiny area from giving a negative scale.
    const auto newBaseScale =
        juce::jmax (0, juce::jmax (bounds.getWidth(), bounds.getHeight()) - viewport.getScrollBarThickness());

    if (newBaseScale != baseScale)
    {
        baseScale = newBaseScale;
        updateSize();
    }
}

void RoomVisualizer::Room::setZoom (float newZoom, juce::Point<float> mouse)
{
    // At either end of the zoom range the wheel passes the current zoom again, and this keeps the
    // listeners from being told.
    if (newZoom == zoom)
        return;

    const auto relativeAlong = [] (float coordinate, int size)
    { return size > 1 ? juce::jlimit (0.0f, 1.0f, coordinate / (float) (size - 1)) : 0.0f; };

    // The mouse's share of the room and its offset inside the viewport must be read before
    // updateSize, which changes the room's size and moves it back to 0, 0.
    const juce::Point<float> relative { relativeAlong (mouse.x, getWidth()), relativeAlong (mouse.y, getHeight()) };
    const auto offset = mouse - viewport.getViewPosition().toFloat();

    zoom = newZoom;
    updateSize();

    // The same share of the new size, less the offset. With the mouse at 200 of 401 pixels and the
    // view at 50, the share is 0.5 and the offset 150; at 801 pixels the view moves to 800 * 0.5 -
    // 150 = 250.
    viewport.setViewPosition (juce::roundToInt ((float) (getWidth() - 1) * relative.x - offset.x),
                              juce::roundToInt ((float) (getHeight() - 1) * relative.y - offset.y));
    owner.notifyListeners();
}

//==============================================================================
void RoomVisualizer::Room::mouseMove (const juce::MouseEvent& e)
{
    // hoveredObject is also the target of the drag, so it must not change before the release.
    if (dragging)
        return;

    hoveredObject = nullptr;

    // Where markers overlap, the first in the order M1, M2, S1, S2 is taken.
    for (auto* object : objects)
    {
        if (object->isHit (e.position))
        {
            hoveredObject = object;
            break;
        }
    }

    updateMouseCursor();
}

void RoomVisualizer::Room::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseDown (const juce::MouseEvent& e)
{
    // A press left to the editor neither moves an object nor scrolls the view, and neither do its drags.
    if (ParameterController::isLeftToTheEditor (e))
    {
        // dragging stays false as well, so mouseDrag and mouseUp pass over this press; mouseUp
        // turns scrolling on again.
        setScrollOnDrag (false);
        return;
    }

    // Finds the object under the press itself. It has to come before dragging is set, since
    // mouseMove does nothing during a drag.
    mouseMove (e);
    dragging = true;
    mouseDownPosition = e.position;

    if (hoveredObject != nullptr)
        objectStartPosition = hoveredObject->getPosition();

    // A press on an object moves that object; only a press on empty room may scroll the view.
    setScrollOnDrag (hoveredObject == nullptr);
}

void RoomVisualizer::Room::mouseDrag (const juce::MouseEvent& e)
{
    // Measured from the press, not from the last drag event, so a marker stopped at a wall picks
    // up the pointer again once it comes back.
    if (dragging && hoveredObject != nullptr && ! ParameterController::isLeftToTheEditor (e))
        hoveredObject->setPosition (objectStartPosition + (e.position - mouseDownPosition));
}

void RoomVisualizer::Room::mouseUp (const juce::MouseEvent&)
{
    // A press that did not move its object writes nothing: committing it would only round the coordinates.
    if (std::exchange (dragging, false) && hoveredObject != nullptr &&
        hoveredObject->getPosition() != objectStartPosition)
        hoveredObject->commitPosition();

    setScrollOnDrag (true);
}

void RoomVisualizer::Room::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel calls with the same time stamp count as one, so a single event that arrives twice
    // moves the zoom by one step.
    if (e.eventTime == lastWheelTime)
        return;

    lastWheelTime = e.eventTime;
    auto newZoom = zoom;

    if (wheel.deltaY > 0.0f)
    {
        // The steps ascend, so the first larger one is the neighbour: from 4 this picks 8. At 512
        // there is none and the zoom stays.
        for (const auto step : zoomSteps)
        {
            if (step > zoom)
            {
                newZoom = step;
                break;
            }
        }
    }
    else
    {
        // No break here: the last smaller step wins, so from 8 the loop assigns 1, 2 and finally
        // 4.
        for (const auto step : zoomSteps)
            if (step < zoom)
                newZoom = step;
    }

    setZoom (newZoom, e.position);
}

juce::MouseCursor RoomVisualizer::Room::getMouseCursor()
{
    // hoveredObject keeps its value after the mouse has left, so it cannot decide the cursor
    // alone.
    if (! mouseInside)
        return juce::MouseCursor::NormalCursor;

    return hoveredObject != nullptr ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::DraggingHandCursor;
}

void RoomVisualizer::Room::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));

    for (auto* object : objects)
        object->draw (g, rayLength);
}

void RoomVisualizer::Room::resized()
{
    // The diagonal is the longest distance within the room, so a ray from any marker reaches the
    // edge.
    rayLength = std::hypot ((float) getWidth(), (float) getHeight());
    // When updateSize itself caused this call, it sets the same bounds again; JUCE sees no change
    // and the recursion ends.
    updateSize();
}

void RoomVisualizer::Room::parameterValueChanged (Parameter* parameter)
{
    if (parameter == roomWidthParam)
        roomWidth = parameter->getValue();

    if (parameter == roomLengthParam)
        roomLength = parameter->getValue();

    updateSize();
}

//==============================================================================
void RoomVisualizer::Room::setupViewport()
{
    viewport.setViewedComponent (this, false);
    viewport.setScrollBarsShown (true, true);
    // The bars do not fade out, matching the thickness that setViewportArea takes off the base
    // scale.
    viewport.getVerticalScrollBar().setAutoHide (false);
    viewport.getHorizontalScrollBar().setAutoHide (false);
    viewport.setWantsKeyboardFocus (false);
    setScrollOnDrag (true);
}

void RoomVisualizer::Room::updateSize()
{
    const auto scale = (float) baseScale / 100.0f;
    // With a base scale of 400, a zoom of 2 and a width of 5 units this gives 2 * 4 * 5 = 40
    // pixels. Placing the room at 0, 0 also scrolls the view to its top left, which is why setZoom
    // sets the view position afterwards.
    setBounds (0, 0, toRoomPixels (zoom * scale * roomWidth), toRoomPixels (zoom * scale * roomLength));

    for (auto* object : objects)
        object->updatePosition();

    repaint();
}

void RoomVisualizer::Room::setScrollOnDrag (bool shouldScroll)
{
    viewport.setScrollOnDragMode (shouldScroll ? juce::Viewport::ScrollOnDragMode::all
                                               : juce::Viewport::ScrollOnDragMode::never);
}

//==============================================================================
RoomVisualizer::RoomVisualizer (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element[nameAttribute].toString()), room (*this, skin, element)
{
    // The room was built before listeners and parameterUnderEdit, the members declared after it,
    // so its constructor must not call notifyListeners or writeParameters.
    addAndMakeVisible (room.getViewport());
    // Runs resized, which gives the room its base scale and first size, so it comes after the room
    // is complete.
    setBounds (element[xAttribute], element[yAttribute], element[widthAttribute], element[heightAttribute]);
}

RoomVisualizer::~RoomVisualizer() = default;

void RoomVisualizer::notifyListeners()
{
    listeners.call ([this] (Listener& listener) { listener.roomVisualizerZoomChanged (this); });
}

void RoomVisualizer::writeParameters (const juce::Array<std::pair<Parameter*, float>>& values)
{
    notifyInteractionStarted();

    for (const auto& [parameter, value] : values)
    {
        if (parameter == nullptr)
            continue;

        // Set before the gesture begins, so that a listener asking getParameter during any of the
        // calls below gets the parameter they concern.
        parameterUnderEdit = parameter;
        parameter->beginGesture();
        notifyGestureStarted();
        parameter->setValue (value, true);
        notifyValueChanged();
        parameter->endGesture();
        notifyGestureEnded();
    }

    // Cleared before the end is announced: listeners get null from getParameter at both the start
    // and the end of the interaction.
    parameterUnderEdit = nullptr;
    notifyInteractionEnded();
}

Parameter* RoomVisualizer::getParameter() const
{
    return parameterUnderEdit;
}

void RoomVisualizer::resized()
{
    room.setViewportArea (getLocalBounds());
}

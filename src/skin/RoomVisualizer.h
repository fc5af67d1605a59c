#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"

class Skin;

/**
    The skinned top view of a rectangular room ("RoomVisualizer" elements) with two microphones ("M1", "M2") and two
    speakers ("S1", "S2"), each drawn as a marker with a direction ray and a label of its position and angle. The
    room's width and length and every object's x, y and angle are parameters named by the element; dragging an object
    writes its new position to its x and y parameters when the mouse is released. The mouse wheel zooms in powers of
    two from 1 to 512 about the mouse; the room scrolls inside a viewport, also by dragging empty room area.

    The visualizer is the controller the editor hears: a drag's commit is one interaction in which each written
    parameter has its own gesture, and getParameter() answers the parameter being written (null otherwise). Presses
    with Shift or the secondary button are left to the editor, with the drags and release that follow them.

    Built on the skin-loading thread; used on the message thread afterwards.
*/
class RoomVisualizer : public juce::Component, public ParameterController
{
public:
    /** Told after every change of the zoom. Message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void roomVisualizerZoomChanged (RoomVisualizer* visualizer) = 0;
    };

    //==============================================================================
    /** The room itself: the viewport's viewed component, sized by the room's dimensions, the base scale and the
        zoom. Draws the objects and handles the mouse. */
    class Room : public juce::Component, public ParameterController
    {
    public:
        /** A microphone or speaker; not a component: the room draws it. Its x and y are room units, y counted from
            the room's bottom edge; a speaker's angle is its parameter's value plus 180 degrees. */
        class Object : public ParameterController
        {
        public:
            /** Binds each non-null parameter and takes its current value at once. */
            Object (Room& room, const juce::String& label, Parameter* xParam, Parameter* yParam, Parameter* angleParam,
                    juce::Justification labelJustification, bool isSpeaker);
            ~Object() override;

            /** The marker's centre in room pixels from x and y; nothing while the room has no size. */
            void updatePosition();

            /** Moves the marker, clamped into the room; nothing while the room has no area. */
            void setPosition (juce::Point<float> newPosition);

            /** Writes the marker's position, in room units rounded to 0.01, to the x and y parameters. An axis of a
                single pixel has no position along it, so its coordinate keeps its value. */
            void commitPosition();

            /** Draws the marker, its ray of the given length and its label. */
            void draw (juce::Graphics& g, float rayLength) const;

            const juce::String& getLabel() const noexcept { return label; }
            juce::Point<float> getPosition() const noexcept { return position; }
            float getX() const noexcept { return x; }
            float getY() const noexcept { return y; }
            /** The ray's angle in degrees, 0 pointing up and 90 to the right. */
            float getAngle() const noexcept;
            bool isSpeakerObject() const noexcept { return isSpeaker; }
            juce::Colour getColour() const noexcept { return colour; }
            void setColour (juce::Colour newColour) { colour = newColour; }

            /** Whether the 10 x 10 square centred on the marker holds the point (right and bottom edges excluded). */
            bool isHit (juce::Point<float> point) const;

        protected:
            void parameterValueChanged (Parameter* parameter) override;

        private:
            Room& room;
            const juce::String label;
            Parameter* const xParam;
            Parameter* const yParam;
            Parameter* const angleParam;
            const bool isSpeaker;
            const juce::Justification labelJustification;
            juce::Point<float> position;
            float x = 0.0f, y = 0.0f;
            float angleValue = 0.0f; // the angle parameter's value
            juce::Colour colour;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Object)
        };

        //==============================================================================
        Room (RoomVisualizer& owner, Skin& skin, const juce::ValueTree& element);
        ~Room() override;

        /** Places the viewport; the larger side minus the scroll-bar thickness becomes the base scale. */
        void setViewportArea (juce::Rectangle<int> bounds);

        /** Sets the zoom and keeps the room point under the mouse (room pixels) under the mouse; tells the
            visualizer's listeners. Nothing when the zoom does not change. */
        void setZoom (float newZoom, juce::Point<float> mouse);

        juce::Viewport& getViewport() noexcept { return viewport; }
        float getZoom() const noexcept { return zoom; }
        int getBaseScale() const noexcept { return baseScale; }
        float getRoomWidth() const noexcept { return roomWidth; }
        float getRoomLength() const noexcept { return roomLength; }
        Object& getObject (int index) const { return *objects[index]; }
        Object* getHoveredObject() const noexcept { return hoveredObject; }
        RoomVisualizer& getOwner() const noexcept { return owner; }

        static constexpr float markerSize = 10.0f;

        //==============================================================================
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    protected:
        void parameterValueChanged (Parameter* parameter) override;

    private:
        RoomVisualizer& owner;
        juce::Viewport viewport; // shows this room without owning it
        Parameter* roomWidthParam = nullptr;
        Parameter* roomLengthParam = nullptr;
        int baseScale = 0; // pixels that 100 room units take at zoom 1
        float zoom = 1.0f;
        float roomWidth = 0.0f, roomLength = 0.0f;
        float rayLength = 0.0f;
        bool mouseInside = false;
        const juce::Array<float> zoomSteps { 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f, 256.0f, 512.0f };
        juce::Point<float> mouseDownPosition, objectStartPosition;
        bool dragging = false;
        Object* hoveredObject = nullptr; // one of objects, or none
        juce::Time lastWheelTime;
        juce::OwnedArray<Object> objects; // M1, M2, S1, S2

        void setupViewport();
        void updateSize();
        void setScrollOnDrag (bool shouldScroll);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Room)
    };

    //==============================================================================
    /** Reads "name", the parameter names ("roomWidthParam", "roomLengthParam", "mic1XParam" ... "spk2AngleParam"),
        the colours "mic1Col", "mic2Col", "spk1Col", "spk2Col", then "x", "y", "w", "h". */
    RoomVisualizer (const juce::ValueTree& element, Skin& skin);
    ~RoomVisualizer() override;

    Room& getRoom() noexcept { return room; }

    /** The zoom listeners; the controller's own listeners (the editor) are added through the same names. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }
    using ParameterController::addListener;
    using ParameterController::removeListener;

    /** Tells every listener, last added first, that the zoom changed. */
    void notifyListeners();

    /** Message thread. Writes the values as one interaction of this controller, each non-null parameter in its
        own gesture. */
    void writeParameters (const juce::Array<std::pair<Parameter*, float>>& values);

    /** The parameter being written by a commit; null otherwise. */
    Parameter* getParameter() const override;

    void resized() override;

private:
    Room room;
    juce::ListenerList<Listener> listeners;
    Parameter* parameterUnderEdit = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomVisualizer)
};

#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ParameterManager;

/**
    One loaded skin: reads a GUI description from the skin's resources, checks its header, builds its widgets
    through the element factory, maps widget names to widgets and turns font resources into fonts. A subclass
    supplies the resources (GUI descriptions, images, fonts).

    A skin serves one load: build() runs once on the skin-loading thread, which holds the message-manager lock;
    the message thread then looks widgets, fonts and images up while it installs the built panel, and deletes the
    skin. The skin takes no lock. It owns only its maps and caches: the caller owns what build() and
    createComponent() return, and the name map holds plain pointers into that tree.
*/
class Skin
{
public:
    /** The parameter manager is not owned; the widgets bind their parameters through it (null binds nothing). */
    explicit Skin (ParameterManager* parameterManager);
    virtual ~Skin();

    //==================================================================================================================
    /** Loads the named GUI description (the first one when the name is empty) and builds its first "Panel" child.
        Null when there is no usable description, its version differs from the code's (getLastError() says so) or
        it has no panel.
    */
    std::unique_ptr<juce::Component> build (const juce::String& guiName);

    /** Loads the named GUI description (the first one when empty) afresh: clears the name map, reads the header
        and checks the version. An invalid tree when there is no usable description or the version differs (then
        getLastError() says so; otherwise it is left as it was).
    */
    juce::ValueTree loadGui (const juce::String& guiName);

    /** The element factory: the widget the element's type names, built from the element, or null for an invalid
        element or a type no widget answers to. The first widget made under a "name" is registered under it and
        takes it as its component name; later ones under the same name stay unregistered. Every widget made is
        handed to componentCreated().
    */
    std::unique_ptr<juce::Component> createComponent (const juce::ValueTree& element);

    /** The widget registered under the name when it is a Widget, else null. Only while the built tree exists. */
    template <typename Widget>
    Widget* findComponent (const juce::String& name) const
    {
        return dynamic_cast<Widget*> (nameMap[name]);
    }

    //==================================================================================================================
    /** The font of a font resource, its typeface made once per name; the default font when the skin holds no such
        resource or its bytes make no typeface. The height is JUCE's default: callers set their own.
    */
    juce::Font getFont (const juce::String& resourceName);

    /** The font that the element's "font" child describes ("name" default "Tahoma", "height" default 13,
        "kerning" only when present), or defaultFont when it has none. */
    juce::Font getElementFont (const juce::ValueTree& element, const juce::Font& defaultFont);

    ParameterManager* getParameterManager() const noexcept { return parameterManager; }

    /** Why the last description was refused for its version; empty when none was. */
    const juce::String& getLastError() const noexcept { return lastError; }

    //==================================================================================================================
    /** The header of the last description read: its "application", its packed "gui_ver" and its "id" (a random
        id until a description was read). */
    const juce::String& getApplication() const noexcept { return application; }
    int getGuiVersion() const noexcept { return guiVersion; }
    const juce::Uuid& getId() const noexcept { return id; }

    /** "major.minor.patch" packed into one number, a byte each: "1.1.2" is 0x010102. */
    static int parseGuiVersion (const juce::String& text);

    /** The GUI-description version this code reads, 0x010102. */
    static int getCodeGuiVersion();

    /** The id text in the 8-4-4-4-12 form: the 32 characters outside the four separator places are the id's
        hexadecimal digits (a missing or non-hexadecimal one reads 0); the empty text is the null id. */
    static juce::Uuid parseId (const juce::String& text);

    //==================================================================================================================
    /** The decoded image resource of that name, or a null image. */
    virtual juce::Image getImage (const juce::String& name) = 0;

    virtual bool hasResource (const juce::String& name) = 0;

    /** The whole resource as text; empty when it is absent. */
    virtual juce::String getResourceText (const juce::String& name) = 0;

    /** The GUI description of that name (the first one when the name is empty), or an invalid tree. */
    virtual juce::ValueTree getGuiTree (const juce::String& guiName) = 0;

    /** Appends the resource's bytes to the block; leaves it unchanged when the resource is absent. */
    virtual void readResource (const juce::String& name, juce::MemoryBlock& destination) = 0;

    /** Skin-loading thread. Called once for every widget the element factory makes, registered under its name or
        not, before the factory returns it; does nothing here. */
    virtual void componentCreated (juce::Component& widget);

private:
    juce::HashMap<juce::String, juce::Component*> nameMap { 101 };       // widgets owned by the built tree
    ParameterManager* const parameterManager;                            // the plug-in's; outlives the skin
    std::vector<std::pair<juce::String, juce::Typeface::Ptr>> typefaces; // null: the bytes made no typeface
    juce::String lastError, application;
    int guiVersion = 0;
    juce::Uuid id;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Skin)
};

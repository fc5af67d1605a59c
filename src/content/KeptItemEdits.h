#pragma once

#include <map>
#include <memory>
#include <vector>

#include "content/ItemAttributes.h"
#include "core/EditOrder.h"

/** The attribute edits (tags, author, description) of a folder source's items that are not written into the
    items' files yet, by item name, and the renames of items made meanwhile. Each edit is kept field by field, as the
    change from the value it started from to the one it gave, so it is applied to whatever the file holds when it is
    written: an author or a description takes the value given last, and each tag follows the last action on it. Each
    edit has the wall-clock time it was made, so that edits kept by several instances apply in the order the users
    made them, and is told to the user once. A plain value; one thread at a time.
*/
class KeptItemEdits
{
public:
    /** Keeps the user's edit of the item, field by field, made at timeMs (EditOrder::next()), never before the
        item's last kept edit. A field's edit that continues its last kept edit of that field joins it and takes its
        time; one that comes back to where that field's edits started stays an edit, of that later time, so that it
        goes after an older edit another instance kept. */
    void add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after,
              juce::int64 timeMs = EditOrder::next());

    /** The attributes as read, with the item's kept edits applied in order. */
    ItemAttributes applyTo (const juce::String& itemName, ItemAttributes attributes) const;

    bool isEmpty() const noexcept { return edits.empty() && moves.empty(); }
    int getNumItems() const noexcept { return (int) edits.size(); }
    juce::StringArray getItemNames() const;
    /** The first item name after that one, in the order of names; empty when there is none. */
    juce::String getItemNameAfter (const juce::String& itemName) const;

    bool contains (const juce::String& itemName) const { return edits.count (itemName) > 0; }
    /** Whether this instance made one of the item's edits (add, markAsKept). */
    bool isOwn (const juce::String& itemName) const;

    /** The item was written or is gone: its edits go. */
    void remove (const juce::String& itemName);
    /** Takes the item's edits out, as edits of their own. */
    KeptItemEdits extractItem (const juce::String& itemName);
    /** The item's edits, as edits of their own. */
    KeptItemEdits copyItem (const juce::String& itemName) const;

    //==============================================================================
    /** Keeps, for whoever reads these edits, that the item was renamed at timeMs: its edits made before then go to
        the new name. */
    void keepRename (const juce::String& oldName, const juce::String& newName, juce::int64 timeMs);
    /** Keeps, for whoever reads these edits, that the item's file was deleted, or that another file took its name (a
        save over it, an import or a rename onto it), at timeMs: its edits made before then are over. */
    void keepEnd (const juce::String& itemName, juce::int64 timeMs);
    /** The names whose edits the renames and ends kept here reach. */
    juce::StringArray getChangedNames() const;
    /** Applies the renames and ends kept in changes, in the order they were made, to the edits here; keeps none. */
    void follow (const KeptItemEdits& changes);
    /** Adds edits read after these: the renames and ends kept here reach the later ones, and those kept with the
        later ones reach the edits here and those of alsoFollowing; each applies once to each edit. */
    void mergeLater (KeptItemEdits&& later, KeptItemEdits* alsoFollowing = nullptr);

    /** The items among these whose edits were not told yet; they count as told from now on. */
    juce::StringArray takeUntold (const juce::StringArray& itemNames);
    /** The edits here that are among those of kept are the same edits, read back from a file this instance kept:
        those that are its own in kept count as its own, and those told in kept as told. */
    void markAsKept (const KeptItemEdits& kept);

    //==============================================================================
    /** The edits and renames as elements of one XML element, to keep them in files when they cannot be written now.
     */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Reads edits, renames and ends that toXml wrote, as untold ones of another instance; a time later than now
        counts as now. What another process left is outside input: an edit of no item or of no known field is passed
        over, and a name that no file of a folder can have (empty, leading out of its folder, holding a control
        character) or an edit that makes a value a user cannot make (too long, a control character, a tag the tag
        field refuses; the value it replaces is only compared, whatever it holds) refuses all of it: false, with what
        was found ("a name that ...", or "an author ... in its changes to" the item), and result as it was. */
    [[nodiscard]] static bool fromXml (const juce::XmlElement& xml, KeptItemEdits& result, juce::String& error);
    /** The item names toXml wrote, as they are, for telling what a refused file held. */
    static juce::StringArray readItemNames (const juce::XmlElement& xml);

    /** Adds the other's edits and renames to those kept here, each item's edits in the order they were made. An edit
        without a time counts as older than any; of edits made at the same time, the other's go first unless
        isOtherNewer. */
    void merge (const KeptItemEdits& other, bool isOtherNewer = false);
    /** The same, taking the other's edits whole where none are kept here: thousands at no cost. */
    void merge (KeptItemEdits&& other, bool isOtherNewer = false);

private:
    enum class Field
    {
        tags,
        author,
        description
    };

    /** One user edit of one field of one item: before and after differ in that field alone, or, after a value set
        back, in no field. */
    struct Edit
    {
        Field field;
        ItemAttributes before, after;
        juce::int64 timeMs = 0; // when the user made it; 0 when not known
        bool isTold = false;
        bool isOwn = false;
    };

    /** One rename of an item, or, without a new name, the end of the file of its name. */
    struct Rename
    {
        juce::String oldName, newName;
        juce::int64 timeMs = 0;
    };

    std::map<juce::String, std::vector<Edit>> edits;
    std::vector<Rename> moves;

    /** The item's edits made at or before timeMs go: to the new name, or, without one, away. */
    void move (const Rename& rename);
    /** Applies the renames to the edits here, in the order they were made. */
    void applyMoves (std::vector<Rename> renames);

    static bool isSame (Field field, const ItemAttributes& a, const ItemAttributes& b);
    /** The attributes with the field's value taken from source. */
    static ItemAttributes withField (Field field, ItemAttributes attributes, const ItemAttributes& source);
    /** The field's value as XML, and back: attributes with that field alone, none when xml is nullptr. */
    static void writeField (Field field, const ItemAttributes& attributes, juce::XmlElement& xml);
    static ItemAttributes readField (Field field, const juce::XmlElement* xml);
    static void addFieldEdit (std::vector<Edit>& itemEdits, Field field, const ItemAttributes& before,
                              const ItemAttributes& after, juce::int64 timeMs);
    /** The edit of the field's value that the two, one after the other, make. */
    static Edit join (const Edit& first, const ItemAttributes& after, juce::int64 timeMs);
    /** Adds the edits to the item's, keeping them in the order made; on a tie of times those added go first unless
        areAddedNewer. */
    void insertEdits (const juce::String& itemName, const std::vector<Edit>& added, bool areAddedNewer);
    /** What of the field's value the edit from before to after makes is beyond what a user can make (too long, a
        control character, a tag the tag field refuses); empty when nothing is. */
    static juce::String findValueProblem (Field field, const ItemAttributes& before, const ItemAttributes& after);
    /** What makes the name one that no file of a folder can have; empty when a file can. */
    static juce::String findNameProblem (const juce::String& itemName);
};

#include "content/KeptItemEdits.h"

#include <algorithm>
#include <utility>

#include "browser/TagAndGroupNamesInputFilter.h"
#include "core/EditOrder.h"
#include "core/SafeFileName.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier itemTag { "Item" }, editTag { "Edit" }, beforeTag { "Before" }, afterTag { "After" },
    tagTag { "Tag" }, renameTag { "Rename" }, endTag { "End" }, nameAttribute { "name" }, fieldAttribute { "field" },
    textAttribute { "text" }, timeAttribute { "time" }, fromAttribute { "from" }, toAttribute { "to" };
const juce::StringArray fieldNames { "tags", "author", "description" }; // in the order of Field

// A value or name quoted in a reason is cut short to so many characters, to keep the rest of the reason in view.
constexpr int maxQuotedLength = 100;

juce::String quoted (const juce::String& text)
{
    return "\"" + abbreviateEnd (showControlCharacters (text), maxQuotedLength) + "\"";
}
} // namespace

void KeptItemEdits::add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after,
                         juce::int64 timeMs)
{
    auto& itemEdits = edits[itemName];

    // Never earlier than the item's edit before it, should the clock be set back: a merge keeps them in that order.
    for (const auto& edit : itemEdits)
        timeMs = std::max (timeMs, edit.timeMs);

    for (const auto field : { Field::tags, Field::author, Field::description })
        if (! isSame (field, before, after))
            addFieldEdit (itemEdits, field, before, after, timeMs);

    if (itemEdits.empty())
        edits.erase (itemName);
}

void KeptItemEdits::addFieldEdit (std::vector<Edit>& itemEdits, Field field, const ItemAttributes& before,
                                  const ItemAttributes& after, juce::int64 timeMs)
{
    // An edit of a field that starts where that field's last one ended continues it; one that starts elsewhere saw
    // another instance's change in between and is kept after it.
    for (auto it = itemEdits.rbegin(); it != itemEdits.rend(); ++it)
    {
        if (it->field != field)
            continue;

        if (! isSame (field, it->after, before))
            break;

        // It takes the later time, so it goes last: the edits of other fields between it and its end, made earlier,
        // do not touch this one.
        auto joined = join (*it, after, timeMs);
        itemEdits.erase (std::next (it).base());
        itemEdits.push_back (std::move (joined));
        return;
    }

    itemEdits.push_back ({ field, withField (field, after, before), after, timeMs, false, true });
}

KeptItemEdits::Edit KeptItemEdits::join (const Edit& first, const ItemAttributes& after, juce::int64 timeMs)
{
    auto joined = first;
    joined.after = withField (first.field, first.after, after);
    joined.timeMs = timeMs;
    joined.isTold = false;
    joined.isOwn = true;

    if (first.field != Field::tags)
        return joined;

    // Each tag follows the last action on it: a tag added and then removed again is removed, whatever another
    // instance did to it before.
    const auto& middle = first.after.tags;
    juce::StringArray before = first.before.tags;

    for (const auto& tag : middle)
        if (! after.tags.contains (tag) && ! before.contains (tag))
            before.add (tag);

    for (const auto& tag : after.tags)
        if (! middle.contains (tag))
            before.removeString (tag);

    joined.before.tags = before;
    return joined;
}

ItemAttributes KeptItemEdits::applyTo (const juce::String& itemName, ItemAttributes attributes) const
{
    const auto found = edits.find (itemName);

    if (found == edits.end())
        return attributes;

    // An author or description takes the value given, also where it was set back to what it had been.
    for (const auto& edit : found->second)
    {
        if (edit.field == Field::tags)
            attributes.tags = ItemAttributes::applyTagEdit (attributes.tags, edit.before.tags, edit.after.tags);
        else
            attributes = withField (edit.field, attributes, edit.after);
    }

    return attributes;
}

juce::StringArray KeptItemEdits::getItemNames() const
{
    juce::StringArray names;
    names.ensureStorageAllocated ((int) edits.size());

    for (const auto& entry : edits)
        names.add (entry.first);

    return names;
}

juce::String KeptItemEdits::getItemNameAfter (const juce::String& itemName) const
{
    const auto next = itemName.isEmpty() ? edits.begin() : edits.upper_bound (itemName);
    return next != edits.end() ? next->first : juce::String();
}

bool KeptItemEdits::isOwn (const juce::String& itemName) const
{
    const auto found = edits.find (itemName);
    return found != edits.end() &&
           std::any_of (found->second.begin(), found->second.end(), [] (const Edit& edit) { return edit.isOwn; });
}

void KeptItemEdits::remove (const juce::String& itemName)
{
    edits.erase (itemName);
}

KeptItemEdits KeptItemEdits::extractItem (const juce::String& itemName)
{
    KeptItemEdits extracted;

    if (auto found = edits.find (itemName); found != edits.end())
        extracted.edits.insert (edits.extract (found));

    return extracted;
}

KeptItemEdits KeptItemEdits::copyItem (const juce::String& itemName) const
{
    KeptItemEdits copied;

    if (auto found = edits.find (itemName); found != edits.end())
        copied.edits.insert (*found);

    return copied;
}

void KeptItemEdits::keepRename (const juce::String& oldName, const juce::String& newName, juce::int64 timeMs)
{
    moves.push_back ({ oldName, newName, timeMs });
}

void KeptItemEdits::keepEnd (const juce::String& itemName, juce::int64 timeMs)
{
    moves.push_back ({ itemName, {}, timeMs });
}

juce::StringArray KeptItemEdits::getChangedNames() const
{
    juce::StringArray names;

    for (const auto& change : moves)
        names.add (change.oldName);

    return names;
}

void KeptItemEdits::follow (const KeptItemEdits& changes)
{
    applyMoves (changes.moves);
}

void KeptItemEdits::mergeLater (KeptItemEdits&& later, KeptItemEdits* alsoFollowing)
{
    // Each applies once to each edit: those kept here are applied to the edits here already, and a rename applied
    // again would take edits that came to its new name with it.
    auto all = moves;
    all.insert (all.end(), later.moves.begin(), later.moves.end());
    later.applyMoves (all);
    applyMoves (later.moves);

    if (alsoFollowing != nullptr)
        alsoFollowing->applyMoves (later.moves);

    merge (std::move (later), true);
}

void KeptItemEdits::applyMoves (std::vector<Rename> renames)
{
    std::stable_sort (renames.begin(), renames.end(),
                      [] (const Rename& a, const Rename& b) { return a.timeMs < b.timeMs; });

    for (const auto& rename : renames)
        move (rename);
}

void KeptItemEdits::move (const Rename& rename)
{
    const auto found = edits.find (rename.oldName);

    if (found == edits.end() || rename.oldName == rename.newName)
        return;

    std::vector<Edit> moved, stayed;

    // An edit made at the very time of the rename was made before it: the old name was gone after.
    for (auto& edit : found->second)
        (edit.timeMs <= rename.timeMs ? moved : stayed).push_back (std::move (edit));

    if (stayed.empty())
        edits.erase (found);
    else
        found->second = std::move (stayed);

    if (rename.newName.isNotEmpty())
        insertEdits (rename.newName, moved, false);
}

juce::StringArray KeptItemEdits::takeUntold (const juce::StringArray& itemNames)
{
    juce::StringArray untold;

    for (const auto& name : itemNames)
    {
        if (auto found = edits.find (name); found != edits.end())
        {
            // Added once, without looking through the thousands added before.
            auto isUntold = false;

            for (auto& edit : found->second)
                isUntold = ! std::exchange (edit.isTold, true) || isUntold;

            if (isUntold)
                untold.add (name);
        }
    }

    return untold;
}

void KeptItemEdits::markAsKept (const KeptItemEdits& kept)
{
    // Walked by the few kept here, not by the thousands read with them.
    for (const auto& [itemName, keptEdits] : kept.edits)
    {
        const auto found = edits.find (itemName);

        if (found == edits.end())
            continue;

        for (auto& edit : found->second)
        {
            for (const auto& own : keptEdits)
            {
                if (own.field == edit.field && own.timeMs == edit.timeMs)
                {
                    edit.isOwn = edit.isOwn || own.isOwn;
                    edit.isTold = edit.isTold || own.isTold;
                }
            }
        }
    }
}

std::unique_ptr<juce::XmlElement> KeptItemEdits::toXml() const
{
    auto xml = std::make_unique<juce::XmlElement> ("edits");

    for (const auto& [itemName, itemEdits] : edits)
    {
        auto* itemXml = xml->createNewChildElement (itemTag);
        itemXml->setAttribute (nameAttribute, itemName);

        for (const auto& edit : itemEdits)
        {
            auto* editXml = itemXml->createNewChildElement (editTag);
            editXml->setAttribute (fieldAttribute, fieldNames[(int) edit.field]);
            editXml->setAttribute (timeAttribute, juce::String (edit.timeMs));
            writeField (edit.field, edit.before, *editXml->createNewChildElement (beforeTag));
            writeField (edit.field, edit.after, *editXml->createNewChildElement (afterTag));
        }
    }

    // An end is an element of its own: a reader that does not know it passes it over, and the edits with it stay.
    for (const auto& change : moves)
    {
        auto* moveXml = xml->createNewChildElement (change.newName.isEmpty() ? endTag : renameTag);

        if (change.newName.isEmpty())
        {
            moveXml->setAttribute (nameAttribute, change.oldName);
        }
        else
        {
            moveXml->setAttribute (fromAttribute, change.oldName);
            moveXml->setAttribute (toAttribute, change.newName);
        }

        moveXml->setAttribute (timeAttribute, juce::String (change.timeMs));
    }

    return xml;
}

bool KeptItemEdits::fromXml (const juce::XmlElement& xml, KeptItemEdits& result, juce::String& error)
{
    KeptItemEdits read;

    // Whatever clock dated a kept change (another machine's, or one set back since): what the user does from here on
    // goes after it.
    const auto readTime = [] (const juce::XmlElement& element)
    {
        const auto order = element.getStringAttribute (timeAttribute).getLargeIntValue();
        EditOrder::seen (order);
        return order;
    };

    // The names become files of the folder, so each must name one.
    const auto refuseName = [&error] (const juce::String& name)
    {
        error = findNameProblem (name);
        return error.isNotEmpty();
    };

    for (const auto* itemXml : xml.getChildWithTagNameIterator (itemTag.toString()))
    {
        const auto itemName = itemXml->getStringAttribute (nameAttribute);
        std::vector<Edit> itemEdits;

        if (refuseName (itemName))
            return false;

        for (const auto* editXml : itemXml->getChildWithTagNameIterator (editTag.toString()))
        {
            const auto fieldIndex = fieldNames.indexOf (editXml->getStringAttribute (fieldAttribute));

            if (fieldIndex < 0)
                continue;

            const auto field = (Field) fieldIndex;
            const auto before = readField (field, editXml->getChildByName (beforeTag));
            const auto after = readField (field, editXml->getChildByName (afterTag));

            // Only what the edit makes is judged: the value it replaces is only compared, whatever the file held.
            if (const auto problem = findValueProblem (field, before, after); problem.isNotEmpty())
            {
                error = problem + " in its changes to " + quoted (itemName);
                return false;
            }

            itemEdits.push_back ({ field, before, after, readTime (*editXml), false, false });
        }

        // In the order made, as every other merge expects, whatever order the file holds them in.
        read.insertEdits (itemName, itemEdits, true);
    }

    // In the order kept: a rename onto a name and the end of that name's file before it share their time.
    for (const auto* moveXml : xml.getChildIterator())
    {
        if (moveXml->hasTagName (renameTag))
        {
            const auto oldName = moveXml->getStringAttribute (fromAttribute);
            const auto newName = moveXml->getStringAttribute (toAttribute);

            if (refuseName (oldName) || refuseName (newName))
                return false;

            read.keepRename (oldName, newName, readTime (*moveXml));
        }
        else if (moveXml->hasTagName (endTag))
        {
            const auto itemName = moveXml->getStringAttribute (nameAttribute);

            if (refuseName (itemName))
                return false;

            read.keepEnd (itemName, readTime (*moveXml));
        }
    }

    result = std::move (read);
    return true;
}

juce::StringArray KeptItemEdits::readItemNames (const juce::XmlElement& xml)
{
    juce::StringArray names;

    for (const auto* itemXml : xml.getChildWithTagNameIterator (itemTag.toString()))
        if (const auto name = itemXml->getStringAttribute (nameAttribute); name.isNotEmpty())
            names.add (name);

    return names;
}

void KeptItemEdits::merge (const KeptItemEdits& other, bool isOtherNewer)
{
    for (const auto& [itemName, otherEdits] : other.edits)
        insertEdits (itemName, otherEdits, isOtherNewer);

    moves.insert (moves.end(), other.moves.begin(), other.moves.end());
}

void KeptItemEdits::merge (KeptItemEdits&& other, bool isOtherNewer)
{
    if (! edits.empty())
    {
        merge (other, isOtherNewer);
        return;
    }

    edits = std::move (other.edits);
    moves.insert (moves.end(), other.moves.begin(), other.moves.end());
}

void KeptItemEdits::insertEdits (const juce::String& itemName, const std::vector<Edit>& added, bool areAddedNewer)
{
    if (added.empty())
        return;

    auto& itemEdits = edits[itemName];
    itemEdits.insert (areAddedNewer ? itemEdits.end() : itemEdits.begin(), added.begin(), added.end());

    // Each side holds a field's edits in the order they were made; stable, so the side put first goes first on a tie.
    std::stable_sort (itemEdits.begin(), itemEdits.end(),
                      [] (const Edit& a, const Edit& b) { return a.timeMs < b.timeMs; });
}

juce::String KeptItemEdits::findNameProblem (const juce::String& itemName)
{
    if (itemName.isEmpty())
        return "an item without a name";

    if (itemName.containsAnyOf ("/\\") || itemName == "." || itemName == "..")
        return "a name that leads out of its folder (" + quoted (itemName) + ")";

    for (auto p = itemName.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return "a name with a control character (" + quoted (itemName) + ")";

    if ((int) itemName.getNumBytesAsUTF8() > SafeFileName::maxBytes)
        return "a name longer than a file name can be";

    return {};
}

juce::String KeptItemEdits::findValueProblem (Field field, const ItemAttributes& before, const ItemAttributes& after)
{
    // What the item pane lets a user make, also from what the file held: a tab, and a line break only in a
    // description, whose field makes them.
    const auto holdsControlCharacter = [] (const juce::String& text, bool allowsLineBreaks)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if ((*p < 0x20 || *p == 0x7f) && *p != '\t' && ! (allowsLineBreaks && *p == '\n'))
                return true;

        return false;
    };

    switch (field)
    {
        case Field::tags:
            // The tags the edit gives; those it keeps or takes off are the file's.
            for (const auto& tag : after.tags)
                if (! before.tags.contains (tag))
                    if (const auto problem = TagAndGroupNamesInputFilter::getProblem (tag); problem.isNotEmpty())
                        return "a tag (" + quoted (tag) + ") that " + problem;

            return {};
        case Field::author:
            if (after.author.length() > ItemAttributes::maxAuthorLength)
                return "an author longer than " + juce::String (ItemAttributes::maxAuthorLength) + " characters";

            if (holdsControlCharacter (after.author, false))
                return "an author with a control character (" + quoted (after.author) + ")";

            return {};
        case Field::description:
            break;
    }

    if (after.desc.length() > ItemAttributes::maxDescriptionLength)
        return "a description longer than " + juce::String (ItemAttributes::maxDescriptionLength) + " characters";

    return holdsControlCharacter (after.desc, true) ? "a description with a control character" : juce::String();
}

bool KeptItemEdits::isSame (Field field, const ItemAttributes& a, const ItemAttributes& b)
{
    switch (field)
    {
        case Field::tags:
            return ItemAttributes::isSameTagSet (a.tags, b.tags);
        case Field::author:
            return a.author == b.author;
        case Field::description:
            break;
    }

    return a.desc == b.desc;
}

void KeptItemEdits::writeField (Field field, const ItemAttributes& attributes, juce::XmlElement& xml)
{
    switch (field)
    {
        case Field::tags:
            // One element each: a tag may hold any character.
            for (const auto& tag : attributes.tags)
                xml.createNewChildElement (tagTag)->setAttribute (nameAttribute, tag);
            break;
        case Field::author:
            xml.setAttribute (textAttribute, attributes.author);
            break;
        case Field::description:
            xml.setAttribute (textAttribute, attributes.desc);
            break;
    }
}

ItemAttributes KeptItemEdits::readField (Field field, const juce::XmlElement* xml)
{
    ItemAttributes attributes;

    if (xml == nullptr)
        return attributes;

    switch (field)
    {
        case Field::tags:
            for (const auto* tag : xml->getChildWithTagNameIterator (tagTag.toString()))
                attributes.tags.add (tag->getStringAttribute (nameAttribute));
            break;
        case Field::author:
            attributes.author = xml->getStringAttribute (textAttribute);
            break;
        case Field::description:
            attributes.desc = xml->getStringAttribute (textAttribute);
            break;
    }

    return attributes;
}

ItemAttributes KeptItemEdits::withField (Field field, ItemAttributes attributes, const ItemAttributes& source)
{
    switch (field)
    {
        case Field::tags:
            attributes.tags = source.tags;
            break;
        case Field::author:
            attributes.author = source.author;
            break;
        case Field::description:
            attributes.desc = source.desc;
            break;
    }

    return attributes;
}

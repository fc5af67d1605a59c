#include "content/UserDataStore.h"

#include "content/ItemAttributes.h"
#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "core/OutsideXmlReader.h"
#include "ui/TextHelpers.h"

namespace
{
juce::String relativeKey (const juce::File& file, const juce::File& root)
{
    return toForwardSlashes (file.getRelativePathFrom (root));
}
} // namespace

//==============================================================================
template <>
juce::String UserDataStore<juce::StringArray>::toText (const juce::StringArray& tags)
{
    return tags.joinIntoString ("|");
}

template <>
juce::StringArray UserDataStore<juce::StringArray>::fromText (const juce::String& text)
{
    return ItemAttributes::parseTags (text);
}

template <>
bool UserDataStore<juce::StringArray>::isEmptyValue (const juce::StringArray& tags)
{
    return tags.isEmpty();
}

template <>
juce::StringArray UserDataStore<juce::StringArray>::merge (const juce::StringArray& current, const Change& own)
{
    // Tag by tag, so tags another instance gave the item meanwhile stay beside this one's.
    return ItemAttributes::applyTagEdit (current, own.before, own.after);
}

template <>
juce::String UserDataStore<bool>::toText (const bool&)
{
    return {};
}

template <>
bool UserDataStore<bool>::fromText (const juce::String&)
{
    return true;
}

template <>
bool UserDataStore<bool>::isEmptyValue (const bool& isMarked)
{
    return ! isMarked;
}

template <>
bool UserDataStore<bool>::merge (const bool&, const Change& own)
{
    return own.after;
}

template <>
juce::String UserDataStore<juce::String>::toText (const juce::String& text)
{
    return text;
}

template <>
juce::String UserDataStore<juce::String>::fromText (const juce::String& text)
{
    return text;
}

template <>
bool UserDataStore<juce::String>::isEmptyValue (const juce::String& text)
{
    return text.isEmpty();
}

template <>
juce::String UserDataStore<juce::String>::merge (const juce::String&, const Change& own)
{
    return own.after;
}

//==============================================================================
template <typename Value>
UserDataStore<Value>::UserDataStore (const juce::Identifier& rootTypeToUse, const juce::Identifier& valueAttributeToUse,
                                     const juce::String& storeNameToUse, bool isKept)
    : rootType (rootTypeToUse), valueAttribute (valueAttributeToUse), storeName (storeNameToUse), kept (isKept)
{
}

template <typename Value>
UserDataStore<Value>::~UserDataStore()
{
    // The owner is half destroyed by now, so its callback must not run; only the data are kept.
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        save();
    }
}

template <typename Value>
void UserDataStore<Value>::setFile (const juce::File& newFile)
{
    if (newFile != file)
        changes.clear();

    file = newFile;
    fileRead = false;
}

template <typename Value>
Value UserDataStore<Value>::get (const juce::String& name) const
{
    return map.contains (name) ? map[name] : Value();
}

template <typename Value>
juce::StringArray UserDataStore<Value>::getNames() const
{
    juce::StringArray names;

    for (auto it = map.begin(); it != map.end(); ++it)
        names.add (it.getKey());

    return names;
}

template <typename Value>
void UserDataStore<Value>::set (const juce::String& name, const Value& value)
{
    readFileOnce();
    change (name, value);
    triggerAsyncUpdate();
}

template <typename Value>
void UserDataStore<Value>::remove (const juce::String& name)
{
    readFileOnce();

    if (! map.contains (name))
        return;

    change (name, Value());
    triggerAsyncUpdate();
}

template <typename Value>
void UserDataStore<Value>::move (const juce::String& oldName, const juce::String& newName)
{
    readFileOnce();

    if (! kept || ! map.contains (oldName))
        return;

    const auto value = map[oldName];
    change (oldName, Value());
    change (newName, value);
    triggerAsyncUpdate();
}

//==============================================================================
template <typename Value>
bool UserDataStore<Value>::save()
{
    // An empty File stands for "/" here, so it must never be written to.
    if (file == juce::File() || ! kept || changes.empty() || isHeld())
        return false;

    // Another instance may have written since this one read: its entries are applied to, not written over.
    const FileUpdateLock lock (file);

    if (! lock.isLocked())
    {
        juce::Logger::writeToLog ("\"" + file.getFullPathName() +
                                  "\" is busy or cannot be locked; the changes are kept "
                                  "for the next save.");
        return false;
    }

    readFile();

    if (! fileRead || ! AtomicFileWriter::replaceWithText (file, toTree().toXmlString(), false, false, nullptr))
        return false;

    changes.clear();
    return true;
}

template <typename Value>
void UserDataStore<Value>::discardChanges()
{
    cancelPendingUpdate();
    changes.clear();
}

template <typename Value>
bool UserDataStore<Value>::load (const juce::StringArray& namesToKeep)
{
    if (! kept)
        return false;

    const auto before = toTree();
    readFile();

    if (dropNamesNotIn (namesToKeep))
        triggerAsyncUpdate();

    return ! before.isEquivalentTo (toTree());
}

template <typename Value>
juce::ValueTree UserDataStore<Value>::toTree() const
{
    auto names = getNames();
    names.sortNatural();

    juce::ValueTree root (rootType);

    if (storeName.isNotEmpty())
        root.setProperty (UserDataFormat::nameAttribute, storeName, nullptr);

    for (const auto& name : names)
    {
        juce::ValueTree item (UserDataFormat::itemTag);
        item.setProperty (UserDataFormat::nameAttribute, name, nullptr);

        if (valueAttribute.isValid())
            item.setProperty (valueAttribute, toText (map[name]), nullptr);

        root.appendChild (item, nullptr);
    }

    return root;
}

template <typename Value>
bool UserDataStore<Value>::fromTree (const juce::ValueTree& tree, const juce::StringArray& namesToKeep)
{
    if (! kept)
        return false;

    readTree (tree);
    fileRead = true;
    return dropNamesNotIn (namesToKeep);
}

template <typename Value>
void UserDataStore<Value>::readFile()
{
    fileRead = true;

    // An empty File stands for "/": the store has no file, and its entries stay.
    if (file == juce::File())
        return;

    juce::ValueTree tree;

    // A missing or empty file is the normal empty start; any other file that is not this store's is kept aside.
    if (file.existsAsFile() && file.getSize() > 0)
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::String error;

        if (OutsideXmlReader::parseFile (file, xml, error))
        {
            tree = juce::ValueTree::fromXml (*xml);

            if (! tree.hasType (rootType))
                error = "\"" + file.getFileName() + "\" is not a " + rootType.toString() + " file.";
        }

        if (error.isNotEmpty())
        {
            tree = {};
            fileRead = DamagedFile::moveAside (file, error);
        }
    }

    readTree (tree);
    applyChanges();
}

template <typename Value>
void UserDataStore<Value>::readFileOnce()
{
    // A change starts from the file's entries, so that what the store shows after it is the file's too.
    if (! fileRead && kept)
        readFile();
}

template <typename Value>
void UserDataStore<Value>::readTree (const juce::ValueTree& tree)
{
    map.clear();

    if (! tree.hasType (rootType))
        return;

    for (const auto& item : tree)
        if (item.hasType (UserDataFormat::itemTag))
            if (const auto name = item[UserDataFormat::nameAttribute].toString(); name.isNotEmpty())
                map.set (name, fromText (valueAttribute.isValid() ? item[valueAttribute].toString() : juce::String()));
}

template <typename Value>
bool UserDataStore<Value>::dropNamesNotIn (const juce::StringArray& namesToKeep)
{
    if (namesToKeep.isEmpty())
        return false;

    bool dropped = false;

    for (const auto& name : getNames())
    {
        if (! namesToKeep.contains (name))
        {
            change (name, Value());
            dropped = true;
        }
    }

    return dropped;
}

template <typename Value>
void UserDataStore<Value>::takeOver (const juce::File& root, const UserDataStore& other, const juce::File& otherRoot)
{
    if (! root.isAChildOf (otherRoot) && ! otherRoot.isAChildOf (root))
        return;

    readFileOnce();

    // Every file is checked against both roots, so a stored name holding ".." cannot reach outside them.
    for (auto it = other.map.begin(); it != other.map.end(); ++it)
        if (const auto f = otherRoot.getChildFile (it.getKey()); f.isAChildOf (root) && f.isAChildOf (otherRoot))
            if (const auto key = relativeKey (f, root); ! map.contains (key) || ! (map[key] == it.getValue()))
                change (key, it.getValue());

    for (const auto& name : getNames())
    {
        const auto f = root.getChildFile (name);

        if (f.isAChildOf (otherRoot) && f.isAChildOf (root) && ! other.map.contains (relativeKey (f, otherRoot)))
            change (name, Value());
    }

    save();
}

template <typename Value>
void UserDataStore<Value>::flush()
{
    if (! isUpdatePending())
        return;

    cancelPendingUpdate();
    handleAsyncUpdate();
}

template <typename Value>
void UserDataStore<Value>::handleAsyncUpdate()
{
    if (! save() && hasUnsavedChanges() && ! isHeld() && onWriteFailed != nullptr)
        onWriteFailed();

    if (onUpdate != nullptr)
        onUpdate();
}

template <typename Value>
void UserDataStore<Value>::change (const juce::String& name, const Value& value)
{
    // Only a file takes changes; the entries of a store without one (the pins) are all there is.
    if (kept && file != juce::File())
    {
        if (const auto known = changes.find (name); known != changes.end())
            known->second.after = value;
        else
            changes.emplace (name, Change { get (name), value });
    }

    put (name, value);
}

template <typename Value>
void UserDataStore<Value>::applyChanges()
{
    for (const auto& [name, own] : changes)
        put (name, merge (get (name), own));
}

template <typename Value>
void UserDataStore<Value>::put (const juce::String& name, const Value& value)
{
    if (isEmptyValue (value))
        map.remove (name);
    else
        map.set (name, value);
}

template <typename Value>
bool UserDataStore<Value>::isHeld() const
{
    return isWriteHeld != nullptr && isWriteHeld();
}

template class UserDataStore<juce::StringArray>;
template class UserDataStore<bool>;
template class UserDataStore<juce::String>;

/*
 * Fills in a missing digest by hashing the file itself when the path is absolute.
 */
#include "content/SampleDesc.h"

#include <juce_cryptography/juce_cryptography.h>

#include "core/RegularFile.h"

SampleDesc::SampleDesc (const juce::String& path, const juce::String& digestToUse)
    : location (path.replaceCharacter ('\\', '/')), digest (digestToUse)
{
    if (digest.isEmpty() && (path.startsWithChar ('/') || path.startsWithChar ('~')))
        digest = computeDigest (juce::File (path));
}

juce::String SampleDesc::computeDigest (const juce::File& file)
{
    const juce::String unreadable (juce::String::repeatedString ("0", 32));

    // The size is checked first because MD5 stops at maxDigestBytes: a larger file would otherwise
    // get the digest of its head alone.
    if (! RegularFile::exists (file) || file.getSize() > maxDigestBytes)
        return unreadable;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return unreadable;

    return juce::MD5 (in, maxDigestBytes).toHexString();
}

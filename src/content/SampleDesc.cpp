#include "content/SampleDesc.h"

#include <filesystem>
#include <system_error>

#include <juce_cryptography/juce_cryptography.h>

namespace
{
bool isRegularFile (const juce::File& file)
{
    // FIFOs and devices count as files to juce::File; reading one could block or never end.
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error) && ! error;
}
} // namespace

SampleDesc::SampleDesc (const juce::String& path, const juce::String& digestToUse)
    : location (path.replaceCharacter ('\\', '/')), digest (digestToUse)
{
    if (digest.isEmpty() && (path.startsWithChar ('/') || path.startsWithChar ('~')))
        digest = computeDigest (juce::File (path));
}

juce::String SampleDesc::computeDigest (const juce::File& file)
{
    const juce::String unreadable (juce::String::repeatedString ("0", 32));

    if (! isRegularFile (file) || file.getSize() > maxDigestBytes)
        return unreadable;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return unreadable;

    return juce::MD5 (in, maxDigestBytes).toHexString();
}

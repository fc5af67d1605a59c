#include "content/PackageKey.h"

#include "GeneratedPackageKey.h"

juce::RSAKey PackageKey::getPublicKey()
{
    // Reading the key's text costs more than copying the key; it is read once per process.
    static const juce::RSAKey key (GeneratedPackageKey::publicKey);
    return key;
}

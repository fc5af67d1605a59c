#include "content/PackageKey.h"

#include "GeneratedPackageKey.h"

juce::RSAKey PackageKey::getPublicKey()
{
    return juce::RSAKey (GeneratedPackageKey::publicKey);
}

#pragma once

#include <juce_cryptography/juce_cryptography.h>

/** The public half of the key that signs the packages shipped with the product. The build chooses it: it comes from
    the signing key the build was given, or from a throw-away key the build made for itself. */
class PackageKey
{
public:
    /** The key that checks the packages inside the plug-in's bundle. */
    static juce::RSAKey getPublicKey();
};

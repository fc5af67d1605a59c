#include <iostream>

#include <juce_core/juce_core.h>

#include "PackageWriter.h"
#include "content/ContentPackage.h"

namespace
{
constexpr auto usage = R"(usage:
  tarnovex_packager genkey <key file> [bits]
      makes a new key pair (2048 bits unless told) in a new file that only its owner can read
  tarnovex_packager public-key <key file> <header>
      writes the public key as C++ source; leaves the header alone when it already says the same
  tarnovex_packager pack <folder> <package> <key file> [--name N] [--type T] [--product P] [--module M]
                         [--revision R] [--author A] [--organization O]
      packs every file under the folder into a signed package
  tarnovex_packager verify <package> <key file>
      checks a package with the public key of the key file and lists its entries
)";

int fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return 1;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

int generateKey (const juce::StringArray& args)
{
    const auto file = fileArgument (args[1]);
    const auto numBits = args.size() > 2 ? args[2].getIntValue() : 2048;

    if (numBits < 512 || numBits % 16 != 0)
        return fail ("The key size must be a multiple of 16 bits, at least 512.");

    juce::RSAKey publicKey, privateKey;
    juce::String error;

    if (! PackageWriter::createKeyPair (numBits, publicKey, privateKey, error) ||
        ! PackageWriter::writeKeyFile (file, publicKey, privateKey, error))
        return fail (error);

    std::cout << "Wrote a " << numBits << "-bit key pair to " << file.getFullPathName() << std::endl;
    return 0;
}

int writePublicKeySource (const juce::StringArray& args)
{
    juce::RSAKey publicKey;
    juce::String error;

    if (! PackageWriter::readKeyFile (fileArgument (args[1]), publicKey, nullptr, error))
        return fail (error);

    const auto header = fileArgument (args[2]);
    const auto text = juce::String ("// Made by the build from the package signing key; do not edit.\n"
                                    "#pragma once\n\n"
                                    "namespace GeneratedPackageKey\n{\n"
                                    "inline constexpr const char* publicKey = \"") +
                      publicKey.toString() + "\";\n}\n";

    if (header.existsAsFile() && header.loadFileAsString() == text)
        return 0;

    if (! header.getParentDirectory().createDirectory() || ! header.replaceWithText (text, false, false, "\n"))
        return fail ("\"" + header.getFullPathName() + "\" cannot be written.");

    return 0;
}

juce::String optionValue (const juce::StringArray& args, const juce::String& option, const juce::String& fallback)
{
    const auto index = args.indexOf (option);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : fallback;
}

int pack (const juce::StringArray& args)
{
    const auto folder = fileArgument (args[1]);
    const auto packageFile = fileArgument (args[2]);
    juce::RSAKey publicKey, privateKey;
    std::vector<PackageWriter::Entry> entries;
    juce::String error;

    if (! PackageWriter::readKeyFile (fileArgument (args[3]), publicKey, &privateKey, error) ||
        ! PackageWriter::collectEntries (folder, entries, error))
        return fail (error);

    juce::ValueTree description ("Package");
    description.setProperty ("product", optionValue (args, "--product", {}), nullptr);
    description.setProperty ("module", optionValue (args, "--module", {}), nullptr);
    description.setProperty ("type", optionValue (args, "--type", {}), nullptr);
    description.setProperty ("name", optionValue (args, "--name", packageFile.getFileNameWithoutExtension()), nullptr);
    description.setProperty ("revision", optionValue (args, "--revision", "1").getIntValue(), nullptr);
    description.setProperty ("author", optionValue (args, "--author", {}), nullptr);
    description.setProperty ("organization", optionValue (args, "--organization", {}), nullptr);

    const auto content = PackageWriter::createContentArchive (description, entries);
    const auto package = PackageWriter::createPackage (content, PackageWriter::sign (content, privateKey));

    if (! packageFile.getParentDirectory().createDirectory() ||
        ! packageFile.replaceWithData (package.getData(), package.getSize()))
        return fail ("\"" + packageFile.getFullPathName() + "\" cannot be written.");

    const ContentPackage check (packageFile, publicKey);

    if (! check.isValid())
        return fail ("The package just written does not verify: " + check.getError());

    std::cout << "Packed " << entries.size() << " entries into " << packageFile.getFullPathName() << std::endl;
    return 0;
}

int verify (const juce::StringArray& args)
{
    juce::RSAKey publicKey;
    juce::String error;

    if (! PackageWriter::readKeyFile (fileArgument (args[2]), publicKey, nullptr, error))
        return fail (error);

    const ContentPackage package (fileArgument (args[1]), publicKey);

    if (! package.isValid())
        return fail (package.getError());

    const auto& description = package.getDescription();
    std::cout << "Verified \"" << description.name << "\" (" << description.type << ", revision "
              << description.revision << ")" << std::endl;

    for (const auto& name : package.findEntries ("*", false, 0))
        std::cout << "  " << name << std::endl;

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto command = args[0];

    if (command == "genkey" && args.size() >= 2)
        return generateKey (args);

    if (command == "public-key" && args.size() >= 3)
        return writePublicKeySource (args);

    if (command == "pack" && args.size() >= 4)
        return pack (args);

    if (command == "verify" && args.size() >= 3)
        return verify (args);

    std::cerr << usage;
    return 2;
}
